/*
 * Checks the ordered folder list that the texture search builds from given roots and a model's
 * path. Roots come first, then the model's own folder and each parent up to, but without, the file
 * system's root.
 */
#include "render/texture_image_loader.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vyr {
namespace {

namespace fs = std::filesystem;
using Folders = std::vector<std::string>;

TEST(TextureSearchTest, RootsThenTheModelsFolderAndItsParentsButNotTheRoot) {
  EXPECT_EQ(TextureSearchFolders({"/opt/vyr", "/data/art"}, "/home/u/ships/models/ship.txt"),
            (Folders{"/opt/vyr", "/data/art", "/home/u/ships/models", "/home/u/ships", "/home/u",
                     "/home"}));
  EXPECT_EQ(TextureSearchFolders({"/opt/vyr"}, ""), (Folders{"/opt/vyr"})) << "no model file";
  EXPECT_EQ(TextureSearchFolders({"/opt/vyr"}, "/ship.txt"), (Folders{"/opt/vyr"}))
      << "a model at the top: only the root, which is never searched";
}

// The executable's folder is empty when it cannot be read (no /proc): it is skipped, never
// searched as the file system's root.
TEST(TextureSearchTest, ARootThatCouldNotBeDeterminedIsSkipped) {
  EXPECT_EQ(TextureSearchFolders({"", "/data/art"}, "/home/u/ship.txt"),
            (Folders{"/data/art", "/home/u", "/home"}));
}

TEST(TextureSearchTest, EachFolderOnceInItsFirstPlace) {
  // The repeated root collapses to one entry, and the climb from /a/b/c passes over the listed
  // /a/b but still goes on to /a.
  EXPECT_EQ(TextureSearchFolders({"/a/b", "/a/b"}, "/a/b/c/m.txt"),
            (Folders{"/a/b", "/a/b/c", "/a"}));
}

TEST(TextureSearchTest, ARelativeModelPathIsTakenFromTheWorkingFolder) {
  const fs::path Here = fs::current_path();
  // The expected folders hold no dot steps, so the path is made absolute and tidied before the
  // climb.
  const Folders Found = TextureSearchFolders({}, "models/../models/./ship.txt");
  ASSERT_FALSE(Found.empty());
  EXPECT_EQ(Found.front(), (Here / "models").string());
  EXPECT_EQ(Found[1], Here.string());
}

} // namespace
} // namespace vyr
