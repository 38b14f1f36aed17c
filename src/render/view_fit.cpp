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

// Calls At with every vertex of every mesh with groups, placed and scaled as drawn.
template <typename TAt> void VisitPlacedVertices(const TDrovanVyrFile& File, TAt&& At) {
  const float InvScale = 1.0f / File.Scale;
  const long double Scale = File.Scale;
  long double P[3];
  for (const auto& Model : File.Models) {
    const TMatrix4 M = ScaleTranslation(Model->Placement, InvScale);
    for (const auto& Mesh : Model->Meshes) {
      if (Mesh->Groups.empty()) continue;
      for (std::size_t I = 0; I < Mesh->Vertices.Length(); ++I) {
        Mesh->Vertices.Read3(I, PositionSlot, P);
        // Model space has Z up, drawing space Y up, as the drawing turns it.
        const double X = static_cast<double>(P[0] / Scale), Y = static_cast<double>(P[2] / Scale),
                     Z = static_cast<double>(-P[1] / Scale);
        At(M[0] * X + M[4] * Y + M[8] * Z + M[12], M[1] * X + M[5] * Y + M[9] * Z + M[13],
           M[2] * X + M[6] * Y + M[10] * Z + M[14]);
      }
    }
  }
}
} // namespace

float DocumentRadius(const TDrovanVyrFile& File) {
  double Max2 = 0;
  VisitPlacedVertices(File, [&Max2](double X, double Y, double Z) {
    const double D2 = X * X + Y * Y + Z * Z;
    if (std::isfinite(D2)) Max2 = std::max(Max2, D2);
  });
  return static_cast<float>(std::sqrt(Max2));
}

TDrawnBounds DocumentBounds(const TDrovanVyrFile& File) {
  TDrawnBounds B;
  float* Min[3] = {&B.Min.X, &B.Min.Y, &B.Min.Z};
  float* Max[3] = {&B.Max.X, &B.Max.Y, &B.Max.Z};
  VisitPlacedVertices(File, [&](double X, double Y, double Z) {
    const double P[3] = {X, Y, Z};
    if (!std::isfinite(X) || !std::isfinite(Y) || !std::isfinite(Z)) return;
    for (int A = 0; A < 3; ++A) {
      const float V = static_cast<float>(P[A]);
      if (B.Empty || V < *Min[A]) *Min[A] = V;
      if (B.Empty || V > *Max[A]) *Max[A] = V;
    }
    B.Empty = false;
  });
  return B;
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
