/*
 * Packs glyph cells into rows of equal height in a picture with power-of-two sides. The size is
 * found by trial: Place runs again at each doubled width until the picture is no taller than wide
 * or the limit is reached. The last set of places then drives both the copying of coverage and the
 * glyph records, matched to the glyphs by index.
 */
#include "tools/fntgen/glyph_atlas.h"

#include <algorithm>

namespace vyr::fntgen {

namespace {

constexpr uint32_t Gap = 1;
constexpr uint32_t SmallestSide = 16;
constexpr uint32_t LargestSide = 32768; // the largest power of two a 16-bit side holds

struct TPlace {
  uint32_t X = 0;
  uint32_t Y = 0;
};

uint32_t PowerOfTwoAtLeast(uint32_t Value) {
  // Doubles from the smallest side: 5 gives 16, 16 stays 16 and 100 gives 128.
  uint32_t Side = SmallestSide;
  while (Side < Value)
    Side *= 2;
  return Side;
}

// Cells left to right in rows of the line's height; gives the height used.
uint32_t Place(const TRasterFont& Font, uint32_t Width, std::vector<TPlace>& Places) {
  Places.clear();
  uint32_t X = Gap;
  uint32_t Y = Gap;
  for (const TRasterGlyph& G : Font.Glyphs) {
    // X > Gap avoids a pointless new row for a cell already at the row's start. At width 16, cells
    // 6 wide go to X = 1 and 8; the third would need 15 + 6 + 1 = 22 and starts a new row.
    if (X + G.Width + Gap > Width && X > Gap) {
      X = Gap;
      Y += Font.LineHeight + Gap;
    }
    Places.push_back({X, Y});
    // A glyph of width 0 takes no room, so the next cell may share its place.
    X += G.Width + (G.Width > 0 ? Gap : 0);
  }
  return Y + Font.LineHeight + Gap;
}

// Coverage must hold LineHeight rows of G.Width bytes without padding, top row first.
void Blit(const TRasterGlyph& G, uint32_t LineHeight, TPlace At, TGlyphAtlas& Atlas) {
  for (uint32_t Row = 0; Row < LineHeight; ++Row)
    std::copy_n(G.Coverage.begin() + Row * G.Width, G.Width,
                Atlas.Alpha.begin() + (At.Y + Row) * Atlas.Width + At.X);
}

TFontGlyph Record(const TRasterGlyph& G, uint32_t LineHeight, TPlace At, const TGlyphAtlas& A) {
  TFontGlyph R;
  R.Code = G.Code;
  R.OffsetX = G.OffsetX;
  R.AdvanceX = G.AdvanceX;
  R.Width = G.Width;
  R.Height = LineHeight;
  // The cast makes this a fractional division: a cell 6 wide at X = 1 in a picture 16 wide spans
  // 0.0625 to 0.4375.
  R.TexLeft = static_cast<double>(At.X) / A.Width;
  R.TexRight = static_cast<double>(At.X + G.Width) / A.Width;
  R.TexTop = static_cast<double>(At.Y) / A.Height;
  R.TexBottom = static_cast<double>(At.Y + LineHeight) / A.Height;
  return R;
}

} // namespace

bool LayOutGlyphs(const TRasterFont& Font, TGlyphAtlas& Atlas) {
  uint32_t Widest = 0;
  for (const TRasterGlyph& G : Font.Glyphs)
    Widest = std::max(Widest, G.Width);
  // The narrowest power-of-two width whose picture is not taller than wide.
  std::vector<TPlace> Places;
  // Room for a gap on both sides means that even the widest cell fits in a row.
  uint32_t Width = PowerOfTwoAtLeast(Widest + 2 * Gap);
  uint32_t Height = PowerOfTwoAtLeast(Place(Font, Width, Places));
  while (Height > Width && Width < LargestSide) {
    Width *= 2;
    Height = PowerOfTwoAtLeast(Place(Font, Width, Places));
  }
  // Checked before the casts to 16 bits and before Atlas is touched, so a failure leaves it
  // unchanged.
  if (Width > LargestSide || Height > LargestSide) return false;

  Atlas.Width = static_cast<uint16_t>(Width);
  Atlas.Height = static_cast<uint16_t>(Height);
  // Pixels that no cell covers stay 0, which makes the gaps transparent.
  Atlas.Alpha.assign(std::size_t{Width} * Height, 0);
  Atlas.Glyphs.clear();
  for (std::size_t I = 0; I < Font.Glyphs.size(); ++I) {
    Blit(Font.Glyphs[I], Font.LineHeight, Places[I], Atlas);
    Atlas.Glyphs.push_back(Record(Font.Glyphs[I], Font.LineHeight, Places[I], Atlas));
  }
  return true;
}

} // namespace vyr::fntgen
