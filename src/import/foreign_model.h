#pragma once
// Models of the other formats, opened in the viewer: converted by the helper program vyr-import
// as `vyr-convert INPUT NAME.txt` would convert them beside themselves (their images in
// NAME_textures), but handed back in memory: nothing is written.

#include <map>
#include <string>
#include <vector>

namespace vyr {

// The extensions that the import library reads (lower case, without the dot), Vyr's own left
// out, in the library's order.
const std::vector<std::string>& ImportedExtensions();
// True when Path's extension is one of them.
bool IsImportedFormat(const std::string& Path);

// What the helper hands back.
struct TForeignModel {
  std::string Path; // the converted file's: the text is loaded as if it were there
  std::string Text; // the Vyr text as vyr-convert writes it
  // The images by the names that the text gives them ("/" between folders).
  std::map<std::string, std::string> Images;
  std::vector<std::string> Warnings;
  std::string Failure; // "INPUT: ..." when the import failed; else empty
};

// The helper program's work: the import of Input, as the result that it writes.
std::string ForeignModelResult(const std::string& Input);

// Runs Helper (the path of vyr-import) on Input, under the import's limits and a time limit of
// its own a little above them, and takes what it hands back.
TForeignModel ImportForeignModel(const std::string& Helper, const std::string& Input);

} // namespace vyr
