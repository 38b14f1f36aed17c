#pragma once
// The import of a model through the Open Asset Import Library and its conversion to Vyr, run in
// a child process: the library's crashes, hangs and memory bombs end the child, and come out as
// one line and status 2. The child reads but writes no file.

#include "import/import_result.h"
#include "import/scene_pose.h"
#include "import/texture_folder.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vyr {

// The import's limits. Its time is wall-clock time: a model of two million triangles converts in
// about 7 s. Its memory is address space, which an import takes at about twenty times the
// input's size (760 MB for a 38 MB PLY of two million triangles): 4 GiB holds inputs of about
// 200 MB and stops a bomb before a desktop of 8 GiB starts to swap.
inline constexpr double DefaultTimeoutSeconds = 30;
inline constexpr uint64_t DefaultMaxMemoryMB = 4096;

struct TImportOptions {
  std::string Input;
  std::optional<char> Up; // 'y' or 'z', for inputs that do not say
  float Scale = 1;
  bool FlipV = false;
  TPose Pose = TPose::FirstKeyframe; // of an animated input
  std::vector<std::string> Search;   // folders that images are also looked for below
  double TimeoutSeconds = DefaultTimeoutSeconds;
  uint64_t MaxMemoryMB = DefaultMaxMemoryMB;
};

// Reads O.Input and converts it in a child process under the limits of O; Textures names the
// images (the child looks at what is in the folder, and writes nothing).
TImportResult ImportInChild(const TImportOptions& O, const TTextureFolder& Textures);

} // namespace vyr
