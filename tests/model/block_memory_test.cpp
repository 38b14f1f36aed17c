// What a block costs once loaded: an empty block holds its object and its place in its owner's
// list, nothing more, so that a file of many small blocks stays in proportion to its size.

#include "load_text.h"
#include "platform/errors.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <string>

namespace vyr {
namespace {

// Bytes the C heap has handed out and not taken back, mapped chunks included.
std::size_t HeapInUse() {
  const struct mallinfo2 Info = mallinfo2();
  return Info.uordblks + Info.hblkhd;
}

TEST(BlockMemory, AnEmptyMeshHoldsNoVertexOrWeightStorage) {
  const auto F = test::LoadModelText(test::FileOf(
      {"MODEL m", "MESH a", "END_OF_MESH", "MESH b", "verts 0", "END_OF_MESH", "MESH c",
       "FIXED_VERTEX_ATTRIBS 7 4 4 4 4 4 4 4", "wverts 0", "END_OF_MESH", "END_OF_MODEL"}));
  ASSERT_TRUE(F->Loaded);
  for (const auto& Mesh : F->Models[0]->Meshes) {
    EXPECT_EQ(Mesh->Vertices.HeldBytes(), 0u) << Mesh->Name;
    EXPECT_EQ(Mesh->Groups.capacity(), 0u) << Mesh->Name;
    EXPECT_EQ(Mesh->LinkInfo, nullptr) << Mesh->Name;
  }
  EXPECT_EQ(F->Models[0]->MaterialTable, nullptr);
}

// Records have room for the whole layout whatever a line holds: lines far too short for a wide
// layout must not have their records made before the first of them fails to convert.
TEST(BlockMemory, ShortLinesUnderAWideLayoutTakeNoRecordsAhead) {
  constexpr int Lines = 200000;
  std::string Text = "MODEL m\nMESH a\nFIXED_VERTEX_ATTRIBS 7 4 4 4 4 4 4 4\nverts " +
                     std::to_string(Lines) + "\n";
  for (int I = 0; I < Lines; ++I)
    Text += "x\n";
  Text += "END_OF_MESH\nEND_OF_MODEL\n";
  TDrovanVyrFile F;
  EXPECT_THROW(test::LoadText(F, Text), EConvertError);
  ASSERT_EQ(F.Models.size(), 1u);
  ASSERT_EQ(F.Models[0]->Meshes.size(), 1u);
  EXPECT_LE(F.Models[0]->Meshes[0]->Vertices.HeldBytes(),
            32 * Text.size() + (std::size_t{1} << 20));
}

struct TBlockCase {
  const char* Name;
  const char* Head;  // once, before the blocks
  const char* Block; // repeated
  const char* Tail;  // once, after them
  std::size_t ObjectBytes;
};

void PrintTo(const TBlockCase& Case, std::ostream* Out) {
  *Out << Case.Name;
}

class EmptyBlocks : public testing::TestWithParam<TBlockCase> {};

// A heap chunk's header and an owner's pointer with the slack of a growing list: 32 bytes.
TEST_P(EmptyBlocks, CostTheirObjectAndTheirPlaceInTheList) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator is not the C heap that is counted here";
#endif
  const TBlockCase& Case = GetParam();
  constexpr std::size_t Blocks = 20000;
  std::string Text = Case.Head;
  for (std::size_t I = 0; I < Blocks; ++I)
    Text += Case.Block;
  Text += Case.Tail;
  TDrovanVyrFile F;
  const std::size_t Before = HeapInUse();
  test::LoadText(F, Text);
  ASSERT_TRUE(F.Loaded);
  const std::size_t PerBlock = (HeapInUse() - Before) / Blocks;
  EXPECT_LE(PerBlock, Case.ObjectBytes + 32);
  EXPECT_LE(PerBlock, 32 * (std::string(Case.Block).size()));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, EmptyBlocks,
    testing::Values(
        TBlockCase{"Meshes", "MODEL m\n", "MESH x\nEND_OF_MESH\n", "END_OF_MODEL\n",
                   sizeof(TDrovanVyrMesh)},
        TBlockCase{"MeshesWithoutVertices", "MODEL m\n", "MESH x\nverts 0\nEND_OF_MESH\n",
                   "END_OF_MODEL\n", sizeof(TDrovanVyrMesh)},
        TBlockCase{"Models", "", "MODEL m\nEND_OF_MODEL\n", "", sizeof(TDrovanVyrModel)},
        TBlockCase{"Materials", "MODEL m\n", "material 0 x\nEND_OF_MATERIAL\n", "END_OF_MODEL\n",
                   sizeof(TDrovanVyrMaterial)},
        TBlockCase{"Helpers", "MODEL m\n", "HELPER x\nEND_OF_HELPER\n", "END_OF_MODEL\n",
                   sizeof(TDrovanVyrHelper)},
        TBlockCase{"Layers", "MODEL m\nmaterial 0 x\n", "texture 0\nfile a\n\nEND_OF_TEXTURE\n",
                   "END_OF_MATERIAL\nEND_OF_MODEL\n", sizeof(TDrovanVyrTexture)}),
    [](const testing::TestParamInfo<TBlockCase>& Info) { return std::string(Info.param.Name); });

} // namespace
} // namespace vyr
