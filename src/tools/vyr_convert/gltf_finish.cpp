/*
 * Patches the JSON of an exported glTF in place, in two independent steps. One flattens the
 * scene's node tree to pair it by index with the JSON's nodes and puts back matrices that are
 * missing there. The other removes a lone empty buffer and reports whether the glTF has no meshes.
 */
#include "tools/vyr_convert/gltf_finish.h"

#include <vector>

namespace vyr {

namespace {

// Pushes a node before its children; the pairing by index in RestoreNodeMatrices rests on this
// order.
void NodesInOrder(const aiNode& Node, std::vector<const aiNode*>& Nodes) {
  Nodes.push_back(&Node);
  for (unsigned I = 0; I < Node.mNumChildren; ++I)
    NodesInOrder(*Node.mChildren[I], Nodes);
}

bool IsExactIdentity(const aiMatrix4x4& M) {
  for (unsigned Row = 0; Row < 4; ++Row)
    for (unsigned Col = 0; Col < 4; ++Col)
      if (M[Row][Col] != (Row == Col ? 1.0f : 0.0f)) return false;
  return true;
}

bool HasPlace(const TJson& Node) {
  for (const char* Key : {"matrix", "translation", "rotation", "scale"})
    if (Node.contains(Key)) return true;
  return false;
}

} // namespace

void RestoreNodeMatrices(TJson& Gltf, const aiScene& Scene) {
  if (Scene.mRootNode == nullptr || !Gltf.contains("nodes")) return;
  std::vector<const aiNode*> Nodes;
  NodesInOrder(*Scene.mRootNode, Nodes);
  TJson& Written = Gltf["nodes"];
  // Another layout than the one known: nothing is matched up.
  if (!Written.is_array() || Written.size() != Nodes.size()) return;
  for (std::size_t I = 0; I < Nodes.size(); ++I) {
    const aiMatrix4x4& M = Nodes[I]->mTransformation;
    // A node that already has a transform keeps it, since glTF forbids a matrix beside
    // translation, rotation or scale.
    if (HasPlace(Written[I]) || IsExactIdentity(M)) continue;
    // A move of 0.005 along x is in M[0][3] and lands at index 12 of the sixteen numbers.
    TJson Matrix = TJson::array();
    // glTF stores columns one after the other.
    for (unsigned Col = 0; Col < 4; ++Col)
      for (unsigned Row = 0; Row < 4; ++Row)
        Matrix.push_back(static_cast<double>(M[Row][Col]));
    Written[I]["matrix"] = std::move(Matrix);
  }
}

bool LeaveOutEmptyBuffers(TJson& Gltf) {
  if (Gltf.contains("buffers")) {
    TJson& Buffers = Gltf["buffers"];
    // A missing byteLength counts as 1, so only a buffer that states 0 bytes and has no views
    // goes.
    const bool Empty = Buffers.is_array() && Buffers.size() == 1 &&
                       Buffers[0].value("byteLength", std::size_t{1}) == 0 &&
                       (!Gltf.contains("bufferViews") || Gltf["bufferViews"].empty());
    if (Empty) {
      Gltf.erase("buffers");
      Gltf.erase("bufferViews");
    }
  }
  return !Gltf.contains("meshes") || Gltf["meshes"].empty();
}

} // namespace vyr
