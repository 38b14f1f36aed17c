#include "platform/work_shares.h"

#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <new>
#include <pthread.h>
#include <system_error>
#include <thread>
#include <tuple>
#include <vector>

namespace vyr {
namespace {

using TShare = std::tuple<std::size_t, std::size_t, std::size_t>;

// Every share that RunShares hands out, in share order.
std::vector<TShare> SharesRun(std::size_t Count, std::size_t Shares) {
  std::mutex Lock;
  std::vector<TShare> Run;
  RunShares(Count, Shares, [&](std::size_t Share, std::size_t Begin, std::size_t End) {
    const std::lock_guard<std::mutex> Hold(Lock);
    Run.emplace_back(Share, Begin, End);
  });
  std::sort(Run.begin(), Run.end());
  return Run;
}

// No thread can be made while one lives: every new thread asks for a stack larger than the
// address space.
class TNoThreads {
public:
  TNoThreads() {
    pthread_getattr_default_np(&Saved);
    pthread_attr_t Huge;
    pthread_attr_init(&Huge);
    pthread_attr_setstacksize(&Huge, std::size_t{1} << 50);
    pthread_setattr_default_np(&Huge);
    pthread_attr_destroy(&Huge);
  }
  ~TNoThreads() {
    pthread_setattr_default_np(&Saved);
    pthread_attr_destroy(&Saved);
  }
  TNoThreads(const TNoThreads&) = delete;
  TNoThreads& operator=(const TNoThreads&) = delete;

private:
  pthread_attr_t Saved;
};

TEST(WorkShares, SharesWhoseThreadCannotBeMadeRunOnTheCallingThread) {
  const std::vector<TShare> Expected = {{0, 0, 4}, {1, 4, 8}, {2, 8, 10}};
  EXPECT_EQ(SharesRun(10, 3), Expected);
  {
    const TNoThreads Blocked;
    ASSERT_THROW(std::thread([] {}).join(), std::system_error) << "threads are still made";
    EXPECT_EQ(SharesRun(10, 3), Expected);
  }
  EXPECT_EQ(SharesRun(10, 3), Expected);
}

// The pool's threads serve one run at a time: a run from inside a share, and runs from several
// threads at once, still do every share, once.
TEST(WorkShares, RunsInsideASharesAndSideBySideDoEveryShare) {
  std::vector<std::size_t> Inner(6);
  RunShares(6, 6, [&](std::size_t Share, std::size_t, std::size_t) {
    std::atomic<std::size_t> Sum{0};
    RunShares(100, 4, [&](std::size_t, std::size_t Begin, std::size_t End) {
      for (std::size_t I = Begin; I < End; ++I)
        Sum += I;
    });
    Inner[Share] = Sum;
  });
  EXPECT_EQ(Inner, std::vector<std::size_t>(6, 4950));
  const std::vector<TShare> Expected = {{0, 0, 250}, {1, 250, 500}, {2, 500, 750}, {3, 750, 1000}};
  std::vector<std::vector<TShare>> Seen(4);
  std::vector<std::thread> Callers;
  for (std::size_t T = 0; T < Seen.size(); ++T)
    Callers.emplace_back([&, T] {
      for (int Round = 0; Round < 50 && Seen[T].empty(); ++Round) {
        const std::vector<TShare> Run = SharesRun(1000, 4);
        if (Run != Expected) Seen[T] = Run;
      }
    });
  for (std::thread& C : Callers)
    C.join();
  for (const std::vector<TShare>& S : Seen)
    EXPECT_TRUE(S.empty()) << S.size() << " shares in a run";
}

// Memory that runs out on a worker thread comes back as the exception on the calling one, after
// every share has ended.
TEST(WorkShares, AnExceptionOnAThreadIsRaisedOnTheCallingOne) {
  std::mutex Lock;
  std::vector<std::size_t> Ended;
  EXPECT_THROW(RunShares(8, 4,
                         [&](std::size_t Share, std::size_t, std::size_t) {
                           {
                             const std::lock_guard<std::mutex> Hold(Lock);
                             Ended.push_back(Share);
                           }
                           if (Share >= 2) throw std::bad_alloc();
                         }),
               std::bad_alloc);
  EXPECT_EQ(Ended.size(), 4u);
}

} // namespace
} // namespace vyr
