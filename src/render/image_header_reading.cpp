#include "render/image_header_reading.h"

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <unistd.h>

namespace vyr {

namespace {

// A file read from front to back, never past the size it had when opened.
struct TCursor {
  int Fd = -1;
  uint64_t Size = 0;
  uint64_t Position = 0;
};

bool HasLeft(const TCursor& File, uint64_t Count) {
  return File.Position <= File.Size && File.Size - File.Position >= Count;
}

bool Read(TCursor& File, unsigned char* Out, std::size_t Count) {
  if (!HasLeft(File, Count)) return false;
  std::size_t Done = 0;
  while (Done < Count) {
    const ssize_t Got =
        pread(File.Fd, Out + Done, Count - Done, static_cast<off_t>(File.Position + Done));
    if (Got < 0 && errno == EINTR) continue;
    if (Got <= 0) return false;
    Done += static_cast<std::size_t>(Got);
  }
  File.Position += Count;
  return true;
}

bool Skip(TCursor& File, uint64_t Count) {
  if (!HasLeft(File, Count)) return false;
  File.Position += Count;
  return true;
}

uint32_t Little(const unsigned char* Bytes, int Size) {
  uint32_t Value = 0;
  for (int I = Size - 1; I >= 0; --I)
    Value = Value << 8 | Bytes[I];
  return Value;
}

uint32_t Big(const unsigned char* Bytes, int Size) {
  uint32_t Value = 0;
  for (int I = 0; I < Size; ++I)
    Value = Value << 8 | Bytes[I];
  return Value;
}

// A WBMP number: 7 bits a byte, high bit set on all bytes but the last; at most 32 bits.
std::optional<uint32_t> ReadWbmpNumber(TCursor& File) {
  uint64_t Value = 0;
  for (int I = 0; I < 5; ++I) {
    unsigned char Byte = 0;
    if (!Read(File, &Byte, 1)) return std::nullopt;
    Value = Value << 7 | (Byte & 0x7F);
    if ((Byte & 0x80) == 0)
      return Value <= UINT32_MAX ? std::optional(static_cast<uint32_t>(Value)) : std::nullopt;
  }
  return std::nullopt;
}

// Type 0, a fixed header byte without extension headers, width, height.
std::optional<TImageHeader> ReadWbmpHeader(TCursor& File) {
  unsigned char Fixed = 0;
  const std::optional<uint32_t> Type = ReadWbmpNumber(File);
  if (!Type || *Type != 0 || !Read(File, &Fixed, 1) || (Fixed & 0x80) != 0) return std::nullopt;
  const std::optional<uint32_t> Width = ReadWbmpNumber(File);
  const std::optional<uint32_t> Height = ReadWbmpNumber(File);
  if (!Width || !Height) return std::nullopt;
  return TImageHeader{FIF_WBMP, FIT_BITMAP, *Width, *Height, 1};
}

// Entries of a GIF colour table from its flags byte (present: high bit; size: low 3 bits).
unsigned GifTableEntries(unsigned char Flags) {
  return (Flags & 0x80) != 0 ? 2u << (Flags & 7) : 0;
}

// FreeImage decodes the first frame alone, at the frame's own size (the logical screen only
// places it), in 1, 4 or 8 bits by the entries of the frame's colour table, else of the global
// one (8 without either). The frame is found by walking the blocks before it: extensions, each a
// label and a run of sub-blocks.
std::optional<TImageHeader> ReadGifHeader(TCursor& File) {
  unsigned char Screen[13] = {};
  if (!Read(File, Screen, sizeof Screen) ||
      (std::memcmp(Screen, "GIF87a", 6) != 0 && std::memcmp(Screen, "GIF89a", 6) != 0))
    return std::nullopt;
  const unsigned GlobalEntries = GifTableEntries(Screen[10]);
  if (!Skip(File, 3 * GlobalEntries)) return std::nullopt;
  for (;;) {
    unsigned char Block = 0;
    if (!Read(File, &Block, 1)) return std::nullopt;
    if (Block == 0x2C) {
      unsigned char Frame[9] = {};
      if (!Read(File, Frame, sizeof Frame)) return std::nullopt;
      const unsigned LocalEntries = GifTableEntries(Frame[8]);
      const unsigned Entries = LocalEntries != 0 ? LocalEntries : GlobalEntries;
      const uint32_t Bpp = Entries == 0 ? 8 : Entries <= 2 ? 1 : Entries <= 16 ? 4 : 8;
      return TImageHeader{FIF_GIF, FIT_BITMAP, Little(Frame + 4, 2), Little(Frame + 6, 2), Bpp};
    }
    // The trailer before any frame, or no block at all.
    if (Block != 0x21 || !Skip(File, 1)) return std::nullopt;
    for (unsigned char Length = 1; Length != 0;)
      if (!Read(File, &Length, 1) || !Skip(File, Length)) return std::nullopt;
  }
}

constexpr uint32_t DdsRgb = 0x40, DdsFourCC = 0x4, DdsAlphaPixels = 0x1, DdsPitch = 0x8;

bool IsDds16(const unsigned char* Head) {
  return (Little(Head + 80, 4) & DdsRgb) != 0 && Little(Head + 88, 4) == 16;
}

// FreeImage reads each row of a 16-bit DDS at the length of a 24-bit one, a row's pitch apart (the
// pitch given, else that length), and uses the first two bytes a pixel: the file must hold the
// rows up to the last one's pixels. Sides are kept small enough for the sums not to wrap.
bool HoldsDds16Rows(const unsigned char* Head, uint64_t Size) {
  const uint64_t Height = Little(Head + 12, 4), Width = Little(Head + 16, 4);
  if (Width >= uint64_t{1} << 24 || Height >= uint64_t{1} << 24) return false;
  const uint64_t Given = Little(Head + 20, 4);
  if ((Little(Head + 8, 4) & DdsPitch) != 0 && Given > INT32_MAX) return false;
  const uint64_t Pitch = (Little(Head + 8, 4) & DdsPitch) != 0 ? Given : 3 * Width;
  return Height == 0 || Size >= 128 + (Height - 1) * Pitch + 2 * Width;
}

// FreeImage reads the first surface alone: mipmaps, further cube faces and volume slices stay
// unread. Uncompressed surfaces keep their size and depth, 16 bits widened to 24 and 32 bits
// without alpha narrowed to 24 once read; DXT1, DXT3 and DXT5 become 32 bits, the sides rounded
// down to whole blocks of 4. Other kinds are not read.
std::optional<TImageHeader> ReadDdsHeader(TCursor& File) {
  unsigned char Head[128] = {};
  if (!Read(File, Head, sizeof Head) || std::memcmp(Head, "DDS ", 4) != 0 ||
      Little(Head + 4, 4) != 124 || Little(Head + 76, 4) != 32)
    return std::nullopt;
  const uint32_t Height = Little(Head + 12, 4), Width = Little(Head + 16, 4);
  const uint32_t Flags = Little(Head + 80, 4);
  const uint32_t Bits = Little(Head + 88, 4);
  TImageHeader Header{FIF_DDS, FIT_BITMAP, Width, Height, Bits};
  if ((Flags & DdsRgb) != 0) {
    if (Bits == 16) {
      if (!HoldsDds16Rows(Head, File.Size)) return std::nullopt;
      Header.BitsPerPixel = 24;
    }
    if (Bits == 32 && (Flags & DdsAlphaPixels) == 0) {
      Header.BitsPerPixel = 24;
      Header.WorkingBitsPerPixel = 32;
    }
    return Bits == 8 || Bits == 16 || Bits == 24 || Bits == 32 ? std::optional(Header)
                                                               : std::nullopt;
  }
  if ((Flags & DdsFourCC) == 0) return std::nullopt;
  if (std::memcmp(Head + 84, "DXT1", 4) != 0 && std::memcmp(Head + 84, "DXT3", 4) != 0 &&
      std::memcmp(Head + 84, "DXT5", 4) != 0)
    return std::nullopt;
  return TImageHeader{FIF_DDS, FIT_BITMAP, Width & ~3u, Height & ~3u, 32};
}

// A 512-byte big-endian header. FreeImage reads one byte a channel only, and no colour maps:
// one channel as 8-bit grey, two (grey, alpha) as 32 bits, three as 24, four as 32. Fewer than
// three dimensions mean one channel, fewer than two one row.
std::optional<TImageHeader> ReadSgiHeader(TCursor& File) {
  unsigned char Head[512] = {};
  if (!Read(File, Head, sizeof Head) || Big(Head, 2) != 474 || Head[3] != 1 ||
      Big(Head + 104, 4) != 0)
    return std::nullopt;
  const uint32_t Dimensions = Big(Head + 4, 2);
  const uint32_t Width = Big(Head + 6, 2);
  const uint32_t Height = Dimensions < 2 ? 1 : Big(Head + 8, 2);
  const uint32_t Channels = Dimensions < 3 ? 1 : Big(Head + 10, 2);
  if (Channels < 1 || Channels > 4) return std::nullopt;
  const uint32_t Bpp = Channels == 1 ? 8 : Channels == 3 ? 24 : 32;
  return TImageHeader{FIF_SGI, FIT_BITMAP, Width, Height, Bpp};
}

} // namespace

bool ReadsPastItsPixels(FREE_IMAGE_FORMAT Format, int Fd) {
  unsigned char Head[128] = {};
  return Format == FIF_DDS &&
         pread(Fd, Head, sizeof Head, 0) == static_cast<ssize_t>(sizeof Head) && IsDds16(Head);
}

bool HasOwnHeaderReader(FREE_IMAGE_FORMAT Format) {
  return Format == FIF_WBMP || Format == FIF_GIF || Format == FIF_DDS || Format == FIF_SGI;
}

std::optional<TImageHeader> ReadOwnHeader(FREE_IMAGE_FORMAT Format, int Fd, uint64_t Size) {
  TCursor File{Fd, Size};
  switch (Format) {
  case FIF_WBMP:
    return ReadWbmpHeader(File);
  case FIF_GIF:
    return ReadGifHeader(File);
  case FIF_DDS:
    return ReadDdsHeader(File);
  case FIF_SGI:
    return ReadSgiHeader(File);
  default:
    return std::nullopt;
  }
}

} // namespace vyr
