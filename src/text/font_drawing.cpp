#include "text/font_drawing.h"

#include "render/gl_interface.h"
#include "text/font.h"

namespace vyr {

namespace {

constexpr char16_t Space = 32;

} // namespace

void DrawGlyphQuad(float X, float Y, float W, float H, float Z, float TexLeft, float TexRight,
                   float TexTop, float TexBottom) {
  TGLInterface& G = GL();
  // The picture's top edge is at v = 1: its first stored row is the texture's bottom row.
  const float VBottom = 1.0f - TexBottom;
  const float VTop = 1.0f - TexTop;
  G.glBegin(GL_QUADS);
  G.glTexCoord2f(TexLeft, VBottom);
  G.glVertex3f(X, Y - H, -Z);
  G.glTexCoord2f(TexRight, VBottom);
  G.glVertex3f(X + W, Y - H, -Z);
  G.glTexCoord2f(TexRight, VTop);
  G.glVertex3f(X + W, Y, -Z);
  G.glTexCoord2f(TexLeft, VTop);
  G.glVertex3f(X, Y, -Z);
  G.glEnd();
}

float TOGL_Font::TextWidth(std::u16string_view Text, float Scale) const {
  float Width = 0;
  for (const char16_t Ch : Text) {
    if (Ch == Space) {
      Width += static_cast<float>(SpaceWidth) * Scale;
      continue;
    }
    const int32_t Record = GlyphIndex[Ch];
    if (Record == NoGlyph) continue;
    const TFontGlyph& Glyph = Glyphs[static_cast<std::size_t>(Record)];
    // Added in the order DrawChar moves the pen, so right-aligned text ends where it should.
    Width += static_cast<float>(Glyph.OffsetX) * Scale;
    Width += static_cast<float>(Glyph.AdvanceX) * Scale;
  }
  return Width;
}

float TOGL_Font::DrawChar(char16_t Ch, float X, float Y, float Z, float Scale) const {
  // A space only moves the pen, whatever glyph the font has for it.
  if (Ch == Space) return X + static_cast<float>(SpaceWidth) * Scale;
  const int32_t Record = GlyphIndex[Ch];
  if (Record == NoGlyph) return X;
  const TFontGlyph& Glyph = Glyphs[static_cast<std::size_t>(Record)];
  const float Left = X + static_cast<float>(Glyph.OffsetX) * Scale;
  DrawGlyphQuad(Left, Y, static_cast<float>(Glyph.Width) * Scale,
                static_cast<float>(Glyph.Height) * Scale, Z, static_cast<float>(Glyph.TexLeft),
                static_cast<float>(Glyph.TexRight), static_cast<float>(Glyph.TexTop),
                static_cast<float>(Glyph.TexBottom));
  return Left + static_cast<float>(Glyph.AdvanceX) * Scale;
}

void TOGL_Font::DrawText(std::u16string_view Text, float X, float Y, float Z, float Scale) const {
  GL().glBindTexture(GL_TEXTURE_2D, TextureID);
  float Pen = X;
  for (const char16_t Ch : Text)
    Pen = DrawChar(Ch, Pen, Y, Z, Scale);
}

void TOGL_Font::DrawTextRight(std::u16string_view Text, float Right, float Y, float Z,
                              float Scale) const {
  DrawText(Text, Right - TextWidth(Text, Scale), Y, Z, Scale);
}

} // namespace vyr
