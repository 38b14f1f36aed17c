#pragma once
// A scene written out through the asset library's exporters, as an output file and the files
// beside it.

#include "import/formats.h"

#include <assimp/scene.h>
#include <string>

namespace vyr {

// The library's steps that a format needs on the scene before it is written.
unsigned ExportSteps(const TFormatRow& Format);

// Writes Scene as Output in the format its extension names, with its .mtl or .bin, each file
// whole or not at all. False with Error ("OUTPUT: not written: reason") when it fails; the old
// files are then kept and nothing new is left.
bool ExportScene(const aiScene& Scene, const std::string& Output, std::string& Error);

} // namespace vyr
