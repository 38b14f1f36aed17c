#pragma once
// The high-resolution clock: a monotonic counter and its ticks per second.

#include <cstdint>

namespace vyr {

// Monotonic, in nanoseconds since an arbitrary start.
int64_t PerformanceCounter();
// Ticks of PerformanceCounter per second: 1e9.
int64_t PerformanceFrequency();

} // namespace vyr
