#include "load_text.h"
#include "model/mesh_block_reader.h"
#include "model/tokenizer.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <utility>

namespace vyr {
namespace {

using test::FileOf;
using test::LoadModelText;

// One MESH block read as the MODEL reader hands it over: Text's first line opens it. The
// positions stay as read (no model centre is taken off).
struct TMeshRead {
  TDrovanVyrModel Model{nullptr};
  TDrovanVyrMesh* Mesh = Model.AddMesh();
  int32_t LineIndex = 0;
  bool Stop = false;
  TLoadReport Report;
};

std::unique_ptr<TMeshRead> ReadMesh(const std::string& Text, int32_t ExportVersion = 0) {
  auto R = std::make_unique<TMeshRead>();
  R->Model.ExportVersion = ExportVersion;
  SetDecimalSeparator('.');
  TLoadState State(Text);
  TokenizeLine(State.Lines[0], State.Tokens);
  ReadMeshBlock(*R->Mesh, State);
  R->LineIndex = State.LineIndex;
  R->Stop = State.Stop;
  R->Report = State.Report;
  return R;
}

using TBytes = std::array<uint8_t, 8>;

TEST(MeshReader, FixedVertexAttribsLines) {
  const struct {
    const char* Lines;
    TBytes Bytes;
  } Cases[] = {
      {"", {7, 3, 2, 3, 0, 0, 0, 0}},
      {"FIXED_VERTEX_ATTRIBS 3 3 2 3", {3, 3, 2, 3, 0, 0, 0, 0}},
      {"FIXED_VERTEX_ATTRIBS 9 5", {9, 5, 2, 3, 0, 0, 0, 0}},
      {"FIXED_VERTEX_ATTRIBS", {7, 3, 2, 3, 0, 0, 0, 0}},
      {"FIXED_VERTEX_ATTRIBS 1 2 3 4 5 6 7 8 9 x", {1, 2, 3, 4, 5, 6, 7, 8}},
      {"FIXED_VERTEX_ATTRIBS 259 -1 $10", {3, 255, 16, 3, 0, 0, 0, 0}},
      // Bytes past the numbers keep what the earlier line stored.
      {"FIXED_VERTEX_ATTRIBS 1 1 1 1 1 1 1 1\nFIXED_VERTEX_ATTRIBS 2 2", {2, 2, 1, 1, 1, 1, 1, 1}},
  };
  for (const auto& C : Cases) {
    const auto R = ReadMesh(std::string("mesh m\n") + C.Lines + "\nEND_OF_MESH\n");
    ASSERT_FALSE(R->Stop) << C.Lines;
    EXPECT_EQ(R->Mesh->FixedVertexAttribs, C.Bytes) << C.Lines;
  }
}

struct TSlot {
  uint8_t Count;
  std::array<long double, 4> Values;
};
using TSlots = std::array<TSlot, 7>;

// The vertex line fills the slots that the layout names, in order, from its first token.
TEST(MeshReader, VertexLinesFollowTheLayout) {
  const TSlot None{0, {0, 0, 0, 0}};
  const struct {
    const char* Layout;
    const char* Vertex;
    TSlots Slots;
  } Cases[] = {
      {"",
       "1 2 3 0.25 0.75 0 0 1 99 junk",
       {{{3, {1, 2, 3, 0}}, {2, {0.25L, 0.75L, 0, 0}}, {3, {0, 0, 1, 0}}, None, None, None, None}}},
      {"FIXED_VERTEX_ATTRIBS 9 5", // 7 slots, slot 1 capped at 4 values
       "1 2 3 4 5 6 7 8 9",
       {{{4, {1, 2, 3, 4}}, {2, {5, 6, 0, 0}}, {3, {7, 8, 9, 0}}, None, None, None, None}}},
      {"FIXED_VERTEX_ATTRIBS 1 3",
       "4 5 6 junk",
       {{{3, {4, 5, 6, 0}}, None, None, None, None, None, None}}},
      {"FIXED_VERTEX_ATTRIBS 0", "junk", {{None, None, None, None, None, None, None}}},
      {"FIXED_VERTEX_ATTRIBS 3 2 0 3",
       "1 2 7 8 9",
       {{{2, {1, 2, 0, 0}}, None, {3, {7, 8, 9, 0}}, None, None, None, None}}},
      {"FIXED_VERTEX_ATTRIBS 4 3 2 3 1",
       "1 2 3 4 5 6 7 8 9",
       {{{3, {1, 2, 3, 0}},
         {2, {4, 5, 0, 0}},
         {3, {6, 7, 8, 0}},
         {1, {9, 0, 0, 0}},
         None,
         None,
         None}}},
      {"FIXED_VERTEX_ATTRIBS 7 4 4 4 4 4 4 4",
       "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28",
       {{{4, {1, 2, 3, 4}},
         {4, {5, 6, 7, 8}},
         {4, {9, 10, 11, 12}},
         {4, {13, 14, 15, 16}},
         {4, {17, 18, 19, 20}},
         {4, {21, 22, 23, 24}},
         {4, {25, 26, 27, 28}}}}},
  };
  for (const auto& C : Cases) {
    const auto R =
        ReadMesh(std::string("mesh m\n") + C.Layout + "\nverts 1\n" + C.Vertex + "\nEND_OF_MESH\n");
    ASSERT_FALSE(R->Stop) << C.Layout;
    const TDrovanVyrVertexStore& V = R->Mesh->Vertices;
    ASSERT_EQ(V.Length(), 1u) << C.Layout;
    const TDrovanVyrVertex Record = V.Get(0);
    for (int S = 1; S <= 7; ++S) {
      const TSlot& Want = C.Slots[static_cast<std::size_t>(S - 1)];
      EXPECT_EQ(V.Count(0, S), Want.Count) << C.Layout << " slot " << S;
      EXPECT_EQ(Record.Slot(S).Count, Want.Count) << C.Layout << " slot " << S;
      for (int E = 0; E < 4; ++E) {
        EXPECT_EQ(V.Value(0, S, E), Want.Values[static_cast<std::size_t>(E)])
            << C.Layout << " slot " << S << " value " << E;
        EXPECT_EQ(Record.Slot(S).Values[static_cast<std::size_t>(E)],
                  Want.Values[static_cast<std::size_t>(E)])
            << C.Layout << " slot " << S << " value " << E;
      }
    }
    for (const TDrovanVyrBoneWeight& W : R->Mesh->Vertices.Weights(0).Influences)
      EXPECT_EQ(W.BoneIndex, -1) << C.Layout;
  }
}

TEST(MeshReader, ValuesKeepExtendedPrecision) {
  const auto R = ReadMesh("mesh m\nDefault_Color 0.1 0.2 0.3\nverts 1\n"
                          "0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8\nEND_OF_MESH\n");
  ASSERT_FALSE(R->Stop);
  EXPECT_EQ(R->Mesh->DefaultColor.X, 0.1L);
  EXPECT_EQ(R->Mesh->DefaultColor.Z, 0.3L);
  EXPECT_EQ(R->Mesh->Vertices.Value(0, 1, 0), 0.1L);
  EXPECT_EQ(R->Mesh->Vertices.Value(0, 2, 1), 0.5L);
  EXPECT_EQ(R->Mesh->Vertices.Value(0, 3, 2), 0.8L);
}

// Version 5 turns v into 1 - v, for the meshes that stand after the export_version line only.
TEST(MeshReader, ExportVersion5TurnsTheVCoordinate) {
  const auto F = LoadModelText(FileOf({
      "MODEL m",
      "mesh before",
      "verts 1",
      "1 2 3 0.25 0.75 0 0 1",
      "END_OF_MESH",
      "export_version 5",
      "mesh after",
      "verts 1",
      "1 2 3 0.25 0.75 0 0 1",
      "END_OF_MESH",
      "mesh only_u", // v is not read, and still turned: 1 - 0
      "FIXED_VERTEX_ATTRIBS 2 3 1",
      "verts 1",
      "1 2 3 0.25",
      "END_OF_MESH",
      "END_OF_MODEL",
  }));
  ASSERT_TRUE(F->Loaded);
  const auto& Meshes = F->Models[0]->Meshes;
  EXPECT_EQ(Meshes[0]->Vertices.Value(0, 2, 0), 0.25L);
  EXPECT_EQ(Meshes[0]->Vertices.Value(0, 2, 1), 0.75L);
  EXPECT_EQ(Meshes[1]->Vertices.Value(0, 2, 0), 0.25L);
  EXPECT_EQ(Meshes[1]->Vertices.Value(0, 2, 1), 0.25L);
  EXPECT_EQ(Meshes[2]->Vertices.Value(0, 2, 0), 0.25L);
  EXPECT_EQ(Meshes[2]->Vertices.Value(0, 2, 1), 1.0L);
  EXPECT_EQ(Meshes[2]->Vertices.Count(0, 2), 1);
}

TEST(MeshReader, WeightedVertices) {
  const auto R = ReadMesh(FileOf({
      "mesh skinned",
      "LINKINFO x SKIN",
      "BONE BoneA",
      "END_OF_BONE",
      "BONE BoneB",
      "END_OF_BONE",
      "END_OF_LINKINFO",
      "wverts 6",
      "0 0 0 0 0 0 0 1 2 0.7 BoneA 0.3 boneb",
      "0 0 0 0 0 0 0 1 0 junk",
      "0 0 0 0 0 0 0 1 1 0.5 Missing",
      // Above four influences the first four are kept and the rest is not read.
      "0 0 0 0 0 0 0 1 5 0.1 BoneA 0.2 BoneB 0.3 BONEA 0.4 x junk junk",
      "0 0 0 0 0 0 0 1 260 0.1 BoneB 0.2 BoneA 0.3 x 0.4 y", // low byte: 4
      "0 0 0 0 0 0 0 1 256 junk",                            // low byte: 0
      "END_OF_MESH",
  }));
  ASSERT_FALSE(R->Stop);
  const struct {
    std::array<int32_t, 4> Bones;
    std::array<float, 4> Weights;
  } Want[] = {
      {{0, 1, -1, -1}, {static_cast<float>(0.7L), static_cast<float>(0.3L), 0, 0}},
      {{-1, -1, -1, -1}, {0, 0, 0, 0}},
      {{-1, -1, -1, -1}, {0.5f, 0, 0, 0}},
      {{0, 1, 0, -1},
       {static_cast<float>(0.1L), static_cast<float>(0.2L), static_cast<float>(0.3L),
        static_cast<float>(0.4L)}},
      {{1, 0, -1, -1},
       {static_cast<float>(0.1L), static_cast<float>(0.2L), static_cast<float>(0.3L),
        static_cast<float>(0.4L)}},
      {{-1, -1, -1, -1}, {0, 0, 0, 0}},
  };
  ASSERT_EQ(R->Mesh->Vertices.Length(), std::size(Want));
  for (std::size_t I = 0; I < std::size(Want); ++I)
    for (std::size_t J = 0; J < 4; ++J) {
      EXPECT_EQ(R->Mesh->Vertices.Weights(I).Influences[J].BoneIndex, Want[I].Bones[J])
          << I << "," << J;
      EXPECT_EQ(R->Mesh->Vertices.Weights(I).Influences[J].Weight, Want[I].Weights[J])
          << I << "," << J;
    }
}

// Bones are looked up in the link info read so far.
TEST(MeshReader, ALinkInfoAfterTheWeightsBindsNothing) {
  const auto R = ReadMesh(FileOf({
      "mesh late",
      "wverts 1",
      "0 0 0 0 0 0 0 1 1 1 BoneA",
      "LINKINFO x SKIN",
      "BONE BoneA",
      "END_OF_BONE",
      "BONE BoneB",
      "END_OF_BONE",
      "END_OF_LINKINFO",
      "END_OF_MESH",
  }));
  ASSERT_FALSE(R->Stop);
  EXPECT_EQ(R->Mesh->Vertices.Weights(0).Influences[0].BoneIndex, -1);
  EXPECT_EQ(R->Mesh->Vertices.Weights(0).Influences[0].Weight, 1.0f);
  EXPECT_EQ(FindMeshBone(*R->Mesh, "\"boneb\""), 1); // quotes removed, any case
  EXPECT_EQ(FindMeshBone(*R->Mesh, "BoneC"), -1);
  TDrovanVyrMesh Bare(nullptr);
  EXPECT_EQ(FindMeshBone(Bare, "BoneA"), -1);
  Bare.LinkInfo = std::make_unique<TDrovanVyrLinkInfo>(&Bare);
  EXPECT_EQ(FindMeshBone(Bare, "BoneA"), -1);
}

// A "verts" block sizes the weights too; a blank vertex line counts as a vertex and leaves it,
// weight record included, as it was: new, so zero.
TEST(MeshReader, VertsSizeTheWeightsAndBlankLinesAreVertices) {
  const auto R = ReadMesh(FileOf({
      "mesh m",
      "verts 3",
      "1 2 3 0 0 0 0 1",
      "",
      "4 5 6 0 0 0 0 1",
      "END_OF_MESH",
  }));
  ASSERT_FALSE(R->Stop);
  const TDrovanVyrMesh& M = *R->Mesh;
  ASSERT_EQ(M.Vertices.Length(), 3u);
  EXPECT_EQ(M.Vertices.Value(2, 1, 0), 4.0L);
  for (int S = 1; S <= 7; ++S) {
    EXPECT_EQ(M.Vertices.Count(1, S), 0) << S;
    for (int E = 0; E < 4; ++E)
      EXPECT_EQ(M.Vertices.Value(1, S, E), 0.0L) << S << "," << E;
  }
  for (const std::size_t I : {0u, 2u})
    for (const TDrovanVyrBoneWeight& W : M.Vertices.Weights(I).Influences) {
      EXPECT_EQ(W.BoneIndex, -1);
      EXPECT_EQ(W.Weight, 0.0f);
    }
  for (const TDrovanVyrBoneWeight& W : M.Vertices.Weights(1).Influences)
    EXPECT_EQ(W.BoneIndex, 0);
}

// A later count keeps the vertices already there up to its length; a wider layout keeps them.
TEST(MeshReader, ALaterVertsLineKeepsWhatItDoesNotOverwrite) {
  const std::string First = "mesh m\nverts 2\n1 1 1 0.5 0.5 0 0 1\n2 2 2 0 0 0 0 1\n";
  const auto Grown = ReadMesh(First + "FIXED_VERTEX_ATTRIBS 4 3 2 3 2\nverts 3\n\n\n"
                                      "3 3 3 0 0 0 1 0 7 8\nEND_OF_MESH\n");
  ASSERT_FALSE(Grown->Stop);
  const TDrovanVyrMesh& G = *Grown->Mesh;
  ASSERT_EQ(G.Vertices.Length(), 3u);
  EXPECT_EQ(G.Vertices.Value(0, 1, 0), 1.0L);
  EXPECT_EQ(G.Vertices.Value(0, 2, 1), 0.5L);
  EXPECT_EQ(G.Vertices.Value(0, 3, 2), 1.0L);
  EXPECT_EQ(G.Vertices.Count(0, 4), 0);
  EXPECT_EQ(G.Vertices.Value(1, 1, 2), 2.0L);
  EXPECT_EQ(G.Vertices.Weights(1).Influences[0].BoneIndex, -1);
  EXPECT_EQ(G.Vertices.Count(2, 4), 2);
  EXPECT_EQ(G.Vertices.Value(2, 4, 0), 7.0L);
  EXPECT_EQ(G.Vertices.Value(2, 4, 1), 8.0L);

  // A narrower layout leaves the slots it does not read as they were.
  const auto Narrowed =
      ReadMesh(First + "FIXED_VERTEX_ATTRIBS 1 3\nverts 2\n9 9 9\n\nEND_OF_MESH\n");
  ASSERT_FALSE(Narrowed->Stop);
  const TDrovanVyrVertexStore& N = Narrowed->Mesh->Vertices;
  EXPECT_EQ(N.Value(0, 1, 0), 9.0L);
  EXPECT_EQ(N.Count(0, 2), 2);
  EXPECT_EQ(N.Value(0, 2, 0), 0.5L);
  EXPECT_EQ(N.Value(0, 3, 2), 1.0L);

  const auto Shrunk = ReadMesh(First + "verts 1\n\nEND_OF_MESH\n");
  ASSERT_FALSE(Shrunk->Stop);
  ASSERT_EQ(Shrunk->Mesh->Vertices.Length(), 1u);
  EXPECT_EQ(Shrunk->Mesh->Vertices.Value(0, 1, 0), 1.0L);
  // The blank line leaves the whole record, the weights written by the first line included.
  EXPECT_EQ(Shrunk->Mesh->Vertices.Weights(0).Influences[0].BoneIndex, -1);
}

// More vertex lines than 16-bit positions can count: all are kept, none wraps onto vertex 0.
TEST(MeshReader, MoreThan65536VerticesAreAllKept) {
  constexpr int N = 65536 + 2;
  std::string Text = "mesh big\nverts " + std::to_string(N) + "\n";
  for (int I = 0; I < N; ++I)
    Text += std::to_string(I) + " 0 0 0 0 0 0 1\n";
  Text += "END_OF_MESH\n";
  const auto R = ReadMesh(Text);
  ASSERT_FALSE(R->Stop);
  const TDrovanVyrMesh& M = *R->Mesh;
  ASSERT_EQ(M.Vertices.Length(), static_cast<std::size_t>(N));
  for (const std::size_t I : {0u, 1u, 65535u, 65536u, 65537u}) {
    EXPECT_EQ(M.Vertices.Value(I, 1, 0), static_cast<long double>(I)) << I;
    // Every written vertex has its own weight record, past 16-bit positions too.
    EXPECT_EQ(M.Vertices.Weights(I).Influences[0].BoneIndex, -1) << I;
  }
  EXPECT_EQ(M.BoundsMax.X, N - 1.0L);
}

// A vertex keeps only what its layout reads; every slot still answers, unread ones as zero.
TEST(MeshReader, VertexStorageFollowsTheLayout) {
  const auto Default = ReadMesh("mesh m\nwverts 1\n1 2 3 4 5 6 7 8 0\nEND_OF_MESH\n");
  ASSERT_FALSE(Default->Stop);
  // Values and counts, the weight record, and the number of the vertex's record.
  EXPECT_LE(Default->Mesh->Vertices.BytesPerVertex() + sizeof(TDrovanVyrVertexWeights) +
                sizeof(uint32_t),
            176u);

  const auto PositionsOnly = ReadMesh("mesh m\nFIXED_VERTEX_ATTRIBS 1 3\nverts 1\n1 2 3\n"
                                      "END_OF_MESH\n");
  ASSERT_FALSE(PositionsOnly->Stop);
  const TDrovanVyrVertexStore& V = PositionsOnly->Mesh->Vertices;
  EXPECT_LE(V.BytesPerVertex(), 3 * sizeof(TPackedExtended) + VertexSlotCount);
  const TDrovanVyrVertex Record = V.Get(0);
  EXPECT_EQ(Record.Slot(1).Values[2], 3.0L);
  for (int S = 2; S <= 7; ++S) {
    EXPECT_EQ(Record.Slot(S).Count, 0) << S;
    for (const long double X : Record.Slot(S).Values)
      EXPECT_EQ(X, 0.0L) << S;
  }
}

TEST(MeshReader, MeshFields) {
  const auto F = LoadModelText(FileOf({
      "MODEL m",
      "ANIMATED_MESH \"Left Wing\"",
      "material_ref 65537",
      "LINKINFO x SKIN",
      "BONE first",
      "END_OF_BONE",
      "END_OF_LINKINFO",
      "LINKINFO x RIGID", // a second link info replaces the first
      "BONE second",
      "END_OF_BONE",
      "END_OF_LINKINFO",
      "PRIMITIVE_GEOMETRY_GROUPS",
      "unknown words",
      "",
      "END_OF_MESH",
      "mesh other",
      "material_ref -1",
      "END_OF_MESH",
      "END_OF_MODEL",
  }));
  ASSERT_TRUE(F->Loaded);
  const auto& Meshes = F->Models[0]->Meshes;
  ASSERT_EQ(Meshes.size(), 2u);
  const TDrovanVyrMesh& Wing = *Meshes[0];
  EXPECT_EQ(Wing.Name, "Left Wing");
  EXPECT_EQ(Wing.Model, F->Models[0].get());
  EXPECT_EQ(Wing.MaterialRef, 1);
  ASSERT_NE(Wing.LinkInfo, nullptr);
  EXPECT_FALSE(Wing.LinkInfo->Skin);
  ASSERT_EQ(Wing.LinkInfo->BonePivots.size(), 1u);
  EXPECT_EQ(Wing.LinkInfo->BonePivots[0]->Name, "second");
  EXPECT_EQ(std::get<TDrovanVyrMesh*>(Wing.LinkInfo->Owner), &Wing);
  EXPECT_EQ(Meshes[1]->MaterialRef, 65535);
}

TEST(GroupReader, IndicesAndTypes) {
  const auto R = ReadMesh(FileOf({
      "mesh g",
      "verts 0",
      "PRIMITIVE_GEOMETRY_GROUPS",
      "GROUP 65539 TYPE_STRIP",
      "count 6", // the first token is any word
      "0 1 2",
      "3 4 5",
      "lines before the end are passed over",
      "END_OF_GROUP",
      "GROUP 1 type_fan",
      "INDEX_COUNT 3",
      "  0  1 2 ",
      "END_OF_GROUP",
      "GROUP 2 TYPE_QUADS",
      "n 4",
      "-1 65536 $10",
      "7 8 9", // the count leaves room for one more: 8 and 9 are not read
      "END_OF_GROUP",
      "END_OF_MESH",
  }));
  ASSERT_FALSE(R->Stop);
  const auto& G = R->Mesh->Groups;
  ASSERT_EQ(G.size(), 3u);
  EXPECT_EQ(G[0]->Id, 3);
  EXPECT_EQ(G[0]->PrimitiveType, TPrimitiveType::Strip);
  EXPECT_EQ(G[0]->Indices, (std::vector<uint16_t>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(G[0]->IndexCount, 6u);
  EXPECT_EQ(G[1]->Id, 1);
  EXPECT_EQ(G[1]->PrimitiveType, TPrimitiveType::Fan);
  EXPECT_EQ(G[1]->Indices, (std::vector<uint16_t>{0, 1, 2}));
  EXPECT_EQ(G[2]->PrimitiveType, TPrimitiveType::List);
  EXPECT_EQ(G[2]->Indices, (std::vector<uint16_t>{65535, 0, 16, 7}));
  EXPECT_EQ(G[2]->IndexCount, 4u);
}

TEST(GroupReader, TypeWords) {
  const struct {
    const char* Word;
    TPrimitiveType Type;
  } Cases[] = {{"TYPE_LIST", TPrimitiveType::List},   {"type_strip", TPrimitiveType::Strip},
               {"Type_Fan", TPrimitiveType::Fan},     {"TYPE_QUADS", TPrimitiveType::List},
               {"TYPE_STRIPS", TPrimitiveType::List}, {"STRIP", TPrimitiveType::List}};
  for (const auto& C : Cases) {
    const auto R = ReadMesh(std::string("mesh g\nGROUP 0 ") + C.Word +
                            "\ncount 1\n0\nEND_OF_GROUP\nEND_OF_MESH\n");
    ASSERT_FALSE(R->Stop) << C.Word;
    EXPECT_EQ(R->Mesh->Groups.at(0)->PrimitiveType, C.Type) << C.Word;
  }
  const struct {
    uint8_t Type;
    uint32_t Mode;
  } Modes[] = {{0, 0x0004}, {1, 0x0005}, {2, 0x0006}, {3, 0x0004}, {255, 0x0004}};
  for (const auto& M : Modes)
    EXPECT_EQ(PrimitiveGLMode(static_cast<TPrimitiveType>(M.Type)), M.Mode) << int(M.Type);
}

// Numbers past the declared count are not read, so whatever they are is no error; a count of 0
// still takes one line as its index line.
TEST(GroupReader, TheCountDecidesWhatIsRead) {
  const struct {
    const char* Body; // the count line and what follows it
    std::vector<uint16_t> Indices;
  } Cases[] = {
      {"count 2\n0 1 junk\nEND_OF_GROUP", {0, 1}},
      {"count 3\n0 1\n2 x y\nEND_OF_GROUP", {0, 1, 2}},
      {"count 0\njunk\nEND_OF_GROUP", {}},
      {"count 0\nEND_OF_GROUP\nEND_OF_GROUP", {}}, // the first END_OF_GROUP is the index line
      {"count 2\n\n0 1\nEND_OF_GROUP", {0, 1}},    // an empty index line holds no index
  };
  for (const auto& C : Cases) {
    const auto R =
        ReadMesh(std::string("mesh g\nGROUP 0 TYPE_LIST\n") + C.Body + "\nEND_OF_MESH\n");
    ASSERT_FALSE(R->Stop) << C.Body;
    ASSERT_EQ(R->Mesh->Groups.size(), 1u) << C.Body;
    EXPECT_EQ(R->Mesh->Groups[0]->Indices, C.Indices) << C.Body;
    EXPECT_EQ(R->Mesh->Groups[0]->IndexCount, C.Indices.size()) << C.Body;
  }
}

// A failed group stops the mesh at once: no further line is read and no bounds are computed.
TEST(GroupReader, AnUnclosedGroupStopsTheMesh) {
  const auto R = ReadMesh(FileOf({
      "mesh g",
      "verts 1",
      "1 2 3 0 0 0 0 1",
      "GROUP 0 TYPE_LIST",
      "count 1",
      "0",
      "GROUP 1 TYPE_LIST",
      "count 1",
      "0",
      "END_OF_GROUP",
      "END_OF_MESH",
  }));
  EXPECT_TRUE(R->Stop);
  EXPECT_EQ(R->LineIndex, 6);
  EXPECT_EQ(R->Mesh->Groups.size(), 1u);
  EXPECT_TRUE(R->Report.Present);
  EXPECT_EQ(R->Report.Message, "END_OF_GROUP Missing");
  EXPECT_EQ(R->Report.StartLine, 3);
  EXPECT_EQ(R->Report.Line, 6);
  EXPECT_EQ(R->Mesh->BoundsMin.X, 0.0L);
  EXPECT_EQ(R->Mesh->BoundsMax.X, 0.0L);
}

TEST(MeshReader, GenericAttribsAreSkippedRaw) {
  const auto R = ReadMesh(FileOf({
      "mesh g",
      "GENERIC_ATTRIBS GENERIC_ATTRIBS_END", // the skip starts on the next line
      "material_ref 5",
      "END_OF_MESH",
      "verts 4",
      "x generic_attribs_end y",
      "material_ref 2",
      "END_OF_MESH",
  }));
  ASSERT_FALSE(R->Stop);
  EXPECT_EQ(R->LineIndex, 7);
  EXPECT_EQ(R->Mesh->MaterialRef, 2);
  EXPECT_EQ(R->Mesh->Vertices.Length(), 0u);

  // The skip runs out: the mesh is not closed.
  const auto Open = ReadMesh("mesh g\nGENERIC_ATTRIBS\nEND_OF_MESH\n");
  EXPECT_TRUE(Open->Stop);
  EXPECT_EQ(Open->Report.Message, "END_OF_MESH Missing");
  EXPECT_EQ(Open->Report.StartLine, 0);
}

TEST(MeshReader, Bounds) {
  const struct {
    const char* Vertices; // "verts" count and lines
    TVector3Ext Min, Max;
  } Cases[] = {
      {"verts 0", {999999, 999999, 999999}, {-999999, -999999, -999999}},
      {"verts 2\n1 -2 3 0 0 0 0 1\n-4 5 0.5 0 0 0 0 1", {-4, -2, 0.5L}, {1, 5, 3}},
      // The start values are limits too.
      {"verts 2\n1e7 -1e7 0 0 0 0 0 1\n2e7 -2e7 0 0 0 0 0 1",
       {999999, -2e7L, 0},
       {2e7L, -999999, 0}},
  };
  for (const auto& C : Cases) {
    const auto R = ReadMesh(std::string("mesh b\n") + C.Vertices + "\nEND_OF_MESH\n");
    ASSERT_FALSE(R->Stop) << C.Vertices;
    const TDrovanVyrMesh& M = *R->Mesh;
    EXPECT_EQ(M.BoundsMin.X, C.Min.X) << C.Vertices;
    EXPECT_EQ(M.BoundsMin.Y, C.Min.Y) << C.Vertices;
    EXPECT_EQ(M.BoundsMin.Z, C.Min.Z) << C.Vertices;
    EXPECT_EQ(M.BoundsMax.X, C.Max.X) << C.Vertices;
    EXPECT_EQ(M.BoundsMax.Y, C.Max.Y) << C.Vertices;
    EXPECT_EQ(M.BoundsMax.Z, C.Max.Z) << C.Vertices;
  }
  // A mesh that is not closed gets no bounds.
  const auto Open = ReadMesh("mesh b\nverts 1\n1 2 3 0 0 0 0 1\n");
  EXPECT_TRUE(Open->Stop);
  EXPECT_EQ(Open->Report.Message, "END_OF_MESH Missing");
  EXPECT_EQ(Open->Report.Line, 3);
  EXPECT_EQ(Open->Mesh->BoundsMin.X, 0.0L);
  EXPECT_EQ(Open->Mesh->BoundsMax.Z, 0.0L);
}

// The threads that read a large "verts" block take its positions into the bounds as they go:
// the box is bit for bit that of a walk over the vertices, down to which of two equal zeros
// stays, blank lines counting as vertices at the origin.
TEST(MeshReader, BoundsOfVertexLinesReadOnThreadsAreThoseOfAWalk) {
  constexpr int Count = 40000;
  std::string Text = "mesh b\nverts " + std::to_string(Count) + "\n";
  for (int I = 0; I < Count; ++I) {
    if (I > 35000 && I % 1000 == 3) {
      Text += "\n";
      continue;
    }
    // x in 0..99 with a negative zero first; y below zero but for zeros of both signs, a
    // positive one first; z 1, then from line 30000 on a negative zero ahead of positive ones.
    const std::string X = I == 0 ? "-0" : std::to_string(I % 100);
    const std::string Y = I % 7 == 0 ? (I % 14 == 0 ? "0" : "-0") : std::to_string(-(I % 7));
    const std::string Z = I < 30000 ? "1" : I == 30000 ? "-0" : "0.0";
    Text += X + " " + Y + " " + Z + " 0 0 1 0 0\n";
  }
  const auto R = ReadMesh(Text + "END_OF_MESH\n");
  ASSERT_FALSE(R->Stop);
  TDrovanVyrMesh& M = *R->Mesh;
  const TVector3Ext Min = M.BoundsMin, Max = M.BoundsMax;
  EXPECT_TRUE(std::signbit(Min.X));
  EXPECT_EQ(Max.X, 99);
  EXPECT_EQ(Min.Y, -6);
  EXPECT_FALSE(std::signbit(Max.Y));
  EXPECT_EQ(Max.Y, 0);
  EXPECT_TRUE(std::signbit(Min.Z));
  EXPECT_EQ(Max.Z, 1);
  ComputeMeshBounds(M, nullptr);
  for (const auto& [Threads, Walk] : {std::pair{Min.X, M.BoundsMin.X},
                                      {Min.Y, M.BoundsMin.Y},
                                      {Min.Z, M.BoundsMin.Z},
                                      {Max.X, M.BoundsMax.X},
                                      {Max.Y, M.BoundsMax.Y},
                                      {Max.Z, M.BoundsMax.Z}}) {
    EXPECT_EQ(Threads, Walk);
    EXPECT_EQ(std::signbit(Threads), std::signbit(Walk));
  }
}

} // namespace
} // namespace vyr
