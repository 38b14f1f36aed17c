#pragma once
// The pose that an animated scene comes in with: the first keyframe of its first animation, as
// other viewers show it, or the bind pose of its node tree. Skinned meshes follow their bones in
// that pose; Vyr has no animation, so the pose is what the model keeps.

#include <assimp/scene.h>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vyr {

enum class TPose : uint8_t { FirstKeyframe, Bind };

// The local placement of each node, by name, that the pose gives anew: for the first keyframe,
// the first key of every channel of the first animation (a channel without keys of a kind keeps
// the node's own part of that kind); nothing for the bind pose.
std::map<std::string, aiMatrix4x4> PoseLocals(const aiScene& Scene, TPose Pose);

// For a scene with animations, the warning that they are lost and which pose was taken; empty for
// one without.
std::string PoseNote(const aiScene& Scene, TPose Pose);

// For each vertex of a skinned Mesh, the placement that its bones give it: the weighted sum of
// each bone's node placement (from Globals, by name) times its offset, the weights made to sum
// to 1. A vertex that no bone with a node moves keeps Unbound. Empty for a mesh without such
// bones.
std::vector<aiMatrix4x4> SkinPlacements(const aiMesh& Mesh,
                                        const std::map<std::string, aiMatrix4x4>& Globals,
                                        const aiMatrix4x4& Unbound);

} // namespace vyr
