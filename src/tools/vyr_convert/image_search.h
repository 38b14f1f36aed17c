#pragma once
// Where the image files that models name are found.

#include <optional>
#include <string>

namespace vyr {

// An image named by an input of the common formats. Names come from other machines: absolute
// Windows paths, "//" for the file's own folder, "..", percent-encoded URIs, letter case that
// differs from the disk's. Looked up as given, then relative to the input's folder (".." taken
// back by name, letter case ignored), then by ever shorter tails of the name below the input's
// folder and each folder above it.
std::optional<std::string> FindInputImage(const std::string& InputFolder, const std::string& Name);

// A Vyr texture layer's image: below the executable's folder, then below the model file's folder
// and each folder above it up to, but not including, the file system's root, as the viewer looks.
std::optional<std::string> FindLayerImage(const std::string& ModelFile, const std::string& Name);

} // namespace vyr
