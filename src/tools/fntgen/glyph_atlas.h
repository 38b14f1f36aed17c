#pragma once
// Lays the glyph cells out in one picture whose sides are powers of two, so that the texture is
// not rescaled on upload, with a transparent pixel between cells so that linear filtering does
// not bleed one glyph into the next.

#include "text/glyph_block.h"
#include "tools/fntgen/raster_font.h"

#include <cstdint>
#include <vector>

namespace vyr::fntgen {

struct TGlyphAtlas {
  uint16_t Width = 0;
  uint16_t Height = 0;
  std::vector<uint8_t> Alpha; // Width x Height, top row first
  std::vector<TFontGlyph> Glyphs;
};

// False when the glyphs do not fit in the largest picture the format allows.
bool LayOutGlyphs(const TRasterFont& Font, TGlyphAtlas& Atlas);

} // namespace vyr::fntgen
