/*
 * Checks which GL calls a camera emits and how drags, preset views, zoom and the turntable change
 * its numbers. Tests of the emitted calls install a TRecordingGL with SetGL, run Apply, uninstall
 * it and compare the recorded text; the rest work on plain values. Throughout, Rotation.X is the
 * tilt and Rotation.Y the turn, both in degrees.
 */
#include "gl_support/gl_recording.h"
#include "render/camera.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <string>
#include <vector>

namespace vyr {
namespace {

// GL multiplies each new matrix on the right, so the last call acts on the points first: they are
// turned about Y, tilted about X and then moved 49 units down the eye's -Z.
TEST(CameraTest, ApplyPullsBackThenTiltsThenTurns) {
  TRecordingGL Recording;
  SetGL(&Recording);
  TCamera Camera;
  Camera.Distance = 49;
  Camera.Rotation = Vector2(10, 30.5f);
  Camera.Apply();
  // SetGL keeps a pointer to a local object, so it has to be reset before Recording goes out of
  // scope.
  SetGL(nullptr);
  const std::vector<std::string> Expected = {"glTranslatef(0, 0, -49)", "glRotatef(10, 1, 0, 0)",
                                             "glRotatef(30.5, 0, 1, 0)"};
  EXPECT_EQ(Recording.Calls(), Expected);
}

TEST(CameraTest, UpYTurnsTheDrawingAQuarterTurnAfterTheCamera) {
  TRecordingGL Recording;
  SetGL(&Recording);
  TCamera Camera;
  Camera.Distance = 49;
  Camera.Up = TUpAxis::Y;
  Camera.Apply();
  SetGL(nullptr);
  // The zero rotations are still emitted. The extra 90 degrees come last and so act on the points
  // first, taking drawing (x, y, z) to (x, -z, y); that stands (0, 0, -1) up as (0, 1, 0).
  const std::vector<std::string> Expected = {"glTranslatef(0, 0, -49)", "glRotatef(0, 1, 0, 0)",
                                             "glRotatef(0, 0, 1, 0)", "glRotatef(90, 1, 0, 0)"};
  EXPECT_EQ(Recording.Calls(), Expected);
  // The file's Y, (x, z, -y) in drawing space, stands up; and the points map both ways.
  const TVector3 FileY = UprightFromDrawing(TUpAxis::Y, Vector3(0, 0, -1));
  EXPECT_EQ(std::vector<float>({FileY.X, FileY.Y, FileY.Z}), std::vector<float>({0, 1, 0}));
  for (const TUpAxis Up : {TUpAxis::Y, TUpAxis::Z}) {
    const TVector3 P = DrawingFromUpright(Up, UprightFromDrawing(Up, Vector3(1, 2, 3)));
    EXPECT_EQ(std::vector<float>({P.X, P.Y, P.Z}), std::vector<float>({1, 2, 3}));
  }
}

// The eye direction of each view: the axis of drawing space that ends up pointing at the eye
// (+Z of eye space) once the tilt about X and then the turn about Y are applied.
TEST(CameraTest, EachViewLooksFromItsSide) {
  // With no tilt and a turn of -90 this gives (1, 0, 0), and a tilt of 90 gives (0, 1, 0).
  // Rounding removes the tiny remainder that cos leaves at a right angle.
  const auto TowardsEye = [](TVector2 R) {
    // Eye space = Rx(tilt) * Ry(turn) * drawing; the drawing direction that maps to +Z.
    const double T = R.X * std::numbers::pi / 180, Y = R.Y * std::numbers::pi / 180;
    // The third row of Rx(T) * Ry(Y).
    return std::vector<long>{std::lround(-std::cos(T) * std::sin(Y)), std::lround(std::sin(T)),
                             std::lround(std::cos(T) * std::cos(Y))};
  };
  const struct {
    TViewDirection View;
    std::vector<long> Eye; // in drawing space: Y up, the front (file's -Y) along +Z
  } Cases[] = {{TViewDirection::Front, {0, 0, 1}}, {TViewDirection::Back, {0, 0, -1}},
               {TViewDirection::Right, {1, 0, 0}}, {TViewDirection::Left, {-1, 0, 0}},
               {TViewDirection::Top, {0, 1, 0}},   {TViewDirection::Bottom, {0, -1, 0}}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(static_cast<int>(C.View));
    const TVector2 R = ViewRotation(C.View);
    EXPECT_EQ(TowardsEye(R), C.Eye);
    TCamera Camera;
    Camera.Rotation = R;
    // Top and bottom sit exactly on the tilt limits, so the limits must be inclusive. Only the
    // tilt is compared, because Orbit may wrap the turn to an equal angle.
    Orbit(Camera, 0, 0);
    EXPECT_EQ(Camera.Rotation.X, R.X) << "a drag from the view starts where it is";
  }
}

TEST(CameraTest, OrthographicShowsTheCentrePlaneAsThePerspectiveDoes) {
  TCamera Camera;
  Camera.Distance = 49;
  // Half the height is the distance times the tangent of half the view angle: 49 * 0.41421, about
  // 20.3 units.
  EXPECT_NEAR(OrthographicHalfHeight(Camera, 45), 49 * std::tan(22.5 * std::numbers::pi / 180),
              1e-4);
}

TEST(CameraTest, PanShiftsBeforeTheTurn) {
  TRecordingGL Recording;
  SetGL(&Recording);
  TCamera Camera;
  Camera.Distance = 49;
  Camera.Pan = Vector2(2, -3);
  Camera.Apply();
  SetGL(nullptr);
  // Pan shares the first translation with the distance, so it acts after both rotations and shifts
  // along the screen's axes whatever the turn.
  EXPECT_EQ(Recording.Calls().front(), "glTranslatef(2, -3, -49)");
}

TEST(CameraTest, OrbitTurnsWrapsAndKeepsTheTiltWithinAQuarterTurn) {
  struct Case {
    const char* Name;
    TVector2 Start, By, End; // X the tilt, Y the turn
  };
  // The turn wraps into 0 to 360, so 350 + 20 gives 10 and 10 - 30 gives 340. The tilt is clamped
  // instead: 80 + 45 stops at 90.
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
  // Two steps multiply by the factor twice, so dividing by one step leaves the factor itself,
  // which is also In / 49.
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
  // That is about 40.59 units over 600 pixels, or 0.0677 per pixel, so the pointer's (60, -30)
  // becomes a pan of about (4.06, 2.03).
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
  // Each whole step turns one degree and the unused time stays behind. From 10, 400 steps reach
  // 410, which wraps to 50; the extra half step keeps that case clear of a rounding boundary.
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
    // The caller owns the leftover time, and it has to survive from one frame to the next for
    // short frames to add up to a step.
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
