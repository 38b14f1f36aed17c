// Parts of vyr-convert that its command-line tests reach only by chance: progress after the
// quiet second, and the names that copied images get.

#include "tools/vyr_convert/formats.h"
#include "tools/vyr_convert/image_search.h"
#include "tools/vyr_convert/progress.h"
#include "tools/vyr_convert/texture_folder.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace vyr {
namespace {

namespace fs = std::filesystem;

std::string Written(std::FILE* F) {
  std::fflush(F);
  std::rewind(F);
  std::string Text;
  for (int C; (C = std::fgetc(F)) != EOF;)
    Text += static_cast<char>(C);
  return Text;
}

TEST(ConvertProgress, QuietWhileQuickThenALinePerPhaseAndTenth) {
  std::FILE* Quick = std::tmpfile();
  {
    TProgress Progress(Quick);
    Progress.Report("reading", 0.5f);
    Progress.Report("writing", -1);
  }
  EXPECT_EQ(Written(Quick), "");
  std::fclose(Quick);

  std::FILE* Log = std::tmpfile();
  {
    TProgress Progress(Log, std::chrono::milliseconds(0));
    for (float F : {0.0f, 0.01f, 0.05f, 0.12f, 0.18f, 0.5f, 1.0f})
      Progress.Report("reading", F);
    Progress.Report("converting", -1);
    Progress.Report("converting", -1);
    Progress.Report("writing", 0.25f);
  }
  EXPECT_EQ(Written(Log), "vyr-convert: reading 0%\n"
                          "vyr-convert: reading 12%\n"
                          "vyr-convert: reading 50%\n"
                          "vyr-convert: reading 100%\n"
                          "vyr-convert: converting\n"
                          "vyr-convert: writing 25%\n");
  std::fclose(Log);
}

class TextureFolderTest : public ::testing::Test {
protected:
  void SetUp() override {
    Root = fs::temp_directory_path() / ("vyr_convert_unit_" + std::to_string(getpid()));
    fs::remove_all(Root);
    fs::create_directories(Root / "out");
    std::ofstream(Root / "Hull.PNG") << "png";
  }
  void TearDown() override { fs::remove_all(Root); }
  fs::path Root;
};

TEST_F(TextureFolderTest, NamesRelativeToTheOutputLowerCasedAndUnique) {
  TTextureFolder Folder((Root / "out" / "ship_textures").string(), (Root / "out").string());
  std::string Error;
  const std::string Source = (Root / "Hull.PNG").string();
  EXPECT_EQ(Folder.Copy(Source, '\\', Error), "ship_textures\\hull.png");
  // The same image is copied once.
  EXPECT_EQ(Folder.Copy(Source, '/', Error), "ship_textures/hull.png");
  EXPECT_EQ(Folder.Write("HULL.png", "other", '\\', Error), "ship_textures\\hull_2.png");
  EXPECT_EQ(Folder.Write("a/b\"c.tga", "x", '\\', Error), "ship_textures\\a_b_c.tga");
  EXPECT_EQ(Folder.Written(), 3);
  EXPECT_TRUE(fs::is_regular_file(Root / "out" / "ship_textures" / "hull_2.png"));
}

TEST_F(TextureFolderTest, AFolderBesideTheOutputIsNamedFromTheFolderAboveBoth) {
  TTextureFolder Folder((Root / "images").string(), (Root / "out").string());
  std::string Error;
  const auto Name = Folder.Copy((Root / "Hull.PNG").string(), '\\', Error);
  EXPECT_EQ(Name, "images\\hull.png");
  EXPECT_FALSE(Folder.Copy((Root / "missing.png").string(), '\\', Error));
  EXPECT_NE(Error.find("missing.png"), std::string::npos);
}

TEST_F(TextureFolderTest, ImagesNamedFromOtherMachinesAreFound) {
  fs::create_directories(Root / "models" / "OBJ");
  fs::create_directories(Root / "models" / "LWO" / "LWO2");
  std::ofstream(Root / "models" / "OBJ" / "Wood.JPG") << "jpg";
  std::ofstream(Root / "models" / "LWO" / "LWO2" / "earth map.jpg") << "jpg";
  const std::string Input = (Root / "models" / "OBJ").string();
  const fs::path Wood = Root / "models" / "OBJ" / "Wood.JPG";
  const fs::path Earth = Root / "models" / "LWO" / "LWO2" / "earth map.jpg";
  const struct {
    std::string Name;
    std::optional<fs::path> Expected;
  } Cases[] = {
      {"wood.jpg", Wood},
      {"//Wood.JPG", Wood},
      {"C:\\Users\\someone\\models\\OBJ\\wood.jpg", Wood},
      {"D:\\elsewhere\\Wood.jpg", Wood},
      {"..\\LWO\\lwo2\\EARTH MAP.jpg", Earth},
      {"file://" + Earth.string(), Earth},
      {"../LWO/LWO2/earth%20map.jpg", Earth},
      {"missing.png", std::nullopt},
      {"../LWO/missing.jpg", std::nullopt},
  };
  for (const auto& C : Cases) {
    const std::optional<std::string> Found = FindInputImage(Input, C.Name);
    ASSERT_EQ(Found.has_value(), C.Expected.has_value()) << C.Name;
    if (Found) {
      EXPECT_TRUE(fs::equivalent(*Found, *C.Expected)) << C.Name << " -> " << *Found;
    }
  }
}

// A Vyr model's images as the viewer finds them: below the model's folder and the folders that
// hold it, not below a folder that a ".." in the model's path only passed through.
TEST_F(TextureFolderTest, LayerImagesAreFoundBelowTheModelsFoldersAsTheViewerFindsThem) {
  fs::create_directories(Root / "data" / "models");
  fs::create_directories(Root / "data" / "textures");
  fs::create_directories(Root / "data" / "other");
  std::ofstream(Root / "data" / "textures" / "Hull.png") << "png";
  std::ofstream(Root / "data" / "other" / "deck.png") << "png";
  const std::string Model = (Root / "data" / "models" / "ship.txt").string();
  const std::string Through = (Root / "data" / "other" / ".." / "models" / "ship.txt").string();
  const std::optional<std::string> Hull = FindLayerImage(Model, "TEXTURES\\hull.png");
  ASSERT_TRUE(Hull);
  EXPECT_TRUE(fs::equivalent(*Hull, Root / "data" / "textures" / "Hull.png")) << *Hull;
  EXPECT_TRUE(FindLayerImage(Through, "textures\\hull.png"));
  EXPECT_FALSE(FindLayerImage(Through, "deck.png"));
  EXPECT_FALSE(FindLayerImage(Model, "..\\other\\deck.png"));
}

TEST(ConvertFormats, DirectionFromTheFileNames) {
  EXPECT_EQ(DirectionOf("ship.GLB", "ship.txt"), TDirection::IntoVyr);
  EXPECT_EQ(DirectionOf("ship.txt", "ship.Gltf"), TDirection::OutOfVyr);
  EXPECT_EQ(DirectionOf("a.txt", "b.TXT"), TDirection::VyrToVyr);
  EXPECT_EQ(DirectionOf("a.txt", "b.fbx"), TDirection::Unknown);
  EXPECT_EQ(DirectionOf("a.obj", "b.stl"), TDirection::Unknown);
  EXPECT_EQ(DirectionOf("a.txt", "b.dae"), TDirection::Unknown); // read, not written
}

TEST(ConvertFormats, EachWrittenFormatHasItsExporterAndItsImages) {
  struct TCase {
    const char* Extension;
    const char* ExporterId;
    TExportImages Images;
    bool KeepsNodes;
  };
  using enum TExportImages;
  for (const TCase& C : {TCase{"gltf", "gltf2", Embedded, true},
                         TCase{"glb", "glb2", Embedded, true}, TCase{"obj", "obj", Files, true},
                         TCase{"ply", "plyb", None, false}, TCase{"stl", "stlb", None, false}}) {
    const TFormatRow* Row = WrittenFormat(C.Extension);
    ASSERT_NE(Row, nullptr) << C.Extension;
    EXPECT_EQ(Row->ExporterId, C.ExporterId);
    EXPECT_EQ(Row->Images, C.Images) << C.Extension;
    EXPECT_EQ(Row->KeepsNodes, C.KeepsNodes) << C.Extension;
  }
  for (const char* NotWritten : {"txt", "dae", "blend", "fbx", ""})
    EXPECT_EQ(WrittenFormat(NotWritten), nullptr) << NotWritten;
  EXPECT_EQ(WrittenExtensions(), ".gltf, .glb, .obj, .ply or .stl");
}

} // namespace
} // namespace vyr
