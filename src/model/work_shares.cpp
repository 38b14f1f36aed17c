#include "model/work_shares.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace vyr {

std::size_t ShareCount(std::size_t Count, std::size_t MinShare) {
  // Asked once: the C library reads it from /sys every time.
  static const std::size_t Cores = std::max(1u, std::thread::hardware_concurrency());
  return std::clamp<std::size_t>(Count / std::max<std::size_t>(MinShare, 1), 1, Cores);
}

void RunShares(std::size_t Count, std::size_t Shares,
               const std::function<void(std::size_t, std::size_t, std::size_t)>& Work) {
  if (Shares <= 1) {
    Work(0, 0, Count); // no thread for a single share
    return;
  }
  const std::size_t Size = (Count + Shares - 1) / Shares;
  std::vector<std::thread> Workers;
  Workers.reserve(Shares);
  for (std::size_t S = 0; S < Shares; ++S) {
    const std::size_t Begin = std::min(Count, S * Size);
    const std::size_t End = std::min(Count, Begin + Size);
    Workers.emplace_back(Work, S, Begin, End);
  }
  for (std::thread& W : Workers)
    W.join();
}

} // namespace vyr
