#include "render/texture_image_loader.h"

#include "platform/files.h"
#include "render/texture_system.h"

#include <FreeImage.h>
#include <GL/gl.h>
#include <GL/glext.h>
#include <memory>
#include <optional>

namespace vyr {

namespace {

struct TImageUnloader {
  void operator()(FIBITMAP* Image) const { FreeImage_Unload(Image); }
};
using TImage = std::unique_ptr<FIBITMAP, TImageUnloader>;

void InitialiseFreeImage() {
  // Counted by the library, so other users in the process are not disturbed.
  static const bool Initialised = [] {
    FreeImage_Initialise(FALSE);
    return true;
  }();
  (void)Initialised;
}

// The type from the contents, else from the name; unknown when the type cannot be read.
FREE_IMAGE_FORMAT ReadableType(const std::string& Path) {
  FREE_IMAGE_FORMAT Type = FreeImage_GetFileType(Path.c_str(), 0);
  if (Type == FIF_UNKNOWN) Type = FreeImage_GetFIFFromFilename(Path.c_str());
  if (Type == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(Type)) return FIF_UNKNOWN;
  return Type;
}

// Only 8-bit channels in blue, green, red (and alpha) order go to OpenGL as they are.
bool HasUploadLayout(FIBITMAP* Image) {
  const unsigned Bytes = FreeImage_GetBPP(Image) / 8;
  return FreeImage_GetImageType(Image) == FIT_BITMAP && (Bytes == 3 || Bytes == 4);
}

// Palette, grey, 16-bit and wide-channel images become 32 bits; none for types FreeImage cannot
// convert, which are refused like an unreadable file.
TImage ToUploadLayout(TImage Image) {
  if (HasUploadLayout(Image.get())) return Image;
  return TImage(FreeImage_ConvertTo32Bits(Image.get()));
}

TImage ReadImage(const std::string& FileName, const std::string& Folder) {
  const std::optional<std::string> Path = ResolveRelativeName(Folder, FileName);
  if (!Path) return nullptr;
  InitialiseFreeImage();
  const FREE_IMAGE_FORMAT Type = ReadableType(*Path);
  if (Type == FIF_UNKNOWN) return nullptr;
  TImage Image(FreeImage_Load(Type, Path->c_str(), 0));
  if (!Image) return nullptr;
  return ToUploadLayout(std::move(Image));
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
