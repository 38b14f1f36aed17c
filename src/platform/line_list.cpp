#include "platform/line_list.h"

#include "platform/errors.h"

#include <cstring>

namespace vyr {

void TLineList::SetText(std::string Text) {
  Buffer = std::move(Text);
  Spans.clear();
  // Nothing after a NUL byte is text.
  const char* Data = Buffer.data();
  const std::size_t Size = strnlen(Data, Buffer.size());
  std::size_t Pos = 0;
  while (Pos < Size) {
    const std::size_t Begin = Pos;
    // Data[Size] is a NUL (the first of the file, or the string's own), which ends the scan.
    Pos += strcspn(Data + Pos, "\r\n");
    Spans.push_back({static_cast<uint32_t>(Begin), static_cast<uint32_t>(Pos)});
    if (Pos < Size && Data[Pos] == '\r') ++Pos;
    if (Pos < Size && Data[Pos] == '\n') ++Pos;
  }
}

std::string_view TLineList::operator[](int32_t Index) const {
  Last = Index;
  if (Index < 0 || Index >= Count()) RaiseListIndexError(Index);
  const TSpan S = Spans[static_cast<std::size_t>(Index)];
  return std::string_view(Buffer.data() + S.Begin, S.End - S.Begin);
}

} // namespace vyr
