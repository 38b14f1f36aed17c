#pragma once
// Image files as the common formats take them: glTF takes only PNG and JPEG, so other images
// (TGA, BMP ...) are turned into PNG.

#include <optional>
#include <string>

namespace vyr {

struct TImageBytes {
  std::string Bytes;
  std::string Extension; // "png" or "jpg"
};

// The file's bytes when it is PNG or JPEG, else the image read and written as PNG; nothing when
// the file cannot be read as an image.
std::optional<TImageBytes> PngOrJpegOf(const std::string& Path);

} // namespace vyr
