/*
 * Reads a layer's image state straight from its texture object.
 */
#include "report/layer_image.h"

namespace vyr {

TLayerImage LayerImageOf(const TDrovanVyrTexture& Layer) {
  return {Layer.Texture.Held(), Layer.Texture.GetWidth(), Layer.Texture.GetHeight()};
}

} // namespace vyr
