#pragma once
// MESH and ANIMATED_MESH blocks: layout, vertices with their bone weights, primitive groups and
// link info; and the mesh's bounds.

#include "model/object_graph.h"
#include "platform/line_list.h"
#include "platform/token_list.h"

#include <cstdint>
#include <string_view>

namespace vyr {

void ReadMeshBlock(TDrovanVyrMesh& Mesh, int32_t& LineIndex, const TLineList& Lines, bool& Stop,
                   TTokenList& Tokens);
void ReadVertexLine(TDrovanVyrMesh& Mesh, const TTokenList& Tokens, std::size_t Vertex);
void ReadVertexWeights(TDrovanVyrMesh& Mesh, const TTokenList& Tokens, std::size_t Vertex);
void ReadGroupBlock(TDrovanVyrGroup& Group, int32_t& LineIndex, const TLineList& Lines, bool& Stop,
                    TTokenList& Tokens);
void ReadIndexLine(TDrovanVyrGroup& Group, const TLineList& Lines, int32_t Line);

// Takes the token already upper-cased.
uint8_t PrimitiveTypeFromKeyword(std::string_view Token);
// GL_TRIANGLES, GL_TRIANGLE_STRIP or GL_TRIANGLE_FAN.
uint32_t PrimitiveGLMode(uint8_t PrimitiveType);

// Position of the bone of that name (any case, quotes removed) in the mesh's link info, or -1.
int32_t FindMeshBone(const TDrovanVyrMesh& Mesh, std::string_view Name);
void ComputeMeshBounds(TDrovanVyrMesh& Mesh);

} // namespace vyr
