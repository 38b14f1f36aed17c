/*
 * Checks the font generator piece by piece and then the fonts it built. Encoded pictures are read
 * back with DecodeFontPicture, the decoder of the text code, and compared with the pixels that
 * went in. Glyphs laid out in an atlas are compared with their coverage pixel by pixel, and
 * command lines with the options or the error they must give. The last tests read finished files
 * below VYR_BINARY_DIR, so the build must have written the fonts before they run.
 */
#include "font_bytes.h"
#include "text/font_picture.h"
#include "text/glyph_block.h"
#include "tools/fntgen/command_line.h"
#include "tools/fntgen/font_file_writer.h"
#include "tools/fntgen/glyph_atlas.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace vyr::fntgen {
namespace {

// Stored order is blue, green, red, alpha. The casts keep the low eight bits of each value, and
// the braces build a string of exactly four bytes, zeros included.
std::string Pixel(int B, int G, int R, int A) {
  return {static_cast<char>(B), static_cast<char>(G), static_cast<char>(R), static_cast<char>(A)};
}

// Stored pixels from a pattern: one letter a pixel, each letter its own colour.
std::string Pattern(const std::string& Letters) {
  // 'a' is 97 and gives the bytes 97, 158, 7 and 35, since 3 * 97 = 291 wraps to 35. Blue is the
  // letter itself, so two letters never share a colour.
  std::string Out;
  for (const char L : Letters)
    Out += Pixel(L, 255 - L, 7, L * 3);
  return Out;
}

std::string Repeat(const std::string& S, std::size_t N) {
  std::string Out;
  for (std::size_t I = 0; I < N; ++I)
    Out += S;
  return Out;
}

// The decoder gives back the pixels in red-green-blue-alpha order.
std::vector<uint8_t> AsDecoded(const std::string& Stored) {
  // Swaps bytes 0 and 2 of each pixel: the stored 97, 158, 7, 35 becomes 7, 158, 97, 35. The
  // length must be a multiple of four.
  std::vector<uint8_t> Out;
  for (std::size_t I = 0; I < Stored.size(); I += 4)
    for (const std::size_t C : {2, 1, 0, 3})
      Out.push_back(static_cast<uint8_t>(Stored[I + C]));
  return Out;
}

TEST(FntgenEncodingTest, RunLengthPacketsDecodeToThePixels) {
  // A packet holds at most 128 pixels, so the lengths lie around that limit: 128 equal pixels fit
  // one packet, 129 need a second and 300 need three. Repeat("ab", 100) has 200 pixels without a
  // run, too many for one raw packet, and the later patterns switch between runs and raw pixels.
  const std::vector<std::string> Patterns = {
      "a",
      "ab",
      "aa",
      Repeat("a", 128),
      Repeat("a", 129),
      Repeat("a", 300) + "b",
      Repeat("ab", 100),
      Repeat("ab", 64) + Repeat("c", 3) + Repeat("de", 70) + "ff",
      "abccdeeefggggh",
  };
  for (const std::string& P : Patterns) {
    SCOPED_TRACE(P.substr(0, 40));
    // The picture is a single row as wide as the pattern is long, so the order of rows plays no
    // part and only the packets are tested.
    const std::string Stored = Pattern(P);
    const std::string File =
        test::TgaHeader(10, static_cast<uint16_t>(P.size()), 1, 32) + EncodeRunLength(Stored, 4);
    const std::optional<TFontPicture> Decoded = DecodeFontPicture(File);
    ASSERT_TRUE(Decoded.has_value()) << "packets produce exactly the pixels";
    EXPECT_EQ(Decoded->Pixels, AsDecoded(Stored));
  }
}

TEST(FntgenEncodingTest, PictureIsRunLengthEncodedOnlyWhenThatIsSmaller) {
  const std::string Flat = Pattern(Repeat("a", 64));
  // These are 64 different letters for the 8 x 8 picture. Without two equal neighbours, packet
  // headers could only add to the 256 bytes of pixels.
  const std::string Noisy =
      Pattern("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-");
  const std::string FlatFile = EncodePicture(8, 8, 4, Flat);
  const std::string NoisyFile = EncodePicture(8, 8, 4, Noisy);
  // Byte 2 of the header is the picture type, 10 for run-length and 2 for uncompressed. The header
  // takes 18 bytes, so the noisy file must be exactly 18 + 256 = 274 bytes long.
  EXPECT_EQ(FlatFile[2], 10);
  EXPECT_LT(FlatFile.size(), 18 + Flat.size());
  EXPECT_EQ(NoisyFile[2], 2);
  EXPECT_EQ(NoisyFile.size(), 18 + Noisy.size());
  for (const std::string* File : {&FlatFile, &NoisyFile}) {
    const std::optional<TFontPicture> P = DecodeFontPicture(*File);
    ASSERT_TRUE(P.has_value());
    // The picture has eight rows and the expected pixels are not reordered, so this also holds the
    // decoder to keeping the stored row order.
    EXPECT_EQ(P->Pixels, AsDecoded(File == &FlatFile ? Flat : Noisy));
  }
}

TEST(FntgenAtlasTest, CellsKeepTheirCoverageApartOnAPowerOfTwoPicture) {
  TRasterFont Font;
  Font.LineHeight = 3;
  Font.SpaceWidth = 2;
  // Offsets run from -1 to 1 and widths from 1 to 5. Coverage starts at 1 and reaches 1 + 39 * 5 +
  // 14 = 210, so it fits a byte and is never 0, the value expected outside the cells.
  for (uint16_t Code = 0; Code < 40; ++Code) {
    TRasterGlyph G;
    G.Code = static_cast<uint16_t>(33 + Code);
    G.OffsetX = Code % 3 - 1;
    G.AdvanceX = 5;
    G.Width = 1 + Code % 5;
    for (uint32_t I = 0; I < G.Width * Font.LineHeight; ++I)
      G.Coverage.push_back(static_cast<uint8_t>(1 + Code * 5 + I));
    Font.Glyphs.push_back(G);
  }
  TGlyphAtlas Atlas;
  ASSERT_TRUE(LayOutGlyphs(Font, Atlas));
  // A power of two has a single bit set, so it shares no bit with the number below it: 64 & 63 is
  // 0, but 96 & 95 is 64.
  EXPECT_EQ(Atlas.Width & (Atlas.Width - 1), 0);
  EXPECT_EQ(Atlas.Height & (Atlas.Height - 1), 0);
  ASSERT_EQ(Atlas.Glyphs.size(), Font.Glyphs.size());

  // Holds for each atlas pixel the index of the glyph whose cell covers it, or -1. It shows
  // overlaps while the cells are walked, and afterwards which pixels must be empty.
  std::vector<int> Owner(Atlas.Alpha.size(), -1);
  for (std::size_t I = 0; I < Font.Glyphs.size(); ++I) {
    const TRasterGlyph& G = Font.Glyphs[I];
    const TFontGlyph& R = Atlas.Glyphs[I];
    SCOPED_TRACE(I);
    EXPECT_EQ(R.Code, G.Code);
    EXPECT_EQ(R.OffsetX, G.OffsetX);
    EXPECT_EQ(R.AdvanceX, G.AdvanceX);
    EXPECT_EQ(R.Width, G.Width);
    EXPECT_EQ(R.Height, Font.LineHeight);
    // Edges are stored as fractions of the picture. With a power of two as the size, a fraction
    // such as 5 / 64 is exact in a double, so multiplying back gives a whole number and the exact
    // comparisons hold.
    const double Left = R.TexLeft * Atlas.Width;
    const double Top = R.TexTop * Atlas.Height;
    ASSERT_EQ(Left, std::floor(Left)) << "edges on pixel boundaries";
    ASSERT_EQ(Top, std::floor(Top));
    EXPECT_EQ((R.TexRight - R.TexLeft) * Atlas.Width, G.Width);
    EXPECT_EQ((R.TexBottom - R.TexTop) * Atlas.Height, Font.LineHeight);
    for (uint32_t Y = 0; Y < Font.LineHeight; ++Y)
      for (uint32_t X = 0; X < G.Width; ++X) {
        const std::size_t At =
            (static_cast<std::size_t>(Top) + Y) * Atlas.Width + static_cast<std::size_t>(Left) + X;
        EXPECT_EQ(Owner[At], -1) << "cells overlap";
        Owner[At] = static_cast<int>(I);
        EXPECT_EQ(Atlas.Alpha[At], G.Coverage[Y * G.Width + X]);
      }
  }
  for (std::size_t At = 0; At < Owner.size(); ++At) {
    if (Owner[At] < 0) {
      EXPECT_EQ(Atlas.Alpha[At], 0) << "outside the cells at " << At;
    }
  }
}

struct TArgsCase {
  std::vector<std::string> Args;
  bool Valid;
};

TEST(FntgenCommandLineTest, AcceptsTheDocumentedFormsOnly) {
  const std::vector<std::string> Base = {"--font", "a.ttf", "--points", "8",
                                         "--dpi",  "96",    "--out",    "o.fnt"};
  // The extras follow a complete, valid set of options, so a case that fails does so because of
  // them and not because something is missing.
  const auto With = [&](std::vector<std::string> More) {
    std::vector<std::string> Args = Base;
    Args.insert(Args.end(), More.begin(), More.end());
    return Args;
  };
  // A lone code counts as a range of one. Refused are a range that runs backwards, an empty item
  // after a comma, a code above 65534, a number with trailing letters and an option whose value is
  // missing.
  const std::vector<TArgsCase> Cases = {
      {Base, true},
      {With({"--oblique"}), true},
      {With({"--first-last", "65"}), true},
      {With({"--first-last", "33-126,160-255,8364"}), true},
      {{"--font", "a.ttf", "--points", "8", "--dpi", "96"}, false},
      {With({"--points", "0"}), false},
      {With({"--dpi", "9x"}), false},
      {With({"--points", "-8"}), false},
      {With({"--first-last", "126-33"}), false},
      {With({"--first-last", "33-65535"}), false},
      {With({"--first-last", "33,"}), false},
      {With({"--first-last"}), false},
      {With({"--bold"}), false},
  };
  for (const TArgsCase& C : Cases) {
    std::ostringstream Line;
    for (const std::string& A : C.Args)
      Line << A << ' ';
    SCOPED_TRACE(Line.str());
    TOptions Options;
    std::string Error;
    EXPECT_EQ(ParseCommandLine(C.Args, Options, Error), C.Valid);
    // The error text is filled exactly when parsing fails, so a caller can rely on either sign.
    EXPECT_EQ(Error.empty(), C.Valid);
  }

  TOptions Options;
  std::string Error;
  ASSERT_TRUE(
      ParseCommandLine(With({"--first-last", "33-126,160-255,8364", "--oblique"}), Options, Error));
  EXPECT_EQ(Options.FontFile, "a.ttf");
  EXPECT_EQ(Options.OutFile, "o.fnt");
  EXPECT_EQ(Options.Points, 8u);
  EXPECT_EQ(Options.Dpi, 96u);
  EXPECT_TRUE(Options.Oblique);
  // Ranges keep the order they were given in, and the lone 8364 has the same code at both ends.
  EXPECT_EQ(Options.Ranges,
            (std::vector<std::pair<uint16_t, uint16_t>>{{33, 126}, {160, 255}, {8364, 8364}}));
}

TEST(FntgenCommandLineTest, UsageErrorsSayWhatIsWrong) {
  struct TCase {
    std::vector<std::string> Args;
    std::string Error;
  };
  // Several of these lines also lack needed options, yet the message names the bad argument: the
  // check for missing options comes last. After "--" even "-x" counts as a plain argument, and an
  // empty value is treated like a missing one.
  for (const TCase& C : {
           TCase{{"--points", "8", "--bold"}, "unknown option '--bold'"},
           TCase{{"--points", "8", "x.ttf"}, "unknown argument 'x.ttf'"},
           TCase{{"--", "-x"}, "unknown argument '-x'"},
           TCase{{"--font"}, "--font needs a value"},
           TCase{{"--out", ""}, "--out needs a value"},
           TCase{{"--dpi", "100001"}, "--dpi takes a whole number from 1 to 100000, not '100001'"},
           TCase{{"--first-last", "9-3"},
                 "--first-last takes codes up to 65534 and ranges of them, e.g. 33-126,160-255, "
                 "not '9-3'"},
           TCase{{"--oblique"}, "--font, --points, --dpi and --out are needed"},
       }) {
    TOptions Options;
    std::string Error;
    EXPECT_FALSE(ParseCommandLine(C.Args, Options, Error));
    EXPECT_EQ(Error, C.Error);
  }
}

TEST(FntgenCommandLineTest, VersionAndHelpNeedNothingElse) {
  // what follows them is not read
  for (const char* Arg : {"--version", "--help"}) {
    TOptions Options;
    std::string Error;
    EXPECT_TRUE(ParseCommandLine({Arg, "--bogus"}, Options, Error)) << Arg;
    EXPECT_EQ(Options.Version, std::string(Arg) == "--version");
    EXPECT_EQ(Options.Help, std::string(Arg) == "--help");
  }
}

TEST(FntgenCommandLineTest, PointsBecomeWholePixelsPerEm) {
  // Pixels are points * dpi / 72, rounded to the nearest whole number: 8 * 96 / 72 = 10.67 goes up
  // to 11 and 13.33 goes down to 13.
  EXPECT_EQ(PixelsPerEm(8, 96), 11u);  // 10.67
  EXPECT_EQ(PixelsPerEm(10, 96), 13u); // 13.33
  EXPECT_EQ(PixelsPerEm(12, 96), 16u);
  EXPECT_EQ(PixelsPerEm(9, 96), 12u);
  EXPECT_EQ(PixelsPerEm(8, 72), 8u);
}

// The font the build made for the overlay.
class BuiltFontTest : public testing::TestWithParam<const char*> {
protected:
  // A file that cannot be opened gives an empty string, which the test checks for before it looks
  // at any byte.
  static std::string Read(const std::string& Name) {
    std::ifstream In(std::string(VYR_BINARY_DIR) + "/bin/Fonts/" + Name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), {});
  }
};

TEST_P(BuiltFontTest, HoldsWhiteGlyphsOfPrintableAsciiAndLatin1InLineHighCells) {
  const std::string File = Read(GetParam());
  ASSERT_FALSE(File.empty()) << "the build writes " << GetParam();
  EXPECT_EQ(File[2], 10) << "run-length encoded, being mostly transparent";
  const std::optional<TFontPicture> P = DecodeFontPicture(File);
  ASSERT_TRUE(P.has_value());
  ASSERT_EQ(P->Format, static_cast<GLenum>(GL_RGBA));
  EXPECT_EQ(P->Width & (P->Width - 1), 0);
  EXPECT_EQ(P->Height & (P->Height - 1), 0);
  const TGlyphBlock B = ReadGlyphBlock(File);
  ASSERT_EQ(B.Status, TGlyphBlockStatus::Read);
  EXPECT_GT(B.SpaceWidth, 0u);

  std::set<uint16_t> Codes;
  for (const TFontGlyph& G : B.Glyphs)
    Codes.insert(G.Code);
  // 94 codes from 33 to 126 and 96 from 160 to 255 make 190. The space is not among them, because
  // its advance is stored apart as SpaceWidth.
  std::set<uint16_t> Expected;
  for (uint16_t C = 33; C <= 126; ++C)
    Expected.insert(C);
  for (uint16_t C = 160; C <= 255; ++C)
    Expected.insert(C);
  EXPECT_EQ(Codes, Expected);

  // Alpha at a pixel counted from the picture's top: the first stored row is the bottom one.
  const auto Alpha = [&](std::size_t X, std::size_t YFromTop) {
    // Glyph edges count rows from the top, so in a picture 64 rows high YFromTop 0 reads stored
    // row 63. The final + 3 picks alpha out of the four bytes.
    return P->Pixels[(P->Height - 1 - YFromTop) * P->Width * 4 + X * 4 + 3];
  };
  // The AND of the three colours is 255 only if each is 255. This covers transparent pixels too,
  // so filtering between neighbouring texels can change alpha but never darken the colour.
  for (std::size_t I = 0; I < P->Pixels.size(); I += 4)
    ASSERT_EQ(P->Pixels[I] & P->Pixels[I + 1] & P->Pixels[I + 2], 255) << "white at " << I / 4;

  const uint32_t Line = B.Glyphs.front().Height;
  // Indexed by character code, which ends at 255 in these fonts. A glyph without ink keeps -1.
  std::vector<double> InkRow(256, -1); // mean row of the ink in the cell, 0 at its top
  for (const TFontGlyph& G : B.Glyphs) {
    SCOPED_TRACE(G.Code);
    EXPECT_EQ(G.Height, Line) << "every cell as tall as the line";
    const double Left = G.TexLeft * P->Width;
    const double Top = G.TexTop * P->Height;
    ASSERT_EQ(Left, std::floor(Left));
    ASSERT_EQ(Top, std::floor(Top));
    ASSERT_EQ((G.TexRight - G.TexLeft) * P->Width, G.Width);
    ASSERT_EQ((G.TexBottom - G.TexTop) * P->Height, G.Height);
    ASSERT_LE(G.TexRight, 1.0);
    ASSERT_LE(G.TexBottom, 1.0);
    double Sum = 0, Weighted = 0;
    for (uint32_t Y = 0; Y < G.Height; ++Y)
      for (uint32_t X = 0; X < G.Width; ++X) {
        const uint8_t A =
            Alpha(static_cast<std::size_t>(Left) + X, static_cast<std::size_t>(Top) + Y);
        Sum += A;
        // Each row counts at its middle, weighted by alpha: equal ink in rows 2 and 3 gives (2.5 +
        // 3.5) / 2 = 3.
        Weighted += A * (Y + 0.5);
      }
    // The no-break space (160) and the soft hyphen (173) may be blank. For a blank cell the mean
    // is left out as well, since it would divide by zero.
    if (G.Code != 160 && G.Code != 173) {
      EXPECT_GT(Sum, 0) << "visible glyph has ink";
    }
    if (Sum > 0) InkRow[G.Code] = Weighted / Sum;
  }
  // These three comparisons show that the cells are upright: with the rows upside down the
  // apostrophe would sit low and the underscore high.
  EXPECT_LT(InkRow['\''], Line / 2.0) << "the apostrophe sits high in its cell";
  EXPECT_GT(InkRow['_'], Line / 2.0) << "the underscore sits low";
  EXPECT_LT(InkRow['o'], InkRow['g']) << "descenders hang below the baseline";

  const TFontGlyph& NoBreakSpace = *std::find_if(B.Glyphs.begin(), B.Glyphs.end(),
                                                 [](const TFontGlyph& G) { return G.Code == 160; });
  EXPECT_EQ(NoBreakSpace.Width, 0u) << "160 draws nothing";
  // Offset plus advance is the whole distance the pen moves for a glyph, so this sum and not
  // AdvanceX alone must equal SpaceWidth.
  EXPECT_EQ(NoBreakSpace.OffsetX + NoBreakSpace.AdvanceX, static_cast<int32_t>(B.SpaceWidth))
      << "and advances like the space";
}

// Each name becomes a test of its own and must be a file the build writes to bin/Fonts; otherwise
// the read comes back empty and the test fails.
INSTANTIATE_TEST_SUITE_P(Fonts, BuiltFontTest,
                         testing::Values("Arial_08_B.fnt", "Arial_08.fnt", "Arial_08_O.fnt",
                                         "Arial_08_BO.fnt", "Arial_14_B.fnt"));

} // namespace
} // namespace vyr::fntgen
