#pragma once
// What a document holds, counted for the viewer's information panel.

#include "model/model_size.h"
#include "model/vyr_file.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vyr {

struct TDocumentStats {
  std::size_t Models = 0, Meshes = 0, Vertices = 0, Triangles = 0, Materials = 0;
  std::size_t LayersLoaded = 0, LayersMissing = 0; // texture layers with and without an image
  std::optional<TBoxSize> Size;                    // of every model together
  struct TNamedSize {
    std::string Name;
    std::optional<TBoxSize> Size;
  };
  std::vector<TNamedSize> ModelSizes; // in file order
};

TDocumentStats CountDocument(const TDrovanVyrFile& File);

// The triangles that a group of Indices indices draws as its primitive type.
std::size_t GroupTriangles(TPrimitiveType PrimitiveType, std::size_t Indices);

} // namespace vyr
