#pragma once
// The points of a measurement and the line between them, drawn over the models.

#include "support/maths.h"

#include <optional>
#include <vector>

namespace vyr {

// Points in drawing space under the current model view, seen through whatever lies in front,
// in a viewport Width by Height; gives where the middle of the line between the first two landed
// (window pixels, origin at the bottom left), for its label; none for fewer points or behind the
// eye.
std::optional<TVector2> DrawMeasurePoints(const std::vector<TVector3>& Points, int Width,
                                          int Height);

} // namespace vyr
