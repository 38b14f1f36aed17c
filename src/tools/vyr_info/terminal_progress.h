#pragma once
// A load's progress on a terminal: once it has taken a second, one line on standard error that
// says how far it is, rewritten in place and wiped when the load ends. Nothing when standard
// error is not a terminal, so that logs and pipes stay as they were.

#include "model/load_progress.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace vyr {

class TTerminalProgress {
public:
  // Watches Progress of the load of Name while this lives; Out is a terminal's descriptor.
  TTerminalProgress(std::string AName, const TLoadProgress& AProgress, int AOut);
  ~TTerminalProgress();
  TTerminalProgress(const TTerminalProgress&) = delete;
  TTerminalProgress& operator=(const TTerminalProgress&) = delete;

private:
  void Watch();

  const std::string Name;
  const TLoadProgress& Progress;
  const int Out;
  bool Ended = false;
  bool Shown = false; // a line is on the terminal
  std::mutex Lock;    // over Ended
  std::condition_variable Wake;
  std::thread Watcher;
};

} // namespace vyr
