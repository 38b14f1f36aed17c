#include "gl_support/gl_recording.h"
#include "render/camera.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vyr {
namespace {

TEST(CameraTest, ApplyPullsBackThenTiltsThenTurns) {
  TRecordingGL Recording;
  SetGL(&Recording);
  TCamera Camera;
  Camera.Distance = 49;
  Camera.Rotation = Vector2(10, 30.5f);
  Camera.Apply();
  SetGL(nullptr);
  const std::vector<std::string> Expected = {"glTranslatef(0, 0, -49)", "glRotatef(10, 1, 0, 0)",
                                             "glRotatef(30.5, 0, 1, 0)"};
  EXPECT_EQ(Recording.Calls(), Expected);
}

TEST(CameraTest, PanShiftsBeforeTheTurn) {
  TRecordingGL Recording;
  SetGL(&Recording);
  TCamera Camera;
  Camera.Distance = 49;
  Camera.Pan = Vector2(2, -3);
  Camera.Apply();
  SetGL(nullptr);
  EXPECT_EQ(Recording.Calls().front(), "glTranslatef(2, -3, -49)");
}

TEST(CameraTest, OrbitTurnsWrapsAndKeepsTheTiltWithinAQuarterTurn) {
  struct Case {
    const char* Name;
    TVector2 Start, By, End; // X the tilt, Y the turn
  };
  for (const Case& C : {Case{"turn and tilt", {0, 10}, {20, 30}, {20, 40}},
                        Case{"turn wraps forward", {0, 350}, {0, 20}, {0, 10}},
                        Case{"turn wraps back", {0, 10}, {0, -30}, {0, 340}},
                        Case{"many turns", {0, 0}, {0, 725}, {0, 5}},
                        Case{"tilt stops at the top", {80, 0}, {45, 0}, {90, 0}},
                        Case{"tilt stops at the bottom", {-80, 0}, {-45, 0}, {-90, 0}}}) {
    SCOPED_TRACE(C.Name);
    TCamera Camera;
    Camera.Rotation = C.Start;
    Orbit(Camera, C.By.X, C.By.Y);
    EXPECT_FLOAT_EQ(Camera.Rotation.X, C.End.X);
    EXPECT_FLOAT_EQ(Camera.Rotation.Y, C.End.Y);
  }
}

TEST(CameraTest, ZoomStepsByAFactorWithinItsBounds) {
  const float In = ZoomedDistance(49, 1, 10, 500);
  EXPECT_LT(In, 49);
  EXPECT_FLOAT_EQ(ZoomedDistance(In, -1, 10, 500), 49);
  EXPECT_FLOAT_EQ(ZoomedDistance(49, 2, 10, 500) / ZoomedDistance(49, 1, 10, 500), In / 49)
      << "each step the same factor";
  EXPECT_FLOAT_EQ(ZoomedDistance(49, 100, 10, 500), 10);
  EXPECT_FLOAT_EQ(ZoomedDistance(49, -100, 10, 500), 500);
}

TEST(CameraTest, PanMovesTheCentrePlaneWithThePointer) {
  TCamera Camera;
  Camera.Distance = 49;
  // A 45-degree view 600 pixels high spans 2 * 49 * tan(22.5) units at the centre.
  PanBy(Camera, 60, -30, 600, 45);
  const float PerPixel = 2 * 49 * std::tan(22.5f * 3.14159265f / 180) / 600;
  EXPECT_NEAR(Camera.Pan.X, 60 * PerPixel, 1e-4);
  EXPECT_NEAR(Camera.Pan.Y, 30 * PerPixel, 1e-4) << "screen y runs down, drawing y up";
}

TEST(CameraTest, TurntableTakesWholeStepsOfASixtiethSecond) {
  constexpr double Step = 1.0 / 60.0;
  struct Case {
    const char* Name;
    float StartY;
    std::vector<double> FrameTimes;
    float Y;     // after the last frame
    double Left; // seconds left in the accumulator
  };
  const std::vector<Case> Cases = {
      {"short frames accumulate", 0, {0.01, 0.005}, 0, 0.015},
      {"until they pass a step", 0, {0.01, 0.005, 0.005}, 1, 0.02 - Step},
      {"a slow frame takes two steps", 0, {0.045}, 2, 0.045 - 2 * Step}, // about 0.0117
      {"a step reaching 360 wraps to 0", 359, {0.02}, 0, 0.02 - Step},
      {"the wrap keeps counting on", 358.5f, {0.045}, 0.5f, 0.045 - 2 * Step},
      {"many steps stay below a full turn", 10, {400.5 * Step}, 50, 0.5 * Step},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TCamera Camera;
    Camera.Rotation = Vector2(15, C.StartY);
    double Accumulator = 0;
    for (const double T : C.FrameTimes)
      TurntableStep(Camera, Accumulator, T);
    EXPECT_FLOAT_EQ(Camera.Rotation.Y, C.Y);
    EXPECT_NEAR(Accumulator, C.Left, 1e-12);
    EXPECT_EQ(Camera.Rotation.X, 15.0f) << "the turntable keeps the tilt that the user gave it";
  }
}

} // namespace
} // namespace vyr
