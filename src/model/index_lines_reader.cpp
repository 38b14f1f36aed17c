#include "model/index_lines_reader.h"

#include "model/tokenizer.h"
#include "platform/number_conversion.h"
#include "platform/work_shares.h"

#include <algorithm>
#include <exception>
#include <string_view>
#include <vector>

namespace vyr {

namespace {

// Below this many indices a group is read on one thread.
constexpr uint32_t IndicesPerThread = 2048;

// Calls Take(Token) for each token of an index line without quotes: the runs of other bytes
// than blanks. Stops early when Take answers false.
template <typename TTake> void ForEachIndexToken(std::string_view Line, TTake Take) {
  const std::string_view Text = TrimBlanks(Line);
  std::size_t I = 0;
  while (I < Text.size()) {
    std::size_t End = I;
    while (End < Text.size() && !IsBlank(Text[End]))
      ++End;
    if (End > I && !Take(Text.substr(I, End - I))) return;
    I = End + 1;
  }
}

struct TFailure {
  std::size_t Line = SIZE_MAX;
  uint32_t Position = 0; // where the failing index would have gone
  std::exception_ptr Error;
};

// Consecutive lines that one thread counts, then converts: the tokens they hold, the first with
// quotes, where their first index goes, and the first line that failed.
struct TChunk {
  std::size_t Begin = 0, End = 0;
  uint64_t Tokens = 0;
  std::size_t Quoted = SIZE_MAX;
  uint32_t First = 0;
  TFailure Failure;
};

uint32_t TokenCount(std::string_view Line) {
  uint32_t Count = 0;
  ForEachIndexToken(Line, [&](std::string_view) {
    ++Count;
    return true;
  });
  return Count;
}

} // namespace

bool ReadIndexLinesOnThreads(TDrovanVyrGroup& Group, TLoadState& State) {
  const uint32_t Declared = Group.DeclaredCount;
  if (ShareCount(Declared, IndicesPerThread) < 2 || Group.IndexCount != 0) return false;
  const int32_t FirstLine = State.LineIndex + 1;
  const std::size_t LinesLeft =
      static_cast<std::size_t>(std::max<int64_t>(0, int64_t{State.Lines.Count()} - FirstLine));
  const auto Line = [&](std::size_t K) {
    return State.Lines.Peek(FirstLine + static_cast<int32_t>(K));
  };

  // Which lines the count takes: tokens counted chunk by chunk, side by side, in windows that
  // grow until they hold the count. Only the chunk that completes it is walked line by line.
  std::vector<TChunk> Chunks;
  uint64_t Total = 0;
  std::size_t Counted = 0, Full = SIZE_MAX;
  std::size_t Window = 1024;
  while (Full == SIZE_MAX) {
    const std::size_t Begin = Counted;
    if (Begin == LinesLeft) return false;
    const std::size_t End = std::min(LinesLeft, Begin + Window);
    const std::size_t Old = Chunks.size();
    Chunks.resize(Old + ShareCount(End - Begin, 512));
    RunShares(End - Begin, Chunks.size() - Old,
              [&](std::size_t S, std::size_t From, std::size_t To) {
                TChunk& C = Chunks[Old + S];
                C.Begin = Begin + From;
                C.End = Begin + To;
                for (std::size_t K = C.Begin; K < C.End; ++K) {
                  const std::string_view Text = Line(K);
                  if (C.Quoted == SIZE_MAX && Text.find('"') != std::string_view::npos)
                    C.Quoted = K;
                  C.Tokens += TokenCount(Text);
                }
              });
    for (std::size_t K = Old; K < Chunks.size() && Full == SIZE_MAX; ++K) {
      Chunks[K].First = static_cast<uint32_t>(Total);
      Total += Chunks[K].Tokens;
      if (Total >= Declared) Full = K;
    }
    Counted = End;
    // The first lines tell how many tokens a line holds: ask for what the rest needs.
    const uint64_t PerLine = std::max<uint64_t>(1, Total / Counted);
    Window = static_cast<std::size_t>((Declared - std::min<uint64_t>(Total, Declared)) / PerLine) +
             Window / 8 + 64;
  }
  // Line Last completes the count; a line with quotes up to it is read one by one.
  TChunk& Closing = Chunks[Full];
  std::size_t Last = Closing.Begin;
  for (uint64_t Position = Closing.First; (Position += TokenCount(Line(Last))) < Declared;)
    ++Last;
  Closing.End = Last + 1;
  Chunks.resize(Full + 1);
  for (const TChunk& C : Chunks)
    if (C.Quoted <= Last) return false;

  // Each chunk converts its tokens into its own places; the count cuts the last line short.
  Group.Indices.resize(Declared);
  RunShares(Chunks.size(), Chunks.size(), [&](std::size_t S, std::size_t, std::size_t) {
    TChunk& C = Chunks[S];
    uint32_t Position = C.First;
    for (std::size_t K = C.Begin; K < C.End; ++K) {
      try {
        ForEachIndexToken(Line(K), [&](std::string_view Token) {
          if (Position >= Declared) return false;
          Group.Indices[Position] = static_cast<uint16_t>(StrToInt(Token));
          ++Position;
          return true;
        });
      } catch (...) {
        C.Failure = {K, Position, std::current_exception()};
        return;
      }
    }
  });

  // The first failing line in file order raises, with the indices before it read.
  for (const TChunk& C : Chunks) {
    const TFailure& F = C.Failure;
    if (F.Line == SIZE_MAX) continue;
    Group.Indices.resize(F.Position);
    Group.IndexCount = F.Position;
    State.LineIndex = FirstLine + static_cast<int32_t>(F.Line);
    (void)State.Lines[State.LineIndex]; // the line the error is of, as if read alone
    std::rethrow_exception(F.Error);
  }
  Group.IndexCount = Declared;
  State.LineIndex = FirstLine + static_cast<int32_t>(Last);
  (void)State.Lines[State.LineIndex]; // the last line read
  return true;
}

} // namespace vyr
