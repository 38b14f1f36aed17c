#include "render/camera.h"

#include "render/gl_interface.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vyr {

namespace {
// One turntable step of simulated time, held in extended precision.
constexpr long double TurnStep = 1.0L / 60.0L;
constexpr float FullTurn = 360.0f;
constexpr float MaxTilt = 90.0f;
// One wheel step brings the eye this much nearer.
constexpr float ZoomFactor = 1.1f;

// Kept below a full turn: a Single that only grew would stop changing after 2^24 steps.
float WrapTurn(float Y) {
  Y = std::fmod(Y, FullTurn);
  if (Y < 0) Y += FullTurn;
  if (Y >= FullTurn) Y -= FullTurn;
  return Y;
}
} // namespace

void TCamera::Apply() const {
  TGLInterface& G = GL();
  G.glTranslatef(Pan.X, Pan.Y, -Distance);
  G.glRotatef(Rotation.X, 1, 0, 0);
  G.glRotatef(Rotation.Y, 0, 1, 0);
  ApplyUpAxis(Up);
}

void ApplyUpAxis(TUpAxis Up) {
  if (Up == TUpAxis::Y) GL().glRotatef(90, 1, 0, 0);
}

// The quarter turn about X takes drawing's (x, y, z) to (x, -z, y).
TVector3 UprightFromDrawing(TUpAxis Up, TVector3 P) {
  return Up == TUpAxis::Y ? Vector3(P.X, -P.Z, P.Y) : P;
}
TVector3 DrawingFromUpright(TUpAxis Up, TVector3 P) {
  return Up == TUpAxis::Y ? Vector3(P.X, P.Z, -P.Y) : P;
}

float OrthographicHalfHeight(const TCamera& Camera, double FovY) {
  return static_cast<float>(Camera.Distance * std::tan(FovY / 2 * std::numbers::pi / 180));
}

TVector2 ViewRotation(TViewDirection Direction) {
  switch (Direction) {
  case TViewDirection::Front:
    break;
  case TViewDirection::Back:
    return Vector2(0, 180);
  case TViewDirection::Right: // the right side turned towards the eye
    return Vector2(0, 270);
  case TViewDirection::Left:
    return Vector2(0, 90);
  case TViewDirection::Top:
    return Vector2(MaxTilt, 0);
  case TViewDirection::Bottom:
    return Vector2(-MaxTilt, 0);
  }
  return Vector2(0, 0);
}

void TurntableStep(TCamera& Camera, double& Accumulator, double FrameTime) {
  Accumulator += FrameTime;
  if (!(Accumulator > TurnStep)) return;
  do {
    Accumulator = static_cast<double>(Accumulator - TurnStep);
    float Y = Camera.Rotation.Y + 1.0f;
    if (Y >= FullTurn) Y -= FullTurn;
    Camera.Rotation.Y = Y;
  } while (Accumulator >= TurnStep);
}

void Orbit(TCamera& Camera, float DegreesX, float DegreesY) {
  Camera.Rotation.X = std::clamp(Camera.Rotation.X + DegreesX, -MaxTilt, MaxTilt);
  Camera.Rotation.Y = WrapTurn(Camera.Rotation.Y + DegreesY);
}

float ZoomedDistance(float Distance, float Steps, float Nearest, float Farthest) {
  const float D = Distance / std::pow(ZoomFactor, Steps);
  return std::clamp(D, Nearest, std::max(Nearest, Farthest));
}

void PanBy(TCamera& Camera, float DX, float DY, float ViewHeight, double FovY) {
  if (!(ViewHeight > 0)) return;
  // Drawing units per pixel in the plane through the model's centre.
  const double HalfFov = FovY / 2 * std::numbers::pi / 180;
  const double UnitsPerPixel = 2 * Camera.Distance * std::tan(HalfFov) / ViewHeight;
  Camera.Pan.X += static_cast<float>(DX * UnitsPerPixel);
  Camera.Pan.Y -= static_cast<float>(DY * UnitsPerPixel);
}

} // namespace vyr
