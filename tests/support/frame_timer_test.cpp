#include "support/frame_timer.h"

#include <array>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace vyr {
namespace {

using THistory = std::array<uint32_t, 10>;

constexpr int64_t TicksPerSecond = 1'000'000;

// A timer on a counter that only moves when the test says so.
class FrameTimerTest : public testing::Test {
protected:
  static int64_t ReadNow(void* Self) { return static_cast<FrameTimerTest*>(Self)->Now; }

  void TickAfter(int64_t Ticks) {
    Now += Ticks;
    Timer.Tick();
  }

  int64_t Now = 5000;
  TQORV_Timer Timer{TTimerClock{&ReadNow, TicksPerSecond, this}};
};

TEST_F(FrameTimerTest, StartsEmptyAndMeasuresTheFirstTickFromCreation) {
  EXPECT_EQ(Timer.Frequency, TicksPerSecond);
  EXPECT_EQ(Timer.LastCount, 5000);
  EXPECT_EQ(Timer.FrameTime, 0);
  EXPECT_EQ(Timer.GetFPS(), 0);

  TickAfter(40000);
  EXPECT_DOUBLE_EQ(Timer.FrameTime, 0.04);
  EXPECT_EQ(Timer.LastCount, 45000);
  TickAfter(30000);
  EXPECT_DOUBLE_EQ(Timer.FrameTime, 0.03);
  EXPECT_EQ(Timer.FrameCount, 2u);
  EXPECT_DOUBLE_EQ(Timer.BucketTime, 0.07);
  EXPECT_EQ(Timer.History, THistory{});
  EXPECT_EQ(Timer.GetFPS(), 0);
}

TEST_F(FrameTimerTest, TheFrameThatClosesABucketIsCountedInIt) {
  for (int I = 0; I < 4; ++I)
    TickAfter(30000); // the fourth reaches 0.12 s
  EXPECT_EQ(Timer.History, (THistory{4}));
  EXPECT_EQ(Timer.FrameCount, 0u);
  EXPECT_NEAR(Timer.BucketTime, 0.02, 1e-12);
  EXPECT_EQ(Timer.GetFPS(), 40);
}

TEST_F(FrameTimerTest, ClosingABucketTakesAwayTheExtendedTenth) {
  TickAfter(100000);
  EXPECT_EQ(Timer.History, (THistory{1}));
  // Double 0.1 lies just above extended 0.1; subtracting a Double 0.1 would leave 0.
  EXPECT_GT(Timer.BucketTime, 0);
  EXPECT_LT(Timer.BucketTime, 1e-17);
}

TEST_F(FrameTimerTest, ALongTickClosesOneBucketPerTenth) {
  Timer.History = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  Timer.FrameCount = 4;
  TickAfter(350000);
  EXPECT_EQ(Timer.History, (THistory{0, 0, 5, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(Timer.FrameCount, 0u);
  EXPECT_NEAR(Timer.BucketTime, 0.05, 1e-12);
}

TEST_F(FrameTimerTest, ALongFirstFramePushesItsCountOut) {
  // One second closes exactly ten buckets, so the frame is still in the oldest one.
  TickAfter(TicksPerSecond);
  EXPECT_EQ(Timer.History, (THistory{0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(Timer.GetFPS(), 5);
  // From the eleventh bucket on it is gone.
  Timer.Reset();
  TickAfter(TicksPerSecond * 3 / 2);
  EXPECT_EQ(Timer.History, THistory{});
  EXPECT_EQ(Timer.GetFPS(), 0);
}

TEST_F(FrameTimerTest, ResetForgetsTheFramesButNotTheLastTick) {
  for (int I = 0; I < 5; ++I)
    TickAfter(30000);
  ASSERT_NE(Timer.GetFPS(), 0);
  Now += 10000;
  Timer.Reset();
  EXPECT_EQ(Timer.GetFPS(), 0);
  EXPECT_EQ(Timer.History, THistory{});
  EXPECT_EQ(Timer.FrameCount, 0u);
  EXPECT_EQ(Timer.BucketTime, 0);
  EXPECT_DOUBLE_EQ(Timer.FrameTime, 0.03);
  TickAfter(10000);
  EXPECT_DOUBLE_EQ(Timer.FrameTime, 0.02);
}

TEST_F(FrameTimerTest, FpsDividesByTheBucketsThatCounted) {
  const struct {
    THistory History;
    int32_t Fps;
  } Cases[] = {
      {{6, 6, 6, 6, 6, 6, 6, 6, 6, 6}, 60},
      {{6, 0, 6}, 60}, // empty older buckets are left out
      {{5}, 50},
      {{0, 6}, 30},                 // the newest bucket counts even when empty
      {{20, 1, 1, 1, 1, 1, 1}, 37}, // 26 / 0.7 = 37.14
      {{21, 1, 1, 1, 1, 1, 1}, 39}, // 27 / 0.7 = 38.57
      {{2, 1, 1, 1}, 12},           // 12.5 goes to the even neighbour
      {{4, 1, 1, 1}, 18},           // and so does 17.5
  };
  for (const auto& Case : Cases) {
    Timer.History = Case.History;
    EXPECT_EQ(Timer.GetFPS(), Case.Fps)
        << "History starting " << Case.History[0] << ", " << Case.History[1];
  }
}

TEST(PerformanceClockTest, CountsNanosecondsOfRealTime) {
  EXPECT_EQ(PerformanceClock().Frequency, 1'000'000'000);
  TQORV_Timer Timer;
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  Timer.Tick();
  // sleep_for waits at least this long on the steady clock.
  EXPECT_GE(Timer.FrameTime, 0.002);
}

} // namespace
} // namespace vyr
