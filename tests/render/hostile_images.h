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

} // namespace vyr::test
