#include "platform/line_list.h"

#include "platform/errors.h"
#include "platform/work_shares.h"

#include <algorithm>
#include <climits>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vyr {

namespace {

// Texts are split on several threads in shares of at least this many bytes.
constexpr std::size_t BytesPerShare = std::size_t{1} << 20;

// A line ends at every LF, and at every CR that no LF follows (a CR LF ends at its LF). The byte
// after the text, or after a NUL that ends it, is not an LF.
bool EndsLine(const char* Data, std::size_t Pos, std::size_t Size) {
  const char C = Data[Pos];
  return C == '\n' || (C == '\r' && (Pos + 1 == Size || Data[Pos + 1] != '\n'));
}

// Calls Hit(Pos) for each byte of Begin..End that ends a line, in order; Size is where the bytes
// that may be read end. Sixteen bytes at a time: a line costs one bit test, not a call.
template <typename THit>
void ForEachLineEnd(const char* Data, std::size_t Begin, std::size_t End, std::size_t Size,
                    THit Hit) {
  std::size_t Pos = Begin;
#if defined(__SSE2__)
  const __m128i LF = _mm_set1_epi8('\n'), CR = _mm_set1_epi8('\r');
  for (; Pos + 16 <= End && Pos + 17 <= Size; Pos += 16) {
    const __m128i Block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Data + Pos));
    const __m128i After = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Data + Pos + 1));
    const __m128i Hits =
        _mm_or_si128(_mm_cmpeq_epi8(Block, LF),
                     _mm_andnot_si128(_mm_cmpeq_epi8(After, LF), _mm_cmpeq_epi8(Block, CR)));
    unsigned Mask = static_cast<unsigned>(_mm_movemask_epi8(Hits));
    while (Mask != 0) {
      Hit(Pos + static_cast<unsigned>(__builtin_ctz(Mask)));
      Mask &= Mask - 1;
    }
  }
#endif
  for (; Pos < End; ++Pos)
    if (EndsLine(Data, Pos, Size)) Hit(Pos);
}

// How many 4 GiB boundaries lie at or before Pos (none where a size has 32 bits).
uint64_t FourGiBs(std::size_t Pos) {
  return static_cast<uint64_t>(Pos) >> 32;
}

// What one share of the text holds: where its text ends (at a NUL, or at the share's end), how
// many lines end in it, and where its first line start goes in the list.
struct TShareLines {
  std::size_t End = 0;
  bool Nul = false;
  std::size_t Ends = 0;
  std::size_t LastStart = 0; // of the lines that start in it, past its last line end
  std::size_t First = 0;
  std::vector<std::size_t> Wraps; // as the list's, for this share's starts
};

} // namespace

void TLineList::SetText(std::string_view Text) {
  TByteBuffer Bytes;
  Bytes.Resize(Text.size());
  if (!Text.empty()) std::memcpy(Bytes.Data(), Text.data(), Text.size());
  SetText(std::move(Bytes));
}

void TLineList::SetText(TByteBuffer Bytes) {
  Mapped = {};
  Buffer = std::move(Bytes);
  Chars = Buffer.Data();
  CharCount = Buffer.Size();
  Split();
}

void TLineList::SetText(TMappedFile File) {
  Buffer = {};
  Mapped = std::move(File);
  Chars = Mapped.Data();
  CharCount = Mapped.Size();
  Split();
}

// Two passes over shares of the text side by side: the first finds the NUL that ends the text and
// counts the lines that end in each share, the second writes their starts straight into their
// places in the list, which is made once at its exact size.
void TLineList::Split() {
  Starts.clear();
  Wraps.clear();
  LastOpen = false;
  Overflow = false;
  const char* Data = Chars;
  const std::size_t Bytes = CharCount;
  if (Bytes == 0) return;
  const std::size_t Shares = ShareCount(Bytes, BytesPerShare);
  std::vector<TShareLines> Share(Shares);
  const std::size_t Step = (Bytes + Shares - 1) / Shares;
  RunShares(Bytes, Shares, [&](std::size_t S, std::size_t Begin, std::size_t End) {
    TShareLines& L = Share[S];
    // Nothing after a NUL byte is text.
    if (const void* Nul = std::memchr(Data + Begin, 0, End - Begin)) {
      End = static_cast<std::size_t>(static_cast<const char*>(Nul) - Data);
      L.Nul = true;
    }
    L.End = End;
    ForEachLineEnd(Data, Begin, End, Bytes, [&](std::size_t Pos) {
      ++L.Ends;
      L.LastStart = Pos + 1;
    });
  });
  // The text ends at the first NUL; the shares after it hold no text.
  std::size_t Used = 0, Size = 0, Ends = 0;
  while (Used < Shares) {
    TShareLines& L = Share[Used++];
    L.First = 1 + Ends;
    Ends += L.Ends;
    Size = L.End;
    if (L.Nul) break;
  }
  // The start of every line, then where the text after the last break ends.
  std::size_t LastStart = 0;
  for (std::size_t S = 0; S < Used; ++S)
    if (Share[S].Ends != 0) LastStart = Share[S].LastStart;
  LastOpen = LastStart < Size;
  const std::size_t Entries = 1 + Ends + (LastOpen ? 1 : 0);
  if (Entries > static_cast<std::size_t>(INT32_MAX) + 1) {
    // More lines than a line number reaches.
    Overflow = true;
    LastOpen = false;
    return;
  }
  if (Entries == 1) return; // no line at all
  Starts.resize(Entries);
  Starts[0] = 0;
  RunShares(Used * Step, Used, [&](std::size_t S, std::size_t Begin, std::size_t) {
    TShareLines& L = Share[S];
    std::size_t I = L.First;
    uint64_t High = FourGiBs(Begin);
    ForEachLineEnd(Data, Begin, L.End, Bytes, [&](std::size_t Pos) {
      // A line longer than 4 GiB passes several boundaries.
      while (FourGiBs(Pos + 1) > High) {
        L.Wraps.push_back(I);
        ++High;
      }
      Starts[I++] = static_cast<uint32_t>(Pos + 1);
    });
  });
  // Every share's starts lie past its beginning: the boundaries it began past come before them.
  for (std::size_t S = 0; S < Used; ++S) {
    if (Share[S].Ends == 0) continue;
    while (Wraps.size() < FourGiBs(S * Step))
      Wraps.push_back(Share[S].First);
    Wraps.insert(Wraps.end(), Share[S].Wraps.begin(), Share[S].Wraps.end());
  }
  if (LastOpen) {
    while (FourGiBs(Size) > Wraps.size())
      Wraps.push_back(Entries - 1);
    Starts[Entries - 1] = static_cast<uint32_t>(Size);
  }
}

void TLineList::ReleaseBefore(int32_t Index) const {
  if (Index <= 0 || Index >= Count()) return;
  Mapped.Release(Start(static_cast<std::size_t>(Index)));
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
  if (LastOpen && I + 2 == Starts.size()) return {Chars + Begin, Next - Begin};
  // The line ends at the break before the next one: CR LF, or a single CR or LF. A line holds no
  // CR, so a CR before the LF belongs to the break.
  const char* Data = Chars;
  std::size_t End = Next - 1;
  if (Data[End] == '\n' && End > Begin && Data[End - 1] == '\r') --End;
  return {Data + Begin, End - Begin};
}

} // namespace vyr
