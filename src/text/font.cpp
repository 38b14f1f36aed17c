#include "text/font.h"

#include "platform/files.h"
#include "render/gl_interface.h"
#include "text/font_drawing.h"
#include "text/font_picture.h"

namespace vyr {

namespace {

constexpr char16_t Space = 32;

bool ReadFontFile(const std::string& Path, std::string& Bytes) {
  int Error = 0;
  return ReadWholeFile(Path, Bytes, Error);
}

} // namespace

TOGL_Font::TOGL_Font(int32_t AIndex) : Index(AIndex) {
  GlyphIndex.fill(NoGlyph);
}

TOGL_Font::~TOGL_Font() {
  if (TextureID != 0) GL().glDeleteTextures(1, &TextureID);
}

bool TOGL_Font::LoadFromFile(const std::string& AFileName, bool Mipmaps) {
  if (LoadImage(AFileName, Mipmaps) && LoadData(AFileName)) {
    FileName = AFileName;
    return true;
  }
  FileName.clear();
  return false;
}

bool TOGL_Font::LoadImage(const std::string& AFileName, bool Mipmaps) {
  std::string Bytes;
  if (!ReadFontFile(AFileName, Bytes)) return false;
  std::optional<TFontPicture> Picture = DecodeFontPicture(Bytes);
  if (!Picture) return false;
  Bytes = std::string(); // the file is not needed while the texture is built
  TextureID = CreateGlyphTexture(Picture->Width, Picture->Height, Picture->Format, Mipmaps,
                                 Picture->Pixels.data());
  return true;
}

bool TOGL_Font::LoadData(const std::string& AFileName) {
  std::string Bytes;
  ReadFontFile(AFileName, Bytes); // a file that cannot be read has no trailer
  TGlyphBlock Block = ReadGlyphBlock(Bytes);
  switch (Block.Status) {
  case TGlyphBlockStatus::NotAFontFile:
    ErrorText = NotAFontFileText;
    return false;
  case TGlyphBlockStatus::VersionMismatch:
    ErrorText = VersionMismatchText;
    return false;
  case TGlyphBlockStatus::Read:
    break;
  }
  GlyphCount = Block.GlyphCount;
  SpaceWidth = Block.SpaceWidth;
  Glyphs = std::move(Block.Glyphs);
  GlyphIndex.fill(NoGlyph);
  // A later record of the same code takes the code over; both stay in Glyphs.
  for (std::size_t I = 0; I < Glyphs.size(); ++I)
    if (Glyphs[I].Code != NoGlyphCode) GlyphIndex[Glyphs[I].Code] = static_cast<int32_t>(I);
  ErrorText.clear();
  return true;
}

uint32_t TOGL_Font::CreateGlyphTexture(uint16_t Width, uint16_t Height, GLenum Format, bool Mipmaps,
                                       const uint8_t* Pixels) {
  TGLInterface& G = GL();
  GLuint Name = 0;
  G.glGenTextures(1, &Name);
  G.glBindTexture(GL_TEXTURE_2D, Name);
  // Sets the active unit's environment, not the texture's: glyph texels take the current colour.
  G.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  G.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  G.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    Mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
  // The chain is built either way; without Mipmaps only the base level is sampled.
  G.gluBuild2DMipmaps(GL_TEXTURE_2D, static_cast<GLint>(Format), Width, Height, Format,
                      GL_UNSIGNED_BYTE, Pixels);
  return Name;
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
