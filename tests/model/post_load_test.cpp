/*
 * Checks the work done on a model after its text is read: bounds and centring, alpha flags, the
 * material table, the binding of helper bones and the loading of layer images. Most tests load a
 * small text document and look at the objects it leaves. The image tests give the document a
 * source that counts holders, so a hold that is lost or handed back twice shows up in the count.
 * That source has to outlive the documents and handles that use it, because they hand their holds
 * back to it.
 */
#include "load_text.h"
#include "model/post_load.h"
#include "model/texture_source.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vyr {
namespace {

using test::FileOf;
using test::LoadModelText;

// Images by name, each counting its holders; a handle's id is the image's position. A name it
// does not have cannot be read.
class TCountingTextureSource : public TModelTextureSource {
public:
  // Handles carry the position in Images as their id, so the list must not be reordered while any
  // handle is held.
  struct TImage {
    std::string Name;
    uint32_t GLName = 0;
    int32_t Width = 0, Height = 0;
    // Signed, so that one release too many gives -1 instead of wrapping round.
    int32_t Holders = 0;
  };

  TTextureHandle LoadTextureImage(const std::string& FileName) override {
    // Noted before the search, so names that cannot be read are listed too.
    Asked.push_back(FileName);
    for (std::size_t I = 0; I < Images.size(); ++I) {
      TImage& Image = Images[I];
      if (Image.Name != FileName) continue;
      // The hold is counted here on behalf of the returned handle, which takes it over without
      // counting again: one load gives one holder.
      ++Image.Holders;
      return TTextureHandle(*this, static_cast<uint32_t>(I), Image.GLName, Image.Width,
                            Image.Height);
    }
    // An empty handle, with no hold to give back.
    return {};
  }
  // Called for further holders of an image that was loaded before, such as a second layer with the
  // same file. An unknown id makes at() throw, which fails the test.
  void HoldTexture(uint32_t Id) override { ++Images.at(Id).Holders; }
  void ReleaseTexture(uint32_t Id) override { --Images.at(Id).Holders; }

  int32_t Holders(const std::string& FileName) const {
    for (const TImage& Image : Images)
      if (Image.Name == FileName) return Image.Holders;
    // Tells a name the source does not have from an image that nobody holds, which gives 0.
    return -1;
  }

  std::vector<TImage> Images;
  // Keeps the order of the requests and any repeats, so a test can see both what was asked for and
  // how often.
  std::vector<std::string> Asked;
};

TEST(PostLoad, BoundsAndCentre) {
  // The box spans both filled meshes: x runs from 0 in the first to 10 in the second, while the
  // lowest y comes from the second and the highest from the first.
  const auto F = LoadModelText(FileOf({
      "MODEL m",
      "mesh a",
      "verts 2",
      "0 0.1 -1 0 0 0 0 1",
      "2 0.3 1 0 0 0 0 1",
      "END_OF_MESH",
      "mesh b",
      "verts 2",
      "4 0 0 0 0 0 0 1",
      "10 0 5 0 0 0 0 1",
      "END_OF_MESH",
      "mesh empty", // the inverted box changes nothing
      "verts 0",
      "END_OF_MESH",
      "END_OF_MODEL",
  }));
  ASSERT_TRUE(F->Loaded);
  const TDrovanVyrModel& M = *F->Models[0];
  EXPECT_EQ(M.BoundsMin.X, 0.0L);
  EXPECT_EQ(M.BoundsMax.X, 10.0L);
  EXPECT_EQ(M.BoundsMin.Y, 0.0L);
  EXPECT_EQ(M.BoundsMax.Y, 0.3L);
  EXPECT_EQ(M.BoundsMin.Z, -1.0L);
  EXPECT_EQ(M.BoundsMax.Z, 5.0L);
  // The centre is (max - min) / 2 + min: for x 10 / 2 + 0 = 5, for z (5 + 1) / 2 - 1 = 2.
  EXPECT_EQ(M.Center.X, 5.0L);
  // Worked out in the same steps as the centre itself, because 0.3 has no exact binary form and
  // the comparison is exact.
  EXPECT_EQ(M.Center.Y, (0.3L - 0.0L) / 2 + 0.0L);
  EXPECT_EQ(M.Center.Z, 2.0L);

  // Every position is moved by the centre; the bounds stay as read.
  const TDrovanVyrMesh& A = *M.Meshes[0];
  const TDrovanVyrMesh& B = *M.Meshes[1];
  // The x values 4 and 10, less the centre 5, become -1 and 5.
  EXPECT_EQ(B.Vertices.Value(0, 1, 0), -1.0L);
  EXPECT_EQ(B.Vertices.Value(1, 1, 0), 5.0L);
  EXPECT_EQ(A.Vertices.Value(0, 1, 1), 0.1L - M.Center.Y);
  EXPECT_EQ(A.Vertices.Value(1, 1, 2), -1.0L);
  EXPECT_EQ(A.BoundsMin.X, 0.0L);
  EXPECT_EQ(A.BoundsMax.X, 2.0L);
  EXPECT_EQ(B.BoundsMin.X, 4.0L);
  EXPECT_EQ(B.BoundsMax.X, 10.0L);
  // With no vertices the minimum keeps its starting value, which cannot lower the model's own
  // minimum.
  EXPECT_EQ(M.Meshes[2]->BoundsMin.X, 999999.0L);
}

// The centre is taken off all three position values, whatever the slot's count.
TEST(PostLoad, CentringMovesUnreadPositionValuesToo) {
  const auto F = LoadModelText(FileOf({
      "MODEL m",
      "mesh full",
      "verts 2",
      "0 0 4 0 0 0 0 1",
      "0 0 6 0 0 0 0 1",
      "END_OF_MESH",
      "mesh flat",
      "FIXED_VERTEX_ATTRIBS 1 2",
      "verts 1",
      "1 1",
      "END_OF_MESH",
      "END_OF_MODEL",
  }));
  ASSERT_TRUE(F->Loaded);
  const TDrovanVyrModel& M = *F->Models[0];
  // The flat mesh's unread z counts as 0 in the box, giving 0 to 6 and a centre of 3. The full
  // mesh alone would give 5.
  EXPECT_EQ(M.Center.Z, 3.0L);
  const TDrovanVyrVertexStore& Flat = M.Meshes[1]->Vertices;
  EXPECT_EQ(Flat.Count(0, 1), 2);
  // The third value lies beyond the count of 2 but is still stored and moved: 0 - 3 = -3. Slot 1
  // therefore needs room for three values even when the layout names two.
  EXPECT_EQ(Flat.Value(0, 1, 2), -3.0L);
}

// Nothing widens the box, so it stays inverted. The centre still comes out as zero: (-999999 -
// 999999) / 2 + 999999 = 0.
TEST(PostLoad, AModelWithoutMeshes) {
  const auto F = LoadModelText("MODEL m\nEND_OF_MODEL\n");
  ASSERT_TRUE(F->Loaded);
  const TDrovanVyrModel& M = *F->Models[0];
  EXPECT_EQ(M.BoundsMin.X, 999999.0L);
  EXPECT_EQ(M.BoundsMin.Z, 999999.0L);
  EXPECT_EQ(M.BoundsMax.Y, -999999.0L);
  EXPECT_EQ(M.Center.X, 0.0L);
  EXPECT_EQ(M.Center.Y, 0.0L);
  EXPECT_EQ(M.Center.Z, 0.0L);
}

// Three cases: a single layer with mode 256, which leaves the material without alpha; two layers
// of which only the second has mode 1, which is enough to set the flag; and no layers at all.
const char* const AlphaMaterials = "material 0 plain\n"
                                   "texture 0\nfile a.tga\nWRAP\nALPHA_MODE 256\nEND_OF_TEXTURE\n"
                                   "END_OF_MATERIAL\n"
                                   "material 1 blended\n"
                                   "texture 0\nfile a.tga\nWRAP\nEND_OF_TEXTURE\n"
                                   "texture 1\nfile b.tga\nWRAP\nALPHA_MODE 1\nEND_OF_TEXTURE\n"
                                   "END_OF_MATERIAL\n"
                                   "material 2 none\nEND_OF_MATERIAL\n";

TEST(PostLoad, AlphaFlags) {
  const auto F = LoadModelText(std::string("MODEL m\n") + AlphaMaterials +
                               "mesh a\nmaterial_ref 0\nEND_OF_MESH\n"
                               "mesh b\nmaterial_ref 1\nEND_OF_MESH\n"
                               "mesh c\nmaterial_ref 3\nEND_OF_MESH\n" // no such material
                               "END_OF_MODEL\n"
                               "MODEL bare\nmesh d\nEND_OF_MESH\nEND_OF_MODEL\n");
  ASSERT_TRUE(F->Loaded);
  const TDrovanVyrModel& M = *F->Models[0];
  EXPECT_FALSE(M.Materials[0]->HasAlpha);
  EXPECT_TRUE(M.Materials[1]->HasAlpha);
  EXPECT_FALSE(M.Materials[2]->HasAlpha);
  EXPECT_FALSE(M.Meshes[0]->HasAlpha);
  EXPECT_TRUE(M.Meshes[1]->HasAlpha);
  EXPECT_FALSE(M.Meshes[2]->HasAlpha);
  // This model has no materials, so the mesh's reference finds nothing and the flag stays false.
  EXPECT_FALSE(F->Models[1]->Meshes[0]->HasAlpha);
}

// The alpha flags come from the meshes' own references, before the table replaces them.
TEST(PostLoad, MaterialTable) {
  const auto F = LoadModelText(std::string("MODEL m\n") + AlphaMaterials +
                               "mesh a\nmaterial_ref 1\nEND_OF_MESH\n"
                               "mesh b\nmaterial_ref 2\nEND_OF_MESH\n"
                               "mesh c\nmaterial_ref 1\nEND_OF_MESH\n"
                               "mesh d\nmaterial_ref 2\nEND_OF_MESH\n"
                               "MATERIAL_TABLE\n"
                               "MESH 0 x 2\n"
                               "MESH 0 x 1\n" // only the first entry for a mesh counts
                               "MESH 2 x 0\n"
                               "MESH 2 x 1\n"
                               "MESH 65539 x 1\n" // mesh 3, in 16 bits
                               "END_OF_MATERIAL_TABLE\n"
                               "END_OF_MODEL\n");
  ASSERT_TRUE(F->Loaded);
  const auto& Meshes = F->Models[0]->Meshes;
  // Mesh 0 goes from material 1 to 2 but keeps the alpha of 1. Mesh 1 has no entry and gets 0.
  // Mesh 2 takes its first entry, 0, again with the alpha of 1. Mesh 3 is reached through 65539 -
  // 65536 = 3 and gets 1, yet keeps the false flag of material 2.
  const struct {
    uint16_t MaterialRef;
    bool HasAlpha;
  } Want[] = {{2, true}, {0, false}, {0, true}, {1, false}};
  for (std::size_t I = 0; I < std::size(Want); ++I) {
    EXPECT_EQ(Meshes[I]->MaterialRef, Want[I].MaterialRef) << I;
    EXPECT_EQ(Meshes[I]->HasAlpha, Want[I].HasAlpha) << I;
  }

  // The lookup on its own: the first of two entries for mesh 1 wins, and the highest 16-bit index
  // is an ordinary key. A mesh without an entry gives 0, so the result does not tell that case
  // from an entry that names material 0.
  TDrovanVyrMaterialTable Table;
  Table.Entries = {{1, 5}, {65535, 7}, {1, 6}};
  EXPECT_EQ(MaterialTableLookup(Table, 1), 5);
  EXPECT_EQ(MaterialTableLookup(Table, 65535), 7);
  EXPECT_EQ(MaterialTableLookup(Table, 3), 0);
  EXPECT_EQ(MaterialTableLookup(TDrovanVyrMaterialTable{}, 0), 0);
}

// Only a helper's first bone pivot is bound, to the first mesh bone of that name (any case) in
// a mesh whose link info holds at least two bones.
TEST(PostLoad, HelperBones) {
  // Mesh 0 has one bone, Solo. Mesh 1 has x, y and Target, mesh 2 has target and z. The helpers
  // ask for TARGET then y, for solo, and for Z; the last two have no link info and an empty one.
  const auto F = LoadModelText(FileOf({
      "MODEL m",          "mesh solo",       "LINKINFO x SKIN",  "BONE Solo",
      "END_OF_BONE",      "END_OF_LINKINFO", "END_OF_MESH",      "mesh second",
      "LINKINFO x SKIN",  "BONE x",          "END_OF_BONE",      "BONE y",
      "END_OF_BONE",      "BONE Target",     "END_OF_BONE",      "END_OF_LINKINFO",
      "END_OF_MESH",      "mesh third",      "LINKINFO x SKIN",  "BONE target",
      "END_OF_BONE",      "BONE z",          "END_OF_BONE",      "END_OF_LINKINFO",
      "END_OF_MESH",      "HELPER bound",    "LINKINFO x RIGID", "BONE TARGET",
      "END_OF_BONE",      "BONE y",          "END_OF_BONE",      "END_OF_LINKINFO",
      "END_OF_HELPER",    "HELPER single",   "LINKINFO x RIGID", "BONE solo",
      "END_OF_BONE",      "END_OF_LINKINFO", "END_OF_HELPER",    "HELPER later",
      "LINKINFO x RIGID", "BONE Z",          "END_OF_BONE",      "END_OF_LINKINFO",
      "END_OF_HELPER",    "HELPER nolink",   "END_OF_HELPER",    "HELPER nobones",
      "LINKINFO x RIGID", "END_OF_LINKINFO", "END_OF_HELPER",    "END_OF_MODEL",
  }));
  ASSERT_TRUE(F->Loaded);
  const TDrovanVyrModel& M = *F->Models[0];
  const auto& H = M.Helpers;
  ASSERT_EQ(H.size(), 5u);
  // Only for helpers 0 to 2: helper 3 has no link info to follow and helper 4 has no first pivot.
  const auto First = [&](std::size_t I) -> const TDrovanVyrBonePivot& {
    return *H[I]->LinkInfo->BonePivots[0];
  };
  // TARGET is found as the third bone of mesh 1, ahead of the target that opens mesh 2.
  EXPECT_EQ(First(0).MeshIndex, 1);
  EXPECT_EQ(First(0).BoneIndex, 2);
  EXPECT_EQ(H[0]->LinkInfo->BonePivots[1]->MeshIndex, -1); // y is there, but is not first
  EXPECT_EQ(H[0]->LinkInfo->BonePivots[1]->BoneIndex, -1);
  // The name exists, but in a mesh with a single bone, which the search passes over.
  EXPECT_EQ(First(1).MeshIndex, -1);
  EXPECT_EQ(First(1).BoneIndex, -1);
  EXPECT_EQ(First(2).MeshIndex, 2);
  EXPECT_EQ(First(2).BoneIndex, 1);
  EXPECT_EQ(H[3]->LinkInfo, nullptr);
  EXPECT_TRUE(H[4]->LinkInfo->BonePivots.empty());
  // Binding fills in helper pivots only; the pivots of the meshes keep their -1.
  for (const auto& Mesh : M.Meshes)
    for (const auto& B : Mesh->LinkInfo->BonePivots)
      EXPECT_EQ(B->MeshIndex, -1) << B->Name;

  // Both start at 7 so that a failed search is seen to write -1 and not just leave them alone.
  int32_t MeshIndex = 7, BoneIndex = 7;
  ResolveHelperBone(M, "nowhere", MeshIndex, BoneIndex);
  EXPECT_EQ(MeshIndex, -1);
  EXPECT_EQ(BoneIndex, -1);
  // Called directly, the search finds y. The pivot of that name above stayed unbound because of
  // its place in the helper, not because of its name.
  ResolveHelperBone(M, "Y", MeshIndex, BoneIndex);
  EXPECT_EQ(MeshIndex, 1);
  EXPECT_EQ(BoneIndex, 1);
}

// The first two layers name one image with different case and slashes, the third names a file the
// source does not have, and the last material has no layers.
const char* const LayeredModel = "MODEL m\n"
                                 "material 0 hull\n"
                                 "texture 0\nfile Maps/Hull.TGA\nWRAP\nEND_OF_TEXTURE\n"
                                 "texture 1\nfile maps\\hull.tga\nWRAP\nEND_OF_TEXTURE\n"
                                 "texture 2\nfile missing.tga\nWRAP\nEND_OF_TEXTURE\n"
                                 "END_OF_MATERIAL\n"
                                 "material 1 deck\n"
                                 "texture 0\nfile deck.png\nWRAP\nEND_OF_TEXTURE\n"
                                 "END_OF_MATERIAL\n"
                                 "material 2 bare\nEND_OF_MATERIAL\n"
                                 "END_OF_MODEL\n";

class LayerTextures : public ::testing::Test {
protected:
  // The names are in the normalised form, lower case with backslashes, since the source compares
  // them exactly. The GL names 7 and 9 differ from the ids 0 and 1, so a mix-up of the two would
  // show.
  void SetUp() override {
    Source.Images = {{"maps\\hull.tga", 7, 64, 32, 0}, {"deck.png", 9, 16, 8, 0}};
  }
  // A member of the fixture, so it is still there when a document local to the test body is freed
  // and hands its holds back.
  TCountingTextureSource Source;
};

TEST_F(LayerTextures, LayersShareImagesAndHandThemBack) {
  TDrovanVyrFile F(&Source);
  test::LoadText(F, LayeredModel);
  ASSERT_TRUE(F.Loaded);
  // Both spellings of the hull image are one name once normalised: asked for once.
  EXPECT_EQ(Source.Asked, (std::vector<std::string>{"maps\\hull.tga", "missing.tga", "deck.png"}));
  // One request but two holders: the second layer's handle adds a hold of its own.
  EXPECT_EQ(Source.Holders("maps\\hull.tga"), 2);
  EXPECT_EQ(Source.Holders("deck.png"), 1);

  const auto& Mats = F.Models[0]->Materials;
  const auto& Hull = Mats[0]->Textures;
  EXPECT_TRUE(Hull[0]->Texture.Held());
  EXPECT_EQ(Hull[0]->Texture.GetSource(), &Source);
  EXPECT_EQ(Hull[1]->Texture.GetSource(), &Source);
  EXPECT_EQ(Hull[0]->Texture.GetId(), Hull[1]->Texture.GetId());
  EXPECT_EQ(Hull[1]->Texture.GetWidth(), 64);
  EXPECT_EQ(Hull[1]->Texture.GetHeight(), 32);
  EXPECT_FALSE(Hull[2]->Texture.Held());
  EXPECT_EQ(Hull[2]->Texture.GetWidth(), 0);
  EXPECT_EQ(Hull[2]->Texture.GetHeight(), 0);
  EXPECT_EQ(Mats[1]->Textures[0]->Texture.GetWidth(), 16);

  // This gives the GL name, not the source's id, which is 0 for the hull. A layer without a
  // texture gives 0, and so does a layer index the material does not have, as in the last check.
  EXPECT_EQ(MaterialTextureID(*Mats[0], 0), 7u);
  EXPECT_EQ(MaterialTextureID(*Mats[0], 1), 7u);
  EXPECT_EQ(MaterialTextureID(*Mats[0], 2), 0u);
  EXPECT_EQ(MaterialTextureID(*Mats[1], 0), 9u);
  EXPECT_EQ(MaterialTextureID(*Mats[2], 0), 0u);

  // Outside a load only the layers without a texture are asked for again.
  LoadMaterialTextures(*Mats[0]);
  // Three requests from the load plus one for the layer that is still empty. The two held layers
  // are left alone, so their count stays 2.
  EXPECT_EQ(Source.Asked.size(), 4u);
  EXPECT_EQ(Source.Asked.back(), "missing.tga");
  EXPECT_EQ(Source.Holders("maps\\hull.tga"), 2);

  F.Clear();
  EXPECT_TRUE(F.Models.empty());
  EXPECT_EQ(Source.Holders("maps\\hull.tga"), 0);
  EXPECT_EQ(Source.Holders("deck.png"), 0);
}

TEST_F(LayerTextures, FreeingTheDocumentHandsTheImagesBack) {
  {
    TDrovanVyrFile F(&Source);
    test::LoadText(F, LayeredModel);
    ASSERT_EQ(Source.Holders("maps\\hull.tga"), 2);
  }
  EXPECT_EQ(Source.Holders("maps\\hull.tga"), 0);
  EXPECT_EQ(Source.Holders("deck.png"), 0);
  // Handed back ahead of the freeing, which then hands back nothing more.
  auto F = std::make_unique<TDrovanVyrFile>(&Source);
  test::LoadText(*F, LayeredModel);
  ASSERT_EQ(Source.Holders("deck.png"), 1);
  // Empties the handles but leaves models, materials and layers in place.
  F->ReleaseTextures();
  EXPECT_EQ(Source.Holders("maps\\hull.tga"), 0);
  EXPECT_EQ(Source.Holders("deck.png"), 0);
  ASSERT_EQ(F->Models[0]->Materials.size(), 3u);
  EXPECT_FALSE(F->Models[0]->Materials[0]->Textures[0]->Texture.Held());
  // The handles are empty by now, so the counts stay at 0 and do not fall below it.
  F.reset();
  EXPECT_EQ(Source.Holders("maps\\hull.tga"), 0);
  EXPECT_EQ(Source.Holders("deck.png"), 0);
}

// Within one load every name is asked for once, across materials and models, whether the image
// was read or not; each layer still counts as a holder. The next load asks afresh.
TEST_F(LayerTextures, OneLoadAsksForEachNameOnce) {
  std::string Text;
  for (int M = 0; M < 3; ++M)
    Text += LayeredModel;
  TDrovanVyrFile F(&Source);
  test::LoadText(F, Text);
  ASSERT_TRUE(F.Loaded);
  ASSERT_EQ(F.Models.size(), 3u);
  EXPECT_EQ(Source.Asked, (std::vector<std::string>{"maps\\hull.tga", "missing.tga", "deck.png"}));
  // Two hull layers in each of three models make 6 holds, and one deck layer in each makes 3.
  EXPECT_EQ(Source.Holders("maps\\hull.tga"), 6);
  EXPECT_EQ(Source.Holders("deck.png"), 3);
  for (const auto& Model : F.Models) {
    const auto& Hull = Model->Materials[0]->Textures;
    EXPECT_EQ(Hull[1]->Texture.GetGLName(), 7u);
    EXPECT_EQ(Hull[1]->Texture.GetWidth(), 64);
    EXPECT_EQ(Hull[1]->Texture.GetHeight(), 32);
    EXPECT_FALSE(Hull[2]->Texture.Held());
    EXPECT_EQ(Model->Materials[1]->Textures[0]->Texture.GetGLName(), 9u);
  }

  // Loading again adds to the document without clearing it: the earlier 6 holds remain and the new
  // model brings 2 more. The three names are asked for again, which takes the requests from 3 to
  // 6.
  test::LoadText(F, LayeredModel);
  EXPECT_EQ(Source.Asked.size(), 6u);
  EXPECT_EQ(Source.Holders("maps\\hull.tga"), 8);
  F.Clear();
  EXPECT_EQ(Source.Holders("maps\\hull.tga"), 0);
  EXPECT_EQ(Source.Holders("deck.png"), 0);
}

// Images are loaded when a model's block has ended properly, and only then.
TEST_F(LayerTextures, AModelThatIsNotClosedLoadsNoImage) {
  TDrovanVyrFile F(&Source);
  const std::string Model(LayeredModel);
  // The second copy is cut just before its END_OF_MODEL, so its materials are complete and only
  // the closing line is absent.
  test::LoadText(F, Model + Model.substr(0, Model.rfind("END_OF_MODEL")));
  EXPECT_FALSE(F.Loaded);
  // The unclosed model stays in the list although the load failed, so a caller has to look at
  // Loaded and not at the number of models.
  ASSERT_EQ(F.Models.size(), 2u);
  EXPECT_FALSE(F.Models[1]->Materials[0]->Textures[0]->Texture.Held());
  EXPECT_EQ(Source.Asked.size(), 3u); // the first model's layers only
  EXPECT_EQ(Source.Holders("maps\\hull.tga"), 2);
  F.Clear();
  EXPECT_EQ(Source.Holders("maps\\hull.tga"), 0);
  EXPECT_EQ(Source.Holders("deck.png"), 0);
}

// Vertices that no line wrote (here a blank vertex line) are centred like every other.
TEST(CenterModel, MovesEveryVertexOnceWrittenOrNot) {
  // A blank line uses up a vertex, which stays at zero and counts in the box. The box is therefore
  // 0 to 10, 0 to 20 and 0 to 30, with its centre at 5, 10, 15.
  const auto F = test::LoadModelText(
      test::FileOf({"MODEL m", "mesh a", "FIXED_VERTEX_ATTRIBS 1 3", "verts 4", "2 4 6", "",
                    "10 20 30", "", "END_OF_MESH", "END_OF_MODEL"}));
  ASSERT_TRUE(F->Loaded);
  const TDrovanVyrModel& M = *F->Models[0];
  EXPECT_EQ(M.Center.X, 5);
  EXPECT_EQ(M.Center.Y, 10);
  EXPECT_EQ(M.Center.Z, 15);
  const TDrovanVyrVertexStore& V = M.Meshes[0]->Vertices;
  // Each row is the vertex less the centre, taken off once: 2 - 5 = -3 for the first x, and 0 - 5
  // = -5 for a blank one. A second pass would give -8 and -10.
  const long double Want[4][3] = {{-3, -6, -9}, {-5, -10, -15}, {5, 10, 15}, {-5, -10, -15}};
  for (std::size_t I = 0; I < 4; ++I)
    for (int A = 0; A < 3; ++A)
      EXPECT_EQ(V.Value(I, 1, A), Want[I][A]) << I << "," << A;
}

// A hold is handed back once: by the handle that has it last, or when it is overwritten.
TEST_F(LayerTextures, AHandleHandsItsHoldBackOnce) {
  TTextureHandle Hull = Source.LoadTextureImage("maps\\hull.tga");
  TTextureHandle Moved(std::move(Hull));
  // Read after the move on purpose: the source handle must be left empty, or both would hand back
  // the same hold.
  EXPECT_FALSE(Hull.Held());
  EXPECT_EQ(Hull.GetGLName(), 0u);
  EXPECT_EQ(Moved.GetGLName(), 7u);
  // Moving passes the hold on, so the count does not change.
  EXPECT_EQ(Source.Holders("maps\\hull.tga"), 1);
  {
    TTextureHandle Deck = Source.LoadTextureImage("deck.png");
    Deck = std::move(Moved); // the deck's hold goes back, the hull's moves in
    EXPECT_EQ(Source.Holders("deck.png"), 0);
    EXPECT_EQ(Source.Holders("maps\\hull.tga"), 1);
    EXPECT_EQ(Deck.GetWidth(), 64);
  }
  // The handle named Deck had the hull's last hold, so the end of its scope brings the count to 0
  // while Moved, now empty, still exists.
  EXPECT_EQ(Source.Holders("maps\\hull.tga"), 0);
}

} // namespace
} // namespace vyr
