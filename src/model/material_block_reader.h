#pragma once
// MATERIAL blocks and the MATERIAL_TABLE block.

#include "model/object_graph.h"
#include "platform/line_list.h"
#include "platform/token_list.h"

#include <cstdint>

namespace vyr {

void ReadMaterialBlock(TDrovanVyrMaterial& Material, int32_t& LineIndex, const TLineList& Lines,
                       bool& Stop, TTokenList& Tokens);
void ReadMaterialTableBlock(TDrovanVyrMaterialTable& Table, int32_t& LineIndex,
                            const TLineList& Lines, bool& Stop, TTokenList& Tokens);

} // namespace vyr
