#pragma once
// What vyr-info says of one file: how its load ended and what the document holds, as JSON or as
// a readable tree.

#include "model/vyr_file.h"
#include "tools/vyr_info/report_output.h"

#include <string>

namespace vyr {

enum class TLoadOutcome { Loaded, NotOpened, Binary, Stopped, Error };

struct TFileReport {
  std::string Path;
  TLoadOutcome Outcome = TLoadOutcome::Loaded;
  std::string Reason; // NotOpened: the system's text
  std::string Error;  // Error: the exception's message
  const TDrovanVyrFile* Document = nullptr;
};

// Loads Path into Document as the viewer would and says how it went.
TFileReport LoadForReport(const std::string& Path, TDrovanVyrFile& Document);

// The exit status for one outcome: 0 loaded, 1 refused or stopped, 2 error.
int ExitStatusOf(TLoadOutcome Outcome);

// Append to Out's text, which Out hands on as it grows; the caller flushes the rest.
void WriteJsonReport(const TFileReport& Report, bool Full, TReportOutput& Out);
void WriteTreeReport(const TFileReport& Report, bool Full, TReportOutput& Out);

} // namespace vyr
