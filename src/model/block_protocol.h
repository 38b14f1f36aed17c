#pragma once
// The protocol that every block reader of the format follows. The reader has handled its opening
// line; the body reads the lines after it until the block's closing keyword. A block that the
// next block of its kind, or the end of the lines, cuts off is reported once and stops the load.

#include "model/load_state.h"
#include "model/tokenizer.h"

#include <cstdint>
#include <string_view>

namespace vyr {

enum class TBlockLine {
  Next,    // passed over or handled: go on with the next line
  Closed,  // the block's closing keyword
  Unclosed // the opening keyword of a block of the reader's own kind
};

// Reads the lines after the state's line index, tokenizing each into its tokens and handing it to
// HandleLine. Returns true when the block ended properly, with the line index at its closing line.
// Otherwise, or when a nested reader stopped the load, returns false; the first failure is
// reported and stops the load.
template <typename F>
bool ReadBlockBody(TLoadState& State, int32_t StartLine, std::string_view FailureMessage,
                   F&& HandleLine) {
  ++State.LineIndex; // the first line after the opening line is read whatever the file holds
  for (;;) {
    TokenizeLine(State.Lines[State.LineIndex], State.Tokens);
    const TBlockLine Outcome = HandleLine();
    if (Outcome == TBlockLine::Closed) return true;
    if (Outcome == TBlockLine::Unclosed) break;
    if (State.Stop) return false;
    ++State.LineIndex;
    if (State.LineIndex >= State.Lines.Count()) break;
    NoteProgress(State);
  }
  if (!State.Stop) ReportLoadError(State, StartLine, State.LineIndex, FailureMessage);
  State.Stop = true;
  return false;
}

} // namespace vyr
