#pragma once
// Image files as the common formats take them: glTF takes only PNG and JPEG, so other images
// (TGA, BMP ...) are turned into PNG.

#include <cstdint>
#include <optional>
#include <string>

namespace vyr {

// Images larger than this are not taken: 16384 x 16384 pixels, the side that every GL takes
// bounded by what a texture may hold.
inline constexpr uint64_t MaxImagePixels = uint64_t{16384} * 16384;

struct TImageBytes {
  std::string Bytes;
  std::string Extension; // "png" or "jpg"
};

// Empty when Bytes (of the file Path, whose name may tell a format that has no signature) decode
// as an image; else why not, as words that follow the file's name ("is not an image").
std::string ImageRefusal(const std::string& Bytes, const std::string& Path);

// The file's bytes when it is PNG or JPEG, else the image read and written as PNG; nothing when
// the file cannot be read as an image.
std::optional<TImageBytes> PngOrJpegOf(const std::string& Path);

} // namespace vyr
