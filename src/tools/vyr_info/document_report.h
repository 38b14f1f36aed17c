#pragma once
// What vyr-info says of one file: how its load ended and what the document holds, as JSON or as
// a readable tree.

#include "model/load_outcome.h"
#include "model/vyr_file.h"

#include <map>
#include <string>

namespace vyr {

struct TFileReport {
  std::string Path;
  TLoadOutcome Outcome = TLoadOutcome::Loaded;
  std::string Reason;     // NotOpened: the system's text
  std::string Error;      // Error: the exception's message
  int32_t ErrorLine = -1; // Error: the line being read, from 0; -1 for none
  const TDrovanVyrFile* Document = nullptr;
  std::map<std::string, std::string> ImagePaths; // where each texture name's image was found
};

// Loads Path into Document as the viewer would and says how it went.
TFileReport LoadForReport(const std::string& Path, TDrovanVyrFile& Document);

void WriteJsonReport(const TFileReport& Report, bool Full, std::string& Out);
void WriteTreeReport(const TFileReport& Report, bool Full, std::string& Out);

} // namespace vyr
