#include "render/texture_image_loader.h"

#include "platform/files.h"
#include "render/texture_system.h"

#include <FreeImage.h>
#include <GL/gl.h>
#include <GL/glext.h>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>

namespace vyr {

namespace {

namespace fs = std::filesystem;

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

TImage ReadImage(const std::string& Path) {
  InitialiseFreeImage();
  const FREE_IMAGE_FORMAT Type = ReadableType(Path);
  if (Type == FIF_UNKNOWN) return nullptr;
  TImage Image(FreeImage_Load(Type, Path.c_str(), 0));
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
  const std::optional<std::string> Path = ResolveRelativeName(Folder, FileName);
  if (!Path) return nullptr;
  return LoadTextureImageAt(FileName, *Path);
}

TOGL_Texture* LoadTextureImageAt(const std::string& FileName, const std::string& Path) {
  const TImage Image = ReadImage(Path);
  if (!Image) return nullptr;
  // Keyed by the name as given, not the path found, so other spellings get their own slot.
  TOGL_Texture* Texture = TextureSystem.GetTexture(FileName, false);
  Upload(*Texture, Image.get());
  return Texture;
}

TOGL_Texture* LoadTextureImage(const std::string& FileName) {
  return LoadTextureImage(FileName, ExeFolder());
}

std::vector<std::string> TextureSearchFolders(const std::vector<std::string>& Roots,
                                              const std::string& ModelPath) {
  std::vector<std::string> Folders;
  const auto Add = [&Folders](const std::string& Folder) {
    if (std::find(Folders.begin(), Folders.end(), Folder) == Folders.end())
      Folders.push_back(Folder);
  };
  for (const std::string& Root : Roots)
    Add(Root);
  if (ModelPath.empty()) return Folders;
  std::error_code Error;
  fs::path Folder = fs::absolute(fs::path(ModelPath), Error).lexically_normal().parent_path();
  if (Error) return Folders;
  for (; !Folder.empty() && Folder != Folder.root_path(); Folder = Folder.parent_path())
    Add(Folder.string());
  return Folders;
}

void TRegistryTextureSource::BeginLoad(const std::string& ModelPath) {
  Folders = TextureSearchFolders(Roots, ModelPath);
  FoundAt.clear();
  Missing.clear();
  MissingSeen.clear();
}

TTextureHandle TRegistryTextureSource::LoadTextureImage(const std::string& FileName) {
  // A name not found once in this load is not looked for again in every folder.
  if (MissingSeen.count(FileName) != 0) return {};
  for (const std::string& Folder : Folders) {
    const std::optional<std::string> Path = ResolveRelativeName(Folder, FileName);
    if (!Path) continue;
    // The first file found is the image: one that cannot be read is not looked for further.
    const TOGL_Texture* Texture = LoadTextureImageAt(FileName, *Path);
    if (Texture != nullptr) {
      FoundAt[FileName] = *Path;
      return TTextureHandle(*this, Texture->GetIndex(), Texture->GetTextureID(),
                            Texture->GetWidth(), Texture->GetHeight());
    }
    break;
  }
  if (MissingSeen.insert(FileName).second) Missing.push_back(FileName);
  return {};
}

void TRegistryTextureSource::HoldTexture(uint32_t Id) {
  TextureSystem.HoldTexture(Id);
}

void TRegistryTextureSource::ReleaseTexture(uint32_t Id) {
  if (Id < TextureSystem.Items.size())
    TextureSystem.ReleaseTexture(TextureSystem.Items[Id].Texture.get());
}

} // namespace vyr
