#include "model/load_text.h"
#include "render/view_fit.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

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
  EXPECT_NEAR(DocumentRadius(*File), 11, 1e-4);
  File->Scale = 2; // drawn at half size
  EXPECT_NEAR(DocumentRadius(*File), 5.5, 1e-4);
}

TEST(ViewFitTest, BoundsHoldEveryModelAsPlacedInDrawingSpace) {
  const auto File = test::LoadModelText(TriangleModel("a", "-2 -1 -3", "2 1 0", "0 0 4") +
                                        TriangleModel("b", "9 0 0", "11 0 0", "10 0 0"));
  ASSERT_TRUE(File->Loaded);
  File->Scale = 2;
  const TDrawnBounds B = DocumentBounds(*File);
  ASSERT_FALSE(B.Empty);
  // Each model centred on itself, the second 10 units along x from the first; the file's Z is
  // drawing's Y, its Y drawing's -Z; all at half size.
  EXPECT_NEAR(B.Min.X, -1, 1e-4);
  EXPECT_NEAR(B.Max.X, 5.5, 1e-4);
  EXPECT_NEAR(B.Min.Y, -1.75, 1e-4);
  EXPECT_NEAR(B.Max.Y, 1.75, 1e-4);
  EXPECT_NEAR(B.Min.Z, -0.5, 1e-4);
  EXPECT_NEAR(B.Max.Z, 0.5, 1e-4);
  EXPECT_TRUE(DocumentBounds(TDrovanVyrFile(nullptr)).Empty);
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
