#include "platform/work_shares.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <vector>

// A build without threads (a browser's single-threaded runtime) runs every share on the calling
// thread.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define VYR_ONE_THREAD 1
#else
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <unistd.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#endif

namespace vyr {

namespace {

#if !defined(VYR_ONE_THREAD)
// Asked once: the C library reads it from /sys every time.
std::size_t CoreCount() {
  static const std::size_t Cores = std::max(1u, std::thread::hardware_concurrency());
  return Cores;
}
#endif

// Several shares a core, taken first come first served: a thread that the machine's other work
// holds back takes fewer of them, and the rest are not left waiting for it. A load runs shares
// some hundred times, each ending when its last share does: small shares keep that wait short.
// (A build without threads has one share.)
[[maybe_unused]] constexpr std::size_t SharesPerCore = 8;

// Runs one share, keeping what it raised for the calling thread.
struct TShareRun {
  std::size_t Count, Size;
  const std::function<void(std::size_t, std::size_t, std::size_t)>* Work;
  std::vector<std::exception_ptr> Raised;

  void Run(std::size_t S) {
    const std::size_t Begin = std::min(Count, S * Size);
    try {
      (*Work)(S, Begin, std::min(Count, Begin + Size));
    } catch (...) {
      Raised[S] = std::current_exception();
    }
  }
};

#if !defined(VYR_ONE_THREAD)

// The threads of every load: made when first needed, then kept, waiting for the next work. The
// calling thread takes shares too, so a run that finds no thread (none could be made, or another
// run holds them) still does all its shares, the same shares.
class TPool {
public:
  // Runs Shares shares of Job; false, having run nothing, when another run holds the pool, or in
  // a child process made by fork, which has none of the pool's threads and whose locks may have
  // been held by them at the fork.
  bool Run(TShareRun& Job, std::size_t Shares) {
    if (getpid() != Owner) return false;
    std::unique_lock<std::mutex> Busy(RunLock, std::try_to_lock);
    if (!Busy.owns_lock()) return false;
    Grow(std::min(Shares, CoreCount()) - 1);
    {
      const std::lock_guard<std::mutex> Hold(Lock);
      Current = &Job;
      Total = Shares;
      Next.store(0, std::memory_order_relaxed);
      Left = Shares;
      Round.fetch_add(1, std::memory_order_release);
    }
    Wake.notify_all();
    Finish(TakeShares(Job), false);
    std::unique_lock<std::mutex> Hold(Lock);
    Done.wait(Hold, [&] { return Left == 0 && Active == 0; });
    Current = nullptr;
    return true;
  }

private:
  // Threads that cannot be made (a process limit, no memory for a stack) are not asked for again
  // in this run: the calling thread does their shares.
  void Grow(std::size_t Wanted) {
    while (Workers < Wanted) {
      try {
        std::thread(&TPool::Serve, this).detach();
      } catch (const std::system_error&) {
        return;
      }
      ++Workers;
    }
  }

  // Shares are taken one at a time, first come first served; a thread that took none leaves
  // the count as it is.
  std::size_t TakeShares(TShareRun& Job) {
    std::size_t Finished = 0;
    for (std::size_t S; (S = Next.fetch_add(1, std::memory_order_relaxed)) < Total; ++Finished)
      Job.Run(S);
    return Finished;
  }

  void Finish(std::size_t Finished, bool Worker) {
    const std::lock_guard<std::mutex> Hold(Lock);
    Left -= Finished;
    if (Worker) --Active;
    if (Left == 0 && Active == 0) Done.notify_all();
  }

  // A thread holds the run's work only between joining it and its Finish, and the run does not
  // return before every thread that joined it has finished. A load's runs follow each other
  // within microseconds: a thread watches for the next one a short while before it sleeps, as
  // waking a sleeping thread takes longer than a small share's work.
  [[noreturn]] void Serve() {
    uint64_t Seen = 0;
    for (;;) {
      for (int Spin = 0; Spin < SpinsBeforeSleep && Round.load(std::memory_order_acquire) == Seen;
           ++Spin)
        Pause();
      TShareRun* Job;
      {
        std::unique_lock<std::mutex> Hold(Lock);
        Wake.wait(Hold, [&] { return Round.load(std::memory_order_relaxed) != Seen; });
        Seen = Round.load(std::memory_order_relaxed);
        Job = Current;
        if (Job == nullptr) continue;
        ++Active;
      }
      Finish(TakeShares(*Job), true);
    }
  }

  static void Pause() {
#if defined(__SSE2__)
    _mm_pause();
#endif
  }
  static constexpr int SpinsBeforeSleep = 4000; // some tens of microseconds

  const pid_t Owner = getpid();
  std::mutex RunLock; // one run at a time
  std::size_t Workers = 0;
  std::mutex Lock;
  std::condition_variable Wake, Done;
  TShareRun* Current = nullptr;
  std::size_t Total = 0;
  std::atomic<std::size_t> Next{0};
  std::size_t Left = 0;           // shares not finished
  std::size_t Active = 0;         // threads in the run
  std::atomic<uint64_t> Round{0}; // changed under Lock, watched without it
};

// Never destroyed: its threads wait until the process ends, and nothing is joined at exit.
TPool& Pool() {
  static TPool* const P = new TPool;
  return *P;
}

#endif

} // namespace

std::size_t ShareCount(std::size_t Count, std::size_t MinShare) {
#if defined(VYR_ONE_THREAD)
  (void)Count;
  (void)MinShare;
  return 1;
#else
  if (CoreCount() == 1) return 1;
  return std::clamp<std::size_t>(Count / std::max<std::size_t>(MinShare, 1), 1,
                                 SharesPerCore * CoreCount());
#endif
}

void RunShares(std::size_t Count, std::size_t Shares,
               const std::function<void(std::size_t, std::size_t, std::size_t)>& Work) {
  if (Shares <= 1) {
    Work(0, 0, Count); // no thread for a single share
    return;
  }
  TShareRun Job{Count, (Count + Shares - 1) / Shares, &Work,
                std::vector<std::exception_ptr>(Shares)};
#if defined(VYR_ONE_THREAD)
  for (std::size_t S = 0; S < Shares; ++S)
    Job.Run(S);
#else
  // A run from inside a share, or beside another run, does its shares itself.
  if (!Pool().Run(Job, Shares))
    for (std::size_t S = 0; S < Shares; ++S)
      Job.Run(S);
#endif
  for (const std::exception_ptr& E : Job.Raised)
    if (E) std::rethrow_exception(E);
}

void RunSharesOverParts(
    std::span<const std::size_t> PartSizes, std::size_t Shares,
    const std::function<void(std::size_t, std::size_t, std::size_t, std::size_t)>& Work) {
  std::vector<std::size_t> Starts(PartSizes.size() + 1, 0); // of each part among all the items
  for (std::size_t K = 0; K < PartSizes.size(); ++K)
    Starts[K + 1] = Starts[K] + PartSizes[K];
  RunShares(Starts.back(), Shares, [&](std::size_t Share, std::size_t Begin, std::size_t End) {
    // The last part that starts at or before Begin: parts of no items are passed over.
    auto K = static_cast<std::size_t>(std::upper_bound(Starts.begin(), Starts.end(), Begin) -
                                      Starts.begin() - 1);
    for (std::size_t At = Begin; At < End; ++K) {
      const std::size_t PartEnd = std::min(End, Starts[K + 1]);
      if (PartEnd > At) Work(Share, K, At - Starts[K], PartEnd - Starts[K]);
      At = PartEnd;
    }
  });
}

} // namespace vyr
