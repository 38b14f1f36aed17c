#pragma once
// What the asset library's glTF writer leaves wrong or out, put right in the JSON it wrote.

#include "import/gltf_json.h"

#include <assimp/scene.h>

namespace vyr {

// The writer drops the matrix of every node within 0.01 of the identity (a model whose centre
// lies that close to the origin moves there): each node gets Scene's matrix back unless it is
// exactly the identity. The writer's nodes are Scene's in depth-first order, the root first.
void RestoreNodeMatrices(TJson& Gltf, const aiScene& Scene);

// A scene without triangles gets a buffer of no bytes, which glTF forbids: it is left out. True
// when the scene has no mesh.
bool LeaveOutEmptyBuffers(TJson& Gltf);

} // namespace vyr
