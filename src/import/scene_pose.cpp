/*
 * Works out where an animated or skinned model stands when it is converted to a still one. The
 * first animation's first keys give local placements by node name; a separate step blends the
 * placements of a mesh's bones into one matrix per vertex, from global matrices that the caller
 * supplies. Nodes, channels and bones are matched by name alone, and missing or non-finite data is
 * passed over instead of failing the import.
 */
#include "import/scene_pose.h"

#include <cmath>
#include <set>

namespace vyr {

namespace {

std::string StringOf(const aiString& S) {
  return std::string(S.C_Str(), S.length);
}

const aiAnimation* FirstAnimation(const aiScene& Scene) {
  if (Scene.mNumAnimations == 0 || Scene.mAnimations == nullptr) return nullptr;
  return Scene.mAnimations[0];
}

bool Finite(const aiVector3D& V) {
  return std::isfinite(V.x) && std::isfinite(V.y) && std::isfinite(V.z);
}

// The node's placement with the parts that the channel's first keys give replaced.
aiMatrix4x4 FirstKeyPlacement(const aiNodeAnim& Channel, const aiMatrix4x4& Own) {
  // The node's own matrix is split first, so that a part with no usable key keeps the node's
  // value: a channel with only rotation keys leaves position and scaling alone.
  aiVector3D Scaling, Position;
  aiQuaternion Rotation;
  Own.Decompose(Scaling, Rotation, Position);
  if (Channel.mNumPositionKeys > 0 && Channel.mPositionKeys != nullptr &&
      Finite(Channel.mPositionKeys[0].mValue))
    Position = Channel.mPositionKeys[0].mValue;
  if (Channel.mNumRotationKeys > 0 && Channel.mRotationKeys != nullptr) {
    aiQuaternion Q = Channel.mRotationKeys[0].mValue;
    // A zero or non-finite quaternion cannot be normalized and would spoil the whole matrix, so
    // the node's own rotation stays.
    const float Length = std::sqrt(Q.w * Q.w + Q.x * Q.x + Q.y * Q.y + Q.z * Q.z);
    if (Length > 0 && std::isfinite(Length)) Rotation = Q.Normalize();
  }
  if (Channel.mNumScalingKeys > 0 && Channel.mScalingKeys != nullptr &&
      Finite(Channel.mScalingKeys[0].mValue))
    Scaling = Channel.mScalingKeys[0].mValue;
  return aiMatrix4x4(Scaling, Rotation, Position);
}

// The nodes of the tree by name, the first of each name; walked without the call stack, each
// node once however a damaged tree links it.
std::map<std::string, const aiNode*> NodesByName(const aiScene& Scene) {
  std::map<std::string, const aiNode*> Nodes;
  std::set<const aiNode*> Seen;
  std::vector<const aiNode*> ToVisit;
  if (Scene.mRootNode != nullptr) ToVisit.push_back(Scene.mRootNode);
  while (!ToVisit.empty()) {
    const aiNode* Node = ToVisit.back();
    ToVisit.pop_back();
    if (!Seen.insert(Node).second) continue;
    Nodes.emplace(StringOf(Node->mName), Node);
    const unsigned ChildCount = Node->mChildren != nullptr ? Node->mNumChildren : 0;
    // Pushed last to first, so that the first child is popped first. The walk is then depth first
    // in file order, which decides whose name counts when two nodes share one, as emplace keeps
    // the earlier.
    for (unsigned I = ChildCount; I-- > 0;)
      if (Node->mChildren[I] != nullptr) ToVisit.push_back(Node->mChildren[I]);
  }
  return Nodes;
}

} // namespace

// Holds only nodes that a channel moves, and is empty for the bind pose or without an animation.
// Channels that name no node are skipped, and the first of several for one node wins.
std::map<std::string, aiMatrix4x4> PoseLocals(const aiScene& Scene, TPose Pose) {
  std::map<std::string, aiMatrix4x4> Locals;
  const aiAnimation* Animation = FirstAnimation(Scene);
  if (Pose != TPose::FirstKeyframe || Animation == nullptr || Animation->mChannels == nullptr)
    return Locals;
  const std::map<std::string, const aiNode*> Nodes = NodesByName(Scene);
  for (unsigned I = 0; I < Animation->mNumChannels; ++I) {
    const aiNodeAnim* Channel = Animation->mChannels[I];
    if (Channel == nullptr) continue;
    const std::string Name = StringOf(Channel->mNodeName);
    const auto Node = Nodes.find(Name);
    if (Node == Nodes.end() || Locals.count(Name) != 0) continue;
    Locals.emplace(Name, FirstKeyPlacement(*Channel, Node->second->mTransformation));
  }
  return Locals;
}

// The note for the user on what became of the animations; empty when there are none.
std::string PoseNote(const aiScene& Scene, TPose Pose) {
  const aiAnimation* Animation = FirstAnimation(Scene);
  if (Animation == nullptr) return {};
  const unsigned Count = Scene.mNumAnimations;
  const std::string Lost =
      Count == 1 ? "the file's animation is not kept: "
                 : "the file's " + std::to_string(Count) + " animations are not kept: ";
  if (Pose == TPose::Bind) return Lost + "the bind pose taken";
  const std::string Name = StringOf(Animation->mName);
  return Lost + "the pose of the first keyframe of " +
         (Name.empty() ? std::string("the first animation") : "animation '" + Name + "'") +
         " taken (--pose bind takes the bind pose)";
}

// One matrix per vertex, from mesh space to global space, as the weighted mean of its bones'
// placements. Empty when no weight could be used, so a result that is not empty has exactly
// mNumVertices entries.
std::vector<aiMatrix4x4> SkinPlacements(const aiMesh& Mesh,
                                        const std::map<std::string, aiMatrix4x4>& Globals,
                                        const aiMatrix4x4& Unbound) {
  if (Mesh.mNumBones == 0 || Mesh.mBones == nullptr) return {};
  // A default aiMatrix4x4 is the identity, so the sums are set to zero explicitly.
  std::vector<aiMatrix4x4> Sum(Mesh.mNumVertices,
                               aiMatrix4x4(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
  std::vector<float> Weight(Mesh.mNumVertices, 0);
  bool Bound = false;
  for (unsigned B = 0; B < Mesh.mNumBones; ++B) {
    const aiBone* Bone = Mesh.mBones[B];
    if (Bone == nullptr || Bone->mWeights == nullptr) continue;
    const auto Node = Globals.find(StringOf(Bone->mName));
    if (Node == Globals.end()) continue;
    // The offset matrix acts first, taking a vertex from mesh space to the bone's own space; the
    // bone's global placement then carries it to the pose.
    const aiMatrix4x4 Placement = Node->second * Bone->mOffsetMatrix;
    for (unsigned W = 0; W < Bone->mNumWeights; ++W) {
      const aiVertexWeight& V = Bone->mWeights[W];
      // Written as !(x > 0) so that NaN is refused along with zero and negative weights. The index
      // is checked because it addresses Sum and Weight.
      if (V.mVertexId >= Mesh.mNumVertices || !(V.mWeight > 0) || !std::isfinite(V.mWeight))
        continue;
      aiMatrix4x4& Target = Sum[V.mVertexId];
      for (unsigned R = 0; R < 4; ++R)
        for (unsigned C = 0; C < 4; ++C)
          Target[R][C] += V.mWeight * Placement[R][C];
      Weight[V.mVertexId] += V.mWeight;
      Bound = true;
    }
  }
  if (!Bound) return {};
  for (unsigned I = 0; I < Mesh.mNumVertices; ++I) {
    // A vertex that no bone holds takes the placement the caller gave for it, which also avoids
    // dividing by zero.
    if (!(Weight[I] > 0)) {
      Sum[I] = Unbound;
      continue;
    }
    // Dividing by the sum makes up for weights that do not add to 1: two bones at 0.3 each sum to
    // 0.6, and each then counts one half.
    for (unsigned R = 0; R < 4; ++R)
      for (unsigned C = 0; C < 4; ++C)
        Sum[I][R][C] /= Weight[I];
  }
  return Sum;
}

} // namespace vyr
