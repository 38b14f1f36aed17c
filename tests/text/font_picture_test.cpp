/*
 * Feeds DecodeFontPicture small TGA files built in memory and checks what comes back. TgaHeader
 * makes the header from type, width, height and bits per pixel, and Bytes adds the pixel data
 * behind it. One table pairs files that must decode with their exact output; the other holds files
 * that must give an empty optional. The tests share no state and can run in any order.
 */
#include "font_bytes.h"
#include "text/font_picture.h"

#include <array>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vyr {
namespace {

using test::Bytes;
using test::TgaHeader;

// A file that must decode, with the whole result expected of it. The file's pixels are blue first
// and its rows unpadded: one 24-bit pixel takes 3 bytes there and 4 in Pixels.
struct TPictureCase {
  const char* Name;
  std::string File;
  std::array<int, 3> Shape;    // width, height, GL format
  std::vector<uint8_t> Pixels; // rows padded to 4 bytes
};

// Pictures that load: the channels come out red-green-blue(-alpha), rows in stored order.
TEST(FontPictureTest, DecodesUncompressedAndRunLengthPictures) {
  // clang-format off
  const std::vector<TPictureCase> Cases = {
      {"uncompressed 32 bits keep alpha", TgaHeader(2, 2, 1, 32) + Bytes({1, 2, 3, 4, 5, 6, 7, 8}),
       {2, 1, GL_RGBA}, {3, 2, 1, 4, 7, 6, 5, 8}},
      {"uncompressed 24 bits, odd width padded", TgaHeader(2, 1, 2, 24) + Bytes({1, 2, 3, 4, 5, 6}),
       {1, 2, GL_RGB}, {3, 2, 1, 0, 6, 5, 4, 0}},
      {"bytes after the picture are not its own", TgaHeader(2, 1, 1, 24) + Bytes({1, 2, 3, 9, 9}),
       {1, 1, GL_RGB}, {3, 2, 1, 0}},
      {"run then raw, exactly the pixels",
       TgaHeader(10, 3, 1, 32) + Bytes({0x81, 1, 2, 3, 4, 0x00, 5, 6, 7, 8}), {3, 1, GL_RGBA},
       {3, 2, 1, 4, 3, 2, 1, 4, 7, 6, 5, 8}},
      {"packets run across rows", TgaHeader(10, 2, 2, 24) + Bytes({0x00, 1, 2, 3, 0x82, 4, 5, 6}),
       {2, 2, GL_RGB}, {3, 2, 1, 6, 5, 4, 0, 0, 6, 5, 4, 6, 5, 4, 0, 0}},
      {"raw packet of several pixels", TgaHeader(10, 2, 1, 24) + Bytes({0x01, 1, 2, 3, 4, 5, 6}),
       {2, 1, GL_RGB}, {3, 2, 1, 6, 5, 4, 0, 0}},
  };
  // clang-format on
  for (const TPictureCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::optional<TFontPicture> P = DecodeFontPicture(C.File);
    // Dereferencing an empty optional is undefined, so this has to be an ASSERT. It ends the test,
    // and later cases do not run.
    ASSERT_TRUE(P.has_value());
    EXPECT_EQ(P->Width, C.Shape[0]);
    EXPECT_EQ(P->Height, C.Shape[1]);
    EXPECT_EQ(P->Format, static_cast<GLenum>(C.Shape[2]));
    // The padding is compared too: two 24-bit pixels are 6 bytes a row, padded to 8, so the 2 by 2
    // case expects 16 bytes with zeros at 6, 7, 14 and 15.
    EXPECT_EQ(P->Pixels, C.Pixels);
  }
}

// The fewest bytes a run-length picture can take: one 128-pixel run per packet.
TEST(FontPictureTest, RunLengthPictureInItsSmallestFormLoads) {
  // A packet's top bit marks a run and its low seven bits hold the pixel count less one, so 0xFF
  // is a run of 128. Two such packets of 5 bytes fill all 256 pixels.
  const std::string File = TgaHeader(10, 256, 1, 32) + Bytes({0xFF, 9, 9, 9, 9, 0xFF, 8, 8, 8, 8});
  const std::optional<TFontPicture> P = DecodeFontPicture(File);
  ASSERT_TRUE(P.has_value());
  ASSERT_EQ(P->Pixels.size(), 256u * 4);
  EXPECT_EQ(P->Pixels[127 * 4], 9);
  EXPECT_EQ(P->Pixels[128 * 4], 8);
}

struct TBadCase {
  const char* Name;
  std::string File;
};

// None of these loads, and none reads, writes or allocates beyond what the file holds.
TEST(FontPictureTest, RefusesBrokenPictures) {
  // Each string below is a picture that would load but for one header byte, so its refusal can
  // only come from that byte. WithColourMap starts from WithId and must first set byte 0 back.
  std::string WithId = TgaHeader(2, 1, 1, 24) + Bytes({1, 2, 3});
  WithId[0] = 1;
  std::string WithColourMap = WithId;
  WithColourMap[0] = 0;
  WithColourMap[1] = 1;
  std::string WithMapFields = TgaHeader(2, 1, 1, 24) + Bytes({1, 2, 3});
  WithMapFields[5] = 8;
  std::string WithXOrigin = TgaHeader(2, 1, 1, 24) + Bytes({1, 2, 3});
  WithXOrigin[8] = 1;
  std::string WithYOrigin = TgaHeader(2, 1, 1, 24) + Bytes({1, 2, 3});
  // This is the high byte of the y origin, which makes it 256; a test of the low byte alone would
  // miss it.
  WithYOrigin[11] = 1;

  // The largest size at 32 bits would need about 17 GB, so it must be refused from the file's
  // length before any buffer is made. In the 257-pixel case two full runs give 256, and the last
  // packet lacks one byte.
  const std::vector<TBadCase> Cases = {
      {"empty file", ""},
      {"header shorter than the pattern", Bytes({0, 0, 2, 0, 0})},
      {"header without its sizes", TgaHeader(2, 1, 1, 24).substr(0, 17)},
      {"identification field", WithId},
      {"colour map", WithColourMap},
      {"colour-map fields", WithMapFields},
      {"x origin", WithXOrigin},
      {"y origin", WithYOrigin},
      {"colour-mapped type", TgaHeader(1, 1, 1, 24) + Bytes({1, 2, 3})},
      {"grey type", TgaHeader(3, 1, 1, 24) + Bytes({1, 2, 3})},
      {"run-length grey type", TgaHeader(11, 1, 1, 24) + Bytes({0x80, 1, 2, 3})},
      {"width 0", TgaHeader(2, 0, 1, 24) + Bytes({1, 2, 3})},
      {"height 0", TgaHeader(2, 1, 0, 24) + Bytes({1, 2, 3})},
      {"16 bits", TgaHeader(2, 1, 1, 16) + Bytes({1, 2, 3, 4})},
      {"8 bits", TgaHeader(2, 1, 1, 8) + Bytes({1, 2, 3, 4})},
      {"uncompressed, one byte short", TgaHeader(2, 2, 1, 24) + Bytes({1, 2, 3, 4, 5})},
      {"uncompressed, largest size, no pixels", TgaHeader(2, 65535, 65535, 32) + Bytes({1, 2})},
      {"run-length, no packet", TgaHeader(10, 1, 1, 32)},
      {"run-length, too few pixels", TgaHeader(10, 3, 1, 32) + Bytes({0x81, 1, 2, 3, 4})},
      {"run-length, run past the last pixel", TgaHeader(10, 2, 1, 32) + Bytes({0x82, 1, 2, 3, 4})},
      {"run-length, raw past the last pixel",
       TgaHeader(10, 1, 1, 24) + Bytes({0x01, 1, 2, 3, 4, 5, 6})},
      {"run-length, raw past the last pixel after a run",
       TgaHeader(10, 3, 1, 24) + Bytes({0x81, 1, 2, 3, 0x01, 4, 5, 6, 7, 8, 9})},
      {"run-length, raw packet cut in a pixel",
       TgaHeader(10, 2, 1, 24) + Bytes({0x01, 1, 2, 3, 4, 5})},
      {"run-length, run packet cut in its pixel",
       TgaHeader(10, 2, 1, 32) + Bytes({0x00, 1, 2, 3, 4, 0x80, 1, 2})},
      {"run-length, more pixels than its packets can describe",
       TgaHeader(10, 257, 1, 32) + Bytes({0xFF, 1, 2, 3, 4, 0xFF, 1, 2, 3, 4, 0x80, 1, 2, 3})},
      {"run-length, largest size, few packets",
       TgaHeader(10, 65535, 65535, 32) + Bytes({0xFF, 1, 2, 3, 4, 0xFF, 1, 2, 3, 4})},
  };
  for (const TBadCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_FALSE(DecodeFontPicture(C.File).has_value());
  }
}

} // namespace
} // namespace vyr
