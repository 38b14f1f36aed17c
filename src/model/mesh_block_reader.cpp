#include "model/mesh_block_reader.h"

#include "model/block_protocol.h"
#include "model/helper_block_reader.h"
#include "model/index_lines_reader.h"
#include "model/vertex_lines_reader.h"
#include "model/vyr_vocabulary.h"
#include "platform/ascii_text.h"
#include "platform/errors.h"
#include "platform/number_conversion.h"

#include <algorithm>
#include <optional>

namespace vyr {

namespace {

constexpr uint32_t GLTriangles = 0x0004;
constexpr uint32_t GLTriangleStrip = 0x0005;
constexpr uint32_t GLTriangleFan = 0x0006;

// Slots and components that a vertex line with this layout fills.
int SlotsRead(const TDrovanVyrMesh& Mesh) {
  return std::min<int>(Mesh.FixedVertexAttribs[0], 7);
}
int ComponentsRead(const TDrovanVyrMesh& Mesh, int Slot) {
  return std::min<int>(Mesh.FixedVertexAttribs[static_cast<std::size_t>(Slot)], 4);
}

bool ExportVersion5(const TDrovanVyrMesh& Mesh) {
  return Mesh.Model != nullptr && Mesh.Model->ExportVersion == 5;
}

// The box that ComputeMeshBounds starts from.
TPositionBox EmptyBox() {
  TVector3Ext Min, Max;
  ResetBounds(Min, Max);
  return {{Min.X, Min.Y, Min.Z}, {Max.X, Max.Y, Max.Z}};
}

// The vertex lines that follow a "verts" or "wverts" line: one line per vertex, whatever it holds.
// When read on threads, the box of the mesh's positions comes with them: the lines gave the mesh
// all its vertices.
std::optional<TPositionBox> ReadVertexLines(TDrovanVyrMesh& Mesh, TLoadState& State,
                                            bool Weighted) {
  TTokenList& Tokens = State.Tokens;
  const int32_t N = StrToInt(Tokens[1]);
  if (N < 0) throw ERangeError();
  // Room for what this layout reads. Positions always have three values: the model's centre is
  // taken off all three of every vertex. Version 5 turns v into 1 - v even where v was not read.
  TDrovanVyrVertexStore& Store = Mesh.Vertices;
  Store.ReserveSlot(1, 3);
  for (int S = 1; S <= SlotsRead(Mesh); ++S)
    Store.ReserveSlot(S, ComponentsRead(Mesh, S));
  if (ExportVersion5(Mesh)) Store.ReserveSlot(2, 2);
  // A count the rest of the file cannot supply ends with the index error of the read past the last
  // line; memory is taken only for the vertex lines that exist.
  const int64_t LinesLeft = static_cast<int64_t>(State.Lines.Count()) - 1 - State.LineIndex;
  const std::size_t Length =
      static_cast<std::size_t>(std::min<int64_t>(N, std::max<int64_t>(LinesLeft, 0)));
  TPositionBox Box = EmptyBox();
  if (!Weighted && ReadVertexLinesOnThreads(Mesh, State, N, Box)) return Box;
  Store.SetLength(Length);
  // Records for the lines that hold tokens, made room for at once.
  std::size_t Written = 0;
  std::size_t LineBytes = 0;
  for (std::size_t I = 1; I <= Length; ++I) {
    const std::string_view Line = State.Lines[State.LineIndex + static_cast<int32_t>(I)];
    Written += LineHasTokens(Line);
    LineBytes += Line.size();
  }
  Store.ReserveRecords(Store.RecordsInProportion(Written, LineBytes));
  for (int32_t I = 0; I < N; ++I) {
    TokenizeLine(State.Lines[++State.LineIndex], Tokens);
    ReadVertexLine(Mesh, Tokens, static_cast<std::size_t>(I));
    if (Weighted) ReadVertexWeights(Mesh, Tokens, static_cast<std::size_t>(I));
  }
  // Every line existed, so the whole count was read.
  return std::nullopt;
}

// Skips raw lines up to one that holds the end mark anywhere, in any case.
void SkipGenericAttribs(TLoadState& State) {
  static constexpr std::string_view EndMark = KeywordText(TKeyword::GenericAttribsEnd);
  int32_t& LineIndex = State.LineIndex;
  ++LineIndex;
  for (;;) {
    const std::string_view Line = State.Lines[LineIndex];
    const auto Hit = std::search(Line.begin(), Line.end(), EndMark.begin(), EndMark.end(),
                                 [](char A, char B) { return AsciiUpper(A) == B; });
    if (Hit != Line.end()) return;
    ++LineIndex;
    if (LineIndex >= State.Lines.Count()) return;
  }
}

void ReadFixedVertexAttribs(TDrovanVyrMesh& Mesh, const TTokenList& Tokens) {
  const int32_t N = MinInt(Tokens.Count() - 1, 8);
  for (int32_t K = 1; K <= N; ++K)
    Mesh.FixedVertexAttribs[static_cast<std::size_t>(K - 1)] =
        static_cast<uint8_t>(StrToInt(Tokens[K]));
}

} // namespace

void ReadVertexLine(TDrovanVyrMesh& Mesh, const TTokenList& Tokens, std::size_t Vertex) {
  if (Tokens.Empty()) return;
  ConvertVertexLine(Mesh, Tokens, Vertex);
  Mesh.Vertices.ResetBones(Vertex);
}

void ConvertVertexLine(TDrovanVyrMesh& Mesh, const TTokenList& Tokens, std::size_t Vertex) {
  int32_t T = 0;
  for (int S = 1; S <= SlotsRead(Mesh); ++S) {
    const int C = ComponentsRead(Mesh, S);
    TPackedExtended* Values = Mesh.Vertices.ResetSlot(Vertex, S, static_cast<uint8_t>(C));
    for (int E = 0; E < C; ++E)
      StrToPackedFloat(Tokens[T++], Values[E].Bytes);
  }
  if (ExportVersion5(Mesh))
    Mesh.Vertices.SetValue(Vertex, 2, 1, 1 - Mesh.Vertices.Value(Vertex, 2, 1));
}

void ReadVertexWeights(TDrovanVyrMesh& Mesh, const TTokenList& Tokens, std::size_t Vertex) {
  const uint8_t K = static_cast<uint8_t>(StrToInt(Tokens[8]));
  // Four places per vertex: further influences are not read.
  const int Kept = std::min<int>(K, 4);
  for (int J = 0; J < Kept; ++J) {
    TDrovanVyrBoneWeight& W =
        Mesh.Vertices.WritableWeights(Vertex).Influences[static_cast<std::size_t>(J)];
    W.Weight = static_cast<float>(StrToFloat(Tokens[9 + 2 * J]));
    W.BoneIndex = FindMeshBone(Mesh, Tokens[10 + 2 * J]);
  }
}

int32_t FindMeshBone(const TDrovanVyrMesh& Mesh, std::string_view Name) {
  if (Mesh.LinkInfo == nullptr) return -1;
  // Runs for every influence of every vertex: no copy unless the name has quotes.
  std::string Unquoted;
  std::string_view Wanted = Name;
  if (Name.find('"') != std::string_view::npos) {
    Unquoted = StripQuotes(Name);
    Wanted = Unquoted;
  }
  const auto& Bones = Mesh.LinkInfo->BonePivots;
  for (std::size_t I = 0; I < Bones.size(); ++I)
    if (SameTextAscii(Bones[I]->Name, Wanted)) return static_cast<int32_t>(I);
  return -1;
}

TPrimitiveType PrimitiveTypeFromKeyword(std::string_view Token) {
  return CodeOfName(PrimitiveTypeNames, Token, TPrimitiveType::List);
}

uint32_t PrimitiveGLMode(TPrimitiveType PrimitiveType) {
  switch (PrimitiveType) {
  case TPrimitiveType::Strip:
    return GLTriangleStrip;
  case TPrimitiveType::Fan:
    return GLTriangleFan;
  default:
    return GLTriangles;
  }
}

void ReadIndexLine(TDrovanVyrGroup& Group, std::string_view Line) {
  std::string_view Rest = TrimBlanks(Line);
  // Without quotes the tokens are the runs of other bytes than blanks: read in place.
  if (Rest.find('"') == std::string_view::npos) {
    std::size_t I = 0;
    while (I < Rest.size() && Group.IndexCount < Group.DeclaredCount) {
      std::size_t End = I;
      while (End < Rest.size() && !IsBlank(Rest[End]))
        ++End;
      if (End > I) {
        Group.Indices.push_back(static_cast<uint16_t>(StrToInt(Rest.substr(I, End - I))));
        ++Group.IndexCount;
      }
      I = End + 1;
    }
    return;
  }
  std::string Token;
  // Numbers beyond the declared count have no place and are not read.
  while (!Rest.empty() && Group.IndexCount < Group.DeclaredCount) {
    SplitFirstToken(Rest, Token, Rest);
    if (Token.empty()) continue;
    Group.Indices.push_back(static_cast<uint16_t>(StrToInt(Token)));
    ++Group.IndexCount;
  }
}

void ReadGroupBlock(TDrovanVyrGroup& Group, TLoadState& State) {
  const TLineList& Lines = State.Lines;
  TTokenList& Tokens = State.Tokens;
  int32_t& LineIndex = State.LineIndex;
  const int32_t StartLine = LineIndex;
  Group.Id = static_cast<uint16_t>(StrToInt(Tokens[1]));
  Group.PrimitiveType = PrimitiveTypeFromKeyword(AsciiUpperCase(Tokens[2]));

  TokenizeLine(Lines[++LineIndex], Tokens);
  const int32_t Count = StrToInt(Tokens[1]);
  if (Count < 0) throw ERangeError();
  // Indices grow as they are read, so a count the file cannot hold takes no memory of its own.
  Group.DeclaredCount = static_cast<uint32_t>(Count);
  Group.Indices.clear();
  Group.Indices.reserve(std::min<uint32_t>(Group.DeclaredCount, 1u << 16));
  Group.IndexCount = 0;
  if (!ReadIndexLinesOnThreads(Group, State)) {
    do {
      ReadIndexLine(Group, Lines[++LineIndex]);
    } while (Group.IndexCount < Group.DeclaredCount);
  }
  // The indices are kept as long as the group: not an eighth more than they need.
  if (Group.Indices.capacity() - Group.Indices.size() > Group.Indices.size() / 8)
    Group.Indices.shrink_to_fit();

  bool Closed = false;
  for (;;) {
    TokenizeLine(Lines[++LineIndex], Tokens);
    if (IsKeyword(TKeyword::EndOfGroup, Tokens)) {
      Closed = true;
      break;
    }
    if (IsKeyword(TKeyword::Group, Tokens) || LineIndex == Lines.Count() - 1) break;
  }
  if (!Closed) {
    if (!State.Stop)
      ReportLoadError(State, StartLine, LineIndex, MissingMessage(TKeyword::EndOfGroup));
    State.Stop = true;
  }
}

void ComputeMeshBounds(TDrovanVyrMesh& Mesh, const TPositionBox* Known) {
  TPositionBox Box = EmptyBox();
  if (Known != nullptr)
    Box = *Known;
  else
    Mesh.Vertices.ExtendPositionBounds(Box.Min, Box.Max);
  Mesh.BoundsMin = {Box.Min[0], Box.Min[1], Box.Min[2]};
  Mesh.BoundsMax = {Box.Max[0], Box.Max[1], Box.Max[2]};
}

void ReadMeshBlock(TDrovanVyrMesh& Mesh, TLoadState& State) {
  const TTokenList& Tokens = State.Tokens;
  const int32_t StartLine = State.LineIndex;
  Mesh.Name = StripQuotes(Tokens[1]);
  // Nothing but vertex lines changes positions: the last block of them may bring their box.
  std::optional<TPositionBox> Box;
  const bool Closed = ReadBlockBody(State, StartLine, MissingMessage(TKeyword::EndOfMesh), [&] {
    if (IsKeyword(TKeyword::MaterialRef, Tokens)) {
      Mesh.MaterialRef = static_cast<uint16_t>(StrToInt(Tokens[1]));
    } else if (IsKeyword(TKeyword::DefaultColor, Tokens)) {
      Mesh.DefaultColor = {StrToFloat(Tokens[1]), StrToFloat(Tokens[2]), StrToFloat(Tokens[3])};
    } else if (IsKeyword(TKeyword::FixedVertexAttribs, Tokens)) {
      ReadFixedVertexAttribs(Mesh, Tokens);
    } else if (IsKeyword(TKeyword::Verts, Tokens)) {
      Box = ReadVertexLines(Mesh, State, false);
    } else if (IsKeyword(TKeyword::WVerts, Tokens)) {
      Box = ReadVertexLines(Mesh, State, true);
    } else if (IsKeyword(TKeyword::PrimitiveGeometryGroups, Tokens)) {
      // a heading line
    } else if (IsKeyword(TKeyword::Group, Tokens)) {
      ReadGroupBlock(*Mesh.AddGroup(), State);
    } else if (IsKeyword(TKeyword::LinkInfo, Tokens)) {
      Mesh.LinkInfo = std::make_unique<TDrovanVyrLinkInfo>(&Mesh);
      ReadLinkInfoBlock(*Mesh.LinkInfo, State);
    } else if (IsKeyword(TKeyword::GenericAttribs, Tokens)) {
      SkipGenericAttribs(State);
    } else if (IsKeyword(TKeyword::EndOfMesh, Tokens)) {
      return TBlockLine::Closed;
    } else if (IsKeyword(TKeyword::Mesh, Tokens) || IsKeyword(TKeyword::AnimatedMesh, Tokens)) {
      return TBlockLine::Unclosed;
    }
    return TBlockLine::Next;
  });
  if (Closed && !State.Stop) ComputeMeshBounds(Mesh, Box ? &*Box : nullptr);
  // The mesh's lines are behind: a mapped file's pages of them need not stay beside the
  // vertices made from them.
  State.Lines.ReleaseBefore(State.LineIndex);
}

} // namespace vyr
