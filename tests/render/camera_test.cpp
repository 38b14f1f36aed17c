#include "gl_support/gl_recording.h"
#include "render/camera.h"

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

TEST(CameraTest, TurntableTakesWholeStepsOfASixtiethSecond) {
  constexpr double Step = 1.0 / 60.0;
  struct Case {
    const char* Name;
    float StartY;
    std::vector<double> FrameTimes;
    float Y;     // after the last frame
    double Left; // seconds left in the accumulator
    bool Tilted; // the tilt survives: no step was taken
  };
  const std::vector<Case> Cases = {
      {"short frames accumulate", 0, {0.01, 0.005}, 0, 0.015, true},
      {"until they pass a step", 0, {0.01, 0.005, 0.005}, 1, 0.02 - Step, false},
      {"a slow frame takes two steps", 0, {0.045}, 2, 0.045 - 2 * Step, false}, // about 0.0117
      {"a step reaching 360 wraps to 0", 359, {0.02}, 0, 0.02 - Step, false},
      {"the wrap keeps counting on", 358.5f, {0.045}, 0.5f, 0.045 - 2 * Step, false},
      {"many steps stay below a full turn", 10, {400.5 * Step}, 50, 0.5 * Step, false},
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
    EXPECT_EQ(Camera.Rotation.X, C.Tilted ? 15.0f : 0.0f);
  }
}

} // namespace
} // namespace vyr
