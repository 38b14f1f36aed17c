#include "import/image_alpha.h"

#include <FreeImage.h>
#include <cmath>
#include <memory>

namespace vyr {

namespace {

struct TBitmapUnload {
  void operator()(FIBITMAP* Image) const { FreeImage_Unload(Image); }
};
using TBitmap = std::unique_ptr<FIBITMAP, TBitmapUnload>;

// Image file bytes opened for FreeImage, with the format that their signature tells (unknown
// when they cannot be opened).
struct TImageMemory {
  FIMEMORY* Memory = nullptr;
  FREE_IMAGE_FORMAT Format = FIF_UNKNOWN;
  explicit TImageMemory(const std::string& Bytes) {
    if (Bytes.empty() || Bytes.size() > 0xFFFFFFFFu) return;
    Memory = FreeImage_OpenMemory(reinterpret_cast<BYTE*>(const_cast<char*>(Bytes.data())),
                                  static_cast<DWORD>(Bytes.size()));
    if (Memory != nullptr) Format = FreeImage_GetFileTypeFromMemory(Memory, 0);
  }
  ~TImageMemory() {
    if (Memory != nullptr) FreeImage_CloseMemory(Memory);
  }
  TImageMemory(const TImageMemory&) = delete;
  TImageMemory& operator=(const TImageMemory&) = delete;
  TBitmap Load(int Flags) const {
    if (Format == FIF_UNKNOWN) return nullptr;
    FreeImage_SeekMemory(Memory, 0, SEEK_SET);
    return TBitmap(FreeImage_LoadFromMemory(Format, Memory, Flags));
  }
};

// The image in 32 bits a pixel (blue, green, red, alpha), rows without padding as FreeImage
// keeps 32-bit rows; nothing when it does not decode.
TBitmap Decoded32(const std::string& Bytes) {
  TBitmap Image = TImageMemory(Bytes).Load(0);
  if (!Image) return nullptr;
  if (FreeImage_GetImageType(Image.get()) == FIT_BITMAP && FreeImage_GetBPP(Image.get()) == 32)
    return Image;
  return TBitmap(FreeImage_ConvertTo32Bits(Image.get()));
}

// False when the header alone shows an image without alpha (JPEG, and 24-bit images of other
// formats), so that it is not decoded for nothing.
bool MayHoldAlpha(const std::string& Bytes) {
  const TImageMemory Memory(Bytes);
  if (Memory.Format == FIF_UNKNOWN || Memory.Format == FIF_JPEG) return false;
  if (!FreeImage_FIFSupportsNoPixels(Memory.Format)) return true;
  const TBitmap Header = Memory.Load(FIF_LOAD_NOPIXELS);
  return !Header || FreeImage_GetImageType(Header.get()) != FIT_BITMAP ||
         FreeImage_GetBPP(Header.get()) != 24;
}

std::size_t PixelCount(FIBITMAP* Image) {
  return std::size_t{FreeImage_GetWidth(Image)} * FreeImage_GetHeight(Image);
}

uint8_t FoldedAlpha(uint8_t Alpha, const TAlphaFold& Fold) {
  const float A = Alpha / 255.0F * Fold.Opacity;
  if (Fold.Cutoff) return A >= *Fold.Cutoff ? 255 : 0;
  if (!(A > 0)) return 0;
  return A >= 1 ? 255 : static_cast<uint8_t>(std::lround(A * 255));
}

} // namespace

bool PixelAlphaUsed(const uint8_t* Bgra, std::size_t Pixels) {
  for (std::size_t I = 0; I < Pixels; ++I)
    if (Bgra[4 * I + 3] != 255) return true;
  return false;
}

bool ImageAlphaUsed(const std::string& Bytes) {
  if (!MayHoldAlpha(Bytes)) return false;
  const TBitmap Image = Decoded32(Bytes);
  return Image && PixelAlphaUsed(FreeImage_GetBits(Image.get()), PixelCount(Image.get()));
}

void FoldAlpha(uint8_t* Bgra, std::size_t Pixels, const TAlphaFold& Fold) {
  for (std::size_t I = 0; I < Pixels; ++I)
    Bgra[4 * I + 3] = FoldedAlpha(Bgra[4 * I + 3], Fold);
}

std::optional<TFoldedImage> FoldedPng(const std::string& Bytes, const TAlphaFold& Fold) {
  const TBitmap Image = Decoded32(Bytes);
  if (!Image) return std::nullopt;
  uint8_t* Pixels = FreeImage_GetBits(Image.get());
  FoldAlpha(Pixels, PixelCount(Image.get()), Fold);
  FIMEMORY* Memory = FreeImage_OpenMemory();
  if (Memory == nullptr) return std::nullopt;
  std::optional<TFoldedImage> Result;
  BYTE* Data = nullptr;
  DWORD Size = 0;
  if (FreeImage_SaveToMemory(FIF_PNG, Image.get(), Memory, PNG_DEFAULT) &&
      FreeImage_AcquireMemory(Memory, &Data, &Size))
    Result = TFoldedImage{std::string(reinterpret_cast<const char*>(Data), Size),
                          PixelAlphaUsed(Pixels, PixelCount(Image.get()))};
  FreeImage_CloseMemory(Memory);
  return Result;
}

} // namespace vyr
