#include "platform/line_list.h"

#include "platform/errors.h"

#include <algorithm>
#include <climits>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vyr {

namespace {

// Collects the lines from the positions of the break bytes, which arrive in order: the start of
// every line, then where the text after the last break ends. A CR directly followed by LF is one
// break: the LF that follows is then passed over.
class TLineCollector {
public:
  TLineCollector(const char* Text, std::size_t Size, std::vector<uint32_t>& Out,
                 std::vector<std::size_t>& OutWraps)
      : Data(Text), Length(Size), Starts(Out), Wraps(OutWraps) {}

  void Break(std::size_t Pos) {
    if (Pos == SkipLF) return;
    Add(Begin);
    Begin = Pos + 1;
    if (Data[Pos] == '\r' && Pos + 1 < Length && Data[Pos + 1] == '\n') {
      SkipLF = Pos + 1;
      Begin = Pos + 2;
    }
  }
  // Returns whether the last line runs to the end of the text without a break.
  bool Finish() {
    const bool Open = Begin < Length;
    if (Open) Add(Begin);
    Add(Open ? Length : Begin);
    return Open;
  }

  // More lines than a line number reaches: the rest is not collected.
  bool Full() const { return Starts.size() > static_cast<std::size_t>(INT32_MAX) + 1; }

private:
  void Add(std::size_t Pos) {
    if (Full()) return;
    // One entry for each 4 GiB boundary that this start has passed since the last one: a line
    // longer than 4 GiB passes several.
    while ((static_cast<uint64_t>(Pos) >> 32) > Wraps.size())
      Wraps.push_back(Starts.size());
    Starts.push_back(static_cast<uint32_t>(Pos));
  }

  const char* Data;
  std::size_t Length;
  std::vector<uint32_t>& Starts;
  std::vector<std::size_t>& Wraps;
  std::size_t Begin = 0;
  std::size_t SkipLF = SIZE_MAX;
};

bool IsBreak(char C) {
  return C == '\n' || C == '\r';
}

// One pass over the whole text, sixteen bytes at a time: a line costs one bit test, not a call.
void FindBreaks(const char* Data, std::size_t Size, TLineCollector& Lines) {
  std::size_t Pos = 0;
#if defined(__SSE2__)
  const __m128i LF = _mm_set1_epi8('\n'), CR = _mm_set1_epi8('\r');
  for (; Pos + 16 <= Size; Pos += 16) {
    const __m128i Block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Data + Pos));
    const __m128i Hits = _mm_or_si128(_mm_cmpeq_epi8(Block, LF), _mm_cmpeq_epi8(Block, CR));
    unsigned Mask = static_cast<unsigned>(_mm_movemask_epi8(Hits));
    while (Mask != 0) {
      Lines.Break(Pos + static_cast<unsigned>(__builtin_ctz(Mask)));
      Mask &= Mask - 1;
    }
  }
#endif
  for (; Pos < Size; ++Pos)
    if (IsBreak(Data[Pos])) Lines.Break(Pos);
}

} // namespace

void TLineList::SetText(std::string_view Text) {
  TByteBuffer Bytes;
  Bytes.Resize(Text.size());
  if (!Text.empty()) std::memcpy(Bytes.Data(), Text.data(), Text.size());
  SetText(std::move(Bytes));
}

void TLineList::SetText(TByteBuffer Bytes) {
  Buffer = std::move(Bytes);
  Split();
}

void TLineList::Split() {
  Starts.clear();
  Wraps.clear();
  LastOpen = false;
  Overflow = false;
  // Nothing after a NUL byte is text.
  const char* Data = Buffer.Data();
  std::size_t Size = Buffer.Size();
  if (Size == 0) return;
  if (const void* Nul = std::memchr(Data, 0, Size))
    Size = static_cast<std::size_t>(static_cast<const char*>(Nul) - Data);
  // Model files run to some thirty bytes a line and more: one allocation in the usual case, and
  // pages of the reserve that are never written are never taken.
  Starts.reserve(Size / 24 + 2);
  TLineCollector Lines(Data, Size, Starts, Wraps);
  FindBreaks(Data, Size, Lines);
  LastOpen = Lines.Finish();
  if (Starts.size() == 1) Starts.clear(); // no line at all
  if (Lines.Full()) {
    Overflow = true;
    Starts = {};
    Wraps = {};
  }
}

std::size_t TLineList::Start(std::size_t I) const {
  const std::size_t Low = Starts[I];
  if (Wraps.empty()) return Low;
  const auto High = std::upper_bound(Wraps.begin(), Wraps.end(), I) - Wraps.begin();
  return static_cast<std::size_t>(static_cast<uint64_t>(High) << 32 | Low);
}

std::string_view TLineList::operator[](int32_t Index) const {
  Last = Index;
  return Peek(Index);
}

std::string_view TLineList::Peek(int32_t Index) const {
  if (Index < 0 || Index >= Count()) RaiseListIndexError(Index);
  const std::size_t I = static_cast<std::size_t>(Index);
  const std::size_t Begin = Start(I), Next = Start(I + 1);
  if (LastOpen && I + 2 == Starts.size()) return {Buffer.Data() + Begin, Next - Begin};
  // The line ends at the break before the next one: CR LF, or a single CR or LF. A line holds no
  // CR, so a CR before the LF belongs to the break.
  const char* Data = Buffer.Data();
  std::size_t End = Next - 1;
  if (Data[End] == '\n' && End > Begin && Data[End - 1] == '\r') --End;
  return {Data + Begin, End - Begin};
}

} // namespace vyr
