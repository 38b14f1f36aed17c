#pragma once
// Our own readers for the headers of image formats that FreeImage sizes only by decoding them
// whole. Each says, from the first bytes alone, what FreeImage's decoder allocates and hands
// back, so that the bounds are checked before a pixel is decoded.

#include "render/texture_image_reader.h"

#include <FreeImage.h>
#include <cstdint>
#include <optional>

namespace vyr {

// True for the formats read here: WBMP, GIF, DDS and SGI.
bool HasOwnHeaderReader(FREE_IMAGE_FORMAT Format);

// The header of the Size-byte file at Fd in Format, as FreeImage's decoder will hand the image
// back; none when the header is cut short or damaged, or declares a kind of image the decoder
// does not read.
std::optional<TImageHeader> ReadOwnHeader(FREE_IMAGE_FORMAT Format, int Fd, uint64_t Size);

// True for an image whose decoder reads a little past its pixels, so that one read running past
// the end of the file is no sign of a cut: a 16-bit DDS, its last row read at the length of a
// 24-bit one. Its header reader has made sure the pixels themselves are all there.
bool ReadsPastItsPixels(FREE_IMAGE_FORMAT Format, int Fd);

} // namespace vyr
