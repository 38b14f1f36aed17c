#include "model/vertex_lines_reader.h"

#include "model/mesh_block_reader.h"
#include "model/tokenizer.h"
#include "platform/work_shares.h"

#include <exception>
#include <vector>

namespace vyr {

namespace {

// Below this many lines a block is read on one thread: handing out shares would cost more.
constexpr int32_t LinesPerThread = 512;

// What a share of the lines holds, the box of its positions, and what went wrong in it: the first
// line that failed, and why.
struct TShare {
  std::size_t Written = 0; // lines with tokens, each of which gets a record
  std::size_t LineBytes = 0;
  TPositionBox Box;
  int32_t Failed = -1;
  std::exception_ptr Error;
};

// Gives the share's lines with tokens their records from First on, in order, clearing them on
// this thread, and converts them; stops at the first line that fails. The share's vertices are
// then taken into its box while their records are at hand.
void ConvertShare(TDrovanVyrMesh& Mesh, const TLineList& Lines, int32_t FirstLine,
                  std::size_t Begin, std::size_t End, uint32_t First, TShare& Share) noexcept {
  TDrovanVyrVertexStore& Store = Mesh.Vertices;
  Store.ClearRecords(First, Share.Written);
  TTokenList Tokens;
  uint32_t Record = First;
  for (std::size_t K = Begin; K < End; ++K) {
    const std::string_view Line = Lines.Peek(FirstLine + static_cast<int32_t>(K));
    if (!LineHasTokens(Line)) continue;
    try {
      Store.GiveRecord(K, Record++);
      TokenizeLine(Line, Tokens);
      ConvertVertexLine(Mesh, Tokens, K);
    } catch (...) {
      Share.Failed = static_cast<int32_t>(K);
      Share.Error = std::current_exception();
      return;
    }
  }
  Store.ExtendPositionBounds(Begin, End, Share.Box);
}

} // namespace

bool ReadVertexLinesOnThreads(TDrovanVyrMesh& Mesh, TLoadState& State, int32_t N,
                              TPositionBox& Box) {
  const int32_t FirstLine = State.LineIndex + 1;
  TDrovanVyrVertexStore& Store = Mesh.Vertices;
  const std::size_t Count = static_cast<std::size_t>(N);
  const std::size_t Shares = ShareCount(Count, LinesPerThread);
  if (Shares < 2 || Store.AnyRecord()) return false;
  if (static_cast<int64_t>(State.Lines.Count()) - FirstLine < N) return false;

  // Which lines hold tokens, share by share: the vertices of those lines get their records in
  // order, as one thread gives them. Until then every vertex holds the common record.
  Store.SetLengthUnset(Count);
  std::vector<TShare> Share(Shares, TShare{0, 0, Box, -1, nullptr});
  RunShares(Count, Shares, [&](std::size_t S, std::size_t Begin, std::size_t End) {
    for (std::size_t K = Begin; K < End; ++K) {
      const std::string_view Line = State.Lines.Peek(FirstLine + static_cast<int32_t>(K));
      Share[S].LineBytes += Line.size();
      Share[S].Written += LineHasTokens(Line);
      Store.GiveSharedRecord(K);
    }
  });
  std::size_t Written = 0, LineBytes = 0;
  for (const TShare& S : Share) {
    Written += S.Written;
    LineBytes += S.LineBytes;
  }
  // Every record is made before any line is converted: lines too short for the layout are read
  // one by one, which stops at the first that fails.
  if (Store.RecordsInProportion(Written, LineBytes) < Written) return false;
  const uint32_t First = Store.AddUnsetRecords(Written);

  // The same shares again, each with its records.
  RunShares(Count, Shares, [&](std::size_t S, std::size_t Begin, std::size_t End) {
    std::size_t Before = 0;
    for (std::size_t P = 0; P < S; ++P)
      Before += Share[P].Written;
    ConvertShare(Mesh, State.Lines, FirstLine, Begin, End, First + static_cast<uint32_t>(Before),
                 Share[S]);
  });

  // Shares are in file order: the first that failed holds the first failing line.
  for (const TShare& S : Share) {
    if (S.Failed < 0) continue;
    Store.DropRecordsFrom(static_cast<std::size_t>(S.Failed));
    State.LineIndex = FirstLine + S.Failed;
    TokenizeLine(State.Lines[State.LineIndex], State.Tokens);
    ReadVertexLine(Mesh, State.Tokens, static_cast<std::size_t>(S.Failed));
    std::rethrow_exception(S.Error); // not reached: the line fails again on its own
  }
  for (const TShare& S : Share)
    Box.Join(S.Box);
  State.LineIndex = FirstLine + N - 1;
  TokenizeLine(State.Lines[State.LineIndex], State.Tokens);
  return true;
}

} // namespace vyr
