#pragma once
// The alpha of the images that an import takes in. The viewer blends a layer's image by its
// alpha alone (the material has no opacity of its own), so a material's opacity, and a cut-out's
// threshold, are folded into the alpha of its image.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace vyr {

// What a material does to the alpha of its image.
struct TAlphaFold {
  float Opacity = 1;           // multiplies every pixel's alpha
  std::optional<float> Cutoff; // then an alpha at or above it (0 to 1) is opaque, else clear
  bool Opaque = false;         // the alpha does not count at all: nothing is blended
};

struct TFoldedImage {
  std::string Png;
  bool AlphaUsed = false; // some pixel is not wholly opaque after the fold
};

// True when a pixel of the image file Bytes is not wholly opaque; false for one that does not
// decode.
bool ImageAlphaUsed(const std::string& Bytes);
bool PixelAlphaUsed(const uint8_t* Bgra, std::size_t Pixels);

// Fold applied to pixels given 4 bytes each in the order blue, green, red, alpha.
void FoldAlpha(uint8_t* Bgra, std::size_t Pixels, const TAlphaFold& Fold);
// The image file Bytes with Fold applied, as PNG; nothing when it does not decode.
std::optional<TFoldedImage> FoldedPng(const std::string& Bytes, const TAlphaFold& Fold);

} // namespace vyr
