/*
 * Loads small model texts and checks the fields that the reader leaves in the texture layers of
 * their one material. LoadLayer writes a single block, LoadLayers wraps blocks in a material and a
 * model, and LayerOf takes a layer out of the loaded document. Most tests walk a table, load one
 * text per row and name that row's input when a check fails. The last test expects errors, so it
 * loads through LoadErrorOf into a document of its own and compares the message.
 */
#include "load_text.h"

#include <gtest/gtest.h>

namespace vyr {
namespace {

using test::LoadErrorOf;
using test::LoadModelText;

// A document whose one material holds the TEXTURE blocks of Blocks.
std::unique_ptr<TDrovanVyrFile> LoadLayers(const std::string& Blocks) {
  // Blocks has to end in a line break, because END_OF_MATERIAL follows it directly; without one,
  // the closing word would be glued to the last line of the block.
  return LoadModelText("MODEL m\nmaterial 0 mat\n" + Blocks + "END_OF_MATERIAL\nEND_OF_MODEL\n");
}

// One layer: its file line, its wrap line, then Lines.
std::unique_ptr<TDrovanVyrFile> LoadLayer(const std::string& FileLine, const std::string& WrapLine,
                                          const std::string& Lines = "") {
  // The break before END_OF_TEXTURE spares callers from ending Lines with one. With Lines empty it
  // leaves a blank line in the block, which the reader must pass over.
  return LoadLayers("texture 0\n" + FileLine + "\n" + WrapLine + "\n" + Lines +
                    "\nEND_OF_TEXTURE\n");
}

// Uses at() throughout, so a model, material or layer that was not read throws and fails the test
// instead of being read out of range. The reference points into F, which has to outlive it.
const TDrovanVyrTexture& LayerOf(const TDrovanVyrFile& F, std::size_t I = 0) {
  return *F.Models.at(0)->Materials.at(0)->Textures.at(I);
}

// The rows fix the order of the steps: quotes go, slashes become backslashes, then each pair of
// backslashes becomes one in a single pass. So maps//wood.bmp first has two backslashes and ends
// with one, while four end as two because the result is not scanned again.
TEST(TextureReader, FileNamesAreNormalised) {
  const struct {
    const char* Token;
    // Written with C++ escapes: each double backslash here is one character of the name.
    const char* FileName;
  } Cases[] = {
      {"Textures/Hull.TGA", "textures\\hull.tga"},
      {"\"Textures/Hull.TGA\"", "textures\\hull.tga"},
      {"maps//wood.bmp", "maps\\wood.bmp"},
      {"a\\\\\\\\b", "a\\\\b"}, // four backslashes become two
      {"a\\\\\\b", "a\\\\b"},   // three: one pair, and the one left over
      {"a/\\b", "a\\b"},        // the slash first becomes a backslash, then the pair is one
      {"\"My Maps\"/Rock.PNG", "my maps\\rock.png"},
      {"\xC4RZ.TGA", "\xC4rz.tga"}, // only ASCII letters change case
  };
  for (const auto& C : Cases) {
    const auto F = LoadLayer(std::string("file ") + C.Token, "WRAP");
    ASSERT_TRUE(F->Loaded) << C.Token;
    EXPECT_EQ(LayerOf(*F).FileName, C.FileName) << C.Token;
  }
}

// The file line and the wrap line are taken whatever they hold.
TEST(TextureReader, TheTwoFixedLinesAreReadWhateverTheyHold) {
  // 65538 is 65536 + 2 and the layer's Index comes out as 2, so a large index is narrowed without
  // an error. The file line starts with END_OF_TEXTURE to show that its first word is not looked
  // at: the block goes on, and the second token is the name.
  const auto F = LoadLayers("texture 65538\n"
                            "END_OF_TEXTURE first.tga\n"
                            "ALPHA_MODE 1\n" // the wrap line: its keyword is lost
                            "END_OF_TEXTURE\n"
                            "TEXTURE 3\n"
                            "file second.tga\n"
                            "\n"
                            "END_OF_TEXTURE\n");
  ASSERT_TRUE(F->Loaded);
  // Kept as a reference, since the layer's Material is compared with its address below; a copy
  // would have another address.
  const TDrovanVyrMaterial& Mat = *F->Models[0]->Materials[0];
  ASSERT_EQ(Mat.Textures.size(), 2u);
  const TDrovanVyrTexture& First = LayerOf(*F, 0);
  EXPECT_EQ(First.Material, &Mat);
  EXPECT_EQ(First.Index, 2);
  EXPECT_EQ(First.FileName, "first.tga");
  // Still 0 although the block holds ALPHA_MODE 1, because that line stood where the wrap line is
  // expected.
  EXPECT_EQ(First.AlphaMode, 0);
  // U and V at 1 and W at 0 are what a layer has when its wrap line names no axis.
  EXPECT_EQ(CodeOf(First.WrapU), 1);
  EXPECT_EQ(CodeOf(First.WrapV), 1);
  EXPECT_EQ(CodeOf(First.WrapW), 0);
  EXPECT_EQ(LayerOf(*F, 1).Index, 3);
  EXPECT_EQ(LayerOf(*F, 1).FileName, "second.tga");
}

// Each token is read by position: its first letter picks the axis, the second character is
// skipped, and the rest must be the whole word WRAP (1) or CLAMP (2), in any case; anything else
// gives 0. So V_WRAP_CLAMP compares "WRAP_CLAMP" and sets V to 0, and a lone U sets U to 0 rather
// than leaving its 1. Tokens starting with another letter change nothing.
TEST(TextureReader, WrapLines) {
  const struct {
    const char* Line;
    uint8_t U, V, W;
  } Cases[] = {
      {"WRAP U_CLAMP V_WRAP", 2, 1, 0}, // WRAP itself sets W from "AP"
      {"NONE", 1, 1, 0},
      {"", 1, 1, 0},
      {"u_clamp v_clamp w_wrap", 2, 2, 1},
      {"U_CLAMP U_WRAP", 1, 1, 0}, // the later token for an axis wins
      {"U_ V_X W_CLAMP", 0, 0, 2},
      {"UXWRAP VYCLAMP", 1, 2, 0}, // the second character is skipped whatever it is
      {"U", 0, 1, 0},
      {"V_WRAP_CLAMP", 1, 0, 0},
      {"X_CLAMP 7_CLAMP", 1, 1, 0},
  };
  for (const auto& C : Cases) {
    const auto F = LoadLayer("file a.tga", C.Line);
    ASSERT_TRUE(F->Loaded) << C.Line;
    const TDrovanVyrTexture& L = LayerOf(*F);
    EXPECT_EQ(CodeOf(L.WrapU), C.U) << C.Line;
    EXPECT_EQ(CodeOf(L.WrapV), C.V) << C.Line;
    EXPECT_EQ(CodeOf(L.WrapW), C.W) << C.Line;
  }
}

// Without a MODE line the mode is 4, the same as MODULATE, but an unknown word sets 0 instead of
// keeping that 4. Words are compared whole, so REPLACE_ALL is unknown, and the last MODE line
// wins.
TEST(TextureReader, ModeWords) {
  const struct {
    const char* Lines;
    uint8_t Mode;
  } Cases[] = {
      {"", 4},
      {"MODE REPLACE", 1},
      {"mode blend", 2},
      {"MODE Decal", 3},
      {"MODE MODULATE", 4},
      {"MODE add", 5},
      {"MODE COMBINE", 6},
      {"MODE dot3bump", 7},
      {"MODE foo", 0},
      {"MODE REPLACE_ALL", 0},
      {"MODE ADD\nMODE DECAL", 3},
  };
  for (const auto& C : Cases) {
    const auto F = LoadLayer("file a.tga", "WRAP", C.Lines);
    ASSERT_TRUE(F->Loaded) << C.Lines;
    EXPECT_EQ(CodeOf(LayerOf(*F).Mode), C.Mode) << C.Lines;
  }
}

TEST(TextureReader, TexGenWords) {
  const struct {
    const char* Word;
    uint8_t Code;
  } Cases[] = {
      {"OBJECT_LINEAR", 1}, {"eye_linear", 2}, {"Sphere_Map", 3}, {"REFLECTION_MAP", 4},
      {"normal_map", 5},    {"foo", 0},        {"LINEAR", 0},
  };
  for (const auto& C : Cases) {
    const auto F = LoadLayer("file a.tga", "WRAP", std::string("TEX_GEN_S ") + C.Word);
    ASSERT_TRUE(F->Loaded) << C.Word;
    EXPECT_EQ(CodeOf(LayerOf(*F).TexGenS), C.Code) << C.Word;
  }
  // Each axis has its own line and field.
  const auto F = LoadLayer("file a.tga", "WRAP",
                           "tex_gen_s EYE_LINEAR\nTEX_GEN_T SPHERE_MAP\n"
                           "TEX_GEN_R REFLECTION_MAP\nTEX_GEN_Q NORMAL_MAP");
  ASSERT_TRUE(F->Loaded);
  const TDrovanVyrTexture& L = LayerOf(*F);
  // The four expected codes differ, so a value stored under the wrong axis shows up here.
  EXPECT_EQ(CodeOf(L.TexGenS), 2);
  EXPECT_EQ(CodeOf(L.TexGenT), 3);
  EXPECT_EQ(CodeOf(L.TexGenR), 4);
  EXPECT_EQ(CodeOf(L.TexGenQ), 5);
}

// Each word is given to both filters in one block. A mipmap word is stored for magnification as
// well; the two filters part only at a word outside the table, where each has its own fallback.
TEST(TextureReader, FilterWords) {
  const struct {
    const char* Word;
    uint32_t Min, Mag;
  } Cases[] = {
      {"NEAREST", GLNearest, GLNearest},
      {"linear", GLLinear, GLLinear},
      {"NEAREST_MIPMAP_NEAREST", GLNearestMipmapNearest, GLNearestMipmapNearest},
      {"Linear_Mipmap_Nearest", GLLinearMipmapNearest, GLLinearMipmapNearest},
      {"NEAREST_MIPMAP_LINEAR", GLNearestMipmapLinear, GLNearestMipmapLinear},
      {"LINEAR_MIPMAP_LINEAR", GLLinearMipmapLinear, GLLinearMipmapLinear},
      {"foo", GLLinearMipmapLinear, GLLinear},
  };
  for (const auto& C : Cases) {
    const auto F = LoadLayer("file a.tga", "WRAP",
                             std::string("MIN_FILTER ") + C.Word + "\nMAG_FILTER " + C.Word);
    ASSERT_TRUE(F->Loaded) << C.Word;
    EXPECT_EQ(LayerOf(*F).MinFilter, C.Min) << C.Word;
    EXPECT_EQ(LayerOf(*F).MagFilter, C.Mag) << C.Word;
  }
  // A word outside the table falls back for each filter on its own, from any earlier value.
  const auto F = LoadLayer("file a.tga", "WRAP",
                           "MIN_FILTER NEAREST\nMAG_FILTER NEAREST\nMIN_FILTER x\nMAG_FILTER x");
  // NEAREST is set first to tell a fallback from a skipped line: if the unknown word were skipped,
  // GLNearest would remain.
  EXPECT_EQ(LayerOf(*F).MinFilter, GLLinearMipmapLinear);
  EXPECT_EQ(LayerOf(*F).MagFilter, GLLinear);
}

// The first row gives the starting values: mipmaps on, the other two flags off. Lines apply in
// order, so the later of two opposites holds, and words after the keyword are ignored.
TEST(TextureReader, FlagLines) {
  const struct {
    const char* Lines;
    bool Mipmap, CubeMap, Mutable;
  } Cases[] = {
      {"", true, false, false},
      {"MIPMAP_OFF", false, false, false},
      {"MIPMAP_OFF\nMIPMAP_ON", true, false, false},
      {"cubemap", true, true, false},
      {"MUTABLE", true, false, true},
      {"MUTABLE\nIMMUTABLE", true, false, false},
      {"mipmap_off\nMutable\nCUBEMAP extra words", false, true, true},
  };
  for (const auto& C : Cases) {
    const auto F = LoadLayer("file a.tga", "WRAP", C.Lines);
    ASSERT_TRUE(F->Loaded) << C.Lines;
    const TDrovanVyrTexture& L = LayerOf(*F);
    EXPECT_EQ(L.Mipmap, C.Mipmap) << C.Lines;
    EXPECT_EQ(L.CubeMap, C.CubeMap) << C.Lines;
    EXPECT_EQ(L.Mutable, C.Mutable) << C.Lines;
  }
}

TEST(TextureReader, NumberLines) {
  const auto F = LoadLayer("file a.tga", "WRAP",
                           "TEX_GEN_S_KOEF 0.1\n"
                           "TEX_GEN_T_KOEF -2.5\n"
                           "TEX_GEN_R_KOEF 1e3\n"
                           "TEX_GEN_Q_KOEF 3\n"
                           "TEX_GEN_Q_KOEF 0.3\n"
                           "ALPHA_MODE 2");
  ASSERT_TRUE(F->Loaded);
  const TDrovanVyrTexture& L = LayerOf(*F);
  // The comparison is exact, so the text must reach float with the same result as the long double
  // constant rounded once.
  EXPECT_EQ(L.TexGenKoefS, static_cast<float>(0.1L));
  EXPECT_EQ(L.TexGenKoefT, -2.5f);
  EXPECT_EQ(L.TexGenKoefR, 1000.0f);
  // The block sets this field twice, to 3 and then to 0.3; the later line holds.
  EXPECT_EQ(L.TexGenKoefQ, static_cast<float>(0.3L));
  EXPECT_EQ(L.AlphaMode, 2);

  // Only the low eight bits are kept, without a range error: 257 is 256 + 1 and gives 1, -1 gives
  // 255, and $1FF, hexadecimal for 511 = 256 + 255, gives 255.
  const struct {
    const char* Value;
    uint8_t AlphaMode;
  } Alpha[] = {{"256", 0}, {"257", 1}, {"-1", 255}, {"$1FF", 255}, {"0", 0}};
  for (const auto& C : Alpha) {
    const auto G = LoadLayer("file a.tga", "WRAP", std::string("ALPHA_MODE ") + C.Value);
    ASSERT_TRUE(G->Loaded) << C.Value;
    EXPECT_EQ(LayerOf(*G).AlphaMode, C.AlphaMode) << C.Value;
  }
}

TEST(TextureReader, MalformedBlocksRaise) {
  const struct {
    const char* Blocks; // inside the material
    const char* Message;
  } Cases[] = {
      // The material line is line 1: a texture on line 2 needs lines 3 and 4.
      {"texture 0", "List index out of bounds (3)"},
      {"texture 0\nfile a.tga", "List index out of bounds (4)"},
      {"texture 0\nfile a.tga\nWRAP", "List index out of bounds (5)"},
      {"texture", "List index out of bounds (1)"},
      {"texture x\nfile a.tga\nWRAP\nEND_OF_TEXTURE", "'x' is not a valid integer value"},
      {"texture 0\na.tga\nWRAP\nEND_OF_TEXTURE", "List index out of bounds (1)"},
      {"texture 0\nfile a.tga\nWRAP\nALPHA_MODE x", "'x' is not a valid integer value"},
      {"texture 0\nfile a.tga\nWRAP\nALPHA_MODE", "List index out of bounds (1)"},
      {"texture 0\nfile a.tga\nWRAP\nMODE", "List index out of bounds (1)"},
      {"texture 0\nfile a.tga\nWRAP\nTEX_GEN_T", "List index out of bounds (1)"},
      {"texture 0\nfile a.tga\nWRAP\nMAG_FILTER", "List index out of bounds (1)"},
      {"texture 0\nfile a.tga\nWRAP\nTEX_GEN_S_KOEF abc",
       "'abc' is not a valid floating point value"},
      {"texture 0\nfile a.tga\nWRAP\nTEX_GEN_Q_KOEF 1.5.0",
       "'1.5.0' is not a valid floating point value"},
  };
  for (const auto& C : Cases) {
    TDrovanVyrFile F;
    // No closing lines are added, unlike in LoadLayers, so a block that breaks off runs into the
    // end of the text.
    EXPECT_EQ(LoadErrorOf(F, std::string("MODEL m\nmaterial 0 a\n") + C.Blocks), C.Message)
        << C.Blocks;
    EXPECT_FALSE(F.Loaded) << C.Blocks;
  }
}

} // namespace
} // namespace vyr
