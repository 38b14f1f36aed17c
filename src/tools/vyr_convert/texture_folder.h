#pragma once
// The folder that a conversion puts its images in, and the names that the converted model gives
// them: relative to the output's folder, so that the viewer's search below the model's folder
// finds them. A folder outside the output's folder is named from the nearest folder above the
// output that holds both.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace vyr {

class TTextureFolder {
public:
  TTextureFolder(std::string AFolder, std::string AOutputFolder);

  // Copies the image file Source once, however often it is asked for; gives the name relative
  // to the output's folder, with "/" or "\" as Separator. Nothing, with Error, when it fails.
  std::optional<std::string> Copy(const std::string& Source, char Separator, std::string& Error);
  // Writes Bytes as a new image file whose name is made from Wanted.
  std::optional<std::string> Write(std::string_view Wanted, std::string_view Bytes, char Separator,
                                   std::string& Error);

  const std::string& Folder() const { return FolderPath; }
  int Written() const { return static_cast<int>(Used.size()); }

private:
  std::string FolderPath;
  std::string OutputFolder;
  std::map<std::string, std::string> CopiedFrom; // source path -> file name in the folder
  std::set<std::string> Used;                    // file names taken, lower-cased

  std::string FreeName(std::string_view Wanted);
  bool Make(std::string& Error);
  std::string NameFor(const std::string& FileName, char Separator) const;
};

// An uncompressed 32-bit TGA of Width x Height pixels given top row first, 4 bytes each in the
// order blue, green, red, alpha.
std::string TgaBytes(uint32_t Width, uint32_t Height, const uint8_t* Bgra);

// Writes Bytes to Path; false with Error (the system's text) when it cannot.
bool WriteFileBytes(const std::string& Path, std::string_view Bytes, std::string& Error);

} // namespace vyr
