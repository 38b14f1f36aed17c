#pragma once
// The scale that a document is drawn with, so that its first model's largest extent is drawn 25
// units long.

#include "model/vyr_file.h"

namespace vyr {

// The first model's largest extent / 50 * 2, in extended precision. 1 when there is no document,
// it is not loaded, it holds no model, or that extent is not positive (no vertex, or all its
// vertices in one point), so that the other models are never drawn mirrored or infinite.
long double ComputeModelScale(const TDrovanVyrFile* File);

} // namespace vyr
