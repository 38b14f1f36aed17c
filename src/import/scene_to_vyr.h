#pragma once
// A scene read by the Open Asset Import Library turned into one Vyr model: triangles, one
// MATERIAL per material, one MESH per material and per 65,536 vertices, the empty nodes as
// helpers, Z up.

#include "import/progress.h"
#include "import/scene_pose.h"
#include "import/texture_folder.h"
#include "model/object_graph.h"

#include <assimp/scene.h>
#include <string>
#include <vector>

namespace vyr {

// A group's indices are 16-bit.
inline constexpr std::size_t MaxMeshVertices = 65536;

struct TImportSettings {
  std::string InputFile;
  std::string InputFormat;             // the input's extension, lower case, without the dot
  std::vector<std::string> ImageRoots; // the folders that images are read below
  char Up = 'y';                       // the up axis of an input that does not say
  float Scale = 1;
  bool FlipV = false;
  TPose Pose = TPose::FirstKeyframe; // of an animated scene (see PoseNote)
};

struct TImportCounts {
  int Meshes = 0, Vertices = 0, Triangles = 0, Materials = 0, Helpers = 0, Images = 0;
};

// The turn that brings the scene's up axis to Z: from its metadata, else the format's own rule
// (glTF and Collada scenes are Y up, Blender scenes Z up), else Up.
aiMatrix4x4 UpAxisTurn(const aiScene& Scene, const TImportSettings& Settings);

// Fills Model, in the pose that Settings ask for. Images are copied or written into Textures; an
// image that cannot be found is a warning, and its material keeps its colour. A material that is
// not wholly opaque gets a blended layer, with its opacity folded into its image's alpha. False
// with Error when an image cannot be written.
bool SceneToVyr(const aiScene& Scene, const TImportSettings& Settings, TTextureFolder& Textures,
                TDrovanVyrModel& Model, TImportCounts& Counts, std::vector<std::string>& Warnings,
                std::string& Error, TProgress& Progress);

} // namespace vyr
