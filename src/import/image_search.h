#pragma once
// Where vyr-convert reads the image files that models name. What it reads it writes out for
// others to see, so it reads only below its roots: the input's folder, its parent (for the common
// models/ beside textures/), and each folder the user names with --search; never the file
// system's root or the home folder itself, never through an absolute name, a name that climbs
// out or a link that leads out, and only a regular file that decodes as an image.

#include <optional>
#include <string>
#include <vector>

namespace vyr {

// The roots for InputFile: its folder, its parent, then each of Search, as absolute paths. The
// file system's root and the home folder are left out; a Search folder so left out is a warning.
std::vector<std::string> ConvertImageRoots(const std::string& InputFile,
                                           const std::vector<std::string>& Search,
                                           std::vector<std::string>& Warnings);

// Roots, then each folder just below one of them, in the order of their names: for images kept
// beside the model's folder (../textures/) or in a folder of their own inside it (textures/). A
// folder that a link leads to outside its root is left out.
std::vector<std::string> WithFoldersBelow(const std::vector<std::string>& Roots);

struct TImageFile {
  std::string Path;
  std::string Bytes;
};

// An image named by an input of the common formats. Names come from other machines: absolute
// Windows paths, "//" for the file's own folder, "..", file:// and percent-encoded URIs, letter
// case that differs from the disk's. A relative name is looked up from the input's folder (".."
// taken back by name, as long as the folder reached lies in a root), then every name by ever
// shorter tails of it below each root in turn. Nothing, with Why (the reason, for a warning),
// when no file is found that may be read and decodes as an image.
std::optional<TImageFile> FindInputImage(const std::string& InputFolder,
                                         const std::vector<std::string>& Roots,
                                         const std::string& Name, std::string& Why);

// A Vyr texture layer's image: a relative name resolved below each of Roots in turn, to a regular
// file. A file found outside InputFolder is said in Notes.
std::optional<std::string> FindLayerImage(const std::string& InputFolder,
                                          const std::vector<std::string>& Roots,
                                          const std::string& Name, std::vector<std::string>& Notes);

} // namespace vyr
