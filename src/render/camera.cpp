#include "render/camera.h"

#include "render/gl_interface.h"

namespace vyr {

namespace {
// One turntable step of simulated time, held in extended precision.
constexpr long double TurnStep = 1.0L / 60.0L;
constexpr float FullTurn = 360.0f;
} // namespace

void TCamera::Apply() const {
  TGLInterface& G = GL();
  G.glTranslatef(0, 0, -Distance);
  G.glRotatef(Rotation.X, 1, 0, 0);
  G.glRotatef(Rotation.Y, 0, 1, 0);
}

void TurntableStep(TCamera& Camera, double& Accumulator, double FrameTime) {
  Accumulator += FrameTime;
  if (!(Accumulator > TurnStep)) return;
  do {
    Accumulator = static_cast<double>(Accumulator - TurnStep);
    // Kept below a full turn: a Single that only grew would stop changing after 2^24 steps.
    float Y = Camera.Rotation.Y + 1.0f;
    if (Y >= FullTurn) Y -= FullTurn;
    Camera.Rotation = Vector2(0, Y);
  } while (Accumulator >= TurnStep);
}

} // namespace vyr
