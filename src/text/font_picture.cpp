/*
 * Decodes TGA bytes into padded rows of red-green-blue pixels. The header and a lower bound on the
 * data length are checked before the pixel buffer is allocated; then one of two decoders feeds
 * stored pixels to a shared sink. The sink counts down the pixels left, and both decoders loop on
 * that count, so bytes behind the picture are not decoded.
 */
#include "text/font_picture.h"

namespace vyr {

namespace {

constexpr std::size_t HeaderPatternSize = 12;
constexpr std::size_t HeaderSize = 18;
constexpr std::size_t MaxPacketPixels = 128;

// The explicit length is needed because the pattern starts with a zero byte, where a view made
// from the literal alone would end.
constexpr std::string_view UncompressedPattern("\0\0\x02\0\0\0\0\0\0\0\0\0", HeaderPatternSize);
constexpr std::string_view RunLengthPattern("\0\0\x0A\0\0\0\0\0\0\0\0\0", HeaderPatternSize);

struct THeader {
  bool RunLength = false;
  uint16_t Width = 0;
  uint16_t Height = 0;
  std::size_t BytesPerPixel = 0;
};

uint8_t ByteAt(std::string_view Bytes, std::size_t I) {
  return static_cast<uint8_t>(Bytes[I]);
}

std::optional<THeader> ReadHeader(std::string_view File) {
  // The fixed-position reads below and the substr past the header in DecodeFontPicture rely on
  // this check.
  if (File.size() < HeaderSize) return std::nullopt;
  const std::string_view Pattern = File.substr(0, HeaderPatternSize);
  THeader H;
  if (Pattern == RunLengthPattern)
    H.RunLength = true;
  else if (Pattern != UncompressedPattern)
    return std::nullopt;
  // Low byte first: bytes 0x2C, 0x01 give 300.
  H.Width = static_cast<uint16_t>(ByteAt(File, 12) | ByteAt(File, 13) << 8);
  H.Height = static_cast<uint16_t>(ByteAt(File, 14) | ByteAt(File, 15) << 8);
  const uint8_t Bits = ByteAt(File, 16);
  if (H.Width == 0 || H.Height == 0 || (Bits != 24 && Bits != 32)) return std::nullopt;
  H.BytesPerPixel = Bits / 8;
  return H;
}

// The fewest bytes of pixel data that can describe the picture: every pixel stored once, or
// packets of a header byte and one pixel standing for 128.
bool FileCanHold(const THeader& H, std::size_t DataBytes) {
  // Widened first, since two uint16_t values promote to int and 65535 * 65535 overflows it.
  const uint64_t Pixels = uint64_t{H.Width} * H.Height;
  // Packets are rounded up: 129 run-length pixels of 4 bytes need at least 2 packets of 5 bytes,
  // so 10. This is only a lower bound, so DecodeRunLength still checks each packet.
  const uint64_t Needed =
      H.RunLength ? (Pixels + MaxPacketPixels - 1) / MaxPacketPixels * (1 + H.BytesPerPixel)
                  : Pixels * H.BytesPerPixel;
  return DataBytes >= Needed;
}

// Stores decoded pixels one after the other, row by row, in red-green-blue(-alpha) order.
class TPixelSink {
public:
  // Pixels must already have its full size. Put does no bounds check, so callers stop when
  // RemainingPixels reaches 0.
  TPixelSink(TFontPicture& APicture, std::size_t ABytesPerPixel)
      : Picture(APicture), BytesPerPixel(ABytesPerPixel),
        Stride(FontPictureRowStride(APicture.Width, ABytesPerPixel)),
        Remaining(uint64_t{APicture.Width} * APicture.Height) {}

  uint64_t RemainingPixels() const { return Remaining; }

  // One stored pixel, blue-green-red(-alpha).
  void Put(const char* Stored) {
    // Rows are addressed by stride to skip the padding: at width 3 and 3 bytes a pixel, row 1
    // starts at byte 12, not 9.
    uint8_t* Out = Picture.Pixels.data() + Row * Stride + Column * BytesPerPixel;
    Out[0] = static_cast<uint8_t>(Stored[2]);
    Out[1] = static_cast<uint8_t>(Stored[1]);
    Out[2] = static_cast<uint8_t>(Stored[0]);
    if (BytesPerPixel == 4) Out[3] = static_cast<uint8_t>(Stored[3]);
    --Remaining;
    // The wrap is done per pixel, so a packet may continue from one row into the next.
    if (++Column == Picture.Width) {
      Column = 0;
      ++Row;
    }
  }

private:
  TFontPicture& Picture;
  std::size_t BytesPerPixel;
  std::size_t Stride;
  uint64_t Remaining;
  std::size_t Row = 0;
  std::size_t Column = 0;
};

// The caller has made sure that the data holds every pixel.
void DecodeUncompressed(std::string_view Data, TPixelSink& Sink, std::size_t BytesPerPixel) {
  for (std::size_t Position = 0; Sink.RemainingPixels() > 0; Position += BytesPerPixel)
    Sink.Put(Data.data() + Position);
}

// On false the picture may be partly filled; DecodeFontPicture then drops it.
bool DecodeRunLength(std::string_view Data, TPixelSink& Sink, std::size_t BytesPerPixel) {
  std::size_t Position = 0;
  while (Sink.RemainingPixels() > 0) {
    if (Position >= Data.size()) return false;
    const uint8_t Header = ByteAt(Data, Position++);
    const bool Run = Header >= 128;
    // Header 130 is a run of 3 copies of one pixel; header 2 is followed by 3 separate pixels.
    const std::size_t Count = Run ? Header - 127u : Header + 1u;
    const std::size_t Stored = Run ? BytesPerPixel : Count * BytesPerPixel;
    // Both tests come before any Put: the first keeps writes inside the picture, the second keeps
    // reads inside the data. The subtraction cannot wrap, as Position was below the size before it
    // moved by one.
    if (Count > Sink.RemainingPixels() || Data.size() - Position < Stored) return false;
    for (std::size_t I = 0; I < Count; ++I)
      Sink.Put(Data.data() + Position + (Run ? 0 : I * BytesPerPixel));
    Position += Stored;
  }
  return true;
}

} // namespace

std::size_t FontPictureRowStride(uint16_t Width, std::size_t BytesPerPixel) {
  // Rounds up to a multiple of 4: 5 pixels of 3 bytes take 15 bytes and get a stride of 16.
  return (std::size_t{Width} * BytesPerPixel + 3) / 4 * 4;
}

std::optional<TFontPicture> DecodeFontPicture(std::string_view File) {
  const std::optional<THeader> H = ReadHeader(File);
  if (!H) return std::nullopt;
  const std::string_view Data = File.substr(HeaderSize);
  if (!FileCanHold(*H, Data.size())) return std::nullopt;

  TFontPicture Picture;
  Picture.Width = H->Width;
  Picture.Height = H->Height;
  Picture.Format = H->BytesPerPixel == 4 ? GL_RGBA : GL_RGB;
  // The zero fill also gives the padding bytes a defined value, since the sink does not write
  // them.
  Picture.Pixels.assign(FontPictureRowStride(H->Width, H->BytesPerPixel) * H->Height, 0);
  TPixelSink Sink(Picture, H->BytesPerPixel);
  if (!H->RunLength)
    DecodeUncompressed(Data, Sink, H->BytesPerPixel);
  else if (!DecodeRunLength(Data, Sink, H->BytesPerPixel))
    return std::nullopt;
  return Picture;
}

} // namespace vyr
