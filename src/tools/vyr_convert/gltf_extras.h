#pragma once
// What glTF cannot hold of a Vyr document, kept in the glTF's extras under one key of ours, so
// that the way back into Vyr loses nothing (docs/gltf-extras.md): the models as Vyr text, whose
// extended values, texture layers, helpers, material table and names glTF has no place for, and
// which of the glTF's images each layer shows. Other programs read the glTF as it is.

#include "import/gltf_extras_format.h"

#include <string>
#include <vector>

namespace vyr {

struct TGltfExtras {
  std::string Models;           // the document as vyr-convert writes a .txt
  std::vector<int> LayerImages; // each layer's image in the scene, in the text's order, or -1
};

// ImageOfTexture: the glTF image of each of the scene's images.
void AddExtras(TJson& Gltf, const TGltfExtras& Extras, const std::vector<int>& ImageOfTexture);

} // namespace vyr
