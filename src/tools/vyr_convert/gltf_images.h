#pragma once
// The scene's images in a glTF. The library's writer is given a reference in place of each
// embedded image (it would copy the bytes as base64, and its GLB writer grows the buffer anew
// for each image); here the bytes take the reference's place, once: as a data URI in a .gltf, or
// behind a view of the buffer in a GLB.

#include "import/gltf_json.h"

#include <assimp/scene.h>
#include <string>
#include <string_view>
#include <vector>

namespace vyr {

// The texture path that stands for the scene's image Index.
std::string EmbeddedImageReference(unsigned Index);

// Every image of Gltf that refers to one of Scene's images gets its bytes: appended to Buffer
// when there is one (GLB), else as a data URI. Scene's images that no material shows are added.
// The index in Gltf's images of each of Scene's.
std::vector<int> EmbedImages(TJson& Gltf, const aiScene& Scene, std::string* Buffer);

// RFC 4648 base64, with padding.
std::string Base64(std::string_view Bytes);

} // namespace vyr
