#pragma once
// A bitmap font: one file holding a picture of every glyph, which becomes the glyph texture, and
// the glyph records with a lookup from UTF-16 code units to records.

#include "text/glyph_block.h"

#include <GL/gl.h>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vyr {

class TOGL_Font {
public:
  // Reads nothing and makes no GL call. The object holds the whole lookup table (256 KiB), so
  // keep it on the heap.
  explicit TOGL_Font(int32_t AIndex);
  // Deletes the glyph texture: a font whose glyph block failed to load is freed at once, and its
  // texture must not stay behind in GL.
  ~TOGL_Font();
  TOGL_Font(const TOGL_Font&) = delete;
  TOGL_Font& operator=(const TOGL_Font&) = delete;

  // The picture, then the glyph block; FileName is kept only when both load.
  bool LoadFromFile(const std::string& AFileName, bool Mipmaps);
  // Decodes the picture and makes the glyph texture; needs the rendering context.
  bool LoadImage(const std::string& AFileName, bool Mipmaps);
  // Reads the glyph block and fills the lookup; on failure ErrorText says why and nothing else
  // changes. Makes no GL call.
  bool LoadData(const std::string& AFileName);
  // Pixels in red-green-blue(-alpha) order, Format GL_RGB or GL_RGBA. The texture stays bound.
  uint32_t CreateGlyphTexture(uint16_t Width, uint16_t Height, GLenum Format, bool Mipmaps,
                              const uint8_t* Pixels);

  // Drawing, in the units of the current projection (pixels inside Begin2D, y up). Y is the top
  // of the line, the quads lie at z = -Z. Only the bound texture changes; nothing is allocated.
  float TextWidth(std::u16string_view Text, float Scale) const;
  float DrawChar(char16_t Ch, float X, float Y, float Z, float Scale) const;
  void DrawText(std::u16string_view Text, float X, float Y, float Z, float Scale) const;
  void DrawTextRight(std::u16string_view Text, float Right, float Y, float Z, float Scale) const;

  static constexpr int32_t NoGlyph = -1;

  int32_t Index;
  std::string FileName;
  std::array<int32_t, 65536> GlyphIndex; // record number per code unit, or NoGlyph
  std::vector<TFontGlyph> Glyphs;
  int32_t GlyphCount = 0;
  uint32_t TextureID = 0;
  uint32_t SpaceWidth = 0;
  std::u16string ErrorText;
};

inline constexpr std::u16string_view NotAFontFileText =
    u"TOGL_Font.LoadData: This is not a valid font file.";
inline constexpr std::u16string_view VersionMismatchText =
    u"TOGL_Font.LoadData: Warning! Version Mismatch!";

} // namespace vyr
