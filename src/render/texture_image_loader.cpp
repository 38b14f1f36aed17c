/*
 * Turns the image names of texture layers into textures of the registry. A name leads to a file,
 * from the supplied images or below the folders, and the file's device and inode decide whether a
 * texture decoded earlier in the load is shared or the image is read and uploaded. A deferred
 * source stops after decoding and keeps the images as grants, which UploadDeferred turns into
 * textures through a source on the GL thread. BeginLoad comes before each load, since budget,
 * misses and sharing are counted per load.
 */
#include "render/texture_image_loader.h"

#include "model/vyr_file.h"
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

// The texture for the image FileName, uploaded. Keyed by the name as given, not the path found;
// a load shares it by file (see TRegistryTextureSource).
TOGL_Texture* UploadNamed(const std::string& FileName, FIBITMAP* Image,
                          TOGL_TextureSystem& Registry) {
  // When the name is already in the registry this adds a holder to that texture, and the upload
  // then replaces the pixels for its other holders too.
  TOGL_Texture* Texture = Registry.GetTexture(FileName, false);
  Upload(*Texture, Image);
  return Texture;
}

// LoadTextureImageAt within Bounds; the image's header, when read, goes to Header.
TOGL_Texture* LoadBoundedImageAt(const std::string& FileName, const std::string& Path,
                                 TOGL_TextureSystem& Registry, const TImageBounds& Bounds,
                                 TImageHeader& Header) {
  const TImage Image = ReadTextureImage(Path, Bounds, &Header);
  if (!Image) return nullptr;
  return UploadNamed(FileName, Image.get(), Registry);
}

// Every texture layer of Document.
template <typename F> void ForEachLayer(TDrovanVyrFile& Document, F&& Visit) {
  for (const auto& Model : Document.Models)
    for (const auto& Material : Model->Materials)
      for (const auto& Layer : Material->Textures)
        Visit(*Layer);
}

// Names as the folders' search matches them.
std::string SuppliedKey(const std::string& Name) {
  // SupplyImage and LoadTextureImage both go through this key, so Tex\Wood.PNG and tex/wood.png
  // meet in one entry.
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
  // Made absolute first, so that a relative path such as models/a.vyr has parents to climb;
  // normalising takes out "..", which the climb would otherwise treat as a folder.
  fs::path Folder = fs::absolute(fs::path(ModelPath), Error).lexically_normal().parent_path();
  if (Error) return Folders;
  // For /data/cars/a.vyr this adds /data/cars and /data. The parent of the root is the root
  // itself, so without the comparison with root_path the loop would not end.
  for (; !Folder.empty() && Folder != Folder.root_path(); Folder = Folder.parent_path())
    Add(Folder.string());
  return Folders;
}

std::unique_ptr<TRegistryTextureSource>
TRegistryTextureSource::Deferred(const TRegistryTextureSource& Uploader) {
  auto Source = std::make_unique<TRegistryTextureSource>(Uploader.Roots, Uploader.Registry);
  Source->IsDeferred = true;
  // Fixed here because a MaxSide of 0 makes FitsBounds ask GL about sides over
  // GuaranteedTextureSide, which a load off the GL thread must not do.
  Source->MaxSide = MaxTextureSide();
  return Source;
}

TRegistryTextureSource::~TRegistryTextureSource() = default;

// SupplyImage has to come after this call, which drops the supplied images too. Clearing Grants
// starts the ids again from 0, so UploadDeferred must run before the next load begins.
void TRegistryTextureSource::BeginLoad(const std::string& ModelPath) {
  Folders = TextureSearchFolders(Roots, ModelPath);
  FoundAt.clear();
  Missing.clear();
  MissingSeen.clear();
  ImageBytes = 0;
  DecodedFiles.clear();
  Listings.Clear();
  Grants.clear();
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
    if (IsDeferred && DecodedFiles.count(Key) != 0) {
      FoundAt[FileName] = Path;
      return Grant(FileName, Key, nullptr);
    }
    if (const TOGL_Texture* Shared = IsDeferred ? nullptr : SharedTexture(Key)) {
      FoundAt[FileName] = Path;
      return HandleOf(*Shared);
    }
    TImageBounds Bounds;
    // With 400 MiB already taken, an image may use min(256, 112) = 112 MiB. The subtraction does
    // not wrap, since each image accepted here fits in what was left.
    Bounds.MaxBytes = std::min(Bounds.MaxBytes, MaxLoadImageBytes - ImageBytes);
    Bounds.MaxSide = MaxSide;
    TImageHeader Header;
    TImage Image = ReadTextureImage(Path, Bounds, &Header);
    if (Image) {
      // Counts the larger of the two forms, as FitsBounds checks both: a 100 by 100 image of 8
      // bits takes 10,000 bytes decoded and 40,000 converted to 32 bits, so 40,000 are counted.
      ImageBytes += std::max(DecodedBytes(Header), UploadBytes(Header));
      FoundAt[FileName] = Path;
      if (IsDeferred) return Grant(FileName, Key, std::move(Image));
      const TOGL_Texture* Texture = UploadNamed(FileName, Image.get(), Registry);
      // The registry's spelling of the name is stored, not FileName: a texture first made as
      // Wood.png keeps that name when asked for as wood.png, and SharedTexture compares exactly.
      DecodedFiles[Key] = {Texture->GetIndex(), Registry.Items[Texture->GetIndex()].Name};
      return HandleOf(*Texture);
    }
  }
  // Images that were found but refused, for instance for their size or what is left of the budget,
  // land here too and are not tried again in this load.
  if (MissingSeen.insert(FileName).second) Missing.push_back(FileName);
  return {};
}

// The handle's id is the grant's place; its GL name stays 0 until the upload.
TTextureHandle TRegistryTextureSource::Grant(const std::string& FileName, const TFileKey& Key,
                                             TImage Image) {
  const auto Id = static_cast<uint32_t>(Grants.size());
  // The size is read before Image is moved into the grant; a share has no image and reports 0 by 0
  // until the upload.
  const int32_t Width = Image ? static_cast<int32_t>(FreeImage_GetWidth(Image.get())) : 0;
  const int32_t Height = Image ? static_cast<int32_t>(FreeImage_GetHeight(Image.get())) : 0;
  if (Image) DecodedFiles[Key] = {Id, FileName};
  Grants.push_back({FileName, Key, std::move(Image)});
  return TTextureHandle(*this, Id, 0, Width, Height);
}

TTextureHandle TRegistryTextureSource::Upload(const TGrant& Grant) {
  // A share relies on an earlier grant having uploaded the image and entered the file's key in
  // DecodedFiles; SharedTexture adds the hold.
  if (!Grant.Image) {
    const TOGL_Texture* Shared = SharedTexture(Grant.Key);
    return Shared != nullptr ? HandleOf(*Shared) : TTextureHandle();
  }
  const TOGL_Texture* Texture = UploadNamed(Grant.FileName, Grant.Image.get(), Registry);
  DecodedFiles[Grant.Key] = {Texture->GetIndex(), Registry.Items[Texture->GetIndex()].Name};
  return HandleOf(*Texture);
}

void TRegistryTextureSource::UploadDeferred(TRegistryTextureSource& Uploader,
                                            TDrovanVyrFile& Document) {
  Uploader.Folders = Folders;
  Uploader.FoundAt = FoundAt;
  Uploader.Missing = Missing;
  Uploader.MissingSeen = MissingSeen;
  Uploader.ImageBytes = ImageBytes;
  // Left empty instead of copied: the deferred source's entries point at grants, and Upload enters
  // registry slots as it goes.
  Uploader.DecodedFiles.clear();
  Uploader.Listings.Clear();
  std::vector<TTextureHandle> Uploaded;
  Uploaded.reserve(Grants.size());
  for (const TGrant& G : Grants)
    Uploaded.push_back(Uploader.Upload(G));
  // The upload's hold goes to the first layer of a grant, a further one to each other layer; a
  // grant that no layer holds any more is released with Uploaded.
  std::vector<const TTextureHandle*> Given(Grants.size(), nullptr);
  ForEachLayer(Document, [&](TDrovanVyrTexture& Layer) {
    if (Layer.Texture.GetSource() != this) return;
    const uint32_t Id = Layer.Texture.GetId();
    // With three layers on grant 0, the first takes Uploaded[0] and the other two share from the
    // first layer's handle.
    Layer.Texture = Given[Id] != nullptr ? Given[Id]->Share() : std::move(Uploaded[Id]);
    if (Layer.Texture.Held()) Given[Id] = &Layer.Texture;
  });
  Document.TextureSource = &Uploader;
  Grants.clear();
}

// A deferred source's handles hold nothing of the registry: the upload counts the holders.
void TRegistryTextureSource::HoldTexture(uint32_t Id) {
  if (!IsDeferred) Registry.HoldTexture(Id);
}

void TRegistryTextureSource::ReleaseTexture(uint32_t Id) {
  // An Id past the slots is ignored, and one whose slot is empty passes null, which the registry
  // ignores.
  if (!IsDeferred && Id < Registry.Items.size())
    Registry.ReleaseTexture(Registry.Items[Id].Texture.get());
}

} // namespace vyr
