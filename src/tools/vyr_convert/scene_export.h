#pragma once
// A scene written out through the asset library's exporters, as an output file and the files
// beside it.

#include "import/formats.h"
#include "tools/vyr_convert/gltf_extras.h"

#include <assimp/scene.h>
#include <string>
#include <vector>

namespace vyr {

// The library's steps that a format needs on the scene before it is written.
unsigned ExportSteps(const TFormatRow& Format);

// Writes Scene as Output in the format its extension names, with its .mtl or .bin, each file
// whole or not at all; what is worth saying about it goes to Warnings. False with Error
// ("OUTPUT: not written: reason") when it fails; the old files are then kept and nothing new is
// left. A glTF or GLB keeps Extras in its extras.
bool ExportScene(const aiScene& Scene, const std::string& Output, const TGltfExtras& Extras,
                 std::vector<std::string>& Warnings, std::string& Error);

} // namespace vyr
