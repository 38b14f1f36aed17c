#pragma once
// Reads one image file into pixels ready for upload, refusing images too large to hold or upload
// before any pixel is decoded, and images whose pixels are cut short.

#include <FreeImage.h>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace vyr {

struct TImageUnloader {
  void operator()(FIBITMAP* Image) const { FreeImage_Unload(Image); }
};
using TImage = std::unique_ptr<FIBITMAP, TImageUnloader>;

inline constexpr uint64_t MaxTextureImageBytes = uint64_t{256} << 20;

// What a texture image may be: at most MaxSide pixels wide and tall (0: as many as GL takes,
// MaxTextureSide()), and at most MaxBytes of pixels both as decoded and as converted for the
// upload.
struct TImageBounds {
  uint32_t MaxSide = 0;
  uint64_t MaxBytes = MaxTextureImageBytes;
};

// Taken when GL cannot say (no context, or the null GL).
inline constexpr uint32_t DefaultMaxTextureSide = 16384;
// Every GL from version 3 takes sides this large, so GL is asked only about larger images.
inline constexpr uint32_t GuaranteedTextureSide = 1024;

// GL's largest texture side when a context answers, else DefaultMaxTextureSide.
uint32_t MaxTextureSide();

// What an image's header says, read without its pixels.
struct TImageHeader {
  FREE_IMAGE_FORMAT Format = FIF_UNKNOWN;
  FREE_IMAGE_TYPE Type = FIT_UNKNOWN;
  uint32_t Width = 0;
  uint32_t Height = 0;
  uint32_t BitsPerPixel = 0;
  // Bits a pixel of a larger picture the decoder holds on the way to this one, if any (a DDS
  // decoder reads 32 bits and hands back 24).
  uint32_t WorkingBitsPerPixel = 0;
};

// Bytes of the pixels as FreeImage holds them (rows padded to 4 bytes), and after conversion for
// the upload (8-bit channels, 24 or 32 bits a pixel).
uint64_t DecodedBytes(const TImageHeader& Header);
uint64_t UploadBytes(const TImageHeader& Header);
// True when the image stays within Bounds, decoded and converted, and has pixels. GL is asked for
// its largest side only when a side is over GuaranteedTextureSide.
bool FitsBounds(const TImageHeader& Header, const TImageBounds& Bounds);

// The image at Path (a regular file, opened without waiting), in 8-bit blue, green, red (and
// alpha) channels; none when it cannot be opened, identified or read, when its format cannot be
// sized before decoding, when it is out of Bounds, or when its pixels end early or are damaged.
// The header, when read, goes to Header.
TImage ReadTextureImage(const std::string& Path, const TImageBounds& Bounds,
                        TImageHeader* Header = nullptr);

} // namespace vyr
