#pragma once
// A text file as a list of lines over one buffer. Lines end at CR, LF or CR LF; a NUL byte ends
// the text. Indexed access outside the list raises "List index out of bounds (%d)".

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vyr {

class TLineList {
public:
  TLineList() = default;
  explicit TLineList(std::string Text) { SetText(std::move(Text)); }

  // Takes the bytes of a file and splits them into lines.
  void SetText(std::string Text);

  int32_t Count() const { return static_cast<int32_t>(Spans.size()); }

  // Line Index without its line break; raises EListError outside 0..Count()-1.
  std::string_view operator[](int32_t Index) const;

  // The index last asked for, in the list or not; -1 before the first. Errors name this line.
  int32_t LastIndex() const { return Last; }

private:
  struct TSpan {
    uint32_t Begin, End;
  };
  std::string Buffer;
  std::vector<TSpan> Spans;
  mutable int32_t Last = -1;
};

} // namespace vyr
