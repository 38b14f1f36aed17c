#pragma once
// glTF and GLB outputs. The asset library's glTF writer writes into memory; its JSON is finished
// there (gltf_finish.h), then written out as the .gltf beside its .bin, or packed with the buffer
// and the images as one GLB (glb_container.h).

#include "tools/vyr_convert/gltf_extras.h"
#include "tools/vyr_convert/memory_io_system.h"

#include <assimp/scene.h>
#include <string>
#include <vector>

namespace vyr {

// The files of Scene as Output (path -> bytes): a .gltf and its .bin, or a .glb alone. A scene
// without triangles is written as a valid empty one, with a warning. Extras, when given, are kept
// in the glTF's extras. False with Error when the library's writer fails.
bool GltfFiles(const aiScene& Scene, const std::string& Output, bool Binary,
               const TGltfExtras* Extras, TFilesInMemory& Files, std::vector<std::string>& Warnings,
               std::string& Error);

} // namespace vyr
