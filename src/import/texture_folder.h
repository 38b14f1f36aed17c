#pragma once
// The folder that a conversion puts its images in, and the names that the converted model gives
// them: relative to the output's folder, so that the viewer's search below the model's folder
// finds them. A folder outside the output's folder is named from the nearest folder above the
// output that holds both.
//
// Images are named during the conversion and written only at its end (PlaceImages), so that a
// conversion that fails writes none. The folder may be shared by several models: a file already
// there is never overwritten; one with the same bytes is named again, and other bytes get a new
// name. The folder and the files are made without following symbolic links.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vyr {

// An image file to put into the folder. Present: a file with these bytes is there already.
struct TFolderImage {
  std::string Name;
  std::string Bytes;
  bool Present = false;
};

class TTextureFolder {
public:
  TTextureFolder(std::string AFolder, std::string AOutputFolder);

  // Takes the image file Source, whose Bytes were read, once, however often it is asked for;
  // gives the name relative to the output's folder, with "/" or "\" as Separator. Nothing, with
  // Error, when it fails.
  std::optional<std::string> Copy(const std::string& Source, std::string_view Bytes, char Separator,
                                  std::string& Error);
  // Takes Bytes as an image file whose name is made from Wanted.
  std::optional<std::string> Write(std::string_view Wanted, std::string_view Bytes, char Separator,
                                   std::string& Error);

  const std::string& Folder() const { return FolderPath; }

  // False for images that stay in memory (the viewer's): the folder on the disk, if any, is not
  // looked at, and every image is new.
  bool OnDisk = true;
  // The images named so far, in the order named.
  const std::vector<TFolderImage>& Images() const { return Named; }

private:
  std::string FolderPath;
  std::string OutputFolder;
  std::map<std::string, std::string> CopiedFrom; // source path -> file name in the folder
  std::vector<TFolderImage> Named;

  std::optional<std::string> Take(std::string_view Wanted, std::string_view Bytes,
                                  std::string& Error);
  std::string NameFor(const std::string& FileName, char Separator) const;
};

// The files of Images written into Folder (made when missing), each created without following a
// link and never over an existing file. False with Error when one cannot be, and then nothing
// that this call made is left. Created gets the names of the files made, for RemoveImages.
bool PlaceImages(const std::string& Folder, const std::vector<TFolderImage>& Images,
                 std::vector<std::string>& Created, std::string& Error);

// Removes the files Created by PlaceImages, when what they belong to could not be written.
void RemoveImages(const std::string& Folder, const std::vector<std::string>& Created);

// An uncompressed 32-bit TGA of Width x Height pixels given top row first, 4 bytes each in the
// order blue, green, red, alpha.
std::string TgaBytes(uint32_t Width, uint32_t Height, const uint8_t* Bgra);

} // namespace vyr
