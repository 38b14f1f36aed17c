#pragma once
// The picture at the start of a font file: a true-colour TGA, uncompressed or run-length
// encoded, 24 or 32 bits, decoded into the layout the glyph texture is built from.

#include <GL/gl.h>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace vyr {

struct TFontPicture {
  uint16_t Width = 0;
  uint16_t Height = 0;
  GLenum Format = GL_RGBA; // GL_RGB for 24 bits, GL_RGBA for 32
  // Red, green, blue (, alpha) bytes, rows in stored order (the first is the texture's bottom
  // row). Each row starts on a 4-byte boundary, as GL's default unpack alignment reads it, so a
  // 24-bit picture of odd width is read neither short nor past its end.
  std::vector<uint8_t> Pixels;
};

// Bytes from one row's start to the next: Width pixels, padded to a multiple of 4.
std::size_t FontPictureRowStride(uint16_t Width, std::size_t BytesPerPixel);

// Decodes the picture at the start of a whole font file. None when the header is not one of the
// two allowed patterns, a size is 0, the depth is not 24 or 32 bits, or the pixel data is cut
// short or runs past the last pixel. A picture the file's bytes cannot hold is refused before
// anything is allocated for it.
std::optional<TFontPicture> DecodeFontPicture(std::string_view File);

} // namespace vyr
