#pragma once
// The form of what vyr-convert keeps in a glTF's extras (docs/gltf-extras.md), for the writer
// and the reader alike.

#include "import/gltf_json.h"

#include <optional>
#include <string>
#include <string_view>

namespace vyr {

inline constexpr std::string_view ExtrasKey = "vyr";
inline constexpr int ExtrasVersion = 1;

// A digest of Gltf's meshes and accessors: a program that changes the geometry changes it, and
// the kept models are then not taken for the glTF's.
std::string GeometryCheck(const TJson& Gltf);

// The bytes of a base64 data URI ("data:MEDIA;base64,TEXT"); nothing for another URI or text
// that is not base64.
std::optional<std::string> DataUriBytes(std::string_view Uri);

} // namespace vyr
