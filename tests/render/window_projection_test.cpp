#include "render/window_projection.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace vyr {
namespace {

// gluPerspective's matrix, column-major.
TMatrix4 Perspective(double FovY, double Aspect, double Near, double Far) {
  const double F = 1 / std::tan(FovY / 2 * std::numbers::pi / 180);
  TMatrix4 M{};
  M[0] = static_cast<float>(F / Aspect);
  M[5] = static_cast<float>(F);
  M[10] = static_cast<float>((Far + Near) / (Near - Far));
  M[11] = -1;
  M[14] = static_cast<float>(2 * Far * Near / (Near - Far));
  return M;
}

// A camera 49 units back, turned a quarter about Y: the drawing's +X faces the eye.
TViewMatrices TurnedView() {
  TViewMatrices V;
  V.ModelView = {0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, -49, 1};
  V.Projection = Perspective(45, 800.0 / 600.0, 4, 40000);
  return V;
}

TEST(WindowProjection, APointProjectedAndUnprojectedWithItsDepthComesBack) {
  const TViewMatrices V = TurnedView();
  for (const TVector3 P : {Vector3(0, 0, 0), Vector3(5, -3, 2), Vector3(-10, 8, -12)}) {
    const std::optional<TVector2> At = ProjectToWindow(V, 800, 600, P);
    ASSERT_TRUE(At.has_value());
    // The depth that GL would store for P: eye z through the projection.
    const double EyeZ = -49 + P.X; // the turn takes drawing x to eye z
    const double NdcZ = (V.Projection[10] * EyeZ + V.Projection[14]) / -EyeZ;
    const std::optional<TVector3> Back =
        UnprojectFromWindow(V, 800, 600, At->X, At->Y, static_cast<float>((NdcZ + 1) / 2));
    ASSERT_TRUE(Back.has_value());
    EXPECT_NEAR(Back->X, P.X, 2e-2);
    EXPECT_NEAR(Back->Y, P.Y, 1e-3);
    EXPECT_NEAR(Back->Z, P.Z, 1e-3);
  }
  // The window's middle is the view's axis.
  const std::optional<TVector2> Middle = ProjectToWindow(V, 800, 600, Vector3(7, 0, 0));
  ASSERT_TRUE(Middle.has_value());
  EXPECT_NEAR(Middle->X, 400, 1e-3);
  EXPECT_NEAR(Middle->Y, 300, 1e-3);
}

TEST(WindowProjection, BehindTheEyeAndSingularMatricesGiveNothing) {
  EXPECT_FALSE(ProjectToWindow(TurnedView(), 800, 600, Vector3(60, 0, 0)).has_value());
  TViewMatrices Flat = TurnedView();
  Flat.ModelView[0] = Flat.ModelView[2] = Flat.ModelView[8] = 0; // x and z squashed together
  Flat.ModelView[10] = 0;
  EXPECT_FALSE(UnprojectFromWindow(Flat, 800, 600, 400, 300, 0.5f).has_value());
  EXPECT_FALSE(UnprojectFromWindow(TurnedView(), 0, 600, 0, 300, 0.5f).has_value());
}

} // namespace
} // namespace vyr
