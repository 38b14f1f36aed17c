#pragma once
// The MODEL block: a model's name, source file and export version, and the nested blocks of its
// materials, meshes, helpers and material table.

#include "model/object_graph.h"
#include "platform/line_list.h"
#include "platform/token_list.h"

#include <cstdint>

namespace vyr {

void ReadModelBlock(TDrovanVyrModel& Model, int32_t& LineIndex, const TLineList& Lines, bool& Stop,
                    TTokenList& Tokens);

} // namespace vyr
