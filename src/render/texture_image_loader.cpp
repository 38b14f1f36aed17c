#include "render/texture_image_loader.h"

#include "platform/ascii_text.h"
#include "platform/files.h"
#include "render/texture_image_reader.h"
#include "render/texture_system.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <sys/stat.h>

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

// LoadTextureImageAt within Bounds; the image's header, when read, goes to Header.
TOGL_Texture* LoadBoundedImageAt(const std::string& FileName, const std::string& Path,
                                 TOGL_TextureSystem& Registry, const TImageBounds& Bounds,
                                 TImageHeader& Header) {
  const TImage Image = ReadTextureImage(Path, Bounds, &Header);
  if (!Image) return nullptr;
  // Keyed by the name as given, not the path found; a load shares it by file (see
  // TRegistryTextureSource).
  TOGL_Texture* Texture = Registry.GetTexture(FileName, false);
  Upload(*Texture, Image.get());
  return Texture;
}

// Names as the folders' search matches them.
std::string SuppliedKey(const std::string& Name) {
  std::string Key = AsciiLowerCase(Name);
  std::replace(Key.begin(), Key.end(), '\\', '/');
  return Key;
}

} // namespace

TOGL_Texture* LoadTextureImage(const std::string& FileName, const std::string& Folder) {
  const std::optional<std::string> Path = ResolveRelativeName(Folder, FileName);
  if (!Path) return nullptr;
  return LoadTextureImageAt(FileName, *Path);
}

TOGL_Texture* LoadTextureImageAt(const std::string& FileName, const std::string& Path,
                                 TOGL_TextureSystem& Registry) {
  TImageHeader Header;
  return LoadBoundedImageAt(FileName, Path, Registry, TImageBounds{}, Header);
}

TOGL_Texture* LoadTextureImage(const std::string& FileName) {
  return LoadTextureImage(FileName, ExeFolder());
}

std::vector<std::string> ViewerTextureRoots(const std::vector<std::string>& Given) {
  std::vector<std::string> Roots = {ExeFolder()};
  Roots.insert(Roots.end(), Given.begin(), Given.end());
  return Roots;
}

std::vector<std::string> TextureSearchFolders(const std::vector<std::string>& Roots,
                                              const std::string& ModelPath) {
  std::vector<std::string> Folders;
  const auto Add = [&Folders](const std::string& Folder) {
    // A root that could not be determined is skipped, never taken as the file system's root.
    if (!Folder.empty() && std::find(Folders.begin(), Folders.end(), Folder) == Folders.end())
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
  ImageBytes = 0;
  DecodedFiles.clear();
  Listings.Clear();
  Supplied.clear();
}

void TRegistryTextureSource::SupplyImage(const std::string& Name, std::string Path) {
  Supplied[SuppliedKey(Name)] = std::move(Path);
}

TTextureHandle TRegistryTextureSource::HandleOf(const TOGL_Texture& Texture) {
  return TTextureHandle(*this, Texture.GetIndex(), Texture.GetTextureID(), Texture.GetWidth(),
                        Texture.GetHeight());
}

TOGL_Texture* TRegistryTextureSource::SharedTexture(const TFileKey& Key) {
  const auto Found = DecodedFiles.find(Key);
  if (Found == DecodedFiles.end()) return nullptr;
  // The slot may have been freed since, and filled again by another name.
  const TDecoded& Decoded = Found->second;
  if (Decoded.Slot >= Registry.Items.size()) return nullptr;
  const TTSItem& Item = Registry.Items[Decoded.Slot];
  if (!Item.Texture || Item.RefCount == 0 || Item.Unique || Item.Name != Decoded.Name)
    return nullptr;
  Registry.HoldTexture(Decoded.Slot);
  return Item.Texture.get();
}

TTextureHandle TRegistryTextureSource::LoadTextureImage(const std::string& FileName) {
  // A name not found once in this load is not looked for again in every folder.
  if (MissingSeen.count(FileName) != 0) return {};
  // The first file found is the image: one that cannot be read is not looked for further.
  std::optional<TFoundBelowRoot> Found;
  if (const auto Held = Supplied.find(SuppliedKey(FileName)); Held != Supplied.end())
    Found = TFoundBelowRoot{Held->second};
  else
    Found = FindBelowRoots(Folders, FileName, &Listings);
  struct stat Info;
  if (Found && stat(Found->Path.c_str(), &Info) == 0) {
    const std::string& Path = Found->Path;
    const TFileKey Key{Info.st_dev, Info.st_ino};
    if (const TOGL_Texture* Shared = SharedTexture(Key)) {
      FoundAt[FileName] = Path;
      return HandleOf(*Shared);
    }
    TImageBounds Bounds;
    Bounds.MaxBytes = std::min(Bounds.MaxBytes, MaxLoadImageBytes - ImageBytes);
    TImageHeader Header;
    const TOGL_Texture* Texture = LoadBoundedImageAt(FileName, Path, Registry, Bounds, Header);
    if (Texture != nullptr) {
      ImageBytes += std::max(DecodedBytes(Header), UploadBytes(Header));
      DecodedFiles[Key] = {Texture->GetIndex(), Registry.Items[Texture->GetIndex()].Name};
      FoundAt[FileName] = Path;
      return HandleOf(*Texture);
    }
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
