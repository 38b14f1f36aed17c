#include "../temp_folder.h"
#include "gl_support/gl_recording.h"
#include "hostile_images.h"
#include "render/texture_image_loader.h"
#include "render/texture_system.h"

#include <FreeImage.h>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <tuple>
#include <vector>

namespace vyr {
namespace {

namespace fs = std::filesystem;
using TBytes = std::vector<unsigned char>;

// What the registry holds, slot by slot, to show it untouched.
using TRegistryState = std::vector<std::tuple<std::string, uint32_t, bool, TOGL_Texture*>>;

TRegistryState RegistryState() {
  TRegistryState State;
  for (const TTSItem& Item : TextureSystem.Items)
    State.emplace_back(Item.Name, Item.RefCount, Item.Unique, Item.Texture.get());
  return State;
}

// A 3 by 2 image (odd width, so 24-bit rows are padded) whose first pixel of the bottom row is
// First and of the top row Second; FreeImage keeps the bottom row first.
using TImageMaker = std::function<FIBITMAP*(RGBQUAD First, RGBQUAD Second)>;

FIBITMAP* TrueColour(int Bpp, RGBQUAD First, RGBQUAD Second) {
  FIBITMAP* Image = FreeImage_Allocate(3, 2, Bpp);
  FreeImage_SetPixelColor(Image, 0, 0, &First);
  FreeImage_SetPixelColor(Image, 0, 1, &Second);
  return Image;
}

FIBITMAP* Palette8(RGBQUAD First, RGBQUAD Second) {
  FIBITMAP* Image = FreeImage_Allocate(3, 2, 8);
  RGBQUAD* Palette = FreeImage_GetPalette(Image);
  Palette[1] = First;
  Palette[2] = Second;
  BYTE One = 1, Two = 2;
  FreeImage_SetPixelIndex(Image, 0, 0, &One);
  FreeImage_SetPixelIndex(Image, 0, 1, &Two);
  return Image;
}

// Grey levels taken from the blue channels.
FIBITMAP* Grey8(RGBQUAD First, RGBQUAD Second) {
  FIBITMAP* Image = FreeImage_Allocate(3, 2, 8);
  RGBQUAD* Palette = FreeImage_GetPalette(Image);
  for (int I = 0; I < 256; ++I) {
    const BYTE Level = static_cast<BYTE>(I);
    Palette[I] = RGBQUAD{Level, Level, Level, 0};
  }
  FreeImage_SetPixelIndex(Image, 0, 0, &First.rgbBlue);
  FreeImage_SetPixelIndex(Image, 0, 1, &Second.rgbBlue);
  return Image;
}

// Black or white by the blue channels; WBMP files are known only by their name.
FIBITMAP* Mono1(RGBQUAD First, RGBQUAD Second) {
  FIBITMAP* Image = FreeImage_Allocate(3, 2, 1);
  RGBQUAD* Palette = FreeImage_GetPalette(Image);
  Palette[0] = RGBQUAD{0, 0, 0, 0};
  Palette[1] = RGBQUAD{255, 255, 255, 0};
  BYTE FirstIndex = First.rgbBlue ? 1 : 0, SecondIndex = Second.rgbBlue ? 1 : 0;
  FreeImage_SetPixelIndex(Image, 0, 0, &FirstIndex);
  FreeImage_SetPixelIndex(Image, 0, 1, &SecondIndex);
  return Image;
}

// Five, six and five bits: only full or empty channels survive unchanged.
FIBITMAP* Bits565(RGBQUAD First, RGBQUAD Second) {
  FIBITMAP* Image =
      FreeImage_Allocate(3, 2, 16, FI16_565_RED_MASK, FI16_565_GREEN_MASK, FI16_565_BLUE_MASK);
  const auto Pack = [](RGBQUAD C) {
    return static_cast<WORD>((C.rgbRed >> 3) << 11 | (C.rgbGreen >> 2) << 5 | C.rgbBlue >> 3);
  };
  reinterpret_cast<WORD*>(FreeImage_GetScanLine(Image, 0))[0] = Pack(First);
  reinterpret_cast<WORD*>(FreeImage_GetScanLine(Image, 1))[0] = Pack(Second);
  return Image;
}

// 16 bits a channel; the upload gets the high byte.
FIBITMAP* Rgb16(RGBQUAD First, RGBQUAD Second) {
  FIBITMAP* Image = FreeImage_AllocateT(FIT_RGB16, 3, 2);
  const auto Widen = [](RGBQUAD C) {
    return FIRGB16{static_cast<WORD>(C.rgbRed * 257), static_cast<WORD>(C.rgbGreen * 257),
                   static_cast<WORD>(C.rgbBlue * 257)};
  };
  reinterpret_cast<FIRGB16*>(FreeImage_GetScanLine(Image, 0))[0] = Widen(First);
  reinterpret_cast<FIRGB16*>(FreeImage_GetScanLine(Image, 1))[0] = Widen(Second);
  return Image;
}

class TextureImageLoaderTest : public TTempFolderTest {
protected:
  void SetUp() override {
    TTempFolderTest::SetUp();
    if (HasFatalFailure()) return;
    Folder = Root + "/exe";
    fs::create_directories(Folder);
    Before = RegistryState();
    SetGL(&Recording);
  }

  void TearDown() override {
    SetGL(nullptr);
    // Every holder has released: live slots are as they were, and every other slot is free.
    // Free slots may have been filled and freed again, under other names.
    for (std::size_t I = 0; I < TextureSystem.Items.size(); ++I) {
      const TTSItem& Item = TextureSystem.Items[I];
      const bool WasLive = I < Before.size() && std::get<3>(Before[I]) != nullptr;
      EXPECT_EQ(Item.RefCount, WasLive ? std::get<1>(Before[I]) : 0u) << "slot " << I;
      EXPECT_EQ(Item.Texture.get(), WasLive ? std::get<3>(Before[I]) : nullptr) << "slot " << I;
    }
    TTempFolderTest::TearDown();
  }

  // Saves the image at Folder/Relative and frees it.
  void Save(const std::string& Relative, FREE_IMAGE_FORMAT Format, FIBITMAP* Image) {
    const fs::path Path = fs::path(Folder) / Relative;
    fs::create_directories(Path.parent_path());
    ASSERT_NE(Image, nullptr);
    EXPECT_TRUE(FreeImage_Save(Format, Image, Path.c_str(), 0)) << Relative;
    FreeImage_Unload(Image);
  }

  void WriteBytes(const std::string& Path, const std::string& Bytes) {
    fs::create_directories(fs::path(Path).parent_path());
    std::ofstream(Path, std::ios::binary) << Bytes;
  }

  static constexpr RGBQUAD Red{0, 0, 255, 0xFF};
  static constexpr RGBQUAD Blue{255, 0, 0, 0x40};

  TRecordingGL Recording;
  std::string Folder; // what texture names are resolved below
  TRegistryState Before;
};

struct TImageCase {
  const char* Label;
  const char* OnDisk;
  FREE_IMAGE_FORMAT Type;
  TImageMaker Make;
  const char* Upload;   // the gluBuild2DMipmaps call
  TBytes First, Second; // the bytes of the two pixels as uploaded
};

void PrintTo(const TImageCase& Case, std::ostream* Out) {
  *Out << Case.Label;
}

class ImageUploadTest : public TextureImageLoaderTest,
                        public testing::WithParamInterface<TImageCase> {};

const char* const Rgb = "gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGB, 3, 2, GL_BGR, GL_UNSIGNED_BYTE)";
const char* const Rgba =
    "gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, 3, 2, GL_BGRA, GL_UNSIGNED_BYTE)";

TEST_P(ImageUploadTest, UploadsTheImageInItsLayout) {
  const TImageCase& Case = GetParam();
  Save(Case.OnDisk, Case.Type, Case.Make(Red, Blue));

  TOGL_Texture* Texture = LoadTextureImage(Case.OnDisk, Folder);
  ASSERT_NE(Texture, nullptr);
  EXPECT_EQ(Texture->GetWidth(), 3);
  EXPECT_EQ(Texture->GetHeight(), 2);
  EXPECT_EQ(Recording.Filter("gluBuild2DMipmaps"), std::vector<std::string>{Case.Upload});
  // Three pixels of 3 bytes padded to 12, or of 4 bytes; the bottom row first.
  const std::size_t RowBytes = 12;
  const TBytes& Pixels = Recording.LastMipmapUpload().Pixels;
  const std::size_t PixelBytes = Case.First.size();
  ASSERT_EQ(Pixels.size(), RowBytes + 3 * PixelBytes);
  EXPECT_EQ(TBytes(Pixels.begin(), Pixels.begin() + PixelBytes), Case.First);
  EXPECT_EQ(TBytes(Pixels.begin() + RowBytes, Pixels.begin() + RowBytes + PixelBytes), Case.Second);
  TextureSystem.ReleaseTexture(Texture);
}

// Red at the bottom, blue with alpha 0x40 at the top; converted images are opaque.
const TBytes RedBgr{0, 0, 255}, BlueBgr{255, 0, 0};
const TBytes RedBgra{0, 0, 255, 0xFF}, BlueBgra{255, 0, 0, 0x40}, OpaqueBlue{255, 0, 0, 0xFF};
const TBytes Black{0, 0, 0, 0xFF}, White{255, 255, 255, 0xFF};

// clang-format off
INSTANTIATE_TEST_SUITE_P(Images, ImageUploadTest, testing::Values(
    TImageCase{"Tga24",      "a.tga",  FIF_TARGA, std::bind_front(TrueColour, 24), Rgb,  RedBgr,  BlueBgr},
    TImageCase{"Bmp24",      "a.bmp",  FIF_BMP,   std::bind_front(TrueColour, 24), Rgb,  RedBgr,  BlueBgr},
    TImageCase{"Tga32",      "a.tga",  FIF_TARGA, std::bind_front(TrueColour, 32), Rgba, RedBgra, BlueBgra},
    TImageCase{"Png32",      "a.png",  FIF_PNG,   std::bind_front(TrueColour, 32), Rgba, RedBgra, BlueBgra},
    TImageCase{"Palette8",   "a.bmp",  FIF_BMP,   Palette8,                        Rgba, RedBgra, OpaqueBlue},
    TImageCase{"Grey8",      "a.png",  FIF_PNG,   Grey8,                           Rgba, Black,   White},
    TImageCase{"Mono1",      "a.wbmp", FIF_WBMP,  Mono1,                           Rgba, Black,   White},
    TImageCase{"Bits16",     "a.bmp",  FIF_BMP,   Bits565,                         Rgba, RedBgra, OpaqueBlue},
    TImageCase{"Channels16", "a.png",  FIF_PNG,   Rgb16,                           Rgba, RedBgra, OpaqueBlue}),
    [](const testing::TestParamInfo<TImageCase>& Info) { return Info.param.Label; });
// clang-format on

TEST_F(TextureImageLoaderTest, RefusesWhatCannotBeReadWithoutTouchingTheRegistry) {
  Save("textures/good.tga", FIF_TARGA, TrueColour(24, Red, Blue));
  Save("../outside.tga", FIF_TARGA, TrueColour(24, Red, Blue));
  WriteBytes(Folder + "/bad.png", "\x89PNG\r\n\x1a\n not an image");
  WriteBytes(Folder + "/noise.tga", "hello");
  WriteBytes(Folder + "/notes.txt", "hello");
  fs::create_directories(Folder + "/folder.tga");
  // 154 bytes that declare 27000 x 27000 pixels, and an image cut short in its pixels.
  WriteBytes(Folder + "/huge.bmp", test::Bmp(27000, 27000, 24, 0, 0, 100));
  Save("cut.bmp", FIF_BMP, FreeImage_Allocate(300, 200, 24));
  fs::resize_file(Folder + "/cut.bmp", fs::file_size(Folder + "/cut.bmp") / 2);
  fs::create_symlink(Root + "/outside.tga", Folder + "/link.tga");
  ASSERT_EQ(mkfifo((Folder + "/fifo.tga").c_str(), 0600), 0);
  // Types with no 32-bit form in FreeImage; the float one has 32 bits a pixel all the same.
  Save("grey16.png", FIF_PNG, FreeImage_AllocateT(FIT_UINT16, 3, 2));
  Save("depth.pfm", FIF_PFM, FreeImage_AllocateT(FIT_FLOAT, 3, 2));
  // Holders of the good image already in the registry are not disturbed either.
  TOGL_Texture* Held = LoadTextureImage("textures\\good.tga", Folder);
  ASSERT_NE(Held, nullptr);
  const TRegistryState Loaded = RegistryState();
  Recording.ClearCalls();

  for (const std::string& Name :
       {std::string("textures\\missing.tga"), std::string("missing\\good.tga"),
        std::string("bad.png"), std::string("noise.tga"), std::string("notes.txt"),
        std::string("folder.tga"), std::string("grey16.png"), std::string("depth.pfm"),
        std::string("huge.bmp"), std::string("cut.bmp"), std::string("link.tga"),
        std::string("fifo.tga"), std::string("..\\outside.tga"),
        std::string("textures\\..\\..\\outside.tga"), Root + "/outside.tga",
        Folder + "/textures/good.tga", std::string("")}) {
    EXPECT_EQ(LoadTextureImage(Name, Folder), nullptr) << Name;
    EXPECT_EQ(RegistryState(), Loaded) << Name;
  }
  EXPECT_TRUE(Recording.Calls().empty());
  TextureSystem.ReleaseTexture(Held);
}

// Within a load, every name that leads to one file (in another case, another spelling, through a
// link) shares its texture, decoded and uploaded once; the next load uploads it again.
TEST_F(TextureImageLoaderTest, NamesOfOneFileShareOneTextureDecodedOnceALoad) {
  Save("Textures/Hull.TGA", FIF_TARGA, TrueColour(24, Red, Blue));
  fs::create_symlink("Textures/Hull.TGA", Folder + "/alias.tga");
  TRegistryTextureSource Source(Folder);
  Source.BeginLoad("");

  TTextureHandle First = Source.LoadTextureImage("textures\\hull.tga");
  TTextureHandle Second = Source.LoadTextureImage("TEXTURES\\HULL.tga");
  TTextureHandle Other = Source.LoadTextureImage("textures\\.\\hull.tga");
  TTextureHandle Linked = Source.LoadTextureImage("alias.tga");
  for (const TTextureHandle* H : {&First, &Second, &Other, &Linked}) {
    ASSERT_TRUE(H->Held());
    EXPECT_EQ(H->GetId(), First.GetId());
    EXPECT_EQ(H->GetGLName(), 1u);
  }
  EXPECT_EQ(First.GetSource(), &Source);
  EXPECT_EQ(Source.FoundAt.at("alias.tga"), Folder + "/alias.tga");

  const TTSItem& Slot = TextureSystem.Items[First.GetId()];
  EXPECT_EQ(Slot.Name, "textures\\hull.tga");
  EXPECT_EQ(Slot.RefCount, 4u);
  EXPECT_EQ(First.GetWidth(), 3);
  EXPECT_EQ(First.GetHeight(), 2);
  EXPECT_EQ(Recording.Filter("glGenTextures").size(), 1u);
  EXPECT_EQ(Recording.Filter("gluBuild2DMipmaps").size(), 1u);

  Source.BeginLoad("");
  TTextureHandle Again = Source.LoadTextureImage("alias.tga");
  EXPECT_NE(Again.GetId(), First.GetId()) << "another name in a new load has its own slot";
  TTextureHandle Shared = Source.LoadTextureImage("TEXTURES\\HULL.tga");
  EXPECT_EQ(Shared.GetId(), Again.GetId());
  EXPECT_EQ(Recording.Filter("gluBuild2DMipmaps").size(), 2u);
  Again.Release();
  Shared.Release();

  Recording.ClearCalls();
  Second.Release();
  EXPECT_FALSE(Second.Held());
  EXPECT_EQ(TextureSystem.Items[First.GetId()].RefCount, 3u); // the table has grown meanwhile
  EXPECT_TRUE(Recording.Calls().empty());
  First.Release();
  Linked.Release();
  Other = TTextureHandle(); // overwriting a handle hands its hold back too
  EXPECT_EQ(Recording.Calls(), (std::vector<std::string>{"glDeleteTextures(1, 1)"}));
}

} // namespace
} // namespace vyr
