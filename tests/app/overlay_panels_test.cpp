/*
 * Loads small models from text, counts them with CountDocument and checks the size lines at the
 * end of what InfoPanelLines returns.
 */
#include "app/overlay_panels.h"
#include "model/document_stats.h"
#include "model/load_text.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vyr {
namespace {

// A model along X from 0 to 4, along Y from 0 to 2 and up (Z) from 0 to 1.
std::string Slab(const std::string& Name, const char* Far) {
  // One vertex is the origin, so Far alone sets the model's three extents.
  return test::FileOf({"MODEL " + Name, "MESH m", "FIXED_VERTEX_ATTRIBS 1 3", "verts 2", "0 0 0",
                       Far, "END_OF_MESH", "END_OF_MODEL"});
}

TEST(InfoPanel, SizesOfTheFileAndOfEachModelAsWidthHeightDepth) {
  // Height is the file's Z: "4 2 1" is shown as 4 x 1 x 2. The file's size takes 4 and 2 from the
  // first model and 12.5 from the second.
  const auto File = test::LoadModelText(Slab("low", "4 2 1") + Slab("tall", "0.5 0.25 12.5") +
                                        test::FileOf({"MODEL empty", "END_OF_MODEL"}));
  ASSERT_TRUE(File->Loaded);
  const std::vector<std::string> Lines = InfoPanelLines(CountDocument(*File), 0.001);
  // One line for the file and one for each of the three models.
  const std::vector<std::string> Sizes(Lines.end() - 4, Lines.end());
  EXPECT_EQ(Sizes, (std::vector<std::string>{"size\t4 x 12.5 x 2 (width x height x depth)",
                                             "  low: 4 x 1 x 2", "  tall: 0.5 x 12.5 x 0.25",
                                             "  empty: no vertices"}));
}

TEST(InfoPanel, ManyModelsListTheFirstAndCountTheRest) {
  std::string Text;
  for (int I = 0; I < 11; ++I) {
    std::string Name = "m";
    Name += std::to_string(I); // a chain of + trips a false -Wrestrict in GCC 12
    Text += Slab(Name, "1 1 1");
  }
  const std::vector<std::string> Lines =
      InfoPanelLines(CountDocument(*test::LoadModelText(Text)), 0.001);
  // Of eleven models, m0 to m7 are listed, which leaves 3 to count.
  EXPECT_EQ(Lines[Lines.size() - 2], "  m7: 1 x 1 x 1");
  EXPECT_EQ(Lines.back(), "  and 3 more models");
}

} // namespace
} // namespace vyr
