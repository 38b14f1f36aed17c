#include "render/view_fit.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vyr {

namespace {
constexpr int PositionSlot = 1;
constexpr float FarthestShare = 16;
constexpr double FitMargin = 1.05; // a little room between the model and the window's edges

double HalfAngle(double Degrees) {
  return Degrees / 2 * std::numbers::pi / 180;
}

float PlacedRadius(const TDrovanVyrModel& Model, float InvScale, long double Scale) {
  const TMatrix4 M = ScaleTranslation(Model.Placement, InvScale);
  double Max2 = 0;
  long double P[3];
  for (const auto& Mesh : Model.Meshes) {
    if (Mesh->Groups.empty()) continue;
    for (std::size_t I = 0; I < Mesh->Vertices.Length(); ++I) {
      Mesh->Vertices.Read3(I, PositionSlot, P);
      // Model space has Z up, drawing space Y up, as the drawing turns it.
      const double X = static_cast<double>(P[0] / Scale), Y = static_cast<double>(P[2] / Scale),
                   Z = static_cast<double>(-P[1] / Scale);
      const double WX = M[0] * X + M[4] * Y + M[8] * Z + M[12];
      const double WY = M[1] * X + M[5] * Y + M[9] * Z + M[13];
      const double WZ = M[2] * X + M[6] * Y + M[10] * Z + M[14];
      const double D2 = WX * WX + WY * WY + WZ * WZ;
      if (std::isfinite(D2)) Max2 = std::max(Max2, D2);
    }
  }
  return static_cast<float>(std::sqrt(Max2));
}
} // namespace

float DocumentRadius(const TDrovanVyrFile& File) {
  const float InvScale = 1.0f / File.Scale;
  float Radius = 0;
  for (const auto& Model : File.Models)
    Radius = std::max(Radius, PlacedRadius(*Model, InvScale, File.Scale));
  return Radius;
}

float FitDistance(float Radius, double FovY, double Aspect, double Near) {
  const double HalfY = HalfAngle(FovY);
  const double HalfX = std::atan(std::tan(HalfY) * std::max(Aspect, 1e-6));
  const double Half = std::min(HalfX, HalfY);
  const double D = std::max(FitMargin * Radius / std::sin(Half), Radius + Near);
  return static_cast<float>(D);
}

TZoomRange ZoomRange(float Radius, float Distance, double FovY, double Near) {
  TZoomRange R;
  // A document that reaches past the near plane at load may stay as near as it was.
  R.Nearest = std::min(static_cast<float>(Near) + std::max(Radius, 1.0f), Distance);
  const double Framing = Radius / std::sin(HalfAngle(FovY));
  R.Farthest = std::max({FarthestShare * static_cast<float>(Framing), Distance, R.Nearest});
  return R;
}

} // namespace vyr
