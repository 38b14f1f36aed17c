/*
 * Turns the requested code ranges into grey coverage cells, each as tall as the font's line.
 * RasterizeFont opens the face, sizes it and sets the slant, and only then measures the line,
 * because the metrics depend on the size. Render leaves its bitmap in the face's one glyph slot,
 * so Cell has to copy it out before the next load overwrites it.
 */
#include "tools/fntgen/glyph_rasterizer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <memory>

namespace vyr::fntgen {

namespace {

// The slant of an oblique face: x += 0.2126 * y, about 12 degrees.
constexpr FT_Fixed ObliqueShear = 0x0366A;

struct TLibraryCloser {
  void operator()(FT_Library L) const { FT_Done_FreeType(L); }
};
struct TFaceCloser {
  void operator()(FT_Face F) const { FT_Done_Face(F); }
};
using TLibrary = std::unique_ptr<std::remove_pointer_t<FT_Library>, TLibraryCloser>;
using TFace = std::unique_ptr<std::remove_pointer_t<FT_Face>, TFaceCloser>;

// Value is in 64ths of a pixel. Adding half a pixel before the shift rounds to the nearest: 95
// gives 1, 96 gives 2.
int32_t RoundedPixels(FT_Pos Value) {
  return static_cast<int32_t>((Value + 32) >> 6);
}

struct TLine {
  int32_t Ascender = 0; // pixels above the baseline
  uint32_t Height = 0;
};

// Ascender up and descender down to whole pixels, so no glyph of the face is cut.
TLine LineOf(FT_Face Face) {
  // An ascender of 600 goes up to 640, 10 pixels; a descender of -130 goes down to -192, 3 pixels
  // below the baseline, so Height is 13.
  const FT_Pos Ascender = (Face->size->metrics.ascender + 63) & ~FT_Pos{63};
  const FT_Pos Descender = Face->size->metrics.descender & ~FT_Pos{63};
  TLine L;
  L.Ascender = static_cast<int32_t>(Ascender >> 6);
  L.Height = static_cast<uint32_t>((Ascender - Descender) >> 6);
  return L;
}

// The rendered bitmap placed in a cell of the line's height; rows above the ascender or below
// the descender are cut.
TRasterGlyph Cell(FT_GlyphSlot Slot, uint16_t Code, TLine Line) {
  const FT_Bitmap& B = Slot->bitmap;
  TRasterGlyph G;
  G.Code = Code;
  G.Width = B.width;
  G.OffsetX = Slot->bitmap_left;
  // OffsetX and AdvanceX add up to the rounded advance: 10 pixels with a bitmap_left of 2 give 2
  // and 8.
  G.AdvanceX = RoundedPixels(Slot->advance.x) - Slot->bitmap_left;
  G.Coverage.assign(std::size_t{G.Width} * Line.Height, 0);
  // The cell row of the bitmap's first row, negative when the glyph rises above the ascender.
  const int32_t Top = Line.Ascender - Slot->bitmap_top;
  for (uint32_t Row = 0; Row < B.rows; ++Row) {
    const int64_t CellRow = int64_t{Top} + Row;
    if (CellRow < 0 || CellRow >= Line.Height) continue;
    // Rows are pitch bytes apart, which can be more than the width.
    const unsigned char* Source = B.buffer + static_cast<std::ptrdiff_t>(Row) * B.pitch;
    std::copy_n(Source, B.width, G.Coverage.begin() + CellRow * G.Width);
  }
  return G;
}

bool Render(FT_Face Face, uint32_t Code) {
  const FT_UInt Index = FT_Get_Char_Index(Face, Code);
  // Index 0 means the font has no glyph for Code. Other pixel modes are refused because Cell
  // copies one byte per pixel.
  return Index != 0 && FT_Load_Glyph(Face, Index, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) == 0 &&
         Face->glyph->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY;
}

} // namespace

bool RasterizeFont(const TOptions& Options, TRasterFont& Font, std::string& Error) {
  FT_Library RawLibrary = nullptr;
  if (FT_Init_FreeType(&RawLibrary) != 0) {
    Error = "FreeType does not start";
    return false;
  }
  const TLibrary Library(RawLibrary);
  FT_Face RawFace = nullptr;
  if (FT_New_Face(Library.get(), Options.FontFile.c_str(), 0, &RawFace) != 0) {
    Error = "cannot read the font " + Options.FontFile;
    return false;
  }
  // Declared after Library so that it is released first; FT_Done_FreeType frees the library's
  // remaining faces itself.
  const TFace Face(RawFace);
  const uint32_t Pixels = PixelsPerEm(Options.Points, Options.Dpi);
  if (Pixels == 0 || FT_Set_Pixel_Sizes(Face.get(), 0, Pixels) != 0) {
    Error = "cannot size the font to " + std::to_string(Pixels) + " pixels";
    return false;
  }
  FT_Matrix Shear{0x10000, Options.Oblique ? ObliqueShear : 0, 0, 0x10000};
  FT_Set_Transform(Face.get(), &Shear, nullptr);

  const TLine Line = LineOf(Face.get());
  // Cleared only here, so a font that cannot be read or sized leaves the caller's Font as it was.
  Font = TRasterFont{};
  Font.LineHeight = Line.Height;
  if (FT_Load_Char(Face.get(), ' ', FT_LOAD_DEFAULT) == 0)
    Font.SpaceWidth = static_cast<uint32_t>(std::max(0, RoundedPixels(Face->glyph->advance.x)));
  for (const auto& [First, Last] : Options.Ranges)
    for (uint32_t Code = First; Code <= Last; ++Code)
      if (Render(Face.get(), Code))
        Font.Glyphs.push_back(Cell(Face->glyph, static_cast<uint16_t>(Code), Line));
  return true;
}

} // namespace vyr::fntgen
