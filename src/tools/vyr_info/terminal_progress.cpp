#include "tools/vyr_info/terminal_progress.h"

#include <chrono>
#include <unistd.h>

namespace vyr {

namespace {

constexpr auto QuietFor = std::chrono::seconds(1);
constexpr auto Every = std::chrono::milliseconds(200);

void Write(int Out, const std::string& Text) {
  for (std::size_t Done = 0; Done < Text.size();) {
    const ssize_t N = write(Out, Text.data() + Done, Text.size() - Done);
    if (N <= 0) return; // the terminal is gone: the load goes on regardless
    Done += static_cast<std::size_t>(N);
  }
}

} // namespace

TTerminalProgress::TTerminalProgress(std::string AName, const TLoadProgress& AProgress, int AOut)
    : Name(std::move(AName)), Progress(AProgress), Out(AOut) {
  if (isatty(Out) == 1) Watcher = std::thread(&TTerminalProgress::Watch, this);
}

TTerminalProgress::~TTerminalProgress() {
  {
    const std::lock_guard<std::mutex> Guard(Lock);
    Ended = true;
  }
  Wake.notify_one();
  if (Watcher.joinable()) Watcher.join();
}

// The line starts at the line's start and wipes what it replaces, ANSI-style.
void TTerminalProgress::Watch() {
  std::unique_lock<std::mutex> Guard(Lock);
  if (Wake.wait_for(Guard, QuietFor, [this] { return Ended; })) return;
  do {
    Write(Out, "\r\033[K" + ProgressText(Name, Progress));
    Shown = true;
  } while (!Wake.wait_for(Guard, Every, [this] { return Ended; }));
  if (Shown) Write(Out, "\r\033[K");
}

} // namespace vyr
