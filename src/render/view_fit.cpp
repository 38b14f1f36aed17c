#include "render/view_fit.h"

#include "platform/work_shares.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace vyr {

namespace {
constexpr int PositionSlot = 1;
constexpr float FarthestShare = 16;
constexpr double FitMargin = 1.05; // a little room between the model and the window's edges
constexpr int CentringPasses = 8; // perspective shifts the picture's centre: a few passes settle it
constexpr std::size_t VerticesPerShare = 1 << 15;

double HalfAngle(double Degrees) {
  return Degrees / 2 * std::numbers::pi / 180;
}

// The meshes with groups, each with its model's placement as drawn.
struct TPlacedMesh {
  const TDrovanVyrMesh* Mesh;
  TMatrix4 M;
};

std::vector<TPlacedMesh> PlacedMeshes(const TDrovanVyrFile& File) {
  const float InvScale = 1.0f / File.Scale;
  std::vector<TPlacedMesh> Meshes;
  for (const auto& Model : File.Models) {
    const TMatrix4 M = ScaleTranslation(Model->Placement, InvScale);
    for (const auto& Mesh : Model->Meshes)
      if (!Mesh->Groups.empty()) Meshes.push_back({Mesh.get(), M});
  }
  return Meshes;
}

// Calls At with vertices First..End of the mesh, placed and scaled as drawn.
template <typename TAt>
void VisitPlacedRange(const TPlacedMesh& Placed, float FileScale, std::size_t First,
                      std::size_t End, TAt&& At) {
  const long double Scale = FileScale;
  const TMatrix4& M = Placed.M;
  long double P[3];
  for (std::size_t I = First; I < End; ++I) {
    Placed.Mesh->Vertices.Read3(I, PositionSlot, P);
    // Model space has Z up, drawing space Y up, as the drawing turns it.
    const double X = static_cast<double>(P[0] / Scale), Y = static_cast<double>(P[2] / Scale),
                 Z = static_cast<double>(-P[1] / Scale);
    At(M[0] * X + M[4] * Y + M[8] * Z + M[12], M[1] * X + M[5] * Y + M[9] * Z + M[13],
       M[2] * X + M[6] * Y + M[10] * Z + M[14]);
  }
}

// Calls At with every vertex of every mesh with groups, placed and scaled as drawn.
template <typename TAt> void VisitPlacedVertices(const TDrovanVyrFile& File, TAt&& At) {
  for (const TPlacedMesh& Placed : PlacedMeshes(File))
    VisitPlacedRange(Placed, File.Scale, 0, Placed.Mesh->Vertices.Length(), At);
}

using TPoint = std::array<double, 3>;

// The camera's turn about Y, then its tilt about X, as TCamera::Apply makes them.
TPoint Turned(const TPoint& P, double Tilt, double Turn) {
  const double CT = std::cos(Turn), ST = std::sin(Turn), CX = std::cos(Tilt), SX = std::sin(Tilt);
  const double X = P[0] * CT + P[2] * ST, Z = -P[0] * ST + P[2] * CT;
  return {X, P[1] * CX - Z * SX, P[1] * SX + Z * CX};
}

struct TSpan {
  double Low = std::numeric_limits<double>::max(), High = std::numeric_limits<double>::lowest();
  void Take(double V) {
    Low = std::min(Low, V);
    High = std::max(High, V);
  }
  double Middle() const { return (Low + High) / 2; }
};

} // namespace

namespace {

void TakeIntoBounds(TDrawnBounds& B, const float (&V)[3]) {
  float* Min[3] = {&B.Min.X, &B.Min.Y, &B.Min.Z};
  float* Max[3] = {&B.Max.X, &B.Max.Y, &B.Max.Z};
  for (int A = 0; A < 3; ++A) {
    if (B.Empty || V[A] < *Min[A]) *Min[A] = V[A];
    if (B.Empty || V[A] > *Max[A]) *Max[A] = V[A];
  }
  B.Empty = false;
}

// What a share of the vertices reaches: the square of the farthest distance, and the box.
struct TExtentShare {
  double Max2 = 0;
  TDrawnBounds Bounds;
};

} // namespace

// The shares are taken in on the pool's threads and joined in the file's order: a join that
// keeps the earlier of two equal values gives what one walk in order gives.
TDrawnExtent DocumentExtent(const TDrovanVyrFile& File) {
  const std::vector<TPlacedMesh> Meshes = PlacedMeshes(File);
  std::vector<std::size_t> Sizes;
  std::size_t Total = 0;
  for (const TPlacedMesh& Placed : Meshes) {
    Sizes.push_back(Placed.Mesh->Vertices.Length());
    Total += Sizes.back();
  }
  std::vector<TExtentShare> Shares(ShareCount(Total, VerticesPerShare));
  RunSharesOverParts(
      Sizes, Shares.size(),
      [&](std::size_t Share, std::size_t K, std::size_t Begin, std::size_t End) {
        TExtentShare& S = Shares[Share];
        VisitPlacedRange(Meshes[K], File.Scale, Begin, End, [&S](double X, double Y, double Z) {
          const double D2 = X * X + Y * Y + Z * Z;
          if (std::isfinite(D2)) S.Max2 = std::max(S.Max2, D2);
          if (!std::isfinite(X) || !std::isfinite(Y) || !std::isfinite(Z)) return;
          TakeIntoBounds(S.Bounds,
                         {static_cast<float>(X), static_cast<float>(Y), static_cast<float>(Z)});
        });
      });
  double Max2 = 0;
  TDrawnExtent Extent;
  for (const TExtentShare& S : Shares) {
    Max2 = std::max(Max2, S.Max2);
    if (S.Bounds.Empty) continue;
    TakeIntoBounds(Extent.Bounds, {S.Bounds.Min.X, S.Bounds.Min.Y, S.Bounds.Min.Z});
    TakeIntoBounds(Extent.Bounds, {S.Bounds.Max.X, S.Bounds.Max.Y, S.Bounds.Max.Z});
  }
  Extent.Radius = static_cast<float>(std::sqrt(Max2));
  return Extent;
}

float FitDistance(float Radius, double FovY, double Aspect, double Near) {
  const double HalfY = HalfAngle(FovY);
  const double HalfX = std::atan(std::tan(HalfY) * std::max(Aspect, 1e-6));
  const double Half = std::min(HalfX, HalfY);
  const double D = std::max(FitMargin * Radius / std::sin(Half), Radius + Near);
  return static_cast<float>(D);
}

std::optional<TShapeFit> FitShape(const TDrovanVyrFile& File, float TiltDegrees, float TurnDegrees,
                                  double FovY, double Aspect, double Near, double Fill) {
  const double Tilt = TiltDegrees * std::numbers::pi / 180,
               Turn = TurnDegrees * std::numbers::pi / 180;
  std::vector<TPoint> Points;
  VisitPlacedVertices(File, [&](double X, double Y, double Z) {
    if (std::isfinite(X * X + Y * Y + Z * Z)) Points.push_back(Turned({X, Y, Z}, Tilt, Turn));
  });
  if (Points.empty()) return std::nullopt;
  // The tangents of the half fields of view that the picture's edges stand at, times Fill.
  const double TY = std::tan(HalfAngle(FovY)) * Fill, TX = TY * std::max(Aspect, 1e-6);
  TSpan X, Y, Z;
  for (const TPoint& P : Points) {
    X.Take(P[0]);
    Y.Take(P[1]);
    Z.Take(P[2]);
  }
  double PanX = -X.Middle(), PanY = -Y.Middle(), D = 0;
  for (int Pass = 0; Pass < CentringPasses; ++Pass) {
    // Near enough that the vertex nearest an edge reaches it, every other one inside.
    D = Z.High + Near;
    for (const TPoint& P : Points)
      D = std::max(D, P[2] + std::max(std::abs(P[0] + PanX) / TX, std::abs(P[1] + PanY) / TY));
    TSpan SX, SY; // where the vertices land, as shares of the filled half widths
    for (const TPoint& P : Points) {
      SX.Take((P[0] + PanX) / ((D - P[2]) * TX));
      SY.Take((P[1] + PanY) / ((D - P[2]) * TY));
    }
    if (std::abs(SX.Middle()) < 1e-4 && std::abs(SY.Middle()) < 1e-4) break;
    const double Depth = D - Z.Middle();
    PanX -= SX.Middle() * Depth * TX;
    PanY -= SY.Middle() * Depth * TY;
  }
  return TShapeFit{static_cast<float>(D),
                   Vector2(static_cast<float>(PanX), static_cast<float>(PanY))};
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
