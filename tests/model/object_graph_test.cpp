/*
 * Checks the tree of objects that a model document is made of, and the store that keeps a mesh's
 * vertices. The tree is built once through its Add calls and once by loading text that states
 * almost nothing, which shows the default values. The store tests reserve slots, set a length,
 * fill a slot through the pointer that ResetSlot returns, and read back through Get, Count and
 * Value.
 */
#include "load_text.h"
#include "model/object_graph.h"
#include "model/vyr_file.h"

#include <cmath>
#include <gtest/gtest.h>

namespace vyr {
namespace {

TEST(ObjectGraph, AddOperationsAppendChildrenWithTheirOwner) {
  TDrovanVyrFile File;
  TDrovanVyrModel* Model = File.AddModel();
  EXPECT_EQ(Model->Owner, &File);
  TDrovanVyrMaterial* Mat = Model->AddMaterial();
  TDrovanVyrMaterial* Mat2 = Model->AddMaterial();
  TDrovanVyrTexture* Layer = Mat->AddTexture();
  TDrovanVyrMesh* Mesh = Model->AddMesh();
  TDrovanVyrGroup* Group = Mesh->AddGroup();
  TDrovanVyrHelper* Helper = Model->AddHelper();
  // The link info is made by hand with the helper as its owner, and must be in place before a bone
  // pivot can be added through it.
  Helper->LinkInfo = std::make_unique<TDrovanVyrLinkInfo>(Helper);
  TDrovanVyrBonePivot* Bone = Helper->LinkInfo->AddBonePivot();

  ASSERT_EQ(Model->Materials.size(), 2u);
  EXPECT_EQ(Model->Materials[0].get(), Mat);
  EXPECT_EQ(Model->Materials[1].get(), Mat2);
  EXPECT_EQ(Mat->Model, Model);
  EXPECT_EQ(Layer->Material, Mat);
  EXPECT_EQ(Mesh->Model, Model);
  EXPECT_EQ(Mesh->Groups.back().get(), Group);
  EXPECT_EQ(Helper->Model, Model);
  // Owner is a variant: std::get throws if it holds another kind of owner, so the kind is checked
  // along with the pointer.
  EXPECT_EQ(std::get<TDrovanVyrHelper*>(Helper->LinkInfo->Owner), Helper);
  EXPECT_EQ(Bone->LinkInfo, Helper->LinkInfo.get());

  File.Clear();
  EXPECT_TRUE(File.Models.empty());
}

// Blocks that state nothing load as the values that drawing falls back on.
TEST(ObjectGraph, BareBlocksLoadAsTheFallbackValues) {
  const auto F = test::LoadModelText(test::FileOf({
      "MODEL m",
      "material 0 mat",
      "texture 0",
      "file a.tga",
      "",
      "END_OF_TEXTURE",
      "END_OF_MATERIAL",
      "mesh m",
      "END_OF_MESH",
      "HELPER h",
      "END_OF_HELPER",
      "END_OF_MODEL",
  }));
  ASSERT_TRUE(F->Loaded);
  const TDrovanVyrModel& Model = *F->Models.at(0);
  EXPECT_EQ(Model.Placement, IdentityMatrix);
  EXPECT_EQ(Model.ExportVersion, 0);
  EXPECT_EQ(Model.MaterialTable, nullptr);

  const TDrovanVyrMaterial& Mat = *Model.Materials.at(0);
  EXPECT_EQ(Mat.DiffuseColor.X, 1);
  EXPECT_EQ(Mat.DiffuseColor.Z, 1);
  EXPECT_FALSE(Mat.HasAlpha);

  const TDrovanVyrTexture& T = *Mat.Textures.at(0);
  EXPECT_EQ(CodeOf(T.Mode), 4);
  EXPECT_FALSE(T.Texture.Held()); // the document has no texture source
  EXPECT_EQ(T.TexGenKoefQ, 1.0f);
  EXPECT_EQ(CodeOf(T.WrapU), 1);
  EXPECT_EQ(CodeOf(T.WrapV), 1);
  EXPECT_EQ(CodeOf(T.WrapW), 0);
  EXPECT_TRUE(T.Mipmap);
  EXPECT_FALSE(T.Mutable);
  EXPECT_EQ(T.MinFilter, 0x2703u); // GL_LINEAR_MIPMAP_LINEAR
  EXPECT_EQ(T.MagFilter, 0x2601u); // GL_LINEAR

  const TDrovanVyrMesh& Mesh = *Model.Meshes.at(0);
  // The counts 3, 2 and 3 add up to the eight numbers on a usual vertex line.
  EXPECT_EQ(Mesh.FixedVertexAttribs, (std::array<uint8_t, 8>{7, 3, 2, 3, 0, 0, 0, 0}));
  EXPECT_EQ(Mesh.DefaultColor.Y, 1);
  EXPECT_EQ(Mesh.LinkInfo, nullptr);

  const TDrovanVyrHelper& Helper = *Model.Helpers.at(0);
  EXPECT_EQ(Helper.Pivot, IdentityMatrix);
  EXPECT_EQ(Helper.LinkInfo, nullptr);
}

TEST(VertexStore, KeepsOnlyTheSlotsItWasAskedFor) {
  TDrovanVyrVertexStore S;
  S.ReserveSlot(1, 3);
  S.ReserveSlot(2, 2);
  S.ReserveSlot(3, 3);
  S.SetLength(2);
  // The usual layout: eight extended values and three counts per vertex.
  EXPECT_EQ(S.BytesPerVertex(), 8 * sizeof(TPackedExtended) + 3);

  // The arguments are vertex, slot and count. The call itself sets the count, and the caller then
  // writes the values.
  TPackedExtended* P = S.ResetSlot(1, 1, 3);
  P[0] = 1, P[1] = 2, P[2] = 3;
  TPackedExtended* T = S.ResetSlot(1, 2, 2);
  T[0] = 0.25L, T[1] = 0.75L;

  const TDrovanVyrVertex V = S.Get(1);
  EXPECT_EQ(V.Slot(1).Count, 3);
  EXPECT_EQ(V.Slot(1).Values[2], 3);
  EXPECT_EQ(V.Slot(1).Values[3], 0);
  EXPECT_EQ(V.Slot(2).Values[1], 0.75L);
  // Slot 3 is reserved but was not filled, slot 7 was not even reserved: both read as count 0.
  EXPECT_EQ(V.Slot(3).Count, 0);
  EXPECT_EQ(V.Slot(7).Count, 0);
  EXPECT_EQ(S.Value(1, 5, 0), 0);
  EXPECT_EQ(S.Get(0).Slot(1).Count, 0); // untouched vertices stay zero
}

TEST(VertexStore, WideningALayoutKeepsWhatWasStored) {
  TDrovanVyrVertexStore S;
  S.ReserveSlot(1, 3);
  S.SetLength(3);
  for (std::size_t I = 0; I < 3; ++I) {
    TPackedExtended* P = S.ResetSlot(I, 1, 3);
    P[0] = static_cast<long double>(I), P[1] = 10, P[2] = 20;
  }
  // Slot 1 grows from three values to four and slot 6 is new, so each vertex goes from 3 values to
  // 6 while three of them already hold data.
  S.ReserveSlot(1, 4);
  S.ReserveSlot(6, 2);
  S.SetLength(4);
  for (std::size_t I = 0; I < 3; ++I) {
    EXPECT_EQ(S.Count(I, 1), 3);
    EXPECT_EQ(S.Value(I, 1, 0), static_cast<long double>(I));
    EXPECT_EQ(S.Value(I, 1, 2), 20);
    // The added fourth value reads as zero and the stored count stays 3.
    EXPECT_EQ(S.Value(I, 1, 3), 0);
    EXPECT_EQ(S.Count(I, 6), 0);
  }
  EXPECT_EQ(S.Count(3, 1), 0);
  TPackedExtended* W = S.ResetSlot(3, 6, 2);
  W[1] = 7;
  EXPECT_EQ(S.Count(3, 6), 2);
  EXPECT_EQ(S.Value(3, 6, 1), 7);
  S.SetLength(1); // shrinking keeps the first
  EXPECT_EQ(S.Length(), 1u);
  EXPECT_EQ(S.Value(0, 1, 2), 20);
}

// A large store takes in its positions on several threads: the box is that of one walk in
// order, down to which of two equal zeros comes first.
TEST(VertexStore, PositionBoundsOfALargeStoreAreThoseOfOneWalk) {
  constexpr std::size_t N = 200000;
  // The two zeros compare equal, so a plain less-than keeps whichever came first, at index 3 and
  // not at 199997.
  for (const bool NegativeFirst : {false, true}) {
    TDrovanVyrVertexStore S;
    S.ReserveSlot(1, 3);
    S.SetLength(N);
    for (std::size_t I = 0; I < N; ++I) {
      TPackedExtended* P = S.ResetSlot(I, 1, 3);
      P[0] = I == 3       ? (NegativeFirst ? -0.0L : 0.0L)
             : I == N - 3 ? (NegativeFirst ? 0.0L : -0.0L)
                          : 1;
      P[1] = static_cast<long double>(I % 1000);
      // Z runs from 1000000 to 1199999, wholly above the starting minimum of 999999.
      P[2] = 1000000 + static_cast<long double>(I);
    }
    long double Min[3] = {999999, 999999, 999999}, Max[3] = {-999999, -999999, -999999};
    S.ExtendPositionBounds(Min, Max);
    EXPECT_EQ(Min[0], 0);
    // EXPECT_EQ cannot tell -0.0 from 0.0, so the sign bit is compared.
    EXPECT_EQ(std::signbit(Min[0]), NegativeFirst);
    EXPECT_EQ(Max[0], 1);
    EXPECT_EQ(Min[1], 0);
    EXPECT_EQ(Max[1], 999);
    EXPECT_EQ(Min[2], 999999); // the start values are limits
    EXPECT_EQ(Max[2], 1000000 + static_cast<long double>(N - 1));
  }
}

} // namespace
} // namespace vyr
