/*
 * Checks how TOGL_Font loads a font file and which GL calls it makes, with a recording GL in place
 * of a real one. A font file is a picture, then a glyph block, then a trailer holding the block's
 * offset. LoadImage decodes the picture and makes the texture, LoadData reads the glyph block
 * without GL, and LoadFromFile runs the two in that order. The tests write their files through the
 * folder fixture, then compare the font's fields and the recorded calls.
 */
#include "font_bytes.h"
#include "gl_support/gl_recording.h"
#include "text/font.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace vyr {
namespace {

using test::Bytes;
using test::FontFile;
using test::GlyphBlock;
using test::LE;
using test::Record;
using test::TgaHeader;
using test::TinyPicture;
using TCalls = std::vector<std::string>;

// Gives each test a folder, an empty font and a recording that stands in as the current GL. SetGL
// must come before any call that makes or deletes a texture, or the recording does not see it.
class FontTest : public test::FontFolderTest {
protected:
  void SetUp() override {
    FontFolderTest::SetUp();
    SetGL(&Recording);
  }
  void TearDown() override {
    // The recording is a member and dies with the fixture, so the global pointer must let go of it
    // here. Google Test destroys the fixture after TearDown, and Font with it, so a test that
    // wants to see the delete call must free its font in its own body.
    SetGL(nullptr);
    FontFolderTest::TearDown();
  }

  TRecordingGL Recording;
  std::unique_ptr<TOGL_Font> Font = std::make_unique<TOGL_Font>(3);
};

TEST_F(FontTest, CreationIsEmptyAndMakesNoCall) {
  EXPECT_EQ(Font->Index, 3);
  EXPECT_EQ(Font->GlyphCount, 0);
  EXPECT_TRUE(Font->Glyphs.empty());
  EXPECT_EQ(Font->TextureID, 0u);
  EXPECT_TRUE(Font->FileName.empty());
  EXPECT_TRUE(Font->ErrorText.empty());
  EXPECT_TRUE(std::all_of(Font->GlyphIndex.begin(), Font->GlyphIndex.end(),
                          [](int32_t I) { return I == TOGL_Font::NoGlyph; }));
  EXPECT_TRUE(Recording.Calls().empty());
}

struct TMessageCase {
  const char* Name;
  std::string Tail; // what follows the picture
  std::u16string_view Message;
};

TEST_F(FontTest, LoadDataNamesWhatIsWrong) {
  const std::string Picture = TinyPicture();
  // Builds a block with the given four-letter signature, eight zero bytes for glyph count and
  // space width, and a trailer pointing just past the picture, where LoadData's file has this
  // tail.
  const auto Trailer = [&](const std::string& Signature) {
    return Signature + LE(0, 8) + "FS" + LE(Picture.size(), 8);
  };
  // The second pair of the signature decides first: if it is not "td" the message is the version
  // one, whatever the first pair says, as "XXYY" shows. With "td" in place, a wrong first pair
  // means no font file. Case counts, so "fStd" fails too.
  const std::vector<TMessageCase> Cases = {
      {"no trailer mark", GlyphBlock(0, 3, "") + "SF" + LE(Picture.size(), 8), NotAFontFileText},
      {"other version", Trailer("FSv2"), VersionMismatchText},
      {"other block, this version", Trailer("XXtd"), NotAFontFileText},
      {"neither pair", Trailer("XXYY"), VersionMismatchText},
      {"case differs", Trailer("fStd"), NotAFontFileText},
      {"negative count", GlyphBlock(-1, 3, "") + "FS" + LE(Picture.size(), 8), NotAFontFileText},
      {"count beyond the file", GlyphBlock(1, 3, "") + "FS" + LE(Picture.size(), 8),
       NotAFontFileText},
  };
  for (const TMessageCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::string Path = Write("font.fnt", Picture + C.Tail);
    // Emptied so that a message left by the case before cannot pass for this one's.
    Font->ErrorText.clear();
    EXPECT_FALSE(Font->LoadData(Path));
    EXPECT_EQ(Font->ErrorText, C.Message);
  }
  EXPECT_TRUE(Recording.Calls().empty()) << "LoadData makes no GL call";
}

TEST_F(FontTest, NoGlyphsMakesAValidFontThatLooksNothingUp) {
  Font->ErrorText = u"earlier";
  ASSERT_TRUE(Font->LoadData(Write("f.fnt", FontFile(TinyPicture(), GlyphBlock(0, 5, "")))));
  EXPECT_EQ(Font->GlyphCount, 0);
  EXPECT_EQ(Font->SpaceWidth, 5u);
  EXPECT_TRUE(Font->Glyphs.empty());
  EXPECT_TRUE(Font->ErrorText.empty()) << "a successful load empties the message";
  EXPECT_EQ(std::count(Font->GlyphIndex.begin(), Font->GlyphIndex.end(), TOGL_Font::NoGlyph),
            65536);
}

// The records have codes 65, 65535, 65 and 0. The lookup maps 65 to record 2 and 0 to record 3, so
// all but two of its 65536 entries stay NoGlyph, while all four records are kept.
TEST_F(FontTest, LookupSkipsCode65535AndTakesTheLastRecordOfACode) {
  const std::string Records =
      Record({65, 0, 1, 1, 1, 0, 0, 0, 0}) + Record({65535, 0, 2, 2, 2, 0, 0, 0, 0}) +
      Record({65, 0, 3, 3, 3, 0, 0, 0, 0}) + Record({0, 0, 4, 4, 4, 0, 0, 0, 0});
  ASSERT_TRUE(Font->LoadData(Write("f.fnt", FontFile(TinyPicture(), GlyphBlock(4, 3, Records)))));
  ASSERT_EQ(Font->GlyphCount, 4);
  ASSERT_EQ(Font->Glyphs.size(), 4u);
  EXPECT_EQ(Font->Glyphs[1].Code, 65535) << "kept in the records";
  EXPECT_EQ(Font->GlyphIndex[65535], TOGL_Font::NoGlyph) << "but no character reaches it";
  EXPECT_EQ(Font->GlyphIndex[65], 2) << "the later record of the code";
  EXPECT_EQ(Font->Glyphs[0].AdvanceX, 1) << "the earlier one stays";
  EXPECT_EQ(Font->GlyphIndex[0], 3);
  EXPECT_EQ(std::count(Font->GlyphIndex.begin(), Font->GlyphIndex.end(), TOGL_Font::NoGlyph),
            65536 - 2);
}

// Only the message changes on failure: count, space width and lookup still come from the good
// file, so the new data must be checked before any of it is stored.
TEST_F(FontTest, AFailedLoadDataLeavesTheFontAsItWas) {
  const std::string Good =
      FontFile(TinyPicture(), GlyphBlock(1, 4, Record({66, 0, 1, 1, 1, 0, 0, 0, 0})));
  ASSERT_TRUE(Font->LoadData(Write("good.fnt", Good)));
  EXPECT_FALSE(Font->LoadData(Write("bad.fnt", TinyPicture() + "no trailer")));
  EXPECT_EQ(Font->ErrorText, NotAFontFileText);
  EXPECT_EQ(Font->GlyphCount, 1);
  EXPECT_EQ(Font->SpaceWidth, 4u);
  EXPECT_EQ(Font->GlyphIndex[66], 0);
}

// The mipmap flag picks only the minifying filter; gluBuild2DMipmaps does the upload either way.
// The texture must be bound before the parameters and the upload, since GL applies them to the
// bound one. Names run on from 7 across ClearCalls, so the second is 8.
TEST_F(FontTest, CreateGlyphTextureMakesTheTextureInOrder) {
  const uint8_t Pixels[4] = {1, 2, 3, 4};
  const struct {
    bool Mipmaps;
    const char* MinFilter;
  } Cases[] = {{false, "GL_LINEAR"}, {true, "GL_LINEAR_MIPMAP_LINEAR"}};
  Recording.SetNextTextureName(7);
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Mipmaps);
    Recording.ClearCalls();
    const uint32_t Name = Font->CreateGlyphTexture(1, 1, GL_RGBA, C.Mipmaps, Pixels);
    const std::string Bound = "glBindTexture(GL_TEXTURE_2D, " + std::to_string(Name) + ")";
    EXPECT_EQ(Recording.Calls(),
              (TCalls{"glGenTextures(1)", Bound,
                      "glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE)",
                      "glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR)",
                      std::string("glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, ") +
                          C.MinFilter + ")",
                      "gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, 1, 1, GL_RGBA, "
                      "GL_UNSIGNED_BYTE)"}));
  }
  EXPECT_EQ(Recording.BoundTexture2D(0), 8u) << "the second texture stays bound";
}

struct TUploadCase {
  const char* Name;
  std::string Picture;
  const char* Upload;
  std::vector<unsigned char> Pixels;
};

// The upload takes the decoded picture as it is: 24 bits as GL_RGB, 32 as GL_RGBA, red first.
TEST_F(FontTest, LoadImageUploadsThePictureInRedGreenBlueOrder) {
  const std::vector<TUploadCase> Cases = {
      {"32 bits",
       TgaHeader(2, 2, 1, 32) + Bytes({1, 2, 3, 4, 5, 6, 7, 8}),
       "gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, 2, 1, GL_RGBA, GL_UNSIGNED_BYTE)",
       {3, 2, 1, 4, 7, 6, 5, 8}},
      {"24 bits",
       TgaHeader(10, 1, 2, 24) + Bytes({0x00, 1, 2, 3, 0x80, 4, 5, 6}),
       "gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGB, 1, 2, GL_RGB, GL_UNSIGNED_BYTE)",
       {3, 2, 1, 0, 6, 5, 4}},
  };
  for (const TUploadCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Recording.ClearCalls();
    ASSERT_TRUE(Font->LoadImage(Write("f.fnt", C.Picture), false));
    EXPECT_EQ(Recording.Filter("gluBuild2DMipmaps"), TCalls{C.Upload});
    // A row of one 24-bit pixel is padded to 4 bytes, but the recording holds no padding after the
    // last row, so the second case expects 7 bytes and not 8.
    EXPECT_EQ(Recording.LastMipmapUpload().Pixels, C.Pixels);
    EXPECT_EQ(Font->TextureID, Recording.BoundTexture2D(0));
  }
}

TEST_F(FontTest, LoadImageThatFailsMakesNoCall) {
  EXPECT_FALSE(Font->LoadImage((Dir / "missing.fnt").string(), false));
  EXPECT_FALSE(Font->LoadImage(Dir.string(), false)) << "a folder";
  // Opening a FIFO to read normally blocks until a writer comes, and none does here, so a loader
  // that waits would hang this test rather than fail it.
  const std::string Fifo = (Dir / "fifo.fnt").string();
  ASSERT_EQ(mkfifo(Fifo.c_str(), 0600), 0);
  EXPECT_FALSE(Font->LoadImage(Fifo, false)) << "a FIFO is not waited on";
  EXPECT_FALSE(Font->LoadFromFile(Fifo, false));
  EXPECT_FALSE(Font->LoadImage("/dev/zero", false)) << "a device is not read";
  EXPECT_FALSE(Font->LoadImage(Write("f.fnt", TgaHeader(2, 2, 2, 24)), false));
  EXPECT_TRUE(Recording.Calls().empty());
  EXPECT_EQ(Font->TextureID, 0u);
}

// The failures differ in how far they get. Without a glyph block the texture is already made when
// the load fails, and the message is set; without a picture the load stops earlier and leaves the
// message empty. Both clear the name kept from the good load before them.
TEST_F(FontTest, LoadFromFileKeepsTheNameOnlyWhenBothPartsLoad) {
  const std::string Good = Write("good.fnt", FontFile(TinyPicture(), GlyphBlock(0, 3, "")));
  ASSERT_TRUE(Font->LoadFromFile(Good, false));
  EXPECT_EQ(Font->FileName, Good);
  EXPECT_EQ(Recording.Filter("glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER"),
            TCalls{"glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR)"});

  Recording.ClearCalls();
  EXPECT_FALSE(Font->LoadFromFile(Write("nodata.fnt", TinyPicture()), false));
  EXPECT_TRUE(Font->FileName.empty());
  EXPECT_EQ(Recording.Filter("glGenTextures").size(), 1u) << "the picture was read first";
  EXPECT_EQ(Font->ErrorText, NotAFontFileText);

  ASSERT_TRUE(Font->LoadFromFile(Good, false));
  Font->ErrorText.clear();
  EXPECT_FALSE(
      Font->LoadFromFile(Write("nopicture.fnt", GlyphBlock(0, 3, "") + "FS" + LE(0, 8)), false));
  EXPECT_TRUE(Font->FileName.empty());
  EXPECT_TRUE(Font->ErrorText.empty()) << "the glyph block is not read without a picture";
}

// A font whose glyph block fails is freed at once; its glyph texture goes with it.
TEST_F(FontTest, FreeingAFontDeletesItsGlyphTexture) {
  Font.reset();
  EXPECT_TRUE(Recording.Filter("glDeleteTextures").empty()) << "no texture, nothing to delete";
  auto Failed = std::make_unique<TOGL_Font>(0);
  EXPECT_FALSE(Failed->LoadFromFile(Write("nodata.fnt", TinyPicture()), false));
  // Kept now because the font, and its TextureID, are gone by the time the delete call is checked.
  const GLuint Made = Failed->TextureID;
  ASSERT_NE(Made, 0u);
  Failed.reset();
  EXPECT_EQ(Recording.Filter("glDeleteTextures"),
            TCalls{"glDeleteTextures(1, " + std::to_string(Made) + ")"});
}

} // namespace
} // namespace vyr
