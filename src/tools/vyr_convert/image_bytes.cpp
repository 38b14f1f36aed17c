/*
 * Loads an image file as PNG or JPEG bytes, using FreeImage to detect the format and to re-encode
 * other formats in memory. Failure at any step gives nothing.
 */
#include "tools/vyr_convert/image_bytes.h"

#include "platform/files.h"

#include <FreeImage.h>

namespace vyr {

std::optional<TImageBytes> PngOrJpegOf(const std::string& Path) {
  const FREE_IMAGE_FORMAT Format = FreeImage_GetFileType(Path.c_str(), 0);
  // These bytes are passed on unchanged, so a JPEG is not compressed a second time.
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
  // 32-bit images are saved as they are, which keeps their alpha; other depths become 24-bit.
  // Converted may therefore be Image itself, and is unloaded separately only when it is not.
  FIBITMAP* Converted = FreeImage_GetBPP(Image) == 32 ? Image : FreeImage_ConvertTo24Bits(Image);
  std::optional<TImageBytes> Result;
  FIMEMORY* Memory = FreeImage_OpenMemory();
  if (Converted != nullptr && Memory != nullptr &&
      FreeImage_SaveToMemory(FIF_PNG, Converted, Memory, PNG_DEFAULT)) {
    // Data belongs to Memory, so it is copied into the result before the stream is closed.
    BYTE* Data = nullptr;
    DWORD Size = 0;
    if (FreeImage_AcquireMemory(Memory, &Data, &Size))
      Result = TImageBytes{std::string(reinterpret_cast<const char*>(Data), Size), "png"};
  }
  if (Memory != nullptr) FreeImage_CloseMemory(Memory);
  if (Converted != nullptr && Converted != Image) FreeImage_Unload(Converted);
  FreeImage_Unload(Image);
  return Result;
}

} // namespace vyr
