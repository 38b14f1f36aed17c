#include "model/vertex_lines_reader.h"

#include "model/mesh_block_reader.h"
#include "model/tokenizer.h"
#include "platform/work_shares.h"

#include <exception>
#include <vector>

namespace vyr {

namespace {

// Below this many lines a block is read on one thread: starting threads would cost more.
constexpr int32_t LinesPerThread = 8192;

// The first line of a share that failed, and why.
struct TFailure {
  int32_t Vertex = -1;
  std::exception_ptr Error;
};

void ConvertShare(TDrovanVyrMesh& Mesh, const TLineList& Lines, int32_t FirstLine,
                  const std::vector<uint32_t>& Vertices, std::size_t Begin, std::size_t End,
                  TFailure& Failure) noexcept {
  TTokenList Tokens;
  for (std::size_t K = Begin; K < End; ++K) {
    const uint32_t Vertex = Vertices[K];
    try {
      TokenizeLine(Lines.Peek(FirstLine + static_cast<int32_t>(Vertex)), Tokens);
      ConvertVertexLine(Mesh, Tokens, Vertex);
    } catch (...) {
      Failure.Vertex = static_cast<int32_t>(Vertex);
      Failure.Error = std::current_exception();
      return;
    }
  }
}

} // namespace

bool ReadVertexLinesOnThreads(TDrovanVyrMesh& Mesh, TLoadState& State, int32_t N) {
  const int32_t FirstLine = State.LineIndex + 1;
  TDrovanVyrVertexStore& Store = Mesh.Vertices;
  const std::size_t Shares = ShareCount(static_cast<std::size_t>(N), LinesPerThread);
  if (Shares < 2 || Store.AnyRecord()) return false;
  if (static_cast<int64_t>(State.Lines.Count()) - FirstLine < N) return false;

  // The vertices whose lines hold tokens get their records in order, as one thread gives them.
  std::vector<uint32_t> Written;
  Written.reserve(static_cast<std::size_t>(N));
  std::size_t LineBytes = 0;
  for (int32_t I = 0; I < N; ++I) {
    const std::string_view Line = State.Lines[FirstLine + I];
    LineBytes += Line.size();
    if (LineHasTokens(Line)) Written.push_back(static_cast<uint32_t>(I));
  }
  // Every record is made before any line is converted: lines too short for the layout are read
  // one by one, which stops at the first that fails.
  if (Store.RecordsInProportion(Written.size(), LineBytes) < Written.size()) return false;
  Store.AddRecords(Written);

  std::vector<TFailure> Failures(Shares);
  RunShares(Written.size(), Shares, [&](std::size_t Share, std::size_t Begin, std::size_t End) {
    ConvertShare(Mesh, State.Lines, FirstLine, Written, Begin, End, Failures[Share]);
  });

  // Shares are in file order: the first that failed holds the first failing line.
  for (const TFailure& F : Failures) {
    if (F.Vertex < 0) continue;
    Store.DropRecordsFrom(static_cast<std::size_t>(F.Vertex));
    State.LineIndex = FirstLine + F.Vertex;
    TokenizeLine(State.Lines[State.LineIndex], State.Tokens);
    ReadVertexLine(Mesh, State.Tokens, static_cast<std::size_t>(F.Vertex));
    std::rethrow_exception(F.Error); // not reached: the line fails again on its own
  }
  State.LineIndex = FirstLine + N - 1;
  TokenizeLine(State.Lines[State.LineIndex], State.Tokens);
  return true;
}

} // namespace vyr
