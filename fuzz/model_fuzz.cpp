// Fuzz target: any bytes as a model file, with a folder of images that its texture layers can
// name (a.tga, b.png, c.bmp, Sub\d.jpg, e.wbmp, and cut.bmp, which is cut short). The loader may
// stop or raise its errors, but must never crash, read or write out of bounds, or take memory
// the file cannot describe; every texture it takes is handed back with the document.

#include "model/vyr_file.h"
#include "render/texture_image_loader.h"
#include "render/texture_system.h"

#include <FreeImage.h>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

std::string Folder;

void SaveImage(const std::string& Name, FREE_IMAGE_FORMAT Format, int Width, int Height, int Bpp) {
  FIBITMAP* Image = FreeImage_Allocate(Width, Height, Bpp);
  for (int Y = 0; Y < Height; ++Y) {
    BYTE* Row = FreeImage_GetScanLine(Image, Y);
    for (unsigned X = 0; X < FreeImage_GetLine(Image); ++X)
      Row[X] = static_cast<BYTE>(X * 7 + static_cast<unsigned>(Y) * 13);
  }
  FreeImage_Save(Format, Image, (Folder + "/" + Name).c_str(), 0);
  FreeImage_Unload(Image);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string Template = "/tmp/vyr-model-fuzz-XXXXXX";
  if (mkdtemp(Template.data()) == nullptr) std::abort();
  Folder = Template;
  std::filesystem::create_directories(Folder + "/Sub");
  SaveImage("a.tga", FIF_TARGA, 5, 3, 24);
  SaveImage("b.png", FIF_PNG, 4, 4, 32);
  SaveImage("c.bmp", FIF_BMP, 7, 2, 8);
  SaveImage("Sub/d.jpg", FIF_JPEG, 8, 8, 24);
  SaveImage("e.wbmp", FIF_WBMP, 9, 9, 1);
  SaveImage("cut.bmp", FIF_BMP, 16, 16, 24);
  std::filesystem::resize_file(Folder + "/cut.bmp", 200);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, std::size_t Size) {
  vyr::TRegistryTextureSource Source(Folder);
  {
    vyr::TDrovanVyrFile Document(&Source);
    try {
      Document.LoadFromBytes({reinterpret_cast<const char*>(Data), Size}, Folder + "/model.txt");
    } catch (const std::exception&) {
      // conversion, index and range errors are the loader's answers to bad input
    }
  }
  for (const vyr::TTSItem& Item : vyr::TextureSystem.Items)
    if (Item.RefCount != 0) __builtin_trap();
  return 0;
}
