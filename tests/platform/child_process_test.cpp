#include "platform/child_process.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace vyr {
namespace {

TChildLimits Limits(double Seconds, uint64_t MemoryMB = 0) {
  TChildLimits L;
  L.Seconds = Seconds;
  L.MemoryBytes = MemoryMB << 20;
  return L;
}

// A result far larger than a pipe holds comes through whole, and the child's standard output
// is not the caller's.
TEST(ChildProcess, TheResultComesBackWhole) {
  std::string Expected(10 << 20, '\0');
  for (std::size_t I = 0; I < Expected.size(); ++I)
    Expected[I] = static_cast<char>(I * 7 + I / 4096);
  const TChildOutcome Outcome = RunInChild(
      [&] {
        std::printf("not on the caller's standard output\n");
        return Expected;
      },
      Limits(60));
  ASSERT_EQ(Outcome.End, TChildEnd::Finished) << ChildEndText(Outcome, Limits(60));
  EXPECT_TRUE(Outcome.Result == Expected);
  EXPECT_EQ(ChildEndText(Outcome, Limits(60)), "");
}

// A sanitizer catches a crash, reports it and exits.
#if defined(__SANITIZE_ADDRESS__)
constexpr TChildEnd CrashEnd = TChildEnd::Exited;
constexpr const char* CrashText = "exit status 1";
#else
constexpr TChildEnd CrashEnd = TChildEnd::Signalled;
constexpr const char* CrashText = "signal 11";
#endif

TEST(ChildProcess, EveryWayAChildEndsEarlyIsTold) {
  const struct {
    const char* Label;
    std::function<std::string()> Work;
    TChildLimits Limits;
    TChildEnd End;
    std::string Text;
  } Cases[] = {
    {"hang",
     [] {
       for (;;)
         pause();
       return std::string();
     },
     Limits(0.3), TChildEnd::TimedOut, "killed after 0.3 s"},
    {"crash",
     [] {
       raise(SIGSEGV);
       return std::string("never");
     },
     Limits(60), CrashEnd, CrashText},
    {"abort", []() -> std::string { std::abort(); }, Limits(60), TChildEnd::Signalled, "signal 6"},
    {"an exit of its own",
     [] {
       _exit(3);
       return std::string();
     },
     Limits(60), TChildEnd::Exited, "exit status 3"},
#if !defined(__SANITIZE_ADDRESS__)
    // Caught by the library or not, an allocation over the limit ends the child.
    {"memory",
     [] {
       try {
         std::vector<char> Big(std::size_t{1} << 30, 1);
         return std::string(1, Big.back());
       } catch (const std::bad_alloc&) {
         return std::string("carried on");
       }
     },
     Limits(60, 256), TChildEnd::OutOfMemory, "out of memory at the limit of 256 MB"},
#endif
  };
  for (const auto& C : Cases) {
    const auto Start = std::chrono::steady_clock::now();
    const TChildOutcome Outcome = RunInChild(C.Work, C.Limits);
    EXPECT_EQ(Outcome.End, C.End) << C.Label;
    EXPECT_EQ(ChildEndText(Outcome, C.Limits), C.Text) << C.Label;
    EXPECT_TRUE(Outcome.Result.empty()) << C.Label;
    // Only a hang: the limit is three tenths of a second.
    EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::seconds(20)) << C.Label;
  }
}

// A program run afresh ends in the same ways, and hands over a result only when it writes one
// whole and exits with 0. The shell stands in for it: printf writes the 8-byte length.
TEST(ChildProcess, AProgramEndsAsAForkedChildDoes) {
  const struct {
    const char* Label;
    std::vector<std::string> Argv;
    TChildEnd End;
    std::string Text;
    std::string Result;
  } Cases[] = {
      {"a result",
       {"/bin/sh", "-c", "printf '\\002\\0\\0\\0\\0\\0\\0\\0ok'"},
       TChildEnd::Finished,
       "",
       "ok"},
      {"a result cut short",
       {"/bin/sh", "-c", "printf '\\003\\0\\0\\0\\0\\0\\0\\0ok'"},
       TChildEnd::Exited,
       "exit status 0",
       ""},
      {"hang", {"/bin/sh", "-c", "exec sleep 100"}, TChildEnd::TimedOut, "killed after 0.3 s", ""},
      {"crash", {"/bin/sh", "-c", "kill -SEGV $$"}, TChildEnd::Signalled, "signal 11", ""},
      {"an exit of its own", {"/bin/sh", "-c", "exit 3"}, TChildEnd::Exited, "exit status 3", ""},
      {"no such program",
       {"/nonexistent/program"},
       TChildEnd::NotStarted,
       "not started: No such file or directory",
       ""},
  };
  for (const auto& C : Cases) {
    const auto Start = std::chrono::steady_clock::now();
    const TChildOutcome Outcome = RunProgram(C.Argv, Limits(0.3));
    EXPECT_EQ(Outcome.End, C.End) << C.Label;
    EXPECT_EQ(ChildEndText(Outcome, Limits(0.3)), C.Text) << C.Label;
    EXPECT_EQ(Outcome.Result, C.Result) << C.Label;
    // Only a hang: the limit is three tenths of a second.
    EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::seconds(20)) << C.Label;
  }
}

} // namespace
} // namespace vyr
