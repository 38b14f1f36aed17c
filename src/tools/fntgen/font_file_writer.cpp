/*
 * Builds the whole font file in one string: picture, glyph block, then a trailer holding the
 * block's offset. Coverage becomes stored pixels, which are kept in the smaller of run-length and
 * plain form. Multi-byte numbers go through PutLE, so the result does not depend on the host's
 * byte order. Layout and field order must stay in step with DecodeFontPicture and ReadGlyphBlock,
 * which read them back.
 */
#include "tools/fntgen/font_file_writer.h"

#include <cstring>

namespace vyr::fntgen {

namespace {

constexpr std::size_t MaxPacketPixels = 128;
constexpr uint8_t Uncompressed = 2;
constexpr uint8_t RunLength = 10;
constexpr uint8_t AlphaBits = 8; // descriptor: 8 alpha bits, bottom-left origin

// Low byte first, and bits above Size bytes are dropped: 300 in 2 bytes becomes 0x2C, 0x01.
void PutLE(std::string& Out, uint64_t Value, std::size_t Size) {
  for (std::size_t I = 0; I < Size; ++I)
    Out += static_cast<char>((Value >> (8 * I)) & 0xFF);
}

void PutDouble(std::string& Out, double Value) {
  uint64_t Bits;
  // Copies the bit pattern, not the numeric value; the reader's Double does the reverse.
  std::memcpy(&Bits, &Value, sizeof Bits);
  PutLE(Out, Bits, 8);
}

std::string Header(uint8_t Type, uint16_t Width, uint16_t Height, std::size_t BytesPerPixel) {
  // The reader compares these 12 bytes as a whole, so all but the type must stay zero. The fields
  // below bring the header to 18 bytes.
  std::string H(12, '\0');
  H[2] = static_cast<char>(Type);
  PutLE(H, Width, 2);
  PutLE(H, Height, 2);
  H += static_cast<char>(BytesPerPixel * 8);
  H += static_cast<char>(BytesPerPixel == 4 ? AlphaBits : 0);
  return H;
}

// Equal pixels from First on, at most one packet's worth.
std::size_t RunAt(std::string_view Pixels, std::size_t First, std::size_t Bpp) {
  const std::size_t Count = Pixels.size() / Bpp;
  const std::string_view Pixel = Pixels.substr(First * Bpp, Bpp);
  // First must be a valid pixel index; that pixel counts itself, so the result is at least 1.
  std::size_t Run = 1;
  while (First + Run < Count && Run < MaxPacketPixels &&
         Pixels.substr((First + Run) * Bpp, Bpp) == Pixel)
    ++Run;
  return Run;
}

// Glyph records: 50 bytes each, fields in file order, little-endian.
void PutRecord(std::string& Out, const TFontGlyph& G) {
  PutLE(Out, G.Code, 2);
  // A negative offset keeps its two's complement bits: -1 is stored as four 0xFF bytes, and the
  // reader casts it back.
  PutLE(Out, static_cast<uint32_t>(G.OffsetX), 4);
  PutLE(Out, static_cast<uint32_t>(G.AdvanceX), 4);
  PutLE(Out, G.Width, 4);
  PutLE(Out, G.Height, 4);
  PutDouble(Out, G.TexLeft);
  PutDouble(Out, G.TexTop);
  PutDouble(Out, G.TexRight);
  PutDouble(Out, G.TexBottom);
}

// White pixels with the coverage as alpha, blue-green-red-alpha, the picture's bottom row first
// since the first stored row becomes the texture's bottom row.
std::string StoredWhitePixels(const TGlyphAtlas& Atlas) {
  std::string Stored;
  Stored.reserve(Atlas.Alpha.size() * 4);
  // Tests before it decrements, so the unsigned counter still handles row 0 and then stops.
  for (std::size_t Row = Atlas.Height; Row-- > 0;)
    for (std::size_t X = 0; X < Atlas.Width; ++X) {
      Stored.append(3, '\xFF');
      Stored += static_cast<char>(Atlas.Alpha[Row * Atlas.Width + X]);
    }
  return Stored;
}

} // namespace

std::string EncodeRunLength(std::string_view Pixels, std::size_t BytesPerPixel) {
  // Bytes at the end that do not make a whole pixel are left out.
  const std::size_t Count = Pixels.size() / BytesPerPixel;
  std::string Out;
  std::size_t I = 0;
  while (I < Count) {
    const std::size_t Run = RunAt(Pixels, I, BytesPerPixel);
    if (Run >= 2) {
      // Runs of 2 to 128 give headers 129 to 255, from which the decoder subtracts 127. A run of
      // 300 equal pixels becomes packets of 128, 128 and 44.
      Out += static_cast<char>(127 + Run);
      Out.append(Pixels.substr(I * BytesPerPixel, BytesPerPixel));
      I += Run;
      continue;
    }
    // Raw pixels up to the next run of two or the packet's limit.
    std::size_t Raw = 1;
    while (I + Raw < Count && Raw < MaxPacketPixels && RunAt(Pixels, I + Raw, BytesPerPixel) < 2)
      ++Raw;
    // Counts of 1 to 128 are stored as 0 to 127, which the decoder tells from runs by the clear
    // top bit.
    Out += static_cast<char>(Raw - 1);
    Out.append(Pixels.substr(I * BytesPerPixel, Raw * BytesPerPixel));
    I += Raw;
  }
  return Out;
}

std::string EncodePicture(uint16_t Width, uint16_t Height, std::size_t BytesPerPixel,
                          std::string_view StoredPixels) {
  std::string Packets = EncodeRunLength(StoredPixels, BytesPerPixel);
  // Equal sizes stay uncompressed. 128 four-byte pixels without a repeat would take 513 bytes as a
  // packet against 512 plain.
  if (Packets.size() < StoredPixels.size())
    return Header(RunLength, Width, Height, BytesPerPixel) + Packets;
  return Header(Uncompressed, Width, Height, BytesPerPixel) + std::string(StoredPixels);
}

std::string EncodeGlyphBlock(uint32_t SpaceWidth, const std::vector<TFontGlyph>& Glyphs) {
  std::string Block = "FStd";
  PutLE(Block, static_cast<uint32_t>(Glyphs.size()), 4);
  PutLE(Block, SpaceWidth, 4);
  for (const TFontGlyph& G : Glyphs)
    PutRecord(Block, G);
  return Block;
}

std::string EncodeFontFile(const TGlyphAtlas& Atlas, uint32_t SpaceWidth) {
  std::string File = EncodePicture(Atlas.Width, Atlas.Height, 4, StoredWhitePixels(Atlas));
  // Must be taken before the block is appended, since the trailer has to point to the "FStd"
  // signature.
  const std::size_t BlockOffset = File.size();
  File += EncodeGlyphBlock(SpaceWidth, Atlas.Glyphs);
  File += "FS";
  PutLE(File, BlockOffset, 8);
  return File;
}

} // namespace vyr::fntgen
