/*
 * Keeps a load's first error in its shared state, publishes how far reading has come and turns a
 * cancel request into an exception.
 */
#include "model/load_state.h"

namespace vyr {

void ReportLoadError(TLoadState& State, int32_t StartLine, int32_t Line, std::string_view Message) {
  TLoadReport& Report = State.Report;
  if (Report.Present) return;
  Report.Present = true;
  Report.StartLine = StartLine;
  Report.Line = Line;
  Report.Message = std::string(Message);
}

} // namespace vyr

namespace vyr {

void NoteProgress(const TLoadState& State) {
  TLoadProgress* Progress = State.Progress;
  if (Progress == nullptr) return;
  const TLineList& Lines = State.Lines;
  // The pointer difference is a byte offset because the lines view one buffer. At index 0 or past
  // the last line, the old count stays.
  if (State.LineIndex > 0 && State.LineIndex < Lines.Count())
    Progress->BytesRead.store(
        static_cast<uint64_t>(Lines.Peek(State.LineIndex).data() - Lines.Peek(0).data()),
        std::memory_order_relaxed);
  if (Progress->Cancel.load(std::memory_order_relaxed)) throw TLoadCancelled();
}

} // namespace vyr
