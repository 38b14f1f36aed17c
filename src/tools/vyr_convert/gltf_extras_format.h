#pragma once
// The form of what vyr-convert keeps in a glTF's extras (docs/gltf-extras.md), for the writer
// and the reader alike.

#include "tools/vyr_convert/gltf_json.h"

#include <optional>
#include <string>
#include <string_view>

namespace vyr {

inline constexpr std::string_view ExtrasKey = "vyr";
inline constexpr int ExtrasVersion = 1;

// A digest of Gltf's meshes and accessors: a program that changes the geometry changes it, and
// the kept models are then not taken for the glTF's.
std::string GeometryCheck(const TJson& Gltf);

// Vyr text is 8-bit; JSON strings are UTF-8: the text's bytes go in as the Latin-1 characters of
// the same numbers, and come back so. Nothing for a string with a character above 255.
std::string Latin1AsUtf8(std::string_view Bytes);
std::optional<std::string> Utf8AsLatin1(std::string_view Text);

// The bytes of a base64 data URI ("data:MEDIA;base64,TEXT"); nothing for another URI or text
// that is not base64.
std::optional<std::string> DataUriBytes(std::string_view Uri);

} // namespace vyr
