/*
 * Stores under the glTF's extras what its ordinary parts do not carry: a version, a geometry
 * check, the layers' images and the models' text.
 */
#include "tools/vyr_convert/gltf_extras.h"

#include "platform/latin1_text.h"

namespace vyr {

void AddExtras(TJson& Gltf, const TGltfExtras& Extras, const std::vector<int>& ImageOfTexture) {
  TJson Layers = TJson::array();
  // Each layer keeps its place; an image index outside ImageOfTexture becomes -1.
  for (const int Image : Extras.LayerImages)
    Layers.push_back(Image >= 0 && static_cast<std::size_t>(Image) < ImageOfTexture.size()
                         ? ImageOfTexture[static_cast<std::size_t>(Image)]
                         : -1);
  Gltf["extras"][std::string(ExtrasKey)] = {{"version", ExtrasVersion},
                                            {"geometry", GeometryCheck(Gltf)},
                                            {"layer_images", std::move(Layers)},
                                            {"models", Latin1AsUtf8(Extras.Models)}};
}

} // namespace vyr
