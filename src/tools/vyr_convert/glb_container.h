#pragma once
// A GLB file: a glTF's JSON and its one buffer in a single file.

#include "import/gltf_json.h"

#include <optional>
#include <string>

namespace vyr {

// Gltf's first buffer is Buffer, which the GLB holds; afterwards Gltf is the JSON inside the GLB.
// Nothing when the whole is larger than a GLB holds (4 GiB).
std::optional<std::string> PackGlb(TJson& Gltf, std::string Buffer);

} // namespace vyr
