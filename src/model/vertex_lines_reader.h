#pragma once
// The vertex lines of a "verts" block read on several threads. Each line fills only its own
// vertex, so the lines are converted side by side; the document, the error raised and the load
// state afterwards are exactly those of reading the lines one after the other: the first line in
// file order that fails is read again on its own and raises, and nothing after it is kept.

#include "model/load_state.h"
#include "model/object_graph.h"

#include <cstdint>

namespace vyr {

// Reads the N lines after the "verts" line, as ReadVertexLine does one by one, leaving
// LineIndex on the last, and widens Box to take in the positions of all N vertices as
// ExtendPositionBounds does. False where threads do not pay or the block does not qualify: fewer
// lines left than N, or vertices that already hold records; having done nothing, or no more than
// SetLength(N).
bool ReadVertexLinesOnThreads(TDrovanVyrMesh& Mesh, TLoadState& State, int32_t N,
                              TPositionBox& Box);

} // namespace vyr
