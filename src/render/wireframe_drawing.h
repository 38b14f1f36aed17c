#pragma once
// The meshes' edges drawn over the shaded picture, in one colour, unlit and untextured.

#include "model/vyr_file.h"

namespace vyr {

// Draws under the current model view as the shaded drawing does; restores every state it sets.
void DrawWireframe(const TDrovanVyrFile& File);

} // namespace vyr
