#pragma once
// The way back of gltf_extras.h: a glTF or GLB that vyr-convert wrote gives back the models that
// its extras keep, each layer's image taken out of the glTF into the texture folder.

#include "import/import_result.h"
#include "import/texture_folder.h"

#include <string>

namespace vyr {

// True when Input keeps models that are taken, with R the import's result (a failure when an
// image cannot be named). False when it keeps none, or ones that are not taken: the glTF's
// geometry changed since it was written, the text does not load, or Scale or FlipV asks for
// other values than the kept ones (R's warnings then say so), and the import reads the glTF.
bool KeptModels(const std::string& Input, float Scale, bool FlipV, TTextureFolder& Textures,
                TImportResult& R);

} // namespace vyr
