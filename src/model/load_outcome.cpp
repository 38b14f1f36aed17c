/*
 * Runs a load and turns the way it ended into a result, an exit status, a short name or a line of
 * text. Both load functions differ only in the document call they give to LoadCaught, which
 * catches exceptions and otherwise derives the outcome from the document's flags. The message of a
 * stopped load stays in the document's LoadReport, so DescribeOutcome must get the same document
 * that the result came from.
 */
#include "model/load_outcome.h"

#include "platform/exit_status.h"
#include "platform/files.h"

#include <exception>
#include <new>

namespace vyr {

namespace {

// Runs Load, which loads Document, catching the errors that a load raises.
template <typename TLoad> TLoadResult LoadCaught(TDrovanVyrFile& Document, const TLoad& Load) {
  TLoadResult R;
  // TLoadCancelled does not derive from std::exception, so a cancelled load passes through to the
  // caller.
  try {
    Load();
  } catch (const std::exception& E) {
    R.Outcome = TLoadOutcome::Error;
    // The library's text for this one names a type, not what happened.
    R.Error = dynamic_cast<const std::bad_alloc*>(&E) != nullptr ? "Out of memory" : E.what();
    R.ErrorLine = Document.LastLineRead;
    return R;
  }
  // A load that returned with none of these flags set counts as stopped.
  if (Document.Loaded)
    R.Outcome = TLoadOutcome::Loaded;
  else if (Document.OpenError != 0) {
    R.Outcome = TLoadOutcome::NotOpened;
    R.Reason = SystemErrorText(Document.OpenError);
  } else if (Document.BinaryRefused)
    R.Outcome = TLoadOutcome::Binary;
  else
    R.Outcome = TLoadOutcome::Stopped;
  return R;
}

} // namespace

TLoadResult LoadDocument(const std::string& Path, TDrovanVyrFile& Document) {
  return LoadCaught(Document, [&] { Document.LoadFromFile(Path); });
}

TLoadResult LoadDocumentFromBytes(std::string_view Bytes, const std::string& Path,
                                  TDrovanVyrFile& Document) {
  return LoadCaught(Document, [&] { Document.LoadFromBytes(Bytes, Path); });
}

int ExitStatusOf(TLoadOutcome Outcome) {
  switch (Outcome) {
  case TLoadOutcome::Loaded:
    return DoneStatus;
  case TLoadOutcome::Error:
    return FailedStatus;
  // Unopened, binary and stopped files share this status.
  default:
    return NotLoadedStatus;
  }
}

const char* OutcomeName(TLoadOutcome Outcome) {
  switch (Outcome) {
  case TLoadOutcome::Loaded:
    return "loaded";
  case TLoadOutcome::NotOpened:
    return "not_opened";
  case TLoadOutcome::Binary:
    return "binary";
  case TLoadOutcome::Stopped:
    return "stopped";
  case TLoadOutcome::Error:
    return "error";
  }
  // Reached only by a value outside the enumeration.
  return "";
}

std::string DescribeOutcome(const std::string& Path, const TLoadResult& Result,
                            const TDrovanVyrFile& Document) {
  const TLoadReport& Stop = Document.LoadReport;
  switch (Result.Outcome) {
  case TLoadOutcome::Loaded:
    return Path + ": loaded";
  case TLoadOutcome::NotOpened:
    return Path + ": not opened: " + Result.Reason;
  case TLoadOutcome::Binary:
    return Path + ": not read: a binary model file";
  case TLoadOutcome::Stopped:
    return Path + ": stopped: " + Stop.Message + " (block opened at line " +
           std::to_string(Stop.StartLine + 1) + ", reader stopped at line " +
           std::to_string(Stop.Line + 1) + ")";
  case TLoadOutcome::Error:
    if (Result.ErrorLine < 0) return Path + ": " + Result.Error;
    return Path + ":" + std::to_string(Result.ErrorLine + 1) + ": " + Result.Error;
  }
  return Path;
}

} // namespace vyr
