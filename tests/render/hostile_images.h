#pragma once
// Small image files that declare far more pixels than they hold, built byte by byte.

#include <cstdint>
#include <string>

namespace vyr::test {

inline void PutLE(std::string& Bytes, uint64_t Value, int Size) {
  for (int I = 0; I < Size; ++I)
    Bytes += static_cast<char>(Value >> (8 * I) & 0xFF);
}

inline void PutBE(std::string& Bytes, uint64_t Value, int Size) {
  for (int I = Size - 1; I >= 0; --I)
    Bytes += static_cast<char>(Value >> (8 * I) & 0xFF);
}

// A BMP of Width x Height at Bpp bits, compressed (1 for RLE8) or not, with a palette of
// PaletteSize grey entries and PixelBytes bytes of pixel data, all zero (for RLE8: runs of
// nothing, then the end of the bitmap).
inline std::string Bmp(int32_t Width, int32_t Height, uint16_t Bpp, uint32_t Compression,
                       uint32_t PaletteSize, uint32_t PixelBytes) {
  const uint32_t Offset = 14 + 40 + 4 * PaletteSize;
  std::string B = "BM";
  PutLE(B, Offset + PixelBytes, 4);
  PutLE(B, 0, 4);
  PutLE(B, Offset, 4);
  PutLE(B, 40, 4);
  PutLE(B, static_cast<uint32_t>(Width), 4);
  PutLE(B, static_cast<uint32_t>(Height), 4);
  PutLE(B, 1, 2);
  PutLE(B, Bpp, 2);
  PutLE(B, Compression, 4);
  PutLE(B, PixelBytes, 4);
  PutLE(B, 2835, 4);
  PutLE(B, 2835, 4);
  PutLE(B, PaletteSize, 4);
  PutLE(B, 0, 4);
  for (uint32_t I = 0; I < PaletteSize; ++I)
    PutLE(B, I * 0x010101u, 4);
  std::string Pixels(PixelBytes, '\0');
  if (Compression == 1 && PixelBytes >= 2) Pixels[PixelBytes - 1] = 1; // 00 01: end of bitmap
  return B + Pixels;
}

// An uncompressed true-colour TGA header of Width x Height at Bpp bits, and no pixels.
inline std::string TgaHeader(uint16_t Width, uint16_t Height, uint8_t Bpp) {
  std::string B;
  PutLE(B, 0, 2);
  PutLE(B, 2, 1);
  PutLE(B, 0, 5);
  PutLE(B, 0, 4);
  PutLE(B, Width, 2);
  PutLE(B, Height, 2);
  PutLE(B, Bpp, 1);
  PutLE(B, 0, 1);
  return B;
}

inline uint32_t Crc32(const std::string& Bytes) {
  uint32_t Crc = 0xFFFFFFFF;
  for (const char C : Bytes) {
    Crc ^= static_cast<unsigned char>(C);
    for (int K = 0; K < 8; ++K)
      Crc = Crc & 1 ? (Crc >> 1) ^ 0xEDB88320 : Crc >> 1;
  }
  return ~Crc;
}

inline std::string PngChunk(const std::string& Type, const std::string& Data) {
  std::string B;
  PutBE(B, Data.size(), 4);
  B += Type + Data;
  PutBE(B, Crc32(Type + Data), 4);
  return B;
}

// A PNG that declares Width x Height grey pixels of BitDepth bits and holds one empty zlib
// stream of pixels.
inline std::string PngHeader(uint32_t Width, uint32_t Height, uint8_t BitDepth) {
  std::string Header;
  PutBE(Header, Width, 4);
  PutBE(Header, Height, 4);
  Header += static_cast<char>(BitDepth);
  Header += std::string(4, '\0'); // grey, deflate, no filter method, no interlace
  const std::string EmptyStream("\x78\x9c\x03\x00\x00\x00\x00\x01", 8);
  return std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", Header) +
         PngChunk("IDAT", EmptyStream) + PngChunk("IEND", "");
}

// A WBMP header of Width x Height one-bit pixels, and no pixels.
inline std::string WbmpHeader(uint32_t Width, uint32_t Height) {
  const auto Number = [](uint32_t Value) {
    std::string Groups;
    do {
      Groups.insert(Groups.begin(), static_cast<char>(Value & 0x7F));
      Value >>= 7;
    } while (Value != 0);
    for (std::size_t I = 0; I + 1 < Groups.size(); ++I)
      Groups[I] = static_cast<char>(Groups[I] | 0x80);
    return Groups;
  };
  return std::string(2, '\0') + Number(Width) + Number(Height);
}

// A GIF with a logical screen of ScreenWidth x ScreenHeight, a two-colour global table and a
// comment, whose first frame declares Width x Height and holds one pixel of data.
inline std::string Gif(uint16_t ScreenWidth, uint16_t ScreenHeight, uint16_t Width,
                       uint16_t Height) {
  std::string B = "GIF89a";
  PutLE(B, ScreenWidth, 2);
  PutLE(B, ScreenHeight, 2);
  B += std::string("\x80\0\0", 3);           // a global table of 2 entries
  B += std::string("\0\0\0\xff\xff\xff", 6); // black, white
  B += std::string("\x21\xfe\x03vyr\0", 7);  // a comment
  B += '\x2c';                               // the frame
  PutLE(B, 0, 4);
  PutLE(B, Width, 2);
  PutLE(B, Height, 2);
  B += std::string("\0\x02\x02\x44\x01\0\x3b", 7); // codes: clear, colour 0, end; trailer
  return B;
}

// A DDS header of Width x Height: uncompressed at Bits bits (alpha in the top byte when
// Alpha is set), or compressed as FourCC when given; MipMaps levels after the first, six
// cube faces when Cube is set, and the bytes a row takes when Pitch is given.
inline std::string DdsHeader(uint32_t Width, uint32_t Height, uint32_t Bits, bool Alpha,
                             const std::string& FourCC = "", uint32_t MipMaps = 0,
                             bool Cube = false, uint32_t Pitch = 0) {
  std::string B = "DDS ";
  PutLE(B, 124, 4);
  PutLE(B, 0x1007 | (MipMaps != 0 ? 0x20000 : 0) | (Pitch != 0 ? 0x8 : 0), 4);
  PutLE(B, Height, 4);
  PutLE(B, Width, 4);
  PutLE(B, Pitch, 4);
  PutLE(B, 0, 4);
  PutLE(B, MipMaps, 4);
  B += std::string(44, '\0');
  PutLE(B, 32, 4);
  PutLE(B, !FourCC.empty() ? 0x4 : 0x40 | (Alpha ? 0x1 : 0), 4);
  B += FourCC.empty() ? std::string(4, '\0') : FourCC;
  PutLE(B, FourCC.empty() ? Bits : 0, 4);
  const bool Rgb565 = Bits == 16;
  PutLE(B, Rgb565 ? 0xF800 : 0xFF0000, 4);
  PutLE(B, Rgb565 ? 0x07E0 : 0x00FF00, 4);
  PutLE(B, Rgb565 ? 0x001F : 0x0000FF, 4);
  PutLE(B, Alpha ? 0xFF000000 : 0, 4);
  PutLE(B, 0x1000 | (MipMaps != 0 || Cube ? 0x8 : 0) | (MipMaps != 0 ? 0x400000 : 0), 4);
  PutLE(B, Cube ? 0xFE00 : 0, 4);
  B += std::string(12, '\0');
  return B;
}

// A 512-byte SGI header of Width x Height in Channels 8-bit channels, run-length or plain.
inline std::string SgiHeader(uint16_t Width, uint16_t Height, uint16_t Channels, bool RunLength) {
  std::string B;
  PutBE(B, 474, 2);
  B += static_cast<char>(RunLength ? 1 : 0);
  B += '\1';
  PutBE(B, 3, 2);
  PutBE(B, Width, 2);
  PutBE(B, Height, 2);
  PutBE(B, Channels, 2);
  PutBE(B, 0, 4);
  PutBE(B, 255, 4);
  return B + std::string(512 - B.size(), '\0');
}

} // namespace vyr::test
