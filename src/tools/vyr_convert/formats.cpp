/*
 * Decides the direction of a conversion from the two file names and names the formats on each
 * side. DirectionOf compares lower-case extensions from ExtensionOf and asks ExportFormatId
 * whether an output can be written.
 */
#include "tools/vyr_convert/formats.h"

#include "platform/ascii_text.h"

#include <assimp/Importer.hpp>
#include <filesystem>

namespace vyr {

std::string ExtensionOf(const std::string& Path) {
  const std::string Ext = std::filesystem::path(Path).extension().string();
  // "Model.GLB" gives "glb"; a name such as ".txt" has no extension, only a stem.
  return AsciiLowerCase(Ext.empty() ? Ext : Ext.substr(1));
}

TDirection DirectionOf(const std::string& Input, const std::string& Output) {
  const bool FromVyr = ExtensionOf(Input) == "txt";
  const bool ToVyr = ExtensionOf(Output) == "txt";
  // Tested first, because the next test would also match when both names end in .txt.
  if (FromVyr && ToVyr) return TDirection::VyrToVyr;
  // The input's extension is not checked here, so any name other than .txt counts as an import.
  if (ToVyr) return TDirection::IntoVyr;
  if (FromVyr && !ExportFormatId(ExtensionOf(Output)).empty()) return TDirection::OutOfVyr;
  return TDirection::Unknown;
}

// Expects the form ExtensionOf returns: "GLB" in capitals would give "".
std::string ExportFormatId(const std::string& Extension) {
  if (Extension == "gltf") return "gltf2";
  if (Extension == "glb") return "glb2";
  if (Extension == "obj") return "obj";
  if (Extension == "ply") return "plyb";
  if (Extension == "stl") return "stlb";
  return "";
}

std::string FormatList() {
  Assimp::Importer Importer;
  std::string Extensions;
  Importer.GetExtensionList(Extensions);
  // "*.3ds;*.obj;..." to "3ds obj ..."
  std::string Read;
  for (std::size_t I = 0; I < Extensions.size(); ++I) {
    if (Extensions[I] == '*' || Extensions[I] == '.') continue;
    Read += Extensions[I] == ';' ? ' ' : Extensions[I];
  }
  return "read into Vyr (.txt): " + Read +
         "\n"
         "written from Vyr (.txt): gltf (glTF 2.0 with its .bin and images), glb (images inside),"
         " obj (with its .mtl and images), ply (binary), stl (binary)\n";
}

} // namespace vyr
