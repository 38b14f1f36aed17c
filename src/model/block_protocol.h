#pragma once
// The protocol that every block reader of the format follows. The reader has handled its opening
// line; the body reads the lines after it until the block's closing keyword. A block that the
// next block of its kind, or the end of the lines, cuts off is reported once and stops the load.

#include "model/load_report.h"
#include "model/tokenizer.h"
#include "platform/line_list.h"
#include "platform/token_list.h"

#include <cstdint>
#include <string_view>

namespace vyr {

enum class TBlockLine {
  Next,    // passed over or handled: go on with the next line
  Closed,  // the block's closing keyword
  Unclosed // the opening keyword of a block of the reader's own kind
};

// Reads the lines after LineIndex, tokenizing each into Tokens and handing it to HandleLine.
// Returns true when the block ended properly, with LineIndex at its closing line. Otherwise, or
// when a nested reader set Stop, returns false; the first failure is reported and sets Stop.
template <typename F>
bool ReadBlockBody(int32_t StartLine, int32_t& LineIndex, const TLineList& Lines, bool& Stop,
                   TTokenList& Tokens, std::string_view FailureMessage, F&& HandleLine) {
  ++LineIndex; // the first line after the opening line is read whatever the file holds
  for (;;) {
    TokenizeLine(Lines[LineIndex], Tokens);
    const TBlockLine Outcome = HandleLine();
    if (Outcome == TBlockLine::Closed) return true;
    if (Outcome == TBlockLine::Unclosed) break;
    if (Stop) return false;
    ++LineIndex;
    if (LineIndex >= Lines.Count()) break;
  }
  if (!Stop) ReportLoadError(StartLine, LineIndex, FailureMessage);
  Stop = true;
  return false;
}

} // namespace vyr
