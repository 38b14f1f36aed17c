#include "model/index_lines_reader.h"

#include "model/tokenizer.h"
#include "platform/work_shares.h"
#include "platform/number_conversion.h"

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

struct TLineTokens {
  uint32_t Count = 0;
  bool Quoted = false;
};

struct TFailure {
  std::size_t Line = SIZE_MAX;
  uint32_t Position = 0; // where the failing index would have gone
  std::exception_ptr Error;
};

} // namespace

bool ReadIndexLinesOnThreads(TDrovanVyrGroup& Group, TLoadState& State) {
  const uint32_t Declared = Group.DeclaredCount;
  const std::size_t Shares = ShareCount(Declared, IndicesPerThread);
  if (Shares < 2 || Group.IndexCount != 0) return false;
  const int32_t FirstLine = State.LineIndex + 1;
  const std::size_t LinesLeft =
      static_cast<std::size_t>(std::max<int64_t>(0, int64_t{State.Lines.Count()} - FirstLine));

  // Which lines the count takes: tokens counted line by line, side by side, in windows that grow
  // until they hold the count. Line Last is the one that completes it.
  std::vector<TLineTokens> Lines;
  std::vector<uint32_t> Offsets; // where each line's first index goes
  uint64_t Total = 0;
  std::size_t Last = SIZE_MAX;
  std::size_t Window = 1024;
  while (Last == SIZE_MAX) {
    const std::size_t Begin = Lines.size();
    if (Begin == LinesLeft) return false;
    const std::size_t End = std::min(LinesLeft, Begin + Window);
    Lines.resize(End);
    RunShares(End - Begin, ShareCount(End - Begin, 1024),
              [&](std::size_t, std::size_t From, std::size_t To) {
                for (std::size_t K = Begin + From; K < Begin + To; ++K) {
                  const std::string_view Line =
                      State.Lines.Peek(FirstLine + static_cast<int32_t>(K));
                  Lines[K].Quoted = Line.find('"') != std::string_view::npos;
                  ForEachIndexToken(Line, [&](std::string_view) {
                    ++Lines[K].Count;
                    return true;
                  });
                }
              });
    for (std::size_t K = Begin; K < End && Last == SIZE_MAX; ++K) {
      if (Lines[K].Quoted) return false;
      Offsets.push_back(static_cast<uint32_t>(Total));
      Total += Lines[K].Count;
      if (Total >= Declared) Last = K;
    }
    // The first lines tell how many tokens a line holds: ask for what the rest needs.
    const uint64_t PerLine = std::max<uint64_t>(1, Total / std::max<std::size_t>(Lines.size(), 1));
    Window = static_cast<std::size_t>((Declared - std::min<uint64_t>(Total, Declared)) / PerLine) +
             Window / 8 + 64;
  }

  // Each line converts its tokens into its own places; the count cuts the last line short.
  Group.Indices.resize(Declared);
  std::vector<TFailure> Failures(Shares);
  RunShares(Last + 1, std::min(Shares, Last + 1),
            [&](std::size_t Share, std::size_t From, std::size_t To) {
              for (std::size_t K = From; K < To; ++K) {
                uint32_t Position = Offsets[K];
                try {
                  ForEachIndexToken(State.Lines.Peek(FirstLine + static_cast<int32_t>(K)),
                                    [&](std::string_view Token) {
                                      if (Position >= Declared) return false;
                                      Group.Indices[Position] =
                                          static_cast<uint16_t>(StrToInt(Token));
                                      ++Position;
                                      return true;
                                    });
                } catch (...) {
                  Failures[Share] = {K, Position, std::current_exception()};
                  return;
                }
              }
            });

  // The first failing line in file order raises, with the indices before it read.
  for (const TFailure& F : Failures) {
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
