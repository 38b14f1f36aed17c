#pragma once
// Frame timer: the time of each frame and a frames-per-second figure over the last second,
// counted in buckets of 0.1 s.

#include <array>
#include <cstdint>

namespace vyr {

// Where the timer reads its clock; tests give their own. Frequency must be above 0.
struct TTimerClock {
  int64_t (*ReadCounter)(void* Context) = nullptr;
  int64_t Frequency = 0;
  void* Context = nullptr;
};

// The platform's high-resolution clock.
TTimerClock PerformanceClock();

class TQORV_Timer {
public:
  explicit TQORV_Timer(TTimerClock TimerClock = PerformanceClock());

  // Once at the start of every frame; allocates nothing.
  void Tick();
  // Forgets the counted frames; the next Tick still measures from the last one.
  void Reset();
  // Frames per second over the closed buckets; 0 until the first bucket closes.
  int32_t GetFPS() const;

  // Seconds between the last two ticks (the first from the timer's creation).
  double FrameTime = 0;

private:
  TTimerClock Clock;
  int64_t Frequency = 0;
  int64_t LastCount = 0;
  double BucketTime = 0;
  uint32_t FrameCount = 0;
  std::array<uint32_t, 10> History{}; // 0 is the newest bucket
};

} // namespace vyr
