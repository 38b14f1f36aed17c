#pragma once
// The eye of the model view, and the turntable that turns it by whole steps of simulated time.

#include "support/maths.h"

namespace vyr {

class TCamera {
public:
  // glTranslatef(0, 0, -Distance), then the tilt about X, then the turn about Y.
  void Apply() const;

  TVector2 Rotation; // degrees: X the tilt, Y the turn
  float Distance = 0;
};

// Adds FrameTime to Accumulator and turns Camera by one degree about Y for every whole 1/60 s in
// it. Rotation.Y is kept in [0, 360).
void TurntableStep(TCamera& Camera, double& Accumulator, double FrameTime);

} // namespace vyr
