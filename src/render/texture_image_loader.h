#pragma once
// Reads the image files that texture layers name into shared textures of the registry.

#include "model/texture_source.h"
#include "platform/folder_listings.h"
#include "render/texture_image_reader.h"
#include "render/texture_system.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vyr {

class TDrovanVyrFile;

// The registry texture holding the image FileName, found below Folder (components matched
// ignoring the case of A to Z, never above Folder), shared under FileName as given and counted
// as one more holder; its image is uploaded again. None, with the registry untouched, when the
// file is missing, not below Folder, or cannot be identified, read or converted.
TOGL_Texture* LoadTextureImage(const std::string& FileName, const std::string& Folder);
// The same below the executable's folder.
TOGL_Texture* LoadTextureImage(const std::string& FileName);

// The same for a name already resolved to Path, in Registry.
TOGL_Texture* LoadTextureImageAt(const std::string& FileName, const std::string& Path,
                                 TOGL_TextureSystem& Registry = TextureSystem);

// The viewer's roots for texture names: the executable's folder, as the format has it, then the
// folders given (--textures), in order.
std::vector<std::string> ViewerTextureRoots(const std::vector<std::string>& Given);

// What the images of one load may take in all, decoded: the images past it are not loaded.
inline constexpr uint64_t MaxLoadImageBytes = uint64_t{512} << 20;

// The folders that texture names are looked up below, in order: each of Roots, then the folder
// of the model file ModelPath and each of its parents up to, but not including, the file
// system's root. Each folder once, in its first place; none for the model when ModelPath is
// empty.
std::vector<std::string> TextureSearchFolders(const std::vector<std::string>& Roots,
                                              const std::string& ModelPath);

// The images of a document's texture layers, from a registry (the process's unless another is
// given), each name looked up below one folder after another until it is found. A handle's id is
// the registry slot of its texture. Within a load, names that lead to one file share its
// texture, decoded once, and the images decoded take at most MaxLoadImageBytes in all.
//
// A deferred source decodes without uploading, so that a load runs off the GL thread: it touches
// neither GL nor the registry, its handles stand for images kept until UploadDeferred hands them
// to the source of the GL thread, which then uploads them as its own loads would have.
class TRegistryTextureSource : public TModelTextureSource {
public:
  explicit TRegistryTextureSource(std::string AFolder,
                                  TOGL_TextureSystem& ARegistry = TextureSystem)
      : Roots{AFolder}, Folders{AFolder}, Registry(ARegistry) {}
  explicit TRegistryTextureSource(std::vector<std::string> ARoots,
                                  TOGL_TextureSystem& ARegistry = TextureSystem)
      : Roots(std::move(ARoots)), Folders(Roots), Registry(ARegistry) {}
  // A deferred source with the roots of Uploader, which is asked here, on the GL thread, what its
  // context takes.
  static std::unique_ptr<TRegistryTextureSource> Deferred(const TRegistryTextureSource& Uploader);
  ~TRegistryTextureSource() override;

  // Before each load: the folders for a model at ModelPath; what the last load found is
  // forgotten.
  void BeginLoad(const std::string& ModelPath);

  // An image that is not looked for in the folders: the file at Path (one held in memory) is the
  // image of the layers that name it Name, ignoring the case of A to Z and with "\" for "/".
  // Until the next BeginLoad.
  void SupplyImage(const std::string& Name, std::string Path);

  TTextureHandle LoadTextureImage(const std::string& FileName) override;
  void HoldTexture(uint32_t Id) override;
  void ReleaseTexture(uint32_t Id) override;

  std::vector<std::string> Roots;   // the executable's folder, then the roots given
  std::vector<std::string> Folders; // what names are looked up below, in order
  // Since BeginLoad: where each name's image was found, and the names not found (or not read),
  // each once, in the order first asked for.
  std::map<std::string, std::string> FoundAt;
  std::vector<std::string> Missing;

  // What the images decoded since BeginLoad take, as checked against MaxLoadImageBytes.
  uint64_t ImageBytes = 0;

  // On the GL thread, once the load of Document from this deferred source has ended: Uploader
  // uploads the images in the order they were asked for, the layers' handles become its own, and
  // what was found and missed is its own too.
  void UploadDeferred(TRegistryTextureSource& Uploader, TDrovanVyrFile& Document);

private:
  // A file as the system knows it, whatever the name it was reached by.
  using TFileKey = std::pair<uint64_t, uint64_t>; // device, inode
  struct TDecoded {
    uint32_t Slot;
    std::string Name; // the name whose load filled the slot
  };
  // One image handed out by a deferred source: decoded here, or the one of an earlier grant.
  struct TGrant {
    std::string FileName;
    TFileKey Key;
    TImage Image; // none for a share of an earlier grant's image
  };

  TTextureHandle HandleOf(const TOGL_Texture& Texture);
  // A further hold on the texture already decoded this load from the file with Key, if it lives.
  TOGL_Texture* SharedTexture(const TFileKey& Key);
  // The handle of a grant of a deferred source: its image, or that of the grant decoded this
  // load from the file with Key.
  TTextureHandle Grant(const std::string& FileName, const TFileKey& Key, TImage Image);
  // As the source of the GL thread: the texture of Grant, uploaded or shared by file, as
  // LoadTextureImage would have given it.
  TTextureHandle Upload(const TGrant& Grant);

  bool IsDeferred = false;
  uint32_t MaxSide = 0; // what the uploader's context takes
  std::vector<TGrant> Grants;

  std::map<std::string, std::string> Supplied; // by SuppliedKey of the name
  std::set<std::string> MissingSeen;
  std::map<TFileKey, TDecoded> DecodedFiles;
  TFolderListings Listings;
  TOGL_TextureSystem& Registry;
};

} // namespace vyr
