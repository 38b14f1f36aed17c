#pragma once
// How a load of a model file ended, and the words that vyr-info and the viewer say it in.

#include "model/vyr_file.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vyr {

enum class TLoadOutcome { Loaded, NotOpened, Binary, Stopped, Error };

struct TLoadResult {
  TLoadOutcome Outcome = TLoadOutcome::Loaded;
  std::string Reason;     // NotOpened: the system's text
  std::string Error;      // Error: the exception's message
  int32_t ErrorLine = -1; // Error: the line being read (from 0), or -1 when none was
};

// Loads Path into Document, catching the errors that a load raises.
TLoadResult LoadDocument(const std::string& Path, TDrovanVyrFile& Document);
// The same for Bytes as if the file Path held them.
TLoadResult LoadDocumentFromBytes(std::string_view Bytes, const std::string& Path,
                                  TDrovanVyrFile& Document);

// The exit status for one outcome: 0 loaded, 1 refused or stopped, 2 error.
int ExitStatusOf(TLoadOutcome Outcome);

// "loaded", "not_opened", "binary", "stopped", "error".
const char* OutcomeName(TLoadOutcome Outcome);

// One line without a line break, lines counted from 1:
//   PATH: loaded
//   PATH: not opened: REASON
//   PATH: not read: a binary model file
//   PATH: stopped: MESSAGE (block opened at line A, reader stopped at line B)
//   PATH:LINE: MESSAGE
std::string DescribeOutcome(const std::string& Path, const TLoadResult& Result,
                            const TDrovanVyrFile& Document);

} // namespace vyr
