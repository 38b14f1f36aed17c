#pragma once
// MATERIAL blocks and the MATERIAL_TABLE block.

#include "model/load_state.h"
#include "model/object_graph.h"

namespace vyr {

void ReadMaterialBlock(TDrovanVyrMaterial& Material, TLoadState& State);
void ReadMaterialTableBlock(TDrovanVyrMaterialTable& Table, TLoadState& State);

} // namespace vyr
