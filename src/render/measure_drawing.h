#pragma once
// The points of a measurement and the line between them, drawn over the models.

#include "support/maths.h"

#include <vector>

namespace vyr {

// Points in drawing space under the current model view, seen through whatever lies in front.
void DrawMeasurePoints(const std::vector<TVector3>& Points);

} // namespace vyr
