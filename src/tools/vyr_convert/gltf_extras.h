#pragma once
// What glTF cannot hold of a Vyr document, kept in the glTF's extras under one key of ours, so
// that the way back into Vyr loses nothing (docs/gltf-extras.md): the models as Vyr text, whose
// extended values, texture layers, helpers, material table and names glTF has no place for, and
// which of the glTF's images each layer shows. Other programs read the glTF as it is.

#include "tools/vyr_convert/gltf_finish.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vyr {

inline constexpr std::string_view ExtrasKey = "vyr";
inline constexpr int ExtrasVersion = 1;

struct TGltfExtras {
  std::string Models;           // the document as vyr-convert writes a .txt
  std::vector<int> LayerImages; // each layer's image in the scene, in the text's order, or -1
};

// A digest of Gltf's meshes and accessors: a program that changes the geometry changes it, and
// the kept models are then not taken for the glTF's.
std::string GeometryCheck(const TJson& Gltf);

// Vyr text is 8-bit; JSON strings are UTF-8: the text's bytes go in as the Latin-1 characters of
// the same numbers, and come back so. Nothing for a string with a character above 255.
std::string Latin1AsUtf8(std::string_view Bytes);
std::optional<std::string> Utf8AsLatin1(std::string_view Text);

// ImageOfTexture: the glTF image of each of the scene's images.
void AddExtras(TJson& Gltf, const TGltfExtras& Extras, const std::vector<int>& ImageOfTexture);

} // namespace vyr
