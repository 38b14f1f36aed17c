#pragma once
// MESH and ANIMATED_MESH blocks: layout, vertices with their bone weights, primitive groups and
// link info; and the mesh's bounds.

#include "model/load_state.h"
#include "model/object_graph.h"

#include <cstdint>
#include <string_view>

namespace vyr {

void ReadMeshBlock(TDrovanVyrMesh& Mesh, TLoadState& State);
void ReadVertexLine(TDrovanVyrMesh& Mesh, const TTokenList& Tokens, std::size_t Vertex);
// ReadVertexLine of a line with tokens, but for the bones, for a vertex that holds its record.
void ConvertVertexLine(TDrovanVyrMesh& Mesh, const TTokenList& Tokens, std::size_t Vertex);
void ReadVertexWeights(TDrovanVyrMesh& Mesh, const TTokenList& Tokens, std::size_t Vertex);
void ReadGroupBlock(TDrovanVyrGroup& Group, TLoadState& State);
void ReadIndexLine(TDrovanVyrGroup& Group, std::string_view Line);

// Takes the token already upper-cased.
TPrimitiveType PrimitiveTypeFromKeyword(std::string_view Token);
// GL_TRIANGLES, GL_TRIANGLE_STRIP or GL_TRIANGLE_FAN.
uint32_t PrimitiveGLMode(TPrimitiveType PrimitiveType);

// Position of the bone of that name (any case, quotes removed) in the mesh's link info, or -1.
int32_t FindMeshBone(const TDrovanVyrMesh& Mesh, std::string_view Name);
// The mesh's bounds: the box Known, or where none is given, a walk over the vertices.
void ComputeMeshBounds(TDrovanVyrMesh& Mesh, const TPositionBox* Known);

} // namespace vyr
