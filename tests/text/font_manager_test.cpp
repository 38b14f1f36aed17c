/*
 * Checks how a font request becomes a file name, a loaded font and a counted slot. The naming
 * tests only compose strings, while the others write small font files to a folder of their own and
 * load them with a recorder in place of OpenGL. A request shares a font already loaded from the
 * same path, else loads the file of the exact size, else the nearest size that has a file. The
 * space width written to each file tells which one was loaded.
 */
#include "font_bytes.h"
#include "gl_support/gl_recording.h"
#include "platform/ascii_text.h"
#include "text/font_manager.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vyr {
namespace {

using test::FontFile;
using test::GlyphBlock;
using test::TinyPicture;

struct TNameCase {
  const char* Name;
  int32_t Size;
  bool BStyle;
  bool OStyle;
  const char* File;
};

TEST(FontManagerNamesTest, BuildsFileNamesFromFamilySizeAndStyle) {
  const TOGL_FontManager Manager("/app/Fonts/");
  // The size is padded to two characters and never cut. The style adds "_B", "_O" or "_BO", and
  // nothing at all when neither is set.
  const std::vector<TNameCase> Cases = {
      {"Arial", 8, false, false, "/app/Fonts/Arial_08.fnt"},
      {"Arial", 8, true, false, "/app/Fonts/Arial_08_B.fnt"},
      {"Arial", 8, false, true, "/app/Fonts/Arial_08_O.fnt"},
      {"Arial", 8, true, true, "/app/Fonts/Arial_08_BO.fnt"},
      {"Arial", 12, true, false, "/app/Fonts/Arial_12_B.fnt"},
      {"Arial", 123, false, false, "/app/Fonts/Arial_123.fnt"},
      {"Arial", 0, false, false, "/app/Fonts/Arial_00.fnt"},
      {"Arial", -5, false, false, "/app/Fonts/Arial_-5.fnt"},
      {"Times New", 10, false, true, "/app/Fonts/Times New_10_O.fnt"},
  };
  for (const TNameCase& C : Cases)
    EXPECT_EQ(Manager.BuildFileName(C.Name, C.Size, C.BStyle, C.OStyle), C.File);
}

TEST(FontManagerNamesTest, FolderGetsOneTrailingSeparator) {
  // A slash or backslash at the end is replaced by a single slash, while separators inside the
  // path stay as they are. An empty folder gets none, or the name would point to the root.
  const std::vector<std::pair<std::string, std::string>> Cases = {
      {"", "Arial_08_B.fnt"},
      {"/app/Fonts", "/app/Fonts/Arial_08_B.fnt"},
      {"/app/Fonts/", "/app/Fonts/Arial_08_B.fnt"},
      {"/app/Fonts\\", "/app/Fonts/Arial_08_B.fnt"},
      {"C:\\App\\Fonts\\", "C:\\App\\Fonts/Arial_08_B.fnt"},
      {"/", "/Arial_08_B.fnt"},
  };
  for (const auto& [Folder, File] : Cases) {
    SCOPED_TRACE(Folder);
    EXPECT_EQ(TOGL_FontManager(Folder).BuildFileName("Arial", 8, true, false), File);
  }
}

TEST(FontManagerNamesTest, ZeroPad2PadsToTwoCharacters) {
  EXPECT_EQ(ZeroPad2(8), "08");
  EXPECT_EQ(ZeroPad2(12), "12");
  EXPECT_EQ(ZeroPad2(123), "123");
  EXPECT_EQ(ZeroPad2(0), "00");
  // The minus sign counts as a character, so -5 already has two and gets no zero.
  EXPECT_EQ(ZeroPad2(-5), "-5");
  // The smallest int32_t is written as a difference because 2147483648 itself does not fit an int.
  EXPECT_EQ(ZeroPad2(-2147483647 - 1), "-2147483648");
}

// Font files of the "Arial" bold family; each font's space width is its size, to tell them
// apart.
class FontManagerTest : public test::FontFolderTest {
protected:
  void SetUp() override {
    // The base class must run first: it creates Dir, which the manager is given below.
    FontFolderTest::SetUp();
    SetGL(&Recording);
    Manager = std::make_unique<TOGL_FontManager>(Dir.string());
  }
  void TearDown() override {
    // The manager goes first, so its fonts are released while the recorder is still installed.
    Manager.reset();
    SetGL(nullptr);
    FontFolderTest::TearDown();
  }

  // Writes a valid font without glyphs and returns its path. The name always has the bold suffix,
  // which matches what Get asks for.
  std::string AddFont(int32_t Size) {
    return Write("Arial_" + ZeroPad2(Size) + "_B.fnt",
                 FontFile(TinyPicture(), GlyphBlock(0, static_cast<uint32_t>(Size), "")));
  }
  TOGL_Font* Get(int32_t Size) { return Manager->GetFont("Arial", Size, true, false); }

  TRecordingGL Recording;
  std::unique_ptr<TOGL_FontManager> Manager;
};

TEST_F(FontManagerTest, LoadsTheExactFileIntoTheFirstSlot) {
  const std::string Path = AddFont(8);
  TOGL_Font* Font = Get(8);
  ASSERT_NE(Font, nullptr);
  EXPECT_EQ(Font->FileName, Path);
  EXPECT_EQ(Font->Index, 0);
  EXPECT_TRUE(Manager->LastError.empty());
  ASSERT_EQ(Manager->Fonts.size(), 1u);
  EXPECT_EQ(Manager->Fonts[0].Font.get(), Font);
  EXPECT_EQ(Manager->Fonts[0].RefCount, 1);
  // Filter matches the start of a call, so the expected text also fixes the value. at(0) throws if
  // the call was never made.
  EXPECT_EQ(Recording.Filter("glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER").at(0),
            "glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR)")
      << "fonts load without mipmap filtering";
}

struct TNearestCase {
  std::vector<int32_t> Present;
  int32_t Asked;
  uint32_t Loaded;
};

TEST_F(FontManagerTest, FindsTheNearestSizeWithTiesToTheSmaller) {
  // 8 is as far from 6 as from 10, and the smaller wins; 9 is nearer to 10. With 12 and 31
  // present, 40 gets 12, because the search for a near size ends at 30. The extreme requests need
  // care with the distance: from the smallest int32_t to 1 it is 2147483649, more than an int32_t
  // holds.
  const std::vector<TNearestCase> Cases = {
      {{6, 10}, 8, 6},      {{7, 10}, 8, 7}, {{6, 10}, 9, 10}, {{12, 30}, 40, 30},
      {{12, 31}, 40, 12},   {{3, 9}, 0, 3},  {{3, 9}, -5, 3},  {{1, 2}, -2147483647 - 1, 1},
      {{5}, 2147483647, 5},
  };
  for (const TNearestCase& C : Cases) {
    SCOPED_TRACE(C.Asked);
    // Each case starts with an empty folder and a new manager, so neither files nor loaded fonts
    // of the case before can answer the request.
    std::filesystem::remove_all(Dir);
    std::filesystem::create_directories(Dir);
    Manager = std::make_unique<TOGL_FontManager>(Dir.string());
    for (const int32_t Size : C.Present)
      AddFont(Size);
    TOGL_Font* Font = Get(C.Asked);
    ASSERT_NE(Font, nullptr);
    EXPECT_EQ(Font->SpaceWidth, C.Loaded);
    EXPECT_EQ(Font->FileName,
              Manager->BuildFileName("Arial", static_cast<int32_t>(C.Loaded), true, false));
    EXPECT_TRUE(Manager->LastError.empty());
  }
}

TEST_F(FontManagerTest, ASecondRequestSharesTheFontAndReadsNoFile) {
  AddFont(8);
  TOGL_Font* First = Get(8);
  ASSERT_NE(First, nullptr);
  // With the file gone, the second request can only succeed from the font in memory. The empty
  // record afterwards shows that no texture was made again.
  std::filesystem::remove(Dir / "Arial_08_B.fnt");
  Recording.ClearCalls();
  EXPECT_EQ(Get(8), First);
  EXPECT_EQ(Manager->Fonts.size(), 1u);
  EXPECT_EQ(Manager->Fonts[0].RefCount, 2);
  EXPECT_TRUE(Recording.Calls().empty());
}

TEST_F(FontManagerTest, ALoadedNearestSizeIsSharedToo) {
  AddFont(8);
  TOGL_Font* Eight = Get(8);
  ASSERT_NE(Eight, nullptr);
  // No file exists for 9, so the search arrives at size 8, finds its path already loaded and
  // raises the count instead of filling a second slot.
  EXPECT_EQ(Get(9), Eight);
  EXPECT_EQ(Manager->Fonts.size(), 1u);
  EXPECT_EQ(Manager->Fonts[0].RefCount, 2);
}

TEST_F(FontManagerTest, LoadedPathsMatchIgnoringTheCaseOfAsciiLetters) {
  AddFont(8);
  TOGL_Font* Font = Get(8);
  ASSERT_NE(Font, nullptr);
  // FindByFileName compares the whole path and gives the slot number, or -1. It leaves the count
  // alone: the 2 checked below comes from the two GetFont calls.
  EXPECT_EQ(Manager->FindByFileName(AsciiUpperCase(Font->FileName)), 0);
  EXPECT_EQ(Manager->FindByFileName(Font->FileName + "x"), -1);
  EXPECT_EQ(Manager->GetFont("ARIAL", 8, true, false), Font) << "no file of that name exists";
  EXPECT_EQ(Manager->Fonts[0].RefCount, 2);
}

TEST_F(FontManagerTest, NoFileInAnySizeFindsNoFont) {
  // Size 31 lies beyond the nearest-size search, and the size 8 file written next lacks the bold
  // suffix, so neither fits the request.
  AddFont(31);
  Write("Arial_08.fnt", FontFile(TinyPicture(), GlyphBlock(0, 8, ""))); // another style
  EXPECT_EQ(Get(8), nullptr);
  EXPECT_EQ(Manager->LastError, UnableToFindFontText);
  EXPECT_TRUE(Manager->Fonts.empty());

  AddFont(8);
  ASSERT_NE(Get(8), nullptr);
  // A request that succeeds clears the error left by the one before.
  EXPECT_TRUE(Manager->LastError.empty());
}

// Sizes above 30 are found only by their exact name; the nearest-size scan would find 30.
TEST_F(FontManagerTest, AnExactFileThatFailsTriesNoOtherSize) {
  // The file exists under the exact name, so it is chosen, and its failure ends the request even
  // though size 30 could be loaded.
  Write("Arial_40_B.fnt", TinyPicture()); // no glyph block
  AddFont(30);
  EXPECT_EQ(Get(40), nullptr);
  EXPECT_EQ(Manager->LastError, UnableToFindFontText);
  ASSERT_EQ(Manager->Fonts.size(), 1u) << "the slot taken for the load is left free";
  EXPECT_EQ(Manager->Fonts[0].Font, nullptr);
  EXPECT_EQ(Manager->FindFreeSlot(), 0);

  // 41 has no file of its own, so this request does search and finds 30.
  TOGL_Font* Thirty = Get(41);
  ASSERT_NE(Thirty, nullptr);
  EXPECT_EQ(Thirty->SpaceWidth, 30u);
  EXPECT_EQ(Thirty->Index, 0) << "the free slot is taken again";
  EXPECT_EQ(Manager->Fonts.size(), 1u);
  EXPECT_EQ(Manager->FindFreeSlot(), -1);
}

TEST_F(FontManagerTest, AnExactSizeAboveThirtyLoads) {
  // Size 30 is there as a decoy: a search by nearest size would return it instead of 45.
  AddFont(30);
  AddFont(45);
  TOGL_Font* Font = Get(45);
  ASSERT_NE(Font, nullptr);
  EXPECT_EQ(Font->SpaceWidth, 45u);
}

TEST_F(FontManagerTest, FontsTakeSlotsInLoadingOrder) {
  AddFont(8);
  AddFont(10);
  // The larger size is requested first, so slot 0 goes to 10: slots follow the order of requests,
  // not of sizes or of files written.
  TOGL_Font* Ten = Get(10);
  TOGL_Font* Eight = Get(8);
  ASSERT_NE(Ten, nullptr);
  ASSERT_NE(Eight, nullptr);
  EXPECT_EQ(Ten->Index, 0);
  EXPECT_EQ(Eight->Index, 1);
  EXPECT_EQ(Manager->FindByFileName(Eight->FileName), 1);
}

} // namespace
} // namespace vyr
