#pragma once
// Work over consecutive shares of a range, one thread a share: for the lines of a large block,
// which do not depend on each other.

#include <cstddef>
#include <functional>

namespace vyr {

// How many shares of at least MinShare items Count items make, one per core at most; 1 on a
// single core.
std::size_t ShareCount(std::size_t Count, std::size_t MinShare);

// Runs Work(Share, Begin, End) for each of Shares consecutive shares of 0..Count, each on its own
// thread (a single share on the calling one), and returns when all have ended. Shares whose
// thread cannot be made run on the calling thread. When Work raises (memory runs out), the
// exception of the first share that raised is raised again once every share has ended.
void RunShares(std::size_t Count, std::size_t Shares,
               const std::function<void(std::size_t, std::size_t, std::size_t)>& Work);

} // namespace vyr
