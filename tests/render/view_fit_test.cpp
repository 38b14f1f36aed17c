#include "model/load_text.h"
#include "render/view_fit.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace vyr {
namespace {

// A mesh with one triangle of the three given vertices, in model space (Z up).
std::string TriangleModel(const std::string& Name, const char* A, const char* B, const char* C) {
  return test::FileOf({"MODEL " + Name, "MESH m", "FIXED_VERTEX_ATTRIBS 1 3", "verts 3", A, B, C,
                       "GROUP 0 TYPE_LIST", "INDICES 3", "0 1 2", "END_OF_GROUP", "END_OF_MESH",
                       "END_OF_MODEL"});
}

TEST(ViewFitTest, RadiusReachesTheFarthestVertexOfEveryModelAsPlaced) {
  // Centred on itself, the first model reaches 2 units; the second, 10 units along x from the
  // first, reaches 1 unit beyond its own centre.
  const auto File = test::LoadModelText(TriangleModel("a", "-2 0 0", "2 0 0", "0 0 0") +
                                        TriangleModel("b", "9 0 0", "11 0 0", "10 0 0"));
  ASSERT_TRUE(File->Loaded);
  EXPECT_NEAR(DocumentExtent(*File).Radius, 11, 1e-4);
  File->Scale = 2; // drawn at half size
  EXPECT_NEAR(DocumentExtent(*File).Radius, 5.5, 1e-4);
}

TEST(ViewFitTest, BoundsHoldEveryModelAsPlacedInDrawingSpace) {
  const auto File = test::LoadModelText(TriangleModel("a", "-2 -1 -3", "2 1 0", "0 0 4") +
                                        TriangleModel("b", "9 0 0", "11 0 0", "10 0 0"));
  ASSERT_TRUE(File->Loaded);
  File->Scale = 2;
  const TDrawnBounds B = DocumentExtent(*File).Bounds;
  ASSERT_FALSE(B.Empty);
  // Each model centred on itself, the second 10 units along x from the first; the file's Z is
  // drawing's Y, its Y drawing's -Z; all at half size.
  EXPECT_NEAR(B.Min.X, -1, 1e-4);
  EXPECT_NEAR(B.Max.X, 5.5, 1e-4);
  EXPECT_NEAR(B.Min.Y, -1.75, 1e-4);
  EXPECT_NEAR(B.Max.Y, 1.75, 1e-4);
  EXPECT_NEAR(B.Min.Z, -0.5, 1e-4);
  EXPECT_NEAR(B.Max.Z, 0.5, 1e-4);
  EXPECT_TRUE(DocumentExtent(TDrovanVyrFile(nullptr)).Bounds.Empty);
}

// Models whose meshes hold Counts vertices each (a count of 0 adds a mesh of 100 vertices
// without groups, which are not drawn), all at the origin but for the vertex at Planted among those
// of the meshes with groups, in the file's order, which is (50, -60, 70), or its negative when
// Negative.
std::string PlantedModels(const std::vector<std::vector<int>>& Counts, int Planted, bool Negative) {
  std::string Text;
  int At = 0;
  for (std::size_t M = 0; M < Counts.size(); ++M) {
    Text += "MODEL m" + std::to_string(M) + "\n";
    for (const int Count : Counts[M]) {
      const int Verts = Count == 0 ? 100 : Count;
      Text += "MESH m\nFIXED_VERTEX_ATTRIBS 1 3\nverts " + std::to_string(Verts) + "\n";
      for (int I = 0; I < Verts; ++I)
        if (Count != 0 && At++ == Planted)
          Text += Negative ? "-50 60 -70\n" : "50 -60 70\n";
        else
          Text += "0 0 0\n";
      if (Count != 0) Text += "GROUP 0 TYPE_LIST\nINDICES 3\n0 1 2\nEND_OF_GROUP\n";
      Text += "END_OF_MESH\n";
    }
    Text += "END_OF_MODEL\n";
  }
  return Text;
}

// The vertices of a large document are taken in shares on several threads: each vertex counts
// wherever it falls, at the ends of meshes and of shares alike.
TEST(ViewFitTest, RadiusAndBoundsCountEveryVertexOfALargeDocument) {
  const std::vector<std::vector<int>> Counts = {{30001, 40000}, {0}, {65536}, {3, 20000}, {0, 0}};
  constexpr int Total = 30001 + 40000 + 65536 + 3 + 20000;
  std::vector<int> Places = {0, 30000, 30001, 70000, 70001, 135536, 135537, 135539, Total - 1};
  // About where the shares of the pool begin, and either side.
  for (int Shares = 2; Shares <= 8; ++Shares)
    for (const int Step : {-1, 0, 1})
      Places.push_back((Total + Shares - 1) / Shares + Step);
  for (const int Planted : Places) {
    const bool Negative = Planted % 2 == 1;
    SCOPED_TRACE(testing::Message() << "planted at " << Planted << (Negative ? " negated" : ""));
    const auto File = test::LoadModelText(PlantedModels(Counts, Planted, Negative));
    ASSERT_TRUE(File->Loaded);
    // The first model is centred on its box, which reaches from the origin to the planted
    // vertex when it holds that; the others keep their place from it. Drawing space has the
    // file's x, its z, and minus its y.
    const float K = (Planted < 70001 ? 0.5f : 1.0f) * (Negative ? -1 : 1);
    const TVector3 Planted3 = {50 * K, 70 * K, 60 * K};
    const TVector3 Origin =
        Planted < 70001 ? TVector3{-Planted3.X, -Planted3.Y, -Planted3.Z} : TVector3{0, 0, 0};
    EXPECT_NEAR(DocumentExtent(*File).Radius,
                std::sqrt(50.0 * 50 + 70 * 70 + 60 * 60) * std::abs(K), 1e-3);
    const TDrawnBounds B = DocumentExtent(*File).Bounds;
    ASSERT_FALSE(B.Empty);
    const TVector3& Far = Negative ? B.Min : B.Max;
    const TVector3& Near = Negative ? B.Max : B.Min;
    EXPECT_NEAR(Far.X, Planted3.X, 1e-3);
    EXPECT_NEAR(Far.Y, Planted3.Y, 1e-3);
    EXPECT_NEAR(Far.Z, Planted3.Z, 1e-3);
    EXPECT_NEAR(Near.X, Origin.X, 1e-3);
    EXPECT_NEAR(Near.Y, Origin.Y, 1e-3);
    EXPECT_NEAR(Near.Z, Origin.Z, 1e-3);
  }
}

TEST(ViewFitTest, FitKeepsTheSphereInsideTheNarrowerSide) {
  constexpr double Fov = 45, Near = 4;
  const double HalfY = 22.5 * std::numbers::pi / 180;
  for (const double Aspect : {0.5, 1.0, 860.0 / 656.0, 3.0}) {
    SCOPED_TRACE(Aspect);
    const double D = FitDistance(10, Fov, Aspect, Near);
    // The half angle under which the sphere is seen fits both half fields of view.
    const double Seen = std::asin(10 / D);
    const double HalfX = std::atan(std::tan(HalfY) * Aspect);
    EXPECT_LT(Seen, std::min(HalfX, HalfY));
    EXPECT_GT(Seen, 0.9 * std::min(HalfX, HalfY)) << "not framed from needlessly far";
  }
  // A tiny model still stays beyond the near plane.
  EXPECT_GE(FitDistance(0.1f, Fov, 1, Near), 4.1f);
}

// Where the corners of an axis-aligned box model land, as shares of the picture's half width and
// half height, seen as TCamera applies Fit with the tilt and the turn.
struct TLanded {
  double Left = 1e9, Right = -1e9, Bottom = 1e9, Top = -1e9;
};
TLanded Landed(double SX, double SY, double SZ, const TShapeFit& Fit, double Tilt, double Turn,
               double Aspect) {
  const double T = std::tan(22.5 * std::numbers::pi / 180), A = Tilt * std::numbers::pi / 180,
               B = Turn * std::numbers::pi / 180;
  TLanded L;
  for (int Corner = 0; Corner < 8; ++Corner) {
    // Drawing space: x, then the file's z up, then minus the file's y; scaled to 25 units.
    const double Largest = std::max({SX, SY, SZ}), K = 25 / Largest;
    const double X = (Corner & 1 ? 0.5 : -0.5) * SX * K, Y = (Corner & 2 ? 0.5 : -0.5) * SZ * K,
                 Z = (Corner & 4 ? 0.5 : -0.5) * SY * K;
    const double X1 = X * std::cos(B) + Z * std::sin(B), Z1 = -X * std::sin(B) + Z * std::cos(B);
    const double Y2 = Y * std::cos(A) - Z1 * std::sin(A), Z2 = Y * std::sin(A) + Z1 * std::cos(A);
    const double Depth = Fit.Distance - Z2;
    const double NX = (X1 + Fit.Pan.X) / (Depth * T * Aspect), NY = (Y2 + Fit.Pan.Y) / (Depth * T);
    L.Left = std::min(L.Left, NX);
    L.Right = std::max(L.Right, NX);
    L.Bottom = std::min(L.Bottom, NY);
    L.Top = std::max(L.Top, NY);
  }
  return L;
}

std::string BoxModel(double SX, double SY, double SZ) {
  std::vector<std::string> Lines = {"MODEL box", "MESH m", "FIXED_VERTEX_ATTRIBS 1 3", "verts 8"};
  for (int Corner = 0; Corner < 8; ++Corner)
    Lines.push_back(std::to_string(Corner & 1 ? SX : 0) + " " +
                    std::to_string(Corner & 4 ? SY : 0) + " " +
                    std::to_string(Corner & 2 ? SZ : 0));
  for (const char* L :
       {"GROUP 0 TYPE_LIST", "INDICES 3", "0 1 2", "END_OF_GROUP", "END_OF_MESH", "END_OF_MODEL"})
    Lines.push_back(L);
  std::string Text;
  for (const std::string& L : Lines)
    Text += L + "\n";
  return Text;
}

TEST(ViewFitTest, ShapeFitFillsThePictureWhateverTheModelsShape) {
  struct Case {
    double SX, SY, SZ, Tilt, Turn, Aspect;
  };
  // A tall thin pole, a flat plate, a long bar, a cube; square and wide pictures; tilted from
  // above and below.
  for (const Case& C :
       {Case{1, 1, 20, 25, 45, 1}, Case{20, 20, 1, 25, 45, 1}, Case{20, 1, 1, 25, 45, 1},
        Case{5, 5, 5, 25, 45, 1}, Case{1, 1, 20, 25, 45, 2}, Case{3, 8, 2, -40, 200, 0.6}}) {
    SCOPED_TRACE(testing::Message() << C.SX << "x" << C.SY << "x" << C.SZ << " tilt " << C.Tilt
                                    << " turn " << C.Turn << " aspect " << C.Aspect);
    const auto File = test::LoadModelText(BoxModel(C.SX, C.SY, C.SZ));
    ASSERT_TRUE(File->Loaded);
    File->Scale = static_cast<float>(std::max({C.SX, C.SY, C.SZ}) / 25);
    const std::optional<TShapeFit> Fit = FitShape(*File, static_cast<float>(C.Tilt),
                                                  static_cast<float>(C.Turn), 45, C.Aspect, 4, 0.9);
    ASSERT_TRUE(Fit.has_value());
    const TLanded L = Landed(C.SX, C.SY, C.SZ, *Fit, C.Tilt, C.Turn, C.Aspect);
    // Inside the picture, centred, and filling 90 % of one side.
    EXPECT_GE(L.Left, -0.9001);
    EXPECT_LE(L.Right, 0.9001);
    EXPECT_GE(L.Bottom, -0.9001);
    EXPECT_LE(L.Top, 0.9001);
    EXPECT_NEAR(L.Left + L.Right, 0, 2e-3);
    EXPECT_NEAR(L.Bottom + L.Top, 0, 2e-3);
    EXPECT_GT(std::max(L.Right - L.Left, L.Top - L.Bottom), 1.79);
  }
  const auto Empty = test::LoadModelText(test::FileOf({"MODEL e", "END_OF_MODEL"}));
  EXPECT_FALSE(FitShape(*Empty, 25, 45, 45, 1, 4, 0.9).has_value());
}

TEST(ViewFitTest, ZoomStopsBeforeTheNearPlaneAndWhileTheModelIsStillSeen) {
  const TZoomRange R = ZoomRange(12, 49, 45, 4);
  EXPECT_FLOAT_EQ(R.Nearest, 16);
  EXPECT_GT(R.Farthest, 49 * 10);
  // The sphere at the farthest distance still spans a sixteenth of the view's height or more.
  const double Seen = 2 * std::atan(12 / R.Farthest);
  EXPECT_GE(Seen * 16, 45 * std::numbers::pi / 180 * 0.95);
  // A document already nearer than the near plane allows may stay as near as at load.
  EXPECT_FLOAT_EQ(ZoomRange(60, 49, 45, 4).Nearest, 49);
}

} // namespace
} // namespace vyr
