#pragma once
// Writes a laid-out font as a font file: a 32-bit TGA picture of white glyphs whose alpha is
// their coverage, the glyph block, and the trailer that points to the block.

#include "text/glyph_block.h"
#include "tools/fntgen/glyph_atlas.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vyr::fntgen {

// Run-length packets for stored pixels of BytesPerPixel bytes each: runs of two or more equal
// pixels as one run packet, other pixels in raw packets, at most 128 pixels a packet.
std::string EncodeRunLength(std::string_view Pixels, std::size_t BytesPerPixel);

// A true-colour TGA of Width x Height stored pixels (blue, green, red(, alpha), bottom row
// first), run-length encoded when that is smaller than the pixels as they are.
std::string EncodePicture(uint16_t Width, uint16_t Height, std::size_t BytesPerPixel,
                          std::string_view StoredPixels);

std::string EncodeGlyphBlock(uint32_t SpaceWidth, const std::vector<TFontGlyph>& Glyphs);

// The whole file: picture, glyph block, trailer.
std::string EncodeFontFile(const TGlyphAtlas& Atlas, uint32_t SpaceWidth);

} // namespace vyr::fntgen
