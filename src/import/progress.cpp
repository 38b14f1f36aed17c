/*
 * Writes progress to a stream, held back so that neither a terminal nor a log is flooded: each
 * report is compared with the last one shown.
 */
#include "import/progress.h"

#include <unistd.h>

namespace vyr {

TProgress::TProgress(std::FILE* ATo, std::chrono::milliseconds AQuiet)
    : To(ATo), Terminal(isatty(fileno(ATo)) != 0), Quiet(AQuiet), Start(TClock::now()) {}

void TProgress::Report(const std::string& Phase, float Fraction) {
  const TClock::time_point Now = TClock::now();
  if (Now - Start < Quiet) return;
  // Rounded to the nearest: 0.256 gives 26. -1 stands for unknown.
  const int Percent = Fraction < 0 ? -1 : static_cast<int>(Fraction * 100 + 0.5f);
  if (Phase == LastPhase && Percent == LastPercent) return;
  // A terminal gets one line rewritten at most ten times a second; a log a line per phase and
  // per tenth.
  if (Terminal) {
    if (Phase == LastPhase && Now - LastShown < std::chrono::milliseconds(100)) return;
  } else if (Phase == LastPhase && (Percent < 0 || Percent / 10 == LastPercent / 10)) {
    return;
  }
  LastShown = Now;
  LastPhase = Phase;
  LastPercent = Percent;
  std::string Text = "vyr-convert: " + Phase;
  if (Percent >= 0) {
    Text += ' ';
    Text += std::to_string(Percent);
    Text += '%';
  }
  // Padding to 60 columns wipes what a longer text left on the line.
  if (Terminal)
    std::fprintf(To, "\r%-60s", Text.c_str());
  else
    std::fprintf(To, "%s\n", Text.c_str());
  std::fflush(To);
  Shown = true;
}

void TProgress::Finish() {
  if (Shown && Terminal) std::fputc('\n', To);
  // Cleared so that a second call, such as the destructor's, adds no newline.
  Shown = false;
}

} // namespace vyr
