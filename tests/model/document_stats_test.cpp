/*
 * Checks the figures a loaded document is summed up in, first the triangle rule by itself and then
 * the totals of a whole document. The rule is called directly with a primitive type and an index
 * count, so it needs no model text. The totals come from text loaded in memory and handed to
 * CountDocument, so they also depend on the readers having built the models, meshes, groups and
 * materials first.
 */
#include "load_text.h"
#include "model/document_stats.h"

#include <gtest/gtest.h>

namespace vyr {
namespace {

// A list takes three indices per triangle and drops an incomplete rest: 7 indices give 2 triangles
// with one left over. In a strip or fan each index after the first two adds a triangle, so 6 give
// 4 and 5 give 3.
TEST(DocumentStatsTest, TrianglesPerPrimitiveType) {
  struct Case {
    TPrimitiveType Type;
    std::size_t Indices, Triangles;
  };
  // The last two cases guard the low end: the counts are unsigned, so a plain "indices minus two"
  // would wrap to a huge number for the empty fan instead of giving 0.
  for (const Case& C : {Case{TPrimitiveType::List, 36, 12}, Case{TPrimitiveType::List, 7, 2},
                        Case{TPrimitiveType::Strip, 6, 4}, Case{TPrimitiveType::Fan, 5, 3},
                        Case{TPrimitiveType::Strip, 2, 0}, Case{TPrimitiveType::Fan, 0, 0}})
    EXPECT_EQ(GroupTriangles(C.Type, C.Indices), C.Triangles)
        << int(CodeOf(C.Type)) << " with " << C.Indices << " indices";
}

// Mesh y and model b hold nothing and still count, which is why there are two of each. All
// vertices and triangles come from mesh x.
TEST(DocumentStatsTest, CountsEveryModelAndLayersWithoutAnImageAsMissing) {
  // No texture source: every layer is missing its image.
  const auto File = test::LoadModelText(test::FileOf({"MODEL a",
                                                      "MATERIAL_LIST",
                                                      "material 0 \"m\"",
                                                      "texture 0",
                                                      "FILE \"a.tga\"",
                                                      "WRAP U_WRAP V_WRAP",
                                                      "END_OF_TEXTURE",
                                                      "texture 1",
                                                      "FILE \"b.tga\"",
                                                      "WRAP U_WRAP V_WRAP",
                                                      "END_OF_TEXTURE",
                                                      "END_OF_MATERIAL",
                                                      "END_OF_MATERIAL_LIST",
                                                      "MESH x",
                                                      "FIXED_VERTEX_ATTRIBS 1 3",
                                                      "verts 4",
                                                      "0 0 0",
                                                      "1 0 0",
                                                      "1 1 0",
                                                      "0 1 0",
                                                      "GROUP 0 TYPE_FAN",
                                                      "INDICES 4",
                                                      "0 1 2 3",
                                                      "END_OF_GROUP",
                                                      "END_OF_MESH",
                                                      "MESH y",
                                                      "END_OF_MESH",
                                                      "END_OF_MODEL",
                                                      "MODEL b",
                                                      "END_OF_MODEL"}));
  ASSERT_TRUE(File->Loaded);
  const TDocumentStats S = CountDocument(*File);
  EXPECT_EQ(S.Models, 2u);
  EXPECT_EQ(S.Meshes, 2u);
  EXPECT_EQ(S.Vertices, 4u);
  // The fan of 4 indices gives 4 - 2 = 2 triangles; counted as a list it would give 1.
  EXPECT_EQ(S.Triangles, 2u);
  EXPECT_EQ(S.Materials, 1u);
  EXPECT_EQ(S.LayersLoaded, 0u);
  EXPECT_EQ(S.LayersMissing, 2u);
}

} // namespace
} // namespace vyr
