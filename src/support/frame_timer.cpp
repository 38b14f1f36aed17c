#include "support/frame_timer.h"

#include "platform/clock.h"

#include <cmath>

namespace vyr {

namespace {

// Extended: what a closed bucket leaves over in BucketTime depends on it.
constexpr long double BucketLength = 0.1L;
constexpr float BucketsPerSecond = 10.0f;

int64_t ReadPerformanceCounter(void*) {
  return PerformanceCounter();
}

} // namespace

TTimerClock PerformanceClock() {
  return {&ReadPerformanceCounter, PerformanceFrequency(), nullptr};
}

TQORV_Timer::TQORV_Timer(TTimerClock TimerClock) : Clock(TimerClock) {
  BucketTime = 0;
  FrameCount = 0;
  Frequency = Clock.Frequency;
  LastCount = Clock.ReadCounter(Clock.Context);
  Reset();
}

void TQORV_Timer::Tick() {
  const int64_t Count = Clock.ReadCounter(Clock.Context);
  // The difference wraps like the counter does instead of overflowing.
  const auto Elapsed =
      static_cast<int64_t>(static_cast<uint64_t>(Count) - static_cast<uint64_t>(LastCount));
  FrameTime = static_cast<double>(static_cast<long double>(Elapsed) / Frequency);
  LastCount = Count;
  ++FrameCount;
  BucketTime += FrameTime;
  // A long frame closes one bucket per 0.1 s: the first gets the frames counted, the rest 0.
  while (BucketTime >= BucketLength) {
    BucketTime = static_cast<double>(BucketTime - BucketLength);
    for (std::size_t I = History.size() - 1; I > 0; --I)
      History[I] = History[I - 1];
    History[0] = FrameCount;
    FrameCount = 0;
  }
}

void TQORV_Timer::Reset() {
  FrameCount = 0;
  BucketTime = 0;
  History.fill(0);
}

int32_t TQORV_Timer::GetFPS() const {
  uint32_t Total = 0;
  int Buckets = 1; // the newest bucket counts even when empty
  for (std::size_t I = 0; I < History.size(); ++I) {
    Total += History[I];
    if (I > 0 && History[I] != 0) ++Buckets;
  }
  const long double Seconds = Buckets / static_cast<long double>(BucketsPerSecond);
  // Halfway results go to the even neighbour, as the default rounding mode does.
  return static_cast<int32_t>(std::nearbyint(Total / Seconds));
}

} // namespace vyr
