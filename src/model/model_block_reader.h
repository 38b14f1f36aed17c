#pragma once
// The MODEL block: a model's name, source file and export version, and the nested blocks of its
// materials, meshes, helpers and material table.

#include "model/load_state.h"
#include "model/object_graph.h"

namespace vyr {

void ReadModelBlock(TDrovanVyrModel& Model, TLoadState& State);

} // namespace vyr
