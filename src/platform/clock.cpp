/*
 * Reads the steady clock in whole nanoseconds, so the frequency is a constant and later readings
 * are never smaller.
 */
#include "platform/clock.h"

#include <chrono>

namespace vyr {

namespace {
using Clock = std::chrono::steady_clock;
} // namespace

int64_t PerformanceCounter() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
      .count();
}

int64_t PerformanceFrequency() {
  return 1'000'000'000;
}

} // namespace vyr
