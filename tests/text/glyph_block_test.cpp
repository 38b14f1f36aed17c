#include "font_bytes.h"
#include "text/glyph_block.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vyr {
namespace {

using test::Bytes;
using test::FontFile;
using test::GlyphBlock;
using test::LE;
using test::Record;
using test::TRecordBytes;

const std::string Picture = test::TinyPicture();

TEST(GlyphBlockTest, ReadsEveryFieldOfTheRecordsInFileOrder) {
  const TRecordBytes First{65, -2, 9, 7, 13, 0.125, 1.0 / 3, 0.5, 0.9};
  const TRecordBytes Second{0x20AC, 2147483647, -2147483647 - 1, 4000000000u, 1, -1.5, 2,
                            1e-300, 0};
  const TGlyphBlock B =
      ReadGlyphBlock(FontFile(Picture, GlyphBlock(2, 4, Record(First) + Record(Second))));
  ASSERT_EQ(B.Status, TGlyphBlockStatus::Read);
  EXPECT_EQ(B.GlyphCount, 2);
  EXPECT_EQ(B.SpaceWidth, 4u);
  ASSERT_EQ(B.Glyphs.size(), 2u);
  for (std::size_t I = 0; I < 2; ++I) {
    const TRecordBytes& E = I == 0 ? First : Second;
    const TFontGlyph& G = B.Glyphs[I];
    SCOPED_TRACE(I);
    EXPECT_EQ(G.Code, E.Code);
    EXPECT_EQ(G.OffsetX, E.OffsetX);
    EXPECT_EQ(G.AdvanceX, E.AdvanceX);
    EXPECT_EQ(G.Width, E.Width);
    EXPECT_EQ(G.Height, E.Height);
    EXPECT_EQ(G.TexLeft, E.TexLeft);
    EXPECT_EQ(G.TexTop, E.TexTop);
    EXPECT_EQ(G.TexRight, E.TexRight);
    EXPECT_EQ(G.TexBottom, E.TexBottom);
  }
}

// Only the low 32 bits of the offset count; the block may sit anywhere, even before the picture
// ends.
TEST(GlyphBlockTest, TheTrailerPointsWithTheLowBitsOfItsOffset) {
  const std::string Block = GlyphBlock(0, 6, "");
  const std::string File = Block + Picture + "FS" + LE(0xABCD000000000000ull, 8);
  const TGlyphBlock B = ReadGlyphBlock(File);
  ASSERT_EQ(B.Status, TGlyphBlockStatus::Read);
  EXPECT_EQ(B.SpaceWidth, 6u);
}

struct TCountCase {
  const char* Name;
  std::string File;
  TGlyphBlockStatus Status;
};

// A glyph count is accepted only when the bytes after the block's header hold its records.
TEST(GlyphBlockTest, GlyphCountMustFitTheFile) {
  const std::string One = Record({65, 0, 1, 1, 1, 0, 0, 1, 1});
  const std::vector<TCountCase> Cases = {
      {"none", FontFile(Picture, GlyphBlock(0, 3, "")), TGlyphBlockStatus::Read},
      {"negative", FontFile(Picture, GlyphBlock(-1, 3, One)), TGlyphBlockStatus::NotAFontFile},
      {"most negative", FontFile(Picture, GlyphBlock(-2147483647 - 1, 3, One)),
       TGlyphBlockStatus::NotAFontFile},
      {"one more than the records", FontFile(Picture, GlyphBlock(2, 3, One)),
       TGlyphBlockStatus::NotAFontFile},
      {"largest", FontFile(Picture, GlyphBlock(2147483647, 3, One)),
       TGlyphBlockStatus::NotAFontFile},
      // The trailer's bytes belong to the rest of the file, but 10 do not hold a record.
      {"one, only the trailer after the header", FontFile(Picture, GlyphBlock(1, 3, "")),
       TGlyphBlockStatus::NotAFontFile},
      // The last record may take in the trailer's bytes: the reader reads what is there.
      {"one, its record running into the trailer",
       FontFile(Picture, GlyphBlock(1, 3, One.substr(0, 40))), TGlyphBlockStatus::Read},
  };
  for (const TCountCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(ReadGlyphBlock(C.File).Status, C.Status);
  }
}

// The block may end inside the trailer, which ends the file: what is cut off reads as 0. Here
// the block is the trailer itself: its offset 25716 is 74 64 00 00, so the trailer reads
// "FStd", then the count from offset bytes 2 to 5, then two bytes of the space width.
TEST(GlyphBlockTest, FieldsTheFileCutsShortKeepTheBytesThereAndZeros) {
  std::string File(25716, '\0');
  File += "FS" + Bytes({0x74, 0x64, 0, 0, 0, 0, 0xAB, 0xCD});
  const TGlyphBlock B = ReadGlyphBlock(File);
  ASSERT_EQ(B.Status, TGlyphBlockStatus::Read);
  EXPECT_EQ(B.GlyphCount, 0);
  EXPECT_EQ(B.SpaceWidth, 0xCDABu);

  File[File.size() - 4] = 1; // a count of 65536 with no byte left for a record
  EXPECT_EQ(ReadGlyphBlock(File).Status, TGlyphBlockStatus::NotAFontFile);
}

TEST(GlyphBlockTest, BrokenTrailersAreNotFontFiles) {
  const std::string Body = Picture + GlyphBlock(0, 3, "");
  const std::size_t Size = Body.size() + 10;
  const std::string Good = FontFile(Picture, GlyphBlock(0, 3, ""));
  const std::vector<std::string> Files = {
      "",
      "FS" + LE(0, 7),                       // shorter than a trailer
      Good.substr(0, Good.size() - 1),       // trailer cut
      Body + "FS" + LE(0x80000000u + 22, 8), // negative as a signed offset
      Body + "FS" + LE(1u << 30, 8),         // beyond the end
      Body + "FS" + LE(Size, 8),             // at the end: no signature
      Body + "FS" + LE(Size - 2, 8),         // two bytes of a signature
  };
  for (std::size_t I = 0; I < Files.size(); ++I) {
    SCOPED_TRACE(I);
    EXPECT_EQ(ReadGlyphBlock(Files[I]).Status, TGlyphBlockStatus::NotAFontFile);
  }
}

} // namespace
} // namespace vyr
