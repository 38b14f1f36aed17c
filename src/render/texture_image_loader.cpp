#include "render/texture_image_loader.h"

#include "platform/files.h"
#include "render/texture_image_reader.h"
#include "render/texture_system.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <optional>

namespace vyr {

namespace {

TImage ReadImage(const std::string& FileName, const std::string& Folder) {
  const std::optional<std::string> Path = ResolveRelativeName(Folder, FileName);
  if (!Path) return nullptr;
  return ReadTextureImage(*Path, TImageBounds{});
}

void Upload(TOGL_Texture& Texture, FIBITMAP* Image) {
  const bool Alpha = FreeImage_GetBPP(Image) / 8 == 4;
  Texture.UploadImage(static_cast<int32_t>(FreeImage_GetWidth(Image)),
                      static_cast<int32_t>(FreeImage_GetHeight(Image)),
                      Alpha ? GL_BGRA_EXT : GL_BGR_EXT, Alpha ? GL_RGBA : GL_RGB,
                      FreeImage_GetBits(Image), GL_TEXTURE_2D);
}

} // namespace

TOGL_Texture* LoadTextureImage(const std::string& FileName, const std::string& Folder) {
  const TImage Image = ReadImage(FileName, Folder);
  if (!Image) return nullptr;
  // Keyed by the name as given, not the path found, so other spellings get their own slot.
  TOGL_Texture* Texture = TextureSystem.GetTexture(FileName, false);
  Upload(*Texture, Image.get());
  return Texture;
}

TOGL_Texture* LoadTextureImage(const std::string& FileName) {
  return LoadTextureImage(FileName, ExeFolder());
}

TTextureHandle TRegistryTextureSource::LoadTextureImage(const std::string& FileName) {
  const TOGL_Texture* Texture = vyr::LoadTextureImage(FileName, Folder);
  if (Texture == nullptr) return {};
  return TTextureHandle(*this, Texture->GetIndex(), Texture->GetTextureID(), Texture->GetWidth(),
                        Texture->GetHeight());
}

void TRegistryTextureSource::ReleaseTexture(uint32_t Id) {
  if (Id < TextureSystem.Items.size())
    TextureSystem.ReleaseTexture(TextureSystem.Items[Id].Texture.get());
}

} // namespace vyr
