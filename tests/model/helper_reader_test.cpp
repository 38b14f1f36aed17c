/*
 * Loads models with HELPER blocks from inline text and compares the objects built: pivot matrices,
 * link infos and the bones below them. A PIVOT line belongs to the innermost open block, helper or
 * bone, so the order of lines and closing words decides where a matrix ends up. Well-formed texts
 * must leave the document marked as loaded, while malformed ones must raise an exact message and
 * leave it unmarked.
 */
#include "load_text.h"

#include <gtest/gtest.h>

namespace vyr {
namespace {

using test::FileOf;
using test::LoadErrorOf;
using test::LoadModelText;

// Makes Body the content of the only helper of the only model, so tests find it at
// Models[0]->Helpers[0]. Body needs no final line feed, and an empty one just leaves a blank line
// in the block. Errors raised by the load pass through to the test.
std::unique_ptr<TDrovanVyrFile> LoadHelper(const std::string& Body) {
  return LoadModelText("MODEL m\nHELPER h\n" + Body + "\nEND_OF_HELPER\nEND_OF_MODEL\n");
}

// The matrix is column-major, so the offsets sit in elements 12 to 14. In a PIVOT line, written
// row by row, they are the 4th, 8th and 12th numbers.
TMatrix4 Translated(float X, float Y, float Z) {
  TMatrix4 M = IdentityMatrix;
  M[12] = X, M[13] = Y, M[14] = Z;
  return M;
}

// The sixteen numbers stand after the keyword or, when PIVOT is alone on its line, on the next
// line. The keyword matches in any case, and tokens past the sixteenth are not read, so neither
// "junk" nor 17 is an error.
TEST(HelperReader, PivotLines) {
  // The number 2, second in the first row, must land in element 4, the top of the second column.
  const std::string Sixteen = "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16";
  // Row by row in the file, column-major in the matrix.
  const TMatrix4 Rows = {1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16};
  TMatrix4 Rounded = IdentityMatrix;
  // Matrices are compared exactly, so the expected element is rounded to float straight from the
  // long double value.
  Rounded[12] = static_cast<float>(0.1L);
  const struct {
    std::string Lines;
    TMatrix4 Pivot;
  } Cases[] = {
      {"", IdentityMatrix},
      {"PIVOT 1 0 0 5 0 1 0 6 0 0 1 7 0 0 0 1", Translated(5, 6, 7)},
      {"PIVOT\n1 0 0 5 0 1 0 6 0 0 1 7 0 0 0 1", Translated(5, 6, 7)},
      {"PIVOT " + Sixteen + " junk", Rows},
      {"pivot\n" + Sixteen + " 17", Rows},
      {"PIVOT 1 0 0 0.1 0 1 0 0 0 0 1 0 0 0 0 1", Rounded},
      // Each PIVOT line decides for itself; the later one replaces the earlier matrix.
      {"PIVOT\n" + Sixteen + "\nTYPE dummy\nPIVOT 1 0 0 5 0 1 0 6 0 0 1 7 0 0 0 1",
       Translated(5, 6, 7)},
      {"PIVOT 1 0 0 5 0 1 0 6 0 0 1 7 0 0 0 1\nPIVOT\n" + Sixteen, Rows},
  };
  for (const auto& C : Cases) {
    const auto F = LoadHelper(C.Lines);
    ASSERT_TRUE(F->Loaded) << C.Lines;
    EXPECT_EQ(F->Models[0]->Helpers.at(0)->Pivot, C.Pivot) << C.Lines;
  }
}

// BONE and PARENT both add a bone to the same list, in the order of the text. The PIVOT inside the
// first block goes to that bone, and the one after END_OF_LINKINFO goes to the helper.
TEST(HelperReader, HelperWithBones) {
  const auto F = LoadModelText(FileOf({
      "MODEL m",
      "HELPER \"Gun Mount\"",
      "TYPE dummy",
      "LINKINFO x SKIN",
      "BONES",
      "BONE \"Bone A\"",
      "PIVOT 1 0 0 1 0 1 0 2 0 0 1 3 0 0 0 1",
      "END_OF_PARENT", // either closing word closes either kind of block
      "PARENT root",
      "END_OF_BONE",
      "END_OF_BONES",
      "END_OF_LINKINFO",
      "PIVOT 1 0 0 7 0 1 0 8 0 0 1 9 0 0 0 1",
      "END_OF_HELPER",
      "END_OF_MODEL",
  }));
  ASSERT_TRUE(F->Loaded);
  const TDrovanVyrHelper& H = *F->Models[0]->Helpers.at(0);
  EXPECT_EQ(H.Name, "Gun Mount");
  EXPECT_EQ(H.Model, F->Models[0].get());
  EXPECT_EQ(H.Pivot, Translated(7, 8, 9));
  ASSERT_NE(H.LinkInfo, nullptr);
  // The owner is a variant: std::get throws when it holds another kind of owner, so this checks
  // the kind as well as the address.
  EXPECT_EQ(std::get<TDrovanVyrHelper*>(H.LinkInfo->Owner), &H);
  EXPECT_TRUE(H.LinkInfo->Skin);
  const auto& Bones = H.LinkInfo->BonePivots;
  ASSERT_EQ(Bones.size(), 2u);
  EXPECT_EQ(Bones[0]->Name, "Bone A");
  EXPECT_EQ(Bones[0]->LinkInfo, H.LinkInfo.get());
  EXPECT_EQ(Bones[0]->Pivot, Translated(1, 2, 3));
  EXPECT_EQ(Bones[1]->Name, "root");
  // No PIVOT line stands in the PARENT block, so the bone keeps the identity instead of taking
  // over the matrix of the bone before it.
  EXPECT_EQ(Bones[1]->Pivot, IdentityMatrix);
  for (const auto& B : Bones) {
    // Loading alone leaves both indices at -1, whether or not the bone had a pivot of its own.
    EXPECT_EQ(B->MeshIndex, -1);
    EXPECT_EQ(B->BoneIndex, -1);
  }
}

// The kind is token 2 of the LINKINFO line, or token 1 of the following line when LINKINFO stands
// alone. Only the whole word SKIN, in any case, sets Skin; another word such as SKINNED gives
// false and no error.
TEST(HelperReader, LinkInfoKindWord) {
  const struct {
    const char* Lines; // the LINKINFO line, and the next one when it is bare
    bool Skin;
  } Cases[] = {
      {"LINKINFO x SKIN", true},
      {"LINKINFO x skin", true},
      {"LINKINFO a Skin b", true},
      {"LINKINFO x SKINNED", false},
      {"LINKINFO SKIN RIGID", false}, // token 1 is not looked at
      {"LINKINFO\nkind SKIN", true},
      {"LINKINFO\nSKIN rigid", false},
      // The line after a bare LINKINFO is taken whatever it holds.
      {"LINKINFO\nEND_OF_LINKINFO skin", true},
  };
  for (const auto& C : Cases) {
    // This closing line is needed even by the last case, whose own END_OF_LINKINFO has already
    // been used up as the kind line.
    const auto F = LoadHelper(std::string(C.Lines) + "\nEND_OF_LINKINFO");
    ASSERT_TRUE(F->Loaded) << C.Lines;
    const TDrovanVyrHelper& H = *F->Models[0]->Helpers.at(0);
    ASSERT_NE(H.LinkInfo, nullptr) << C.Lines;
    EXPECT_EQ(H.LinkInfo->Skin, C.Skin) << C.Lines;
    EXPECT_TRUE(H.LinkInfo->BonePivots.empty()) << C.Lines;
  }
}

// The second block starts from nothing: bones a and b are gone and the SKIN kind does not carry
// over, so nothing may keep a pointer to the first link info's bones across it.
TEST(HelperReader, ASecondLinkInfoReplacesTheFirst) {
  const auto F = LoadHelper("LINKINFO x SKIN\nBONE a\nEND_OF_BONE\nBONE b\nEND_OF_BONE\n"
                            "END_OF_LINKINFO\nLINKINFO x RIGID\nPARENT c\nEND_OF_PARENT\n"
                            "END_OF_LINKINFO");
  ASSERT_TRUE(F->Loaded);
  const TDrovanVyrLinkInfo& L = *F->Models[0]->Helpers[0]->LinkInfo;
  EXPECT_FALSE(L.Skin);
  ASSERT_EQ(L.BonePivots.size(), 1u);
  EXPECT_EQ(L.BonePivots[0]->Name, "c");
}

TEST(HelperReader, MalformedLinesRaise) {
  const struct {
    const char* Text;
    const char* Message;
  } Cases[] = {
      {"MODEL m\nHELPER\nEND_OF_HELPER\n", "List index out of bounds (1)"},
      {"MODEL m\nHELPER h\nLINKINFO x\n", "List index out of bounds (2)"},
      {"MODEL m\nHELPER h\nLINKINFO\nSKIN\n", "List index out of bounds (1)"},
      {"MODEL m\nHELPER h\nLINKINFO", "List index out of bounds (3)"},
      {"MODEL m\nHELPER h\nLINKINFO x SKIN\nBONE\n", "List index out of bounds (1)"},
      {"MODEL m\nHELPER h\nPIVOT", "List index out of bounds (3)"},
      {"MODEL m\nHELPER h\nPIVOT 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0\n", "List index out of bounds (16)"},
      {"MODEL m\nHELPER h\nPIVOT\n1 0 0 0 0 1 0 0 0 0 1 0 0 0 0\n",
       "List index out of bounds (15)"},
      {"MODEL m\nHELPER h\nPIVOT 1 0 0 x 0 1 0 0 0 0 1 0 0 0 0 1\n",
       "'x' is not a valid floating point value"},
      {"MODEL m\nmesh a\nLINKINFO x SKIN\nPARENT p\nPIVOT 1,5\n",
       "'1,5' is not a valid floating point value"},
  };
  for (const auto& C : Cases) {
    TDrovanVyrFile F;
    // LoadErrorOf returns an empty string when nothing is raised, so a text that loads by mistake
    // fails here too.
    EXPECT_EQ(LoadErrorOf(F, C.Text), C.Message) << C.Text;
    EXPECT_FALSE(F.Loaded) << C.Text;
  }
}

} // namespace
} // namespace vyr
