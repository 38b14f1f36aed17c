#include "render/texture_image_loader.h"

#include "platform/files.h"
#include "render/texture_image_reader.h"
#include "render/texture_system.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <algorithm>
#include <filesystem>
#include <optional>

namespace vyr {

namespace {

namespace fs = std::filesystem;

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

TOGL_Texture* LoadTextureImageAt(const std::string& FileName, const std::string& Path,
                                 TOGL_TextureSystem& Registry) {
  const TImage Image = ReadTextureImage(Path, TImageBounds{});
  if (!Image) return nullptr;
  // Keyed by the name as given, not the path found, so other spellings get their own slot.
  TOGL_Texture* Texture = Registry.GetTexture(FileName, false);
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
    const TOGL_Texture* Texture = LoadTextureImageAt(FileName, *Path, Registry);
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
  Registry.HoldTexture(Id);
}

void TRegistryTextureSource::ReleaseTexture(uint32_t Id) {
  if (Id < Registry.Items.size()) Registry.ReleaseTexture(Registry.Items[Id].Texture.get());
}

} // namespace vyr
