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
// Parts laid end to end, some of them empty: every item is handed out once, within its own part,
// to the share whose range of all the items holds it.
TEST(WorkShares, SharesOverPartsHandEachItemOutOnceWithinItsPart) {
  const std::vector<std::size_t> Sizes = {0, 5, 0, 0, 1, 17, 3, 0};
  std::size_t Total = 0;
  for (const std::size_t Size : Sizes)
    Total += Size;
  for (const std::size_t Shares :
       {std::size_t{1}, std::size_t{2}, std::size_t{4}, std::size_t{7}, Total, Total + 3}) {
    SCOPED_TRACE(Shares);
    std::vector<std::vector<std::atomic<int>>> Seen;
    std::vector<std::vector<std::size_t>> ShareOf;
    for (const std::size_t Size : Sizes) {
      Seen.emplace_back(Size);
      ShareOf.emplace_back(Size, Shares);
    }
    RunSharesOverParts(
        Sizes, Shares,
        [&](std::size_t Share, std::size_t Part, std::size_t Begin, std::size_t End) {
          ASSERT_LT(Part, Sizes.size());
          ASSERT_LT(Begin, End);
          ASSERT_LE(End, Sizes[Part]);
          for (std::size_t I = Begin; I < End; ++I) {
            ++Seen[Part][I];
            ShareOf[Part][I] = Share;
          }
        });
    // Shares are handed out as RunShares hands out the items of all the parts.
    const std::vector<TShare> Whole = SharesRun(Total, Shares);
    std::size_t Item = 0;
    for (std::size_t Part = 0; Part < Sizes.size(); ++Part)
      for (std::size_t I = 0; I < Sizes[Part]; ++I, ++Item) {
        EXPECT_EQ(Seen[Part][I], 1) << "part " << Part << " item " << I;
        const auto In = std::find_if(Whole.begin(), Whole.end(), [&](const TShare& S) {
          return std::get<1>(S) <= Item && Item < std::get<2>(S);
        });
        ASSERT_NE(In, Whole.end());
        EXPECT_EQ(ShareOf[Part][I], std::get<0>(*In)) << "part " << Part << " item " << I;
      }
  }
}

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
