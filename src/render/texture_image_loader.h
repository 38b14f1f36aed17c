#pragma once
// Reads the image files that texture layers name into shared textures of the registry.

#include "model/texture_source.h"

#include <string>
#include <utility>

namespace vyr {

class TOGL_Texture;

// The registry texture holding the image FileName, found below Folder (components matched
// ignoring the case of A to Z, never above Folder), shared under FileName as given and counted
// as one more holder; its image is uploaded again. None, with the registry untouched, when the
// file is missing, not below Folder, or cannot be identified, read or converted.
TOGL_Texture* LoadTextureImage(const std::string& FileName, const std::string& Folder);
// The same below the executable's folder.
TOGL_Texture* LoadTextureImage(const std::string& FileName);

// The images of a document's texture layers, from the process's registry. A handle's id is the
// registry slot of its texture.
class TRegistryTextureSource : public TModelTextureSource {
public:
  explicit TRegistryTextureSource(std::string AFolder) : Folder(std::move(AFolder)) {}

  TTextureHandle LoadTextureImage(const std::string& FileName) override;
  void ReleaseTexture(uint32_t Id) override;

  std::string Folder; // the folder that texture names are resolved below
};

} // namespace vyr
