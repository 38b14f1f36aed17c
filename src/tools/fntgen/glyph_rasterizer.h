#pragma once
// Renders the glyphs of a TrueType font with FreeType into coverage cells.

#include "tools/fntgen/command_line.h"
#include "tools/fntgen/raster_font.h"

#include <string>

namespace vyr::fntgen {

// Codes the font has no glyph for are left out. False with Error when the font cannot be read
// or sized.
bool RasterizeFont(const TOptions& Options, TRasterFont& Font, std::string& Error);

} // namespace vyr::fntgen
