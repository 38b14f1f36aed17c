/*
 * Checks NextFrameFileName against files made on disk: it gives the lowest free number, in the
 * model's own folder.
 */
#include "app/frame_file_name.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace vyr {
namespace {

namespace fs = std::filesystem;

TEST(FrameFileName, TheNextFreeNumberBesideTheModel) {
  // The process id keeps runs at the same time out of each other's folder.
  const fs::path Folder = fs::temp_directory_path() / ("vyr_frames_" + std::to_string(getpid()));
  fs::create_directories(Folder);
  // Only the last extension is dropped, so the stem keeps its dot: "ship.v2".
  const std::string Model = (Folder / "ship.v2.txt").string();
  EXPECT_EQ(NextFrameFileName(Model), (Folder / "ship.v2-001.png").string());
  std::ofstream(Folder / "ship.v2-001.png") << "x";
  std::ofstream(Folder / "ship.v2-003.png") << "x";
  EXPECT_EQ(NextFrameFileName(Model), (Folder / "ship.v2-002.png").string()) << "a gap is used";
  std::ofstream(Folder / "ship.v2-002.png") << "x";
  EXPECT_EQ(NextFrameFileName(Model), (Folder / "ship.v2-004.png").string());
  fs::remove_all(Folder);
  EXPECT_EQ(NextFrameFileName("crate.txt"), "crate-001.png") << "a bare name: the working folder";
}

} // namespace
} // namespace vyr
