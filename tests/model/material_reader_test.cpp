/*
 * Loads models with material blocks and material tables from inline text and checks what each
 * leaves in its model. Materials are appended in text order and keep their number as a plain
 * field, while a table is a single object per model that a later one replaces. Numbers are cut to
 * their low 16 bits. The tests also fix which lines a block passes over and which malformed ones
 * end the load with an error.
 */
#include "load_text.h"

#include <gtest/gtest.h>

namespace vyr {
namespace {

using test::FileOf;
using test::LoadErrorOf;
using test::LoadModelText;

// The keyword matches in any case and the name may be quoted. Position and number are independent:
// two materials carry number 7, so a number cannot serve as an index into Materials.
TEST(MaterialReader, NumberNameAndColour) {
  const auto F = LoadModelText(FileOf({
      "MODEL m",
      "MATERIAL_LIST",
      "material 65537 \"Hull Plate\"",
      "DIFFUSE_COLOR 0.5 0.25 0.125",
      "DIFFUSE_COLOR 0.1 0.2 0.3", // the later line wins
      "END_OF_MATERIAL",
      "MATERIAL 7 bare",
      "END_OF_MATERIAL",
      "material 7 same", // the same number again: another material at the next position
      "END_OF_MATERIAL",
      "END_OF_MATERIAL_LIST",
      "END_OF_MODEL",
  }));
  ASSERT_TRUE(F->Loaded);
  const TDrovanVyrModel& M = *F->Models[0];
  ASSERT_EQ(M.Materials.size(), 3u);

  const TDrovanVyrMaterial& Hull = *M.Materials[0];
  EXPECT_EQ(Hull.Model, &M);
  // 65537 is 65536 + 1, so 1 is what remains.
  EXPECT_EQ(Hull.Index, 1); // low 16 bits
  EXPECT_EQ(Hull.Name, "Hull Plate");
  // Compared with long double literals: a colour that had passed through double or float on the
  // way would not be equal.
  EXPECT_EQ(Hull.DiffuseColor.X, 0.1L);
  EXPECT_EQ(Hull.DiffuseColor.Y, 0.2L);
  EXPECT_EQ(Hull.DiffuseColor.Z, 0.3L);

  const TDrovanVyrMaterial& Bare = *M.Materials[1];
  EXPECT_EQ(Bare.Index, 7);
  EXPECT_EQ(Bare.Name, "bare");
  // Without a DIFFUSE_COLOR line the colour is white, and the colour of the material before it
  // does not leak in.
  EXPECT_EQ(Bare.DiffuseColor.X, 1.0L);
  EXPECT_EQ(Bare.DiffuseColor.Y, 1.0L);
  EXPECT_EQ(Bare.DiffuseColor.Z, 1.0L);
  EXPECT_TRUE(Bare.Textures.empty());
  EXPECT_EQ(M.Materials[2]->Index, 7);
  EXPECT_EQ(M.Materials[2]->Name, "same");
}

// Inside a material only its own keywords count: whole first tokens, so MATERIAL_TABLE,
// MATERIAL_LIST and the lines of a mesh are passed over until END_OF_MATERIAL closes it.
TEST(MaterialReader, RunsOverLinesThatAreNotItsOwn) {
  const auto F = LoadModelText(FileOf({
      "MODEL m",
      "material 0 open",
      "END_OF_MATERIAL_LIST",
      "MATERIAL_TABLE",
      "MESH 0 x 3",
      "mesh inner",
      "verts 3",
      "END_OF_MESH",
      "END_OF_MATERIAL_TABLE",
      "END_OF_MATERIAL",
      "END_OF_MODEL",
  }));
  ASSERT_TRUE(F->Loaded);
  const TDrovanVyrModel& M = *F->Models[0];
  // One material and no mesh or table shows that the inner lines were passed over and not opened
  // as blocks: END_OF_MATERIAL_LIST did not close the material early.
  EXPECT_EQ(M.Materials.size(), 1u);
  EXPECT_TRUE(M.Meshes.empty());
  EXPECT_EQ(M.MaterialTable, nullptr);
}

// The mesh number is token 1 and the material number token 3; the word between them is not looked
// at. A dollar sign marks hexadecimal, so $10 is 16, and -1 wraps to 65535. A material line inside
// the table is passed over and creates no material.
TEST(MaterialTableReader, EntriesKeepTheLow16Bits) {
  const auto F = LoadModelText(FileOf({
      "MODEL m",
      "MATERIAL_TABLE 5 words not read",
      "MESH 2 x 7",
      "mesh 65537 any 65538",
      "MESH -1 a $10",
      "material 3 passed_over",
      "unknown line",
      "",
      "END_OF_MATERIAL_TABLE",
      "END_OF_MODEL",
  }));
  ASSERT_TRUE(F->Loaded);
  const TDrovanVyrModel& M = *F->Models[0];
  EXPECT_TRUE(M.Materials.empty());
  ASSERT_NE(M.MaterialTable, nullptr);
  const auto& E = M.MaterialTable->Entries;
  ASSERT_EQ(E.size(), 3u);
  EXPECT_EQ(E[0].MeshIndex, 2);
  EXPECT_EQ(E[0].MaterialIndex, 7);
  EXPECT_EQ(E[1].MeshIndex, 1);
  EXPECT_EQ(E[1].MaterialIndex, 2);
  EXPECT_EQ(E[2].MeshIndex, 65535);
  EXPECT_EQ(E[2].MaterialIndex, 16);
}

// Only the entry of the second table remains. If the tables were merged there would be three, with
// mesh 0 first.
TEST(MaterialTableReader, ALaterTableReplacesTheEarlierOne) {
  const auto F = LoadModelText(FileOf({
      "MODEL m",
      "MATERIAL_TABLE",
      "MESH 0 x 1",
      "MESH 1 x 1",
      "END_OF_MATERIAL_TABLE",
      "MATERIAL_TABLE",
      "MESH 4 x 5",
      "END_OF_MATERIAL_TABLE",
      "END_OF_MODEL",
  }));
  ASSERT_TRUE(F->Loaded);
  const auto& E = F->Models[0]->MaterialTable->Entries;
  ASSERT_EQ(E.size(), 1u);
  EXPECT_EQ(E[0].MeshIndex, 4);
  EXPECT_EQ(E[0].MaterialIndex, 5);
}

// Missing tokens are reported by position, counting the keyword as 0. A table line "MESH 1"
// therefore reports 3 and not 2, since token 2 is never asked for. Integers are strict: 2.0 is
// refused although its value is whole.
TEST(MaterialReader, MalformedLinesRaise) {
  const struct {
    const char* Line; // inside the MATERIAL or MATERIAL_TABLE block named first
    const char* Message;
  } Cases[] = {
      {"material", "List index out of bounds (1)"},
      {"material 1", "List index out of bounds (2)"},
      {"material x name", "'x' is not a valid integer value"},
      {"material 1 a\nDIFFUSE_COLOR 1 2", "List index out of bounds (3)"},
      {"material 1 a\nDIFFUSE_COLOR 1 y 2", "'y' is not a valid floating point value"},
      {"MATERIAL_TABLE\nMESH", "List index out of bounds (1)"},
      {"MATERIAL_TABLE\nMESH 1", "List index out of bounds (3)"},
      {"MATERIAL_TABLE\nMESH 1 x", "List index out of bounds (3)"},
      {"MATERIAL_TABLE\nMESH a x 1", "'a' is not a valid integer value"},
      {"MATERIAL_TABLE\nMESH 1 x 2.0", "'2.0' is not a valid integer value"},
  };
  for (const auto& C : Cases) {
    // A fresh document for each case, so that what a failed load leaves behind cannot affect the
    // next.
    TDrovanVyrFile F;
    // Both closing words follow whichever block the case opened, so the error expected is that of
    // the malformed line and not of a block left open.
    EXPECT_EQ(LoadErrorOf(F, std::string("MODEL m\n") + C.Line +
                                 "\nEND_OF_MATERIAL\nEND_OF_MATERIAL_TABLE\nEND_OF_MODEL\n"),
              C.Message)
        << C.Line;
    EXPECT_FALSE(F.Loaded) << C.Line;
  }
}

} // namespace
} // namespace vyr
