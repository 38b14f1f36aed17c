#pragma once
// Work that may crash, hang or eat all memory, done in a child process: a fault of a library met
// there ends the child, never the caller. The child hands its result back through a pipe and
// leaves everything else (files, the terminal's standard output) to the caller.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vyr {

struct TChildLimits {
  double Seconds = 0;       // wall-clock time before the child is killed; 0: no limit
  uint64_t MemoryBytes = 0; // the child's address space; 0: no limit
};

enum class TChildEnd {
  Finished,    // Work returned and its result came through whole
  TimedOut,    // killed at the time limit
  OutOfMemory, // an allocation failed at the memory limit
  Signalled,   // ended by a signal (a crash): Code is the signal
  Exited,      // ended by itself before Work returned: Code is the exit status
  NotStarted,  // no pipe or no child could be made: Code is errno
};

struct TChildOutcome {
  TChildEnd End = TChildEnd::NotStarted;
  int Code = 0;
  std::string Result; // what Work returned, when Finished
};

// Runs Work in a forked child under Limits, and gives what it returned. The child keeps the
// caller's standard error (so its messages and progress show) but not its standard output; it
// writes no core file and is killed when the caller dies. Under AddressSanitizer, whose shadow
// memory takes terabytes of address space, the memory limit is not set.
TChildOutcome RunInChild(const std::function<std::string()>& Work, const TChildLimits& Limits);

// The program Argv[0] (a path) run with the arguments Argv, its standard input empty and its
// standard output its result, which it hands over with WriteChildResult; standard error is the
// caller's. The program starts afresh (spawned, not forked), so that a caller with threads may
// use it; it is killed at Limits.Seconds. Its memory is its own to limit.
TChildOutcome RunProgram(const std::vector<std::string>& Argv, const TChildLimits& Limits);

// The result of a program that RunProgram runs, written whole to Fd (its standard output); false
// when it could not be.
bool WriteChildResult(int Fd, const std::string& Result);

// The outcome in a few words for a message, such as "killed after 30 s" or "signal 11"; empty
// when Finished.
std::string ChildEndText(const TChildOutcome& Outcome, const TChildLimits& Limits);

} // namespace vyr
