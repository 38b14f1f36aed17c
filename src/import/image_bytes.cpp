/*
 * Checks image bytes held in memory, and turns image files into PNG or JPEG bytes, both through
 * FreeImage. The check picks a format, measures the image from its header where the format allows,
 * then decodes it whole to prove it readable. The conversion starts from a path and does not run
 * that check.
 */
#include "import/image_bytes.h"

#include "platform/files.h"

#include <FreeImage.h>

namespace vyr {

namespace {

// A bitmap read from memory, unloaded when destroyed.
struct TMemoryImage {
  FIMEMORY* Memory;
  FIBITMAP* Image = nullptr;
  // FreeImage reads straight from the string's buffer without copying it, so Bytes must outlive
  // this object. Memory can come out null and is tested before the first Load.
  explicit TMemoryImage(const std::string& Bytes)
      : Memory(FreeImage_OpenMemory(reinterpret_cast<BYTE*>(const_cast<char*>(Bytes.data())),
                                    static_cast<DWORD>(Bytes.size()))) {}
  ~TMemoryImage() {
    if (Image != nullptr) FreeImage_Unload(Image);
    if (Memory != nullptr) FreeImage_CloseMemory(Memory);
  }
  TMemoryImage(const TMemoryImage&) = delete;
  TMemoryImage& operator=(const TMemoryImage&) = delete;
  // Each load replaces the bitmap of the one before. The stream is rewound because an earlier read
  // may have moved its position.
  bool Load(FREE_IMAGE_FORMAT Format, int Flags) {
    if (Image != nullptr) FreeImage_Unload(Image);
    FreeImage_SeekMemory(Memory, 0, SEEK_SET);
    Image = FreeImage_LoadFromMemory(Format, Memory, Flags);
    return Image != nullptr;
  }
};

std::string SizeRefusal(FIBITMAP* Image) {
  const unsigned Width = FreeImage_GetWidth(Image), Height = FreeImage_GetHeight(Image);
  // Widened to 64 bits before multiplying: 65536 x 65536 would wrap to 0 in 32. The product
  // counts, not the sides: 30000 x 8000 (240,000,000) passes, 20000 x 20000 (400,000,000) does
  // not.
  if (uint64_t{Width} * Height <= MaxImagePixels) return {};
  return "declares " + std::to_string(Width) + " x " + std::to_string(Height) +
         " pixels, more than an image may have";
}

} // namespace

std::string ImageRefusal(const std::string& Bytes, const std::string& Path) {
  // FreeImage takes the size as a 32-bit number, so longer input is refused before the cast could
  // cut it short.
  if (Bytes.empty() || Bytes.size() > 0xFFFFFFFFu) return "is not an image";
  TMemoryImage Image(Bytes);
  if (Image.Memory == nullptr) return "is not an image";
  FREE_IMAGE_FORMAT Format = FreeImage_GetFileTypeFromMemory(Image.Memory, 0);
  if (Format == FIF_UNKNOWN) Format = FreeImage_GetFIFFromFilename(Path.c_str());
  if (Format == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(Format)) return "is not an image";
  // The size first, from the header alone where the format allows, so that a bomb is not
  // decoded.
  if (FreeImage_FIFSupportsNoPixels(Format)) {
    if (!Image.Load(Format, FIF_LOAD_NOPIXELS)) return "is not an image";
    if (const std::string Large = SizeRefusal(Image.Image); !Large.empty()) return Large;
  }
  if (!Image.Load(Format, 0) || FreeImage_GetWidth(Image.Image) == 0 ||
      FreeImage_GetHeight(Image.Image) == 0)
    return "is not an image";
  return SizeRefusal(Image.Image);
}

std::optional<TImageBytes> PngOrJpegOf(const std::string& Path) {
  const FREE_IMAGE_FORMAT Format = FreeImage_GetFileType(Path.c_str(), 0);
  if (Format == FIF_PNG || Format == FIF_JPEG) {
    TImageBytes Result;
    int Error = 0;
    if (!ReadWholeFile(Path, Result.Bytes, Error)) return std::nullopt;
    Result.Extension = Format == FIF_PNG ? "png" : "jpg";
    return Result;
  }
  if (Format == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(Format)) return std::nullopt;
  FIBITMAP* Image = FreeImage_Load(Format, Path.c_str(), 0);
  if (Image == nullptr) return std::nullopt;
  FIBITMAP* Converted = FreeImage_GetBPP(Image) == 32 ? Image : FreeImage_ConvertTo24Bits(Image);
  std::optional<TImageBytes> Result;
  FIMEMORY* Memory = FreeImage_OpenMemory();
  if (Converted != nullptr && Memory != nullptr &&
      FreeImage_SaveToMemory(FIF_PNG, Converted, Memory, PNG_DEFAULT)) {
    BYTE* Data = nullptr;
    DWORD Size = 0;
    // Data points into the stream's own buffer, so it is copied before the stream is closed.
    if (FreeImage_AcquireMemory(Memory, &Data, &Size))
      Result = TImageBytes{std::string(reinterpret_cast<const char*>(Data), Size), "png"};
  }
  if (Memory != nullptr) FreeImage_CloseMemory(Memory);
  // A 32-bit image was not converted: both pointers are then one bitmap, which must be freed once.
  if (Converted != nullptr && Converted != Image) FreeImage_Unload(Converted);
  FreeImage_Unload(Image);
  return Result;
}

} // namespace vyr
