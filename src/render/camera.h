#pragma once
// The eye of the model view, the turntable that turns it by whole steps of simulated time, and
// the moves that a user makes with the mouse.

#include "support/maths.h"

namespace vyr {

class TCamera {
public:
  // glTranslatef(Pan.X, Pan.Y, -Distance), then the tilt about X, then the turn about Y.
  void Apply() const;

  TVector2 Rotation; // degrees: X the tilt, Y the turn
  float Distance = 0;
  TVector2 Pan; // the view's shift across the screen, in drawing units at the model's centre
};

// Adds FrameTime to Accumulator and turns Camera by one degree about Y for every whole 1/60 s in
// it. Rotation.Y is kept in [0, 360); the tilt stays as it is.
void TurntableStep(TCamera& Camera, double& Accumulator, double FrameTime);

// Turns by DegreesY about the vertical axis (kept in [0, 360)) and tilts by DegreesX, the tilt
// kept within -90 to 90.
void Orbit(TCamera& Camera, float DegreesX, float DegreesY);

// The distance after Steps wheel steps (positive: nearer), each a constant factor, kept within
// [Nearest, Farthest].
float ZoomedDistance(float Distance, float Steps, float Nearest, float Farthest);

// Shifts the view by a drag of DX, DY pixels (x right, y down) in a window ViewHeight pixels
// high with the vertical field of view FovY (degrees): the point at the model's centre follows
// the pointer.
void PanBy(TCamera& Camera, float DX, float DY, float ViewHeight, double FovY);

} // namespace vyr
