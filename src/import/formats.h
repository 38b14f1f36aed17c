#pragma once
// The formats that vyr-convert knows by name, one row each, and which way a conversion goes.

#include <string>
#include <string_view>
#include <vector>

namespace vyr {

enum class TDirection { IntoVyr, OutOfVyr, VyrToVyr, Unknown };

enum class TExportImages {
  Embedded, // inside the scene (glTF, GLB)
  Files,    // copied as PNG or JPEG into the texture folder (OBJ)
  None      // PLY, STL
};

// The Vyr text format's own extension.
inline constexpr std::string_view VyrExtension = "txt";

// A format besides Vyr's: the ones written out of Vyr, and read ones whose up axis is known.
// Every other format that the library reads comes into Vyr with --up.
struct TFormatRow {
  std::string_view Extension;  // lower case, without the dot
  std::string_view Name;       // what --list-formats says of it
  std::string_view ExporterId; // the library's exporter; empty for a format only read
  TExportImages Images = TExportImages::None;
  bool KeepsNodes = true; // false: the vertices are placed before writing (PLY and STL)
  char Up = 0;            // 'y' or 'z' when the format, or the library's reader, gives the up axis
};

const std::vector<TFormatRow>& FormatRows();

// The row of an extension (lower case, without the dot); nothing for others.
const TFormatRow* FormatOf(std::string_view Extension);

// The row of a format written out of Vyr; nothing for others.
const TFormatRow* WrittenFormat(std::string_view Extension);

// ".gltf, .glb, .obj, .ply or .stl"
std::string WrittenExtensions();

// The extension, lower case, without the dot ("" when none).
std::string ExtensionOf(const std::string& Path);

TDirection DirectionOf(const std::string& Input, const std::string& Output);

// The text of --list-formats.
std::string FormatList();

} // namespace vyr
