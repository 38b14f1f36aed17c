#include "text/glyph_block.h"

#include <algorithm>
#include <cstring>

namespace vyr {

namespace {

// Reads little-endian fields from a position onwards; a field the bytes run out for keeps the
// bytes that are there as its low bytes and 0 for the rest, as a short stream read leaves it.
class TByteReader {
public:
  TByteReader(std::string_view ABytes, std::size_t APosition)
      : Bytes(ABytes), Position(APosition) {}

  std::size_t Available() const { return Position < Bytes.size() ? Bytes.size() - Position : 0; }

  uint64_t Unsigned(std::size_t Size) {
    const std::size_t Count = std::min(Size, Available());
    uint64_t Value = 0;
    for (std::size_t I = 0; I < Count; ++I)
      Value |= uint64_t{static_cast<uint8_t>(Bytes[Position + I])} << (8 * I);
    Position += Size;
    return Value;
  }

  int32_t Int32() { return static_cast<int32_t>(static_cast<uint32_t>(Unsigned(4))); }
  uint32_t UInt32() { return static_cast<uint32_t>(Unsigned(4)); }
  uint16_t UInt16() { return static_cast<uint16_t>(Unsigned(2)); }

  double Double() {
    const uint64_t Bits = Unsigned(8);
    double Value;
    std::memcpy(&Value, &Bits, sizeof Value);
    return Value;
  }

private:
  std::string_view Bytes;
  std::size_t Position;
};

TGlyphBlockStatus SignatureStatus(std::string_view Signature) {
  if (Signature == "FStd") return TGlyphBlockStatus::Read;
  if (Signature.substr(2) == "td") return TGlyphBlockStatus::NotAFontFile;
  return TGlyphBlockStatus::VersionMismatch;
}

// The block's offset: the low 32 bits of the trailer's field, taken as the signed offset that
// the file is sought to; none when there is no trailer or the offset is negative.
bool FindBlock(std::string_view File, std::size_t& Offset) {
  if (File.size() < FontTrailerSize) return false;
  const std::size_t Trailer = File.size() - FontTrailerSize;
  if (File.substr(Trailer, 2) != "FS") return false;
  TByteReader Reader(File, Trailer + 2);
  const int32_t Low = static_cast<int32_t>(static_cast<uint32_t>(Reader.Unsigned(8)));
  if (Low < 0) return false;
  Offset = static_cast<std::size_t>(Low);
  return true;
}

TFontGlyph ReadRecord(TByteReader& Reader) {
  TFontGlyph G;
  G.Code = Reader.UInt16();
  G.OffsetX = Reader.Int32();
  G.AdvanceX = Reader.Int32();
  G.Width = Reader.UInt32();
  G.Height = Reader.UInt32();
  G.TexLeft = Reader.Double();
  G.TexTop = Reader.Double();
  G.TexRight = Reader.Double();
  G.TexBottom = Reader.Double();
  return G;
}

} // namespace

TGlyphBlock ReadGlyphBlock(std::string_view File) {
  TGlyphBlock Block;
  std::size_t Offset = 0;
  if (!FindBlock(File, Offset) || Offset > File.size() || File.size() - Offset < 4) return Block;
  Block.Status = SignatureStatus(File.substr(Offset, 4));
  if (Block.Status != TGlyphBlockStatus::Read) return Block;

  TByteReader Reader(File, Offset + 4);
  const int32_t Count = Reader.Int32();
  const uint32_t SpaceWidth = Reader.UInt32();
  const std::size_t RecordBytes = Reader.Available();
  if (Count < 0 || static_cast<uint64_t>(Count) * GlyphRecordSize > RecordBytes) {
    Block.Status = TGlyphBlockStatus::NotAFontFile;
    return Block;
  }
  Block.GlyphCount = Count;
  Block.SpaceWidth = SpaceWidth;
  Block.Glyphs.reserve(static_cast<std::size_t>(Count));
  for (int32_t I = 0; I < Count; ++I)
    Block.Glyphs.push_back(ReadRecord(Reader));
  return Block;
}

} // namespace vyr
