// Fuzz target: any bytes as a font file, through the picture decoder and the glyph block reader.
// Neither may crash, read or write out of bounds, or take memory the file cannot describe.

#include "text/font_picture.h"
#include "text/glyph_block.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

// At most 128 pixels for each packet of a header byte and a 3-byte pixel: 32 a byte.
constexpr uint64_t MostPixelsPerByte = 128 / 4;

void CheckPicture(const vyr::TFontPicture& P, std::size_t Size) {
  const std::size_t Bpp = P.Format == GL_RGBA ? 4 : 3;
  const uint64_t Pixels = uint64_t{P.Width} * P.Height;
  if (P.Width == 0 || P.Height == 0 ||
      P.Pixels.size() != vyr::FontPictureRowStride(P.Width, Bpp) * P.Height ||
      Pixels > MostPixelsPerByte * Size)
    __builtin_trap();
}

void CheckBlock(const vyr::TGlyphBlock& B, std::size_t Size) {
  if (B.Status != vyr::TGlyphBlockStatus::Read) {
    if (!B.Glyphs.empty()) __builtin_trap();
    return;
  }
  if (B.GlyphCount < 0 || B.Glyphs.size() != static_cast<std::size_t>(B.GlyphCount) ||
      B.Glyphs.size() * vyr::GlyphRecordSize > Size)
    __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, std::size_t Size) {
  const std::string_view File(reinterpret_cast<const char*>(Data), Size);
  if (const auto Picture = vyr::DecodeFontPicture(File)) CheckPicture(*Picture, Size);
  CheckBlock(vyr::ReadGlyphBlock(File), Size);
  return 0;
}
