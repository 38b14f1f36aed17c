#pragma once
// The index lines of a large GROUP block read on several threads, with the group, the error
// raised and the load state afterwards exactly those of reading the lines one after the other.

#include "model/load_state.h"
#include "model/object_graph.h"

namespace vyr {

// Reads the index lines after the count line, as ReadIndexLine does one by one until the
// declared count is reached, leaving LineIndex on the last line read. False, having done
// nothing, where threads do not pay or the lines do not qualify: quotes in them, or too few
// lines left for the count (the reading one by one then raises where it must).
bool ReadIndexLinesOnThreads(TDrovanVyrGroup& Group, TLoadState& State);

} // namespace vyr
