#include "text/font.h"

#include "platform/files.h"
#include "render/gl_interface.h"
#include "text/font_picture.h"

namespace vyr {

namespace {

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

} // namespace vyr
