/*
 * Answers questions about file formats from one fixed table and from the import library's own
 * list. A row with an exporter id can be written out of Vyr; a row without one is there for its up
 * axis. The direction of a conversion follows from the two file extensions alone, without opening
 * either file.
 */
#include "import/formats.h"

#include "platform/ascii_text.h"

#include <assimp/Importer.hpp>
#include <filesystem>

namespace vyr {

const std::vector<TFormatRow>& FormatRows() {
  using enum TExportImages;
  // Built on the first call and never changed, so the row pointers handed out stay valid until the
  // program ends.
  static const std::vector<TFormatRow> Rows = {
      {"gltf", "glTF 2.0 with its .bin and images", "gltf2", Embedded, true, 'y'},
      {"glb", "images inside", "glb2", Embedded, true, 'y'},
      {"obj", "with its .mtl and images", "obj", Files},
      {"ply", "binary", "plyb", None, false},
      {"stl", "binary", "stlb", None, false},
      // Y up by the format, or turned so by the library's reader
      {"dae", "COLLADA", "", None, true, 'y'},
      // the library keeps Blender's Z up
      {"blend", "Blender", "", None, true, 'z'},
  };
  return Rows;
}

const TFormatRow* FormatOf(std::string_view Extension) {
  for (const TFormatRow& Row : FormatRows())
    if (Row.Extension == Extension) return &Row;
  return nullptr;
}

const TFormatRow* WrittenFormat(std::string_view Extension) {
  const TFormatRow* Row = FormatOf(Extension);
  return Row != nullptr && !Row->ExporterId.empty() ? Row : nullptr;
}

std::string WrittenExtensions() {
  std::vector<std::string_view> Written;
  for (const TFormatRow& Row : FormatRows())
    if (!Row.ExporterId.empty()) Written.push_back(Row.Extension);
  std::string Text;
  // The first item is tested before the last, so a single format would get no " or ".
  for (std::size_t I = 0; I < Written.size(); ++I)
    Text.append(I == 0                    ? ""
                : I + 1 == Written.size() ? " or "
                                          : ", ")
        .append(".")
        .append(Written[I]);
  return Text;
}

std::string ExtensionOf(const std::string& Path) {
  const std::string Ext = std::filesystem::path(Path).extension().string();
  // A leading dot starts no extension for std::filesystem: "Car.OBJ" gives "obj", but ".obj" gives
  // "".
  return AsciiLowerCase(Ext.empty() ? Ext : Ext.substr(1));
}

TDirection DirectionOf(const std::string& Input, const std::string& Output) {
  const bool FromVyr = ExtensionOf(Input) == VyrExtension;
  const bool ToVyr = ExtensionOf(Output) == VyrExtension;
  // Both ends come first, since ToVyr alone would also take txt to txt. Input formats are not
  // checked here: any other extension to txt is IntoVyr, while car.txt to car.dae is Unknown, as
  // dae has no exporter.
  if (FromVyr && ToVyr) return TDirection::VyrToVyr;
  if (ToVyr) return TDirection::IntoVyr;
  if (FromVyr && WrittenFormat(ExtensionOf(Output)) != nullptr) return TDirection::OutOfVyr;
  return TDirection::Unknown;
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
  std::string Written;
  for (const TFormatRow& Row : FormatRows())
    if (!Row.ExporterId.empty())
      Written.append(Written.empty() ? "" : ", ")
          .append(Row.Extension)
          .append(" (")
          .append(Row.Name)
          .append(")");
  const std::string Vyr = " (." + std::string(VyrExtension) + "): ";
  return "read into Vyr" + Vyr + Read + "\nwritten from Vyr" + Vyr + Written + "\n";
}

} // namespace vyr
