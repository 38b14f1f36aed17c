#include "../temp_folder.h"
#include "gl_support/gl_recording.h"
#include "hostile_images.h"
#include "render/texture_image_reader.h"

#include <FreeImage.h>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

namespace vyr {
namespace {

namespace fs = std::filesystem;

class TextureImageReaderTest : public TTempFolderTest {
protected:
  std::string Write(const std::string& Name, const std::string& Bytes) {
    const std::string Path = Root + "/" + Name;
    std::ofstream(Path, std::ios::binary) << Bytes;
    return Path;
  }

  std::string Read(const std::string& Path) {
    std::ifstream In(Path, std::ios::binary);
    std::stringstream Bytes;
    Bytes << In.rdbuf();
    return Bytes.str();
  }

  // A Width x Height image of noise in Bpp bits, saved as Format with Flags; its bytes.
  std::string Saved(FREE_IMAGE_FORMAT Format, int Flags, unsigned Width, unsigned Height,
                    unsigned Bpp) {
    FIBITMAP* Image = FreeImage_Allocate(static_cast<int>(Width), static_cast<int>(Height),
                                         static_cast<int>(Bpp));
    uint32_t Seed = 12345;
    for (unsigned Y = 0; Y < Height; ++Y) {
      BYTE* Row = FreeImage_GetScanLine(Image, static_cast<int>(Y));
      for (unsigned X = 0; X < FreeImage_GetLine(Image); ++X) {
        Seed = Seed * 1103515245 + 12345;
        Row[X] = static_cast<BYTE>(Seed >> 16);
      }
    }
    RGBQUAD* Palette = FreeImage_GetPalette(Image);
    for (unsigned I = 0; Palette != nullptr && I < FreeImage_GetColorsUsed(Image); ++I)
      Palette[I] = {static_cast<BYTE>(I * 7), static_cast<BYTE>(I * 13), static_cast<BYTE>(I), 0};
    const std::string Path = Root + "/saved.tmp";
    EXPECT_TRUE(FreeImage_Save(Format, Image, Path.c_str(), Flags));
    FreeImage_Unload(Image);
    std::string Bytes = Read(Path);
    fs::remove(Path);
    return Bytes;
  }
};

struct TFormatCase {
  const char* Name;
  FREE_IMAGE_FORMAT Format;
  int Flags;
  unsigned Bpp;
};

const TFormatCase Formats[] = {
    {"a.bmp", FIF_BMP, 0, 24},
    {"p.bmp", FIF_BMP, 0, 8},
    {"a.png", FIF_PNG, 0, 24},
    {"a.tga", FIF_TARGA, 0, 32},
    {"r.tga", FIF_TARGA, TARGA_SAVE_RLE, 24},
    {"a.jpg", FIF_JPEG, 0, 24},
    {"a.tif", FIF_TIFF, 0, 24},
    {"a.ppm", FIF_PPM, PNM_SAVE_RAW, 24},
    {"a.wbmp", FIF_WBMP, 0, 1},
    {"a.gif", FIF_GIF, 0, 8},
    {"p.gif", FIF_GIF, 0, 4},
    {"m.gif", FIF_GIF, 0, 1},
};

// Whole images load; the same cut short anywhere in their pixels are refused, never drawn from
// what arrived.
TEST_F(TextureImageReaderTest, TruncatedImagesAreRefused) {
  for (const TFormatCase& Case : Formats) {
    const std::string Bytes = Saved(Case.Format, Case.Flags, 61, 47, Case.Bpp);
    TImageHeader Header;
    const TImage Whole = ReadTextureImage(Write(Case.Name, Bytes), TImageBounds{}, &Header);
    EXPECT_NE(Whole, nullptr) << Case.Name;
    if (!Whole) continue;
    EXPECT_EQ(FreeImage_GetWidth(Whole.get()), 61u) << Case.Name;
    EXPECT_EQ(Header.Width, 61u) << Case.Name;
    EXPECT_EQ(Header.Height, 47u) << Case.Name;
    for (const std::size_t Kept : {Bytes.size() * 3 / 4, Bytes.size() / 2}) {
      const std::string Path = Write(Case.Name, Bytes.substr(0, Kept));
      EXPECT_EQ(ReadTextureImage(Path, TImageBounds{}), nullptr)
          << Case.Name << " cut to " << Kept << " of " << Bytes.size() << " bytes";
    }
  }
  // The last pixel byte of an uncompressed BMP, the end of a JPEG.
  for (const TFormatCase& Case : {Formats[0], Formats[6]}) {
    const std::string Bytes = Saved(Case.Format, Case.Flags, 61, 47, Case.Bpp);
    EXPECT_EQ(ReadTextureImage(Write(Case.Name, Bytes.substr(0, Bytes.size() - 1)), {}), nullptr)
        << Case.Name;
  }
}

// A run-length TGA whose identification field runs past the end of the file: FreeImage's decoder
// would free the image and hand it back all the same.
TEST_F(TextureImageReaderTest, RunLengthTgaWithoutAllItsPixelsIsRefused) {
  std::string Bytes = test::TgaHeader(16, 12, 32);
  Bytes[0] = 46; // identification field length
  Bytes[2] = 10; // run-length true colour
  Bytes += std::string(15, 'x');
  EXPECT_EQ(ReadTextureImage(Write("short.tga", Bytes), TImageBounds{}), nullptr);
  // Packets of one pixel each, for 15 of the 192 pixels.
  Bytes += std::string(46 + 60, '\0');
  EXPECT_EQ(ReadTextureImage(Write("cut.tga", Bytes), TImageBounds{}), nullptr);
}

// Count bytes of noise, the same for the same Seed.
std::string Noise(std::size_t Count, uint32_t Seed) {
  std::string Bytes(Count, '\0');
  for (char& Byte : Bytes) {
    Seed = Seed * 1103515245 + 12345;
    Byte = static_cast<char>(Seed >> 16);
  }
  return Bytes;
}

// An SGI of Width x Height in Channels channels of noise; when run-length coded, each row is one
// literal run (Width at most 127) and an end.
std::string Sgi(uint16_t Width, uint16_t Height, uint16_t Channels, bool RunLength) {
  std::string Bytes = test::SgiHeader(Width, Height, Channels, RunLength);
  const std::string Pixels = Noise(std::size_t{Width} * Height * Channels, Channels);
  if (!RunLength) return Bytes + Pixels;
  const uint32_t Rows = uint32_t{Height} * Channels, Start = 512 + 8 * Rows;
  for (uint32_t Row = 0; Row < Rows; ++Row)
    test::PutBE(Bytes, Start + Row * (Width + 2u), 4);
  for (uint32_t Row = 0; Row < Rows; ++Row)
    test::PutBE(Bytes, Width + 2u, 4);
  for (uint32_t Row = 0; Row < Rows; ++Row)
    Bytes += static_cast<char>(0x80 | Width) + Pixels.substr(Row * Width, Width) + '\0';
  return Bytes;
}

// The image at Path as FreeImage decodes it unchecked, in the layout of the upload: what was
// uploaded before images were sized first.
TImage Unchecked(const std::string& Path, FREE_IMAGE_FORMAT Format) {
  TImage Image(FreeImage_Load(Format, Path.c_str(), 0));
  if (!Image) return nullptr;
  const unsigned Bpp = FreeImage_GetBPP(Image.get());
  if (FreeImage_GetImageType(Image.get()) == FIT_BITMAP && (Bpp == 24 || Bpp == 32)) return Image;
  return TImage(FreeImage_ConvertTo32Bits(Image.get()));
}

std::string PixelsOf(FIBITMAP* Image) {
  std::string Bytes;
  for (unsigned Y = 0; Y < FreeImage_GetHeight(Image); ++Y)
    Bytes.append(reinterpret_cast<const char*>(FreeImage_GetScanLine(Image, static_cast<int>(Y))),
                 FreeImage_GetLine(Image));
  return Bytes;
}

// Formats that FreeImage sizes only by decoding, sized by our own header readers, load as
// FreeImage decodes them, pixel for pixel: the first surface of a DDS with mipmaps or cube
// faces, DXT sides rounded down to whole blocks, 32 bits without alpha handed on as 24; a GIF
// frame on a larger screen; SGI in 1 to 4 channels. Cut anywhere in what the decoder reads,
// each is refused.
TEST_F(TextureImageReaderTest, FormatsSizedByOurOwnHeaderReadersLoadAsDecoded) {
  const struct {
    const char* Name;
    std::string Bytes;
    unsigned Width, Height, Bpp;
    std::size_t Read; // bytes the decoder reads; 0: all
  } Cases[] = {
      {"argb.dds", test::DdsHeader(13, 7, 32, true) + Noise(13 * 7 * 4, 1), 13, 7, 32, 0},
      {"xrgb.dds", test::DdsHeader(13, 7, 32, false) + Noise(13 * 7 * 4, 2), 13, 7, 24, 0},
      {"rgb.dds", test::DdsHeader(13, 7, 24, false) + Noise(13 * 7 * 3, 3), 13, 7, 24, 0},
      {"grey.dds", test::DdsHeader(16, 8, 8, false) + Noise(16 * 8, 4), 16, 8, 32, 0},
      // FreeImage reads each row of 16 bits at the length of 24 and steps back by the pitch.
      {"565.dds", test::DdsHeader(13, 7, 16, false, "", 0, false, 26) + Noise(13 * 7 * 2, 8), 13, 7,
       24, 0},
      {"mip.dds", test::DdsHeader(16, 8, 0, false, "DXT1", 4) + Noise(64 + 5 * 8, 5), 16, 8, 32,
       128 + 64},
      {"cube.dds", test::DdsHeader(8, 8, 0, false, "DXT3", 0, true) + Noise(6 * 4 * 16, 6), 8, 8,
       32, 128 + 64},
      {"odd.dds", test::DdsHeader(10, 6, 0, false, "DXT5") + Noise(3 * 2 * 16, 7), 8, 4, 32,
       128 + 2 * 16},
      {"screen.gif", test::Gif(60000, 60000, 1, 1), 1, 1, 32, 0},
      {"grey.sgi", Sgi(13, 7, 1, false), 13, 7, 32, 0},
      {"ga.sgi", Sgi(13, 7, 2, true), 13, 7, 32, 0},
      {"rgb.sgi", Sgi(13, 7, 3, false), 13, 7, 24, 0},
      {"rgba.sgi", Sgi(13, 7, 4, true), 13, 7, 32, 0},
  };
  for (const auto& Case : Cases) {
    const std::string Path = Write(Case.Name, Case.Bytes);
    TImageHeader Header;
    const TImage Image = ReadTextureImage(Path, TImageBounds{}, &Header);
    EXPECT_NE(Image, nullptr) << Case.Name;
    if (!Image) continue;
    EXPECT_EQ(FreeImage_GetWidth(Image.get()), Case.Width) << Case.Name;
    EXPECT_EQ(FreeImage_GetHeight(Image.get()), Case.Height) << Case.Name;
    EXPECT_EQ(FreeImage_GetBPP(Image.get()), Case.Bpp) << Case.Name;
    const TImage Expected = Unchecked(Path, Header.Format);
    EXPECT_NE(Expected, nullptr) << Case.Name;
    if (Expected) {
      EXPECT_EQ(PixelsOf(Image.get()), PixelsOf(Expected.get())) << Case.Name;
    }
    const std::size_t Read = Case.Read != 0 ? Case.Read : Case.Bytes.size();
    for (const std::size_t Kept : {Read * 3 / 4, Read / 2})
      EXPECT_EQ(ReadTextureImage(Write(Case.Name, Case.Bytes.substr(0, Kept)), {}), nullptr)
          << Case.Name << " cut to " << Kept << " of " << Read << " bytes";
  }
  // Without a pitch, FreeImage reads the rows of a 16-bit DDS a 24-bit row apart, half of them
  // past the pixels: refused as cut short.
  EXPECT_EQ(ReadTextureImage(
                Write("nopitch.dds", test::DdsHeader(13, 7, 16, false) + Noise(13 * 7 * 2, 8)),
                TImageBounds{}),
            nullptr);
}

// Pixels in known colours, blue, green, red and alpha, the bottom row first: a DXT1 block of
// red, the GIF's first global colour, an SGI's channel planes.
TEST_F(TextureImageReaderTest, OwnHeaderFormatsKeepTheirColours) {
  const std::string Red("\x00\xf8\x00\x00\x00\x00\x00\x00", 8);
  std::string Planes = test::SgiHeader(2, 1, 3, false);
  Planes += std::string("\x10\x11\x20\x21\x30\x31", 6); // red, green, blue planes
  const struct {
    const char* Name;
    std::string Bytes;
    std::string FirstPixels;
  } Cases[] = {
      {"red.dds", test::DdsHeader(4, 4, 0, false, "DXT1") + Red,
       std::string("\0\0\xff\xff\0\0\xff\xff", 8)},
      {"black.gif", test::Gif(2, 2, 1, 1), std::string("\0\0\0\xff", 4)},
      {"planes.sgi", Planes, "\x30\x20\x10\x31\x21\x11"},
  };
  for (const auto& Case : Cases) {
    const TImage Image = ReadTextureImage(Write(Case.Name, Case.Bytes), TImageBounds{});
    EXPECT_NE(Image, nullptr) << Case.Name;
    if (Image) {
      EXPECT_EQ(PixelsOf(Image.get()).substr(0, Case.FirstPixels.size()), Case.FirstPixels);
    }
  }
}

// The JPEG at Bytes with the frame's size changed to Width x Height.
std::string WithJpegSize(std::string Bytes, uint16_t Width, uint16_t Height) {
  const std::size_t Frame = Bytes.find("\xFF\xC0");
  if (Frame == std::string::npos) return {};
  Bytes[Frame + 5] = static_cast<char>(Height >> 8);
  Bytes[Frame + 6] = static_cast<char>(Height & 0xFF);
  Bytes[Frame + 7] = static_cast<char>(Width >> 8);
  Bytes[Frame + 8] = static_cast<char>(Width & 0xFF);
  return Bytes;
}

// Files of a few bytes that declare gigabytes of pixels are refused by their header, before
// any pixel is decoded: under an address space of 1 GiB, which none of them would fit in.
TEST_F(TextureImageReaderTest, ImageBombsAreRefusedByTheirHeader) {
  const struct {
    const char* Name;
    std::string Bytes;
    uint32_t Width, Height;
  } Bombs[] = {
      {"crash.bmp", test::Bmp(27000, 27000, 24, 0, 0, 100), 27000, 27000},
      {"big.bmp", test::Bmp(60000, 60000, 24, 0, 0, 100), 60000, 60000},
      {"rle8.bmp", test::Bmp(60000, 60000, 8, 1, 256, 2), 60000, 60000},
      {"mono.png", test::PngHeader(60000, 60000, 1), 60000, 60000},
      {"wide.tga", test::TgaHeader(65535, 65535, 32), 65535, 65535},
      {"tall.wbmp", test::WbmpHeader(60000, 60000), 60000, 60000},
      {"big.jpg", WithJpegSize(Saved(FIF_JPEG, 0, 16, 16, 24), 65000, 65000), 65000, 65000},
      {"big.gif", test::Gif(60000, 60000, 60000, 60000), 60000, 60000},
      {"frame.gif", test::Gif(16, 16, 60000, 60000), 60000, 60000},
      {"big.dds", test::DdsHeader(60000, 60000, 32, true), 60000, 60000},
      {"mip.dds", test::DdsHeader(60000, 60000, 0, false, "DXT1", 15, true), 60000, 60000},
      {"big.sgi", test::SgiHeader(60000, 60000, 4, true), 60000, 60000},
  };
  EXPECT_EQ(Bombs[0].Bytes.size(), 154u);
  // Sanitizers reserve terabytes of address space: the cap is for plain builds.
#if !defined(__SANITIZE_ADDRESS__)
  rlimit Old{};
  ASSERT_EQ(getrlimit(RLIMIT_AS, &Old), 0);
  rlimit Capped = Old;
  Capped.rlim_cur = std::min<rlim_t>(Old.rlim_max, rlim_t{1} << 30);
  ASSERT_EQ(setrlimit(RLIMIT_AS, &Capped), 0);
#endif
  for (const auto& Bomb : Bombs) {
    TImageHeader Header;
    EXPECT_EQ(ReadTextureImage(Write(Bomb.Name, Bomb.Bytes), TImageBounds{}, &Header), nullptr)
        << Bomb.Name;
    EXPECT_EQ(Header.Width, Bomb.Width) << Bomb.Name << ": refused for its declared size";
    EXPECT_EQ(Header.Height, Bomb.Height) << Bomb.Name;
  }
#if !defined(__SANITIZE_ADDRESS__)
  setrlimit(RLIMIT_AS, &Old);
#endif
}

TImageHeader Bitmap(uint32_t Width, uint32_t Height, uint32_t Bpp) {
  return {FIF_BMP, FIT_BITMAP, Width, Height, Bpp};
}

TEST(TextureImageBoundsTest, SidesAndBytesBothDecodedAndConverted) {
  const TImageBounds Bounds{16384, MaxTextureImageBytes};
  const struct {
    TImageHeader Header;
    bool Fits;
  } Cases[] = {
      {Bitmap(8192, 8192, 32), true}, // exactly 256 MiB
      {Bitmap(8192, 8193, 32), false},
      {Bitmap(9000, 9000, 24), true},  // rows of 27000 bytes
      {Bitmap(9000, 9943, 24), false}, // 268,461,000 bytes
      {Bitmap(8192, 8192, 8), true},   // converted to 32 bits: 256 MiB
      {Bitmap(8192, 8193, 1), false},  // a few bytes decoded, too many converted
      {Bitmap(16384, 1, 24), true},
      {Bitmap(16385, 1, 24), false},
      {Bitmap(1, 16385, 24), false},
      {Bitmap(27000, 27000, 24), false},
      {Bitmap(0, 5, 24), false},
      {{FIF_EXR, FIT_RGBAF, 4096, 4096, 128}, true}, // 256 MiB decoded, 64 MiB converted
      {{FIF_EXR, FIT_RGBAF, 4096, 4097, 128}, false},
      {Bitmap(UINT32_MAX, UINT32_MAX, 32), false},
      // A DDS read at 32 bits and handed back at 24.
      {{FIF_DDS, FIT_BITMAP, 9000, 7000, 24, 32}, true},
      {{FIF_DDS, FIT_BITMAP, 9000, 8000, 24, 32}, false}, // 216 MB handed back, 288 MB read
  };
  for (const auto& Case : Cases)
    EXPECT_EQ(FitsBounds(Case.Header, Bounds), Case.Fits)
        << Case.Header.Width << "x" << Case.Header.Height << "x" << Case.Header.BitsPerPixel;
}

TEST(TextureImageBoundsTest, LargestSideComesFromTheCurrentGL) {
  TRecordingGL Recording;
  SetGL(&Recording);
  const TImageBounds FromGL{};
  // A GL that answers nothing (no context, the null GL) gets the default.
  EXPECT_TRUE(FitsBounds(Bitmap(16384, 1, 24), FromGL));
  EXPECT_FALSE(FitsBounds(Bitmap(16385, 1, 24), FromGL));
  Recording.SetIntegers(GL_MAX_TEXTURE_SIZE, {2048});
  EXPECT_TRUE(FitsBounds(Bitmap(2048, 30, 24), FromGL));
  EXPECT_FALSE(FitsBounds(Bitmap(30, 2049, 24), FromGL));
  // Sides every GL takes need no question.
  Recording.ClearCalls();
  EXPECT_TRUE(FitsBounds(Bitmap(1024, 1024, 24), FromGL));
  EXPECT_TRUE(Recording.Calls().empty());
  SetGL(nullptr);
  EXPECT_TRUE(FitsBounds(Bitmap(16384, 1, 24), FromGL)) << "the null GL";
}

TEST_F(TextureImageReaderTest, OnlyRegularFilesAreOpened) {
  const std::string Fifo = Root + "/fifo.bmp";
  ASSERT_EQ(mkfifo(Fifo.c_str(), 0600), 0);
  fs::create_directory(Root + "/folder.bmp");
  for (const std::string& Path : {Fifo, Root + "/folder.bmp", std::string("/dev/zero")})
    EXPECT_EQ(ReadTextureImage(Path, TImageBounds{}), nullptr) << Path;
}

} // namespace
} // namespace vyr
