#pragma once
// HELPER blocks, LINKINFO blocks with their BONE and PARENT entries, and PIVOT lines.

#include "model/object_graph.h"
#include "platform/line_list.h"
#include "platform/token_list.h"

#include <cstdint>

namespace vyr {

void ReadHelperBlock(TDrovanVyrHelper& Helper, int32_t& LineIndex, const TLineList& Lines,
                     bool& Stop, TTokenList& Tokens);
void ReadLinkInfoBlock(TDrovanVyrLinkInfo& LinkInfo, int32_t& LineIndex, const TLineList& Lines,
                       bool& Stop, TTokenList& Tokens);
void ReadBoneBlock(TDrovanVyrBonePivot& Bone, int32_t& LineIndex, const TLineList& Lines,
                   bool& Stop, TTokenList& Tokens);
// Sixteen numbers, row by row, on the PIVOT line or, after a bare PIVOT, on the next line.
void ReadPivotLine(TTokenList& Tokens, int32_t& LineIndex, const TLineList& Lines,
                   TMatrix4& Target);

} // namespace vyr
