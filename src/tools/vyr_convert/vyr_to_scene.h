#pragma once
// A loaded Vyr document as a scene for the Open Asset Import Library's exporters: a node per
// model at its centre, a mesh per MESH with its material, strips and fans as triangles, each
// material's first layer image as its base colour texture, helpers as empty nodes, a SKIN link
// info's weights as bones. The scene is Y up.

#include "import/formats.h"
#include "import/texture_folder.h"
#include "model/vyr_file.h"

#include <assimp/scene.h>
#include <memory>
#include <string>
#include <vector>

namespace vyr {

struct TExportSettings {
  std::string InputFile;
  std::vector<std::string> ImageRoots; // the folders that layer images are found below
  float Scale = 1;
  bool FlipV = false;
  TExportImages Images = TExportImages::Embedded;
};

struct TExportCounts {
  int Meshes = 0, Vertices = 0, Triangles = 0, Materials = 0, Nodes = 0, Images = 0, Bones = 0;
};

// Nothing, with Error, when an image cannot be copied into Textures (as files). With embedded
// images, every layer's image is among the scene's (the first layer's is its material's
// texture); LayerImages gets, for each layer in the document's order, its image's index in the
// scene, or -1 when it has none there.
std::unique_ptr<aiScene> VyrToScene(const TDrovanVyrFile& Document, const TExportSettings& Settings,
                                    TTextureFolder& Textures, TExportCounts& Counts,
                                    std::vector<int>& LayerImages,
                                    std::vector<std::string>& Warnings, std::string& Error);

} // namespace vyr
