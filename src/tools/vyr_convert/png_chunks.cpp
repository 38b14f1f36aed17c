/*
 * Copies a PNG chunk by chunk, leaving out four ancillary types. Input that is not a PNG, is cut
 * short or has no IEND comes back unchanged.
 */
#include "tools/vyr_convert/png_chunks.h"

#include <array>
#include <cstdint>

namespace vyr {

namespace {

constexpr std::string_view Signature("\x89PNG\r\n\x1a\n", 8);
// pHYs holds the pixel size, not colour, but is dropped as well.
constexpr std::array<std::string_view, 4> Dropped = {"iCCP", "cHRM", "gAMA", "pHYs"};

uint32_t BigEndian32(std::string_view Bytes) {
  uint32_t V = 0;
  for (int I = 0; I < 4; ++I)
    V = (V << 8) | static_cast<unsigned char>(Bytes[static_cast<std::size_t>(I)]);
  return V;
}

} // namespace

std::string WithoutColourSpaceChunks(std::string_view Png) {
  if (Png.substr(0, Signature.size()) != Signature) return std::string(Png);
  std::string Out(Signature);
  Out.reserve(Png.size());
  // Each chunk: its length, its type, its data, a checksum of type and data.
  for (std::size_t At = Signature.size(); At < Png.size();) {
    if (Png.size() - At < 12) return std::string(Png);
    const std::size_t Length = BigEndian32(Png.substr(At, 4));
    // Subtracting from the bytes left, already known to be at least 12, cannot wrap round as
    // adding to Length might.
    if (Length > Png.size() - At - 12) return std::string(Png);
    const std::string_view Chunk = Png.substr(At, 12 + Length);
    const std::string_view Type = Chunk.substr(4, 4);
    bool Keep = true;
    for (std::string_view D : Dropped)
      Keep = Keep && Type != D;
    // Kept chunks are copied whole, so their checksums still hold.
    if (Keep) Out.append(Chunk);
    At += Chunk.size();
    // Bytes after IEND are not copied.
    if (Type == "IEND") return Out;
  }
  return std::string(Png);
}

} // namespace vyr
