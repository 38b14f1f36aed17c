#pragma once
// The meshes' edges, or their vertices as points, drawn over the shaded picture or alone, in one
// colour, unlit and untextured.

#include "model/vyr_file.h"

namespace vyr {

// Draws under the current model view as the shaded drawing does; restores every state it sets.
// Points: every vertex that the groups name, as a dot, in place of the edges.
void DrawWireframe(const TDrovanVyrFile& File, bool Points = false);

} // namespace vyr
