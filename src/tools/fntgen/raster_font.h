#pragma once
// Glyphs as fntgen renders them, before they are laid out in a picture: coverage cells as tall
// as the font's line, top row first.

#include <cstdint>
#include <vector>

namespace vyr::fntgen {

struct TRasterGlyph {
  uint16_t Code = 0;
  int32_t OffsetX = 0;  // pen position to the cell's left edge
  int32_t AdvanceX = 0; // cell's left edge to the next pen position
  uint32_t Width = 0;
  std::vector<uint8_t> Coverage; // Width x the line height, top row first, 0 to 255
};

struct TRasterFont {
  uint32_t LineHeight = 0; // ascender to descender, pixels
  uint32_t SpaceWidth = 0;
  std::vector<TRasterGlyph> Glyphs;
};

} // namespace vyr::fntgen
