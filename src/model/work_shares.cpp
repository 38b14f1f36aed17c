#include "model/work_shares.h"

#include <algorithm>
#include <exception>
#include <system_error>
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
  // A share that runs out of memory on its thread hands its exception to the calling one.
  std::vector<std::exception_ptr> Raised(Shares);
  const auto RunShare = [&](std::size_t S) {
    const std::size_t Begin = std::min(Count, S * Size);
    try {
      Work(S, Begin, std::min(Count, Begin + Size));
    } catch (...) {
      Raised[S] = std::current_exception();
    }
  };
  std::vector<std::thread> Workers;
  Workers.reserve(Shares);
  std::size_t S = 0;
  // Threads that cannot be made (a process limit, no memory for a stack) leave their shares to
  // the calling thread: the shares stay the same, and so does what they produce.
  for (; S < Shares; ++S) {
    try {
      Workers.emplace_back(RunShare, S);
    } catch (const std::system_error&) {
      break;
    }
  }
  for (; S < Shares; ++S)
    RunShare(S);
  for (std::thread& W : Workers)
    W.join();
  for (const std::exception_ptr& E : Raised)
    if (E) std::rethrow_exception(E);
}

} // namespace vyr
