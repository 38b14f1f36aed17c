// Fuzz target: any bytes as a texture image, under each name ending that FreeImage goes by when
// the contents say nothing. What is accepted stays within the bounds given, whatever the header
// claims; nothing crashes, reads out of bounds or takes memory the bounds do not allow.

#include "render/texture_image_reader.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

// Small bounds, so that a run spends its time on headers and not on big pictures.
const vyr::TImageBounds Bounds{512, 1 << 20};

const std::array<const char*, 12> Endings = {"bmp", "png", "tga", "jpg", "tif", "wbmp",
                                             "ppm", "pcx", "psd", "ico", "hdr", "xpm"};

std::string Folder() {
  static const std::string Made = [] {
    std::string Template = "/tmp/vyr-image-fuzz-XXXXXX";
    if (mkdtemp(Template.data()) == nullptr) std::abort();
    return Template;
  }();
  return Made;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, std::size_t Size) {
  if (Size < 1) return 0;
  const std::string Path = Folder() + "/image." + Endings[Data[0] % Endings.size()];
  const int Fd = open(Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (Fd < 0) return 0;
  const bool Written = write(Fd, Data + 1, Size - 1) == static_cast<ssize_t>(Size - 1);
  close(Fd);
  if (!Written) return 0;
  vyr::TImageHeader Header;
  const vyr::TImage Image = vyr::ReadTextureImage(Path, Bounds, &Header);
  if (!Image) return 0;
  const uint32_t Width = FreeImage_GetWidth(Image.get());
  const uint32_t Height = FreeImage_GetHeight(Image.get());
  const uint32_t Bpp = FreeImage_GetBPP(Image.get());
  if (Width != Header.Width || Height != Header.Height || Width > Bounds.MaxSide ||
      Height > Bounds.MaxSide || (Bpp != 24 && Bpp != 32) ||
      uint64_t{FreeImage_GetPitch(Image.get())} * Height > Bounds.MaxBytes ||
      FreeImage_GetImageType(Image.get()) != FIT_BITMAP)
    __builtin_trap();
  return 0;
}
