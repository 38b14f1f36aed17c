#include "gl_support/gl_recording.h"
#include "render/grid_drawing.h"

#include <gtest/gtest.h>
#include <string>

namespace vyr {
namespace {

TDrawnBounds Box(TVector3 Min, TVector3 Max) {
  TDrawnBounds B;
  B.Min = Min;
  B.Max = Max;
  B.Empty = false;
  return B;
}

// Drawing space has Y up for the file's Z: with Z up the floor is under the lowest drawing Y,
// with Y up under the file's lowest Y, which is the largest drawing Z.
TEST(GridPlan, TheFloorIsUnderTheLowestPointAlongTheUpAxis) {
  const TDrawnBounds B = Box(Vector3(-1, -12.5f, -3), Vector3(1, 12.5f, 6));
  const TGridPlan ZUp = PlanGrid(B, TUpAxis::Z, 1);
  EXPECT_NEAR(ZUp.Height, -12.5f, 0.05f);
  EXPECT_LT(ZUp.Height, -12.5f) << "a face on the floor would flicker through the lines";
  EXPECT_NEAR(PlanGrid(B, TUpAxis::Y, 1).Height, -6, 0.05f);
}

// The step is a power of ten of the file's units, 4 to 40 of them across the largest extent.
TEST(GridPlan, TheStepIsAPowerOfTenFittedToTheSize) {
  const struct {
    float Largest, Scale; // in drawing units, and the file's units per drawing unit
    float FileStep;
  } Cases[] = {{25, 16.0f / 25, 1}, {25, 1, 1},      {25, 0.001f, 0.001f},
               {40, 1, 1},          {40.5f, 1, 10}, {25, 400.0f / 25, 10}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Largest << " at " << C.Scale);
    const TGridPlan Plan =
        PlanGrid(Box(Vector3(0, 0, 0), Vector3(C.Largest, 1, 1)), TUpAxis::Z, C.Scale);
    EXPECT_FLOAT_EQ(Plan.FileStep, C.FileStep);
    EXPECT_FLOAT_EQ(Plan.Spacing * C.Scale, C.FileStep);
    const float Across = C.Largest * C.Scale / Plan.FileStep;
    EXPECT_GE(Across, 4);
    EXPECT_LE(Across, 40);
    // Twice as far as the models reach from the axis, to the next line.
    EXPECT_GE(Plan.Spacing * static_cast<float>(Plan.Lines), 2 * C.Largest * 0.999f);
    EXPECT_LT(Plan.Spacing * static_cast<float>(Plan.Lines - 1), 2 * C.Largest);
  }
  EXPECT_EQ(PlanGrid(TDrawnBounds{}, TUpAxis::Z, 1).Spacing, 0) << "nothing to stand on";
  EXPECT_EQ(PlanGrid(Box(Vector3(1, 1, 1), Vector3(1, 1, 1)), TUpAxis::Z, 1).Spacing, 0);
}

// The lines fade to nothing at the grid's edge and lie in the floor's plane.
TEST(GridPlan, LinesFadeOutwardsOnTheFloor) {
  TRecordingGL Recording;
  SetGL(&Recording);
  TGridPlan Plan;
  Plan.Height = -2;
  Plan.Spacing = 1;
  Plan.Lines = 2;
  DrawGrid(Plan, TUpAxis::Z);
  SetGL(nullptr);
  int Vertices = 0;
  bool Faded = false, Opaque = false;
  for (const std::string& Call : Recording.Calls()) {
    if (Call.rfind("glVertex3f(", 0) == 0) {
      ++Vertices;
      EXPECT_NE(Call.find(", -2, "), std::string::npos) << Call;
    }
    if (Call == "glColor4f(0.8, 0.8, 0.8, 0)") Faded = true;
    if (Call == "glColor4f(0.8, 0.8, 0.8, 0.7)") Opaque = true;
  }
  EXPECT_EQ(Vertices, 5 * 16 * 4); // 5 lines each way in 16 pieces
  EXPECT_TRUE(Faded);
  EXPECT_TRUE(Opaque) << "the middle is drawn";
}

} // namespace
} // namespace vyr
