#include "support/frame_timer.h"

#include <chrono>
#include <cstdint>
#include <gtest/gtest.h>
#include <initializer_list>
#include <thread>

namespace vyr {
namespace {

constexpr int64_t TicksPerSecond = 1'000'000;

// A timer on a counter that only moves when the test says so: one tick is a microsecond.
class TStoppedClock {
public:
  static int64_t ReadNow(void* Self) { return static_cast<TStoppedClock*>(Self)->Now; }

  // Count frames of Micros each.
  void Frames(int Count, int64_t Micros) {
    for (int I = 0; I < Count; ++I) {
      Now += Micros;
      Timer.Tick();
    }
  }

  int64_t Now = 5000;
  TQORV_Timer Timer{TTimerClock{&ReadNow, TicksPerSecond, this}};
};

TEST(FrameTimer, MeasuresEachFrameFromTheOneBefore) {
  TStoppedClock C;
  EXPECT_EQ(C.Timer.FrameTime, 0);
  EXPECT_EQ(C.Timer.GetFPS(), 0);
  C.Frames(1, 40000); // from the timer's creation
  EXPECT_DOUBLE_EQ(C.Timer.FrameTime, 0.04);
  C.Frames(1, 30000);
  EXPECT_DOUBLE_EQ(C.Timer.FrameTime, 0.03);
  EXPECT_EQ(C.Timer.GetFPS(), 0) << "no tenth of a second has closed yet";
}

TEST(FrameTimer, TheFrameThatClosesATenthIsCountedInIt) {
  TStoppedClock C;
  C.Frames(3, 30000);
  EXPECT_EQ(C.Timer.GetFPS(), 0);
  C.Frames(1, 30000); // reaches 0.12 s
  EXPECT_EQ(C.Timer.GetFPS(), 40);
  // The 0.02 s past the tenth count toward the next: 0.09 s more close it.
  C.Frames(1, 70000);
  EXPECT_EQ(C.Timer.GetFPS(), 40);
  C.Frames(1, 20000);
  EXPECT_EQ(C.Timer.GetFPS(), 30); // 6 frames in two tenths
}

TEST(FrameTimer, AFrameOfExactlyATenthClosesIt) {
  // Double 0.1 lies just above extended 0.1, and below Single 0.1: the tenth is compared at the
  // precision that closes it, and what is left over never closes one of its own.
  TStoppedClock C;
  C.Frames(1, 100000);
  EXPECT_EQ(C.Timer.GetFPS(), 10);
  C.Frames(9, 100000);
  EXPECT_EQ(C.Timer.GetFPS(), 10);
  C.Frames(5, 19999);
  EXPECT_EQ(C.Timer.GetFPS(), 10);
}

TEST(FrameTimer, ALongFrameClosesOneTenthForEachItSpans) {
  TStoppedClock C;
  C.Frames(3, 20000);
  C.Frames(1, 350000); // 0.41 s: the first tenth gets the 4 frames, three more are empty
  EXPECT_EQ(C.Timer.GetFPS(), 20);
  C.Frames(6, 100000);
  EXPECT_EQ(C.Timer.GetFPS(), 14); // 10 frames in 0.7 s: the empty tenths are left out
  // Had the long frame closed only one tenth, its 4 frames would still count.
  C.Frames(1, 100000);
  EXPECT_EQ(C.Timer.GetFPS(), 10);
}

TEST(FrameTimer, AFrameFallsOutAfterASecond) {
  // One second closes exactly ten tenths: the frame is still in the oldest one.
  TStoppedClock Second;
  Second.Frames(1, TicksPerSecond);
  EXPECT_EQ(Second.Timer.GetFPS(), 5);
  // From the eleventh tenth on it is gone.
  TStoppedClock Longer;
  Longer.Frames(1, TicksPerSecond * 3 / 2);
  EXPECT_EQ(Longer.Timer.GetFPS(), 0);
}

TEST(FrameTimer, ResetForgetsTheFramesButNotTheLastTick) {
  TStoppedClock C;
  C.Frames(5, 30000); // a tenth closed, 0.05 s into the next
  ASSERT_EQ(C.Timer.GetFPS(), 40);
  C.Now += 10000;
  C.Timer.Reset();
  EXPECT_EQ(C.Timer.GetFPS(), 0);
  EXPECT_DOUBLE_EQ(C.Timer.FrameTime, 0.03);
  C.Frames(1, 10000);
  EXPECT_DOUBLE_EQ(C.Timer.FrameTime, 0.02); // from the tick before the reset
  // The new tenth began at the reset: 0.02 s, then 0.09 s close it with 4 frames.
  C.Frames(2, 30000);
  EXPECT_EQ(C.Timer.GetFPS(), 0);
  C.Frames(1, 30000);
  EXPECT_EQ(C.Timer.GetFPS(), 40);
}

TEST(FrameTimer, FpsDividesByTheTenthsThatCounted) {
  struct TRun {
    int Count;
    int64_t Micros;
  };
  const struct {
    const char* Name;
    std::initializer_list<TRun> Runs;
    int32_t Fps;
  } Cases[] = {
      {"sixty a second", {{60, 16667}}, 60},
      {"one tenth", {{5, 20001}}, 50},
      // 6 frames, an empty tenth, 6 frames: empty older tenths are left out
      {"a gap", {{5, 16667}, {1, 116667}, {6, 16667}}, 60},
      // 6 frames, then an empty newest tenth: it counts even when empty
      {"empty newest", {{5, 16667}, {1, 116667}}, 30},
      {"26 in 0.7 s", {{6, 100000}, {20, 5001}}, 37}, // 37.14
      {"27 in 0.7 s", {{6, 100000}, {21, 4762}}, 39}, // 38.57
      {"12.5 goes to the even neighbour", {{3, 100000}, {2, 50001}}, 12},
      {"and so does 17.5", {{3, 100000}, {4, 25001}}, 18},
  };
  for (const auto& Case : Cases) {
    TStoppedClock C;
    for (const TRun& R : Case.Runs)
      C.Frames(R.Count, R.Micros);
    EXPECT_EQ(C.Timer.GetFPS(), Case.Fps) << Case.Name;
  }
}

TEST(PerformanceClock, CountsNanosecondsOfRealTime) {
  EXPECT_EQ(PerformanceClock().Frequency, 1'000'000'000);
  TQORV_Timer Timer;
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  Timer.Tick();
  // sleep_for waits at least this long on the steady clock.
  EXPECT_GE(Timer.FrameTime, 0.002);
}

} // namespace
} // namespace vyr
