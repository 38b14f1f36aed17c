#pragma once
// Work over consecutive shares of a range on the threads of one pool, kept for the process: for
// the lines of a large file or block, which do not depend on each other.

#include <cstddef>
#include <functional>
#include <span>

namespace vyr {

// How many shares of at least MinShare items Count items make, a few per core at most (so that
// threads the machine's other work holds back leave their shares to the others); 1 on a single
// core.
std::size_t ShareCount(std::size_t Count, std::size_t MinShare);

// Runs Work(Share, Begin, End) for each of Shares consecutive shares of 0..Count on the pool's
// threads and the calling one (a single share on the calling one alone), and returns when all
// have ended. Threads are made as shares ask for them, up to one fewer than the cores; where they
// cannot be made, or another run holds them (a run from inside a share, or from another thread),
// the calling thread does the shares. Each thread takes the next share left, first come first
// served. When Work raises (memory runs out), the exception of the first share that raised is
// raised again once every share has ended.
void RunShares(std::size_t Count, std::size_t Shares,
               const std::function<void(std::size_t, std::size_t, std::size_t)>& Work);

// Runs Work(Share, Part, Begin, End) over Shares consecutive shares of the items of parts of the
// sizes given, laid end to end, as RunShares does: a share that spans parts calls Work once for
// each, with Begin and End counted within that part.
void RunSharesOverParts(
    std::span<const std::size_t> PartSizes, std::size_t Shares,
    const std::function<void(std::size_t, std::size_t, std::size_t, std::size_t)>& Work);

} // namespace vyr
