#include "platform/child_process.h"

#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace vyr {

namespace {

using TClock = std::chrono::steady_clock;

// The child's exit status when an allocation fails: the memory limit, or the machine's.
constexpr int OutOfMemoryStatus = 125;
// The child's exit status when its result could not be handed over.
constexpr int ResultNotSentStatus = 126;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool AddressSpaceLimited = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool AddressSpaceLimited = false;
#else
constexpr bool AddressSpaceLimited = true;
#endif
#else
constexpr bool AddressSpaceLimited = true;
#endif

bool WriteAll(int Fd, const char* Data, std::size_t Size) {
  while (Size > 0) {
    const ssize_t Done = write(Fd, Data, Size);
    if (Done < 0 && errno == EINTR) continue;
    if (Done <= 0) return false;
    Data += Done;
    Size -= static_cast<std::size_t>(Done);
  }
  return true;
}

// An allocation failed: the child ends at once, before a library can catch the failure and
// carry on as if the file were only bad.
void EndOutOfMemory() {
  _exit(OutOfMemoryStatus);
}

void SetLimit(int Resource, rlim_t Value) {
  const rlimit Limit{Value, Value};
  setrlimit(Resource, &Limit);
}

} // namespace

bool WriteChildResult(int Fd, const std::string& Result) {
  // The length first: the caller takes the result only when all of it came.
  const uint64_t Length = Result.size();
  return WriteAll(Fd, reinterpret_cast<const char*>(&Length), sizeof Length) &&
         WriteAll(Fd, Result.data(), Result.size());
}

namespace {

[[noreturn]] void RunChild(const std::function<std::string()>& Work, const TChildLimits& Limits,
                           pid_t Parent, int ResultFd) {
  // Killed with the caller, so that a hang cannot outlive it.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != Parent) _exit(ResultNotSentStatus);
  SetLimit(RLIMIT_CORE, 0);
  if (Limits.MemoryBytes > 0 && AddressSpaceLimited)
    SetLimit(RLIMIT_AS, static_cast<rlim_t>(Limits.MemoryBytes));
  std::set_new_handler(EndOutOfMemory);
  // What a library prints goes to standard error: the caller's standard output stays its own.
  dup2(STDERR_FILENO, STDOUT_FILENO);
  _exit(WriteChildResult(ResultFd, Work()) ? 0 : ResultNotSentStatus);
}

// Milliseconds left before Deadline, for poll; -1 when there is no deadline.
int MillisecondsLeft(const std::optional<TClock::time_point>& Deadline) {
  if (!Deadline) return -1;
  const auto Left =
      std::chrono::duration_cast<std::chrono::milliseconds>(*Deadline - TClock::now()).count();
  return Left <= 0 ? 0 : static_cast<int>(std::min<long long>(Left, 60'000));
}

bool Passed(const std::optional<TClock::time_point>& Deadline) {
  return Deadline && TClock::now() >= *Deadline;
}

// Reads the child's pipe to its end; false when the deadline came first.
bool ReadToEnd(int Fd, const std::optional<TClock::time_point>& Deadline, std::string& Bytes) {
  char Buffer[1 << 16];
  for (;;) {
    pollfd Poll{Fd, POLLIN, 0};
    const int Ready = poll(&Poll, 1, MillisecondsLeft(Deadline));
    if (Ready < 0 && errno == EINTR) continue;
    if (Ready == 0) {
      if (Passed(Deadline)) return false;
      continue;
    }
    const ssize_t Got = read(Fd, Buffer, sizeof Buffer);
    if (Got < 0 && errno == EINTR) continue;
    if (Got <= 0) return true;
    Bytes.append(Buffer, static_cast<std::size_t>(Got));
  }
}

// Waits for the child to end; false when the deadline came first. The pipe is closed by then,
// so a child that has not ended is at its exit or stuck past it.
bool WaitForEnd(pid_t Child, const std::optional<TClock::time_point>& Deadline, int& Status) {
  for (;;) {
    const pid_t Done = waitpid(Child, &Status, WNOHANG);
    if (Done == Child) return true;
    if (Done < 0 && errno != EINTR) return true;
    if (Passed(Deadline)) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void Kill(pid_t Child) {
  kill(Child, SIGKILL);
  int Status = 0;
  while (waitpid(Child, &Status, 0) < 0 && errno == EINTR) {
  }
}

TChildOutcome OutcomeOf(int Status, std::string Bytes) {
  TChildOutcome Outcome;
  if (WIFSIGNALED(Status)) {
    Outcome.End = TChildEnd::Signalled;
    Outcome.Code = WTERMSIG(Status);
    return Outcome;
  }
  Outcome.Code = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
  uint64_t Length = 0;
  if (Outcome.Code == OutOfMemoryStatus) {
    Outcome.End = TChildEnd::OutOfMemory;
  } else if (Outcome.Code == 0 && Bytes.size() >= sizeof Length &&
             (std::memcpy(&Length, Bytes.data(), sizeof Length),
              Length == Bytes.size() - sizeof Length)) {
    Outcome.End = TChildEnd::Finished;
    Bytes.erase(0, sizeof Length);
    Outcome.Result = std::move(Bytes);
  } else {
    Outcome.End = TChildEnd::Exited;
  }
  return Outcome;
}

// Reads the result of Child from ResultFd, which it closes, and waits for the child's end, both
// within Limits.Seconds; a child past it is killed.
TChildOutcome Collect(pid_t Child, int ResultFd, const TChildLimits& Limits) {
  std::optional<TClock::time_point> Deadline;
  if (Limits.Seconds > 0)
    Deadline = TClock::now() + std::chrono::duration_cast<TClock::duration>(
                                   std::chrono::duration<double>(Limits.Seconds));
  std::string Bytes;
  int Status = 0;
  const bool InTime = ReadToEnd(ResultFd, Deadline, Bytes) && WaitForEnd(Child, Deadline, Status);
  close(ResultFd);
  if (!InTime) {
    Kill(Child);
    TChildOutcome Outcome;
    Outcome.End = TChildEnd::TimedOut;
    return Outcome;
  }
  return OutcomeOf(Status, std::move(Bytes));
}

std::string SecondsText(double Seconds) {
  char Text[32];
  std::snprintf(Text, sizeof Text, "%g", Seconds);
  return Text;
}

} // namespace

TChildOutcome RunInChild(const std::function<std::string()>& Work, const TChildLimits& Limits) {
  TChildOutcome Outcome;
  int Pipe[2];
  if (pipe2(Pipe, O_CLOEXEC) != 0) {
    Outcome.Code = errno;
    return Outcome;
  }
  // Whatever the caller has buffered is written once, by the caller.
  std::fflush(nullptr);
  const pid_t Parent = getpid();
  const pid_t Child = fork();
  if (Child < 0) {
    Outcome.Code = errno;
    close(Pipe[0]);
    close(Pipe[1]);
    return Outcome;
  }
  if (Child == 0) {
    close(Pipe[0]);
    RunChild(Work, Limits, Parent, Pipe[1]);
  }
  close(Pipe[1]);
  return Collect(Child, Pipe[0], Limits);
}

TChildOutcome RunProgram(const std::vector<std::string>& Argv, const TChildLimits& Limits) {
  TChildOutcome Outcome;
  if (Argv.empty()) {
    Outcome.Code = EINVAL;
    return Outcome;
  }
  int Pipe[2];
  if (pipe2(Pipe, O_CLOEXEC) != 0) {
    Outcome.Code = errno;
    return Outcome;
  }
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  posix_spawn_file_actions_addopen(&Actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&Actions, Pipe[1], STDOUT_FILENO);
  std::vector<char*> Args;
  for (const std::string& A : Argv)
    Args.push_back(const_cast<char*>(A.c_str()));
  Args.push_back(nullptr);
  pid_t Child = -1;
  const int Error = posix_spawn(&Child, Args[0], &Actions, nullptr, Args.data(), environ);
  posix_spawn_file_actions_destroy(&Actions);
  close(Pipe[1]);
  if (Error != 0) {
    close(Pipe[0]);
    Outcome.Code = Error;
    return Outcome;
  }
  return Collect(Child, Pipe[0], Limits);
}

std::string ChildEndText(const TChildOutcome& Outcome, const TChildLimits& Limits) {
  switch (Outcome.End) {
  case TChildEnd::Finished:
    return {};
  case TChildEnd::TimedOut:
    return "killed after " + SecondsText(Limits.Seconds) + " s";
  case TChildEnd::OutOfMemory:
    if (Limits.MemoryBytes == 0) return "out of memory";
    return "out of memory at the limit of " + std::to_string(Limits.MemoryBytes >> 20) + " MB";
  case TChildEnd::Signalled:
    return "signal " + std::to_string(Outcome.Code);
  case TChildEnd::Exited:
    return "exit status " + std::to_string(Outcome.Code);
  case TChildEnd::NotStarted:
    break;
  }
  return "not started: " + SystemErrorText(Outcome.Code);
}

} // namespace vyr
