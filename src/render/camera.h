#pragma once
// The eye of the model view, the turntable that turns it by whole steps of simulated time, and
// the moves that a user makes with the mouse.

#include "support/maths.h"

namespace vyr {

// The file's axis that points up on screen. Drawing space has the file's Z up; with Y up the
// drawing is turned a quarter turn about X first, so that the turntable turns about the file's Y.
enum class TUpAxis { Z, Y };

class TCamera {
public:
  // glTranslatef(Pan.X, Pan.Y, -Distance), then the tilt about X, then the turn about Y, then
  // the quarter turn of the up axis when it is Y.
  void Apply() const;

  TVector2 Rotation; // degrees: X the tilt, Y the turn
  float Distance = 0;
  TVector2 Pan; // the view's shift across the screen, in drawing units at the model's centre
  TUpAxis Up = TUpAxis::Z;
};

// The quarter turn that puts the up axis up (nothing for Z): drawing space into the space that
// the camera turns, whose Y is up.
void ApplyUpAxis(TUpAxis Up);
// A point of that space in drawing space, and back.
TVector3 DrawingFromUpright(TUpAxis Up, TVector3 P);
TVector3 UprightFromDrawing(TUpAxis Up, TVector3 P);

// The half height of an orthographic view that shows the plane through the model's centre as
// large as the perspective of the vertical field of view FovY (degrees) does.
float OrthographicHalfHeight(const TCamera& Camera, double FovY);

// Where the eye looks from: the view keys' directions, in the space the camera turns.
enum class TViewDirection { Front, Back, Right, Left, Top, Bottom };
// The tilt (X) and turn (Y) that look from Direction: the front is the view of a fresh start.
TVector2 ViewRotation(TViewDirection Direction);

// Adds FrameTime to Accumulator and turns Camera by one degree about Y for every whole 1/60 s in
// it. Rotation.Y is kept in [0, 360); the tilt stays as it is.
void TurntableStep(TCamera& Camera, double& Accumulator, double FrameTime);

// Turns by DegreesY about the vertical axis (kept in [0, 360)) and tilts by DegreesX, the tilt
// kept within -90 to 90 (the top and bottom views stand at those ends).
void Orbit(TCamera& Camera, float DegreesX, float DegreesY);

// The distance after Steps wheel steps (positive: nearer), each a constant factor, kept within
// [Nearest, Farthest].
float ZoomedDistance(float Distance, float Steps, float Nearest, float Farthest);

// Shifts the view by a drag of DX, DY pixels (x right, y down) in a window ViewHeight pixels
// high with the vertical field of view FovY (degrees): the point at the model's centre follows
// the pointer.
void PanBy(TCamera& Camera, float DX, float DY, float ViewHeight, double FovY);

} // namespace vyr
