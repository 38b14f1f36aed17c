#pragma once
// The size of the box that a model's vertices fill, in the file's units, as the viewer stands it:
// width along X, height along Z (the file's up axis), depth along Y.

#include "model/vyr_file.h"

#include <optional>

namespace vyr {

struct TBoxSize {
  long double Width = 0, Height = 0, Depth = 0;
};

// None for a box that holds no vertex (a mesh without vertices keeps its box reversed).
std::optional<TBoxSize> BoxSize(const TVector3Ext& Min, const TVector3Ext& Max);
std::optional<TBoxSize> ModelSize(const TDrovanVyrModel& Model);
// The box of every model together: models keep their places of the file. A model or a file
// without a mesh that holds vertices has none.
std::optional<TBoxSize> DocumentSize(const TDrovanVyrFile& File);

} // namespace vyr
