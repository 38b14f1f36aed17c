#include "../temp_folder.h"
#include "app/model_folder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vyr {
namespace {

namespace fs = std::filesystem;

TEST(ModelFolder, NaturalOrderComparesNumbersByValueAndIgnoresCase) {
  // Each name before the next.
  const std::vector<std::string> Sorted = {"a.txt",       "B.txt",      "ship2.txt",
                                           "ship02b.txt", "Ship10.txt", "ship10a.txt",
                                           "ship100.txt", "z.txt"};
  for (std::size_t I = 0; I + 1 < Sorted.size(); ++I) {
    EXPECT_TRUE(NaturalLess(Sorted[I], Sorted[I + 1])) << Sorted[I] << " < " << Sorted[I + 1];
    EXPECT_FALSE(NaturalLess(Sorted[I + 1], Sorted[I])) << Sorted[I + 1] << " < " << Sorted[I];
  }
  // Equal but for case or leading zeros: still one order, the bytes'.
  EXPECT_NE(NaturalLess("a.txt", "A.txt"), NaturalLess("A.txt", "a.txt"));
  EXPECT_NE(NaturalLess("x01.txt", "x1.txt"), NaturalLess("x1.txt", "x01.txt"));
  EXPECT_FALSE(NaturalLess("same.txt", "same.txt"));
}

TEST(ModelFolder, ModelNamesAreTheAcceptedExtensions) {
  EXPECT_TRUE(IsModelFileName("ship.txt"));
  EXPECT_TRUE(IsModelFileName("SHIP.TXT"));
  EXPECT_FALSE(IsModelFileName(".txt"));
  EXPECT_FALSE(IsModelFileName("ship.png"));
  EXPECT_FALSE(IsModelFileName("shiptxt"));
  for (const std::string& Extension : ModelFileExtensions())
    EXPECT_TRUE(IsModelFileName("m." + Extension)) << Extension;
}

class ModelFolderFiles : public TTempFolderTest {
protected:
  std::string Make(const std::string& Name) {
    const std::string Path = (fs::path(Root) / Name).string();
    std::ofstream(Path) << "MODEL m\nEND_OF_MODEL\n";
    return Path;
  }
};

TEST_F(ModelFolderFiles, NeighboursGoRoundInNaturalOrderAndSkipWhatIsNoModel) {
  const std::string A1 = Make("a1.txt"), A2 = Make("a2.txt"), A10 = Make("A10.txt");
  Make("notes.png");
  fs::create_directory(fs::path(Root) / "folder.txt"); // a folder is no model file
  EXPECT_EQ(ModelFilesIn(Root), (std::vector<std::string>{A1, A2, A10}));
  ASSERT_TRUE(PlaceInFolder(A2).has_value());
  EXPECT_EQ(PlaceInFolder(A2)->Index, 1u);
  EXPECT_EQ(PlaceInFolder(A2)->Count, 3u);
  EXPECT_FALSE(PlaceInFolder((fs::path(Root) / "notes.png").string()).has_value());
  EXPECT_EQ(NeighbourInFolder(A1, 1), A2);
  EXPECT_EQ(NeighbourInFolder(A2, 1), A10);
  EXPECT_EQ(NeighbourInFolder(A10, 1), A1) << "round from the last to the first";
  EXPECT_EQ(NeighbourInFolder(A1, -1), A10);
  // With the imported formats, the others count too.
  const auto WithImages = [](const std::string& Name) {
    return IsModelFileName(Name) || Name.ends_with(".png");
  };
  EXPECT_EQ(ModelFilesIn(Root, WithImages).size(), 4u);
  EXPECT_EQ(NeighbourInFolder(A10, 1, WithImages), (fs::path(Root) / "notes.png").string());
  // A file gone since it was opened: its neighbours are those it stood between.
  const std::string Gone = (fs::path(Root) / "a5.txt").string();
  EXPECT_EQ(NeighbourInFolder(Gone, 1), A10);
  EXPECT_EQ(NeighbourInFolder(Gone, -1), A2);
  // Alone in its folder, a file has no neighbour; an empty folder none at all.
  fs::remove(A2);
  fs::remove(A10);
  EXPECT_FALSE(NeighbourInFolder(A1, 1).has_value());
  EXPECT_TRUE(ModelFilesIn((fs::path(Root) / "folder.txt").string()).empty());
  EXPECT_TRUE(ModelFilesIn((fs::path(Root) / "missing").string()).empty());
}

} // namespace
} // namespace vyr
