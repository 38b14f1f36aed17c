#pragma once
// What the reports say of a texture layer's image: whether it was found and uploaded, its size,
// and where the texture search found it.

#include "model/object_graph.h"

#include <cstdint>
#include <map>
#include <string>

namespace vyr {

// Where the texture search found each texture name's image.
using TImagePaths = std::map<std::string, std::string>;

// The image a texture layer holds: found and uploaded, with its size.
struct TLayerImage {
  bool Loaded = false;
  int32_t Width = 0;
  int32_t Height = 0;
};
TLayerImage LayerImageOf(const TDrovanVyrTexture& Layer);

} // namespace vyr
