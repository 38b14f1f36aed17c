#pragma once
// The metrics part of a font file: a 10-byte trailer at the end points to the glyph block, which
// holds the glyph records that tell where each character sits in the font's picture.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vyr {

struct TFontGlyph {
  int32_t OffsetX = 0;  // pen position to the quad's left edge, pixels
  int32_t AdvanceX = 0; // quad's left edge to the next pen position, pixels
  uint32_t Width = 0;   // quad size, pixels
  uint32_t Height = 0;
  uint16_t Code = 0; // UTF-16 code unit; NoGlyphCode keeps the record out of the lookup
  // Edges in the picture as fractions: left and right from its left edge, top and bottom from
  // its top edge.
  double TexLeft = 0;
  double TexTop = 0;
  double TexRight = 0;
  double TexBottom = 0;
};

inline constexpr uint16_t NoGlyphCode = 65535;

// Layout of the file's tail.
inline constexpr std::size_t FontTrailerSize = 10;      // "FS", then the block's offset as u64
inline constexpr std::size_t GlyphBlockHeaderSize = 12; // "FStd", GlyphCount i32, SpaceWidth u32
inline constexpr std::size_t GlyphRecordSize = 50;

enum class TGlyphBlockStatus {
  Read,
  NotAFontFile,    // no trailer, no block, or a glyph count the file cannot hold
  VersionMismatch, // a block of another version of the format
};

struct TGlyphBlock {
  TGlyphBlockStatus Status = TGlyphBlockStatus::NotAFontFile;
  int32_t GlyphCount = 0;
  uint32_t SpaceWidth = 0;
  std::vector<TFontGlyph> Glyphs; // GlyphCount records in file order, when Read
};

// Reads the trailer and the glyph block of a whole font file. A negative glyph count, or one
// larger than the bytes after the block's header can hold, makes the file not a font file; so
// only the header fields can run past the end of the file, and what the file does not supply of
// them stays 0.
TGlyphBlock ReadGlyphBlock(std::string_view File);

} // namespace vyr
