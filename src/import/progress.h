#pragma once
// Progress on standard error, shown only once a conversion has taken more than a second: a short
// one stays quiet.

#include <chrono>
#include <cstdio>
#include <string>

namespace vyr {

class TProgress {
public:
  // Quiet: how long a conversion runs before its progress shows.
  explicit TProgress(std::FILE* ATo = stderr,
                     std::chrono::milliseconds AQuiet = std::chrono::seconds(1));
  ~TProgress() { Finish(); }
  TProgress(const TProgress&) = delete;
  TProgress& operator=(const TProgress&) = delete;

  // Phase: what is being done; Fraction: 0 to 1 of it, or below 0 when not known.
  void Report(const std::string& Phase, float Fraction);
  // Ends the progress line, if one was shown.
  void Finish();

private:
  using TClock = std::chrono::steady_clock;
  std::FILE* To;
  bool Terminal;
  std::chrono::milliseconds Quiet;
  TClock::time_point Start;
  TClock::time_point LastShown{};
  bool Shown = false;
  std::string LastPhase;
  int LastPercent = -1;
};

} // namespace vyr
