#pragma once
// HELPER blocks, LINKINFO blocks with their BONE and PARENT entries, and PIVOT lines.

#include "model/load_state.h"
#include "model/object_graph.h"

namespace vyr {

void ReadHelperBlock(TDrovanVyrHelper& Helper, TLoadState& State);
void ReadLinkInfoBlock(TDrovanVyrLinkInfo& LinkInfo, TLoadState& State);
void ReadBoneBlock(TDrovanVyrBonePivot& Bone, TLoadState& State);
// Sixteen numbers, row by row, on the PIVOT line or, after a bare PIVOT, on the next line.
void ReadPivotLine(TLoadState& State, TMatrix4& Target);

} // namespace vyr
