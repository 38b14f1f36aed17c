#pragma once
// Which way a conversion goes, from the file names, and the formats on each side.

#include <string>

namespace vyr {

enum class TDirection { IntoVyr, OutOfVyr, VyrToVyr, Unknown };

// The extension, lower case, without the dot ("" when none).
std::string ExtensionOf(const std::string& Path);

TDirection DirectionOf(const std::string& Input, const std::string& Output);

// The exporter's id for an output extension: gltf2, glb2, obj, plyb, stlb; "" for others.
std::string ExportFormatId(const std::string& Extension);

// The text of --list-formats.
std::string FormatList();

} // namespace vyr
