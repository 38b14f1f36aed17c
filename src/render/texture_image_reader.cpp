#include "render/texture_image_reader.h"

#include "platform/files.h"
#include "render/gl_interface.h"
#include "render/image_header_reading.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <unistd.h>
#include <vector>

namespace vyr {

namespace {

// The file as FreeImage reads it: never past the size it had when opened, counting the reads
// that asked for more than was left. Decoders ask for a few bytes at a time (PNM one a pixel), so
// small reads are served from a window of the file read ahead.
struct TImageSource {
  int Fd = -1;
  uint64_t Size = 0;
  uint64_t Position = 0;
  int ShortReads = 0;
  std::vector<char> Window;
  uint64_t WindowStart = 0; // the offset of Window's first byte
};

constexpr std::size_t WindowBytes = 64 << 10;

// Reads Count bytes at Offset, fewer when the file ends; the bytes read.
uint64_t ReadAt(int Fd, char* Buffer, uint64_t Count, uint64_t Offset) {
  uint64_t Done = 0;
  while (Done < Count) {
    const ssize_t Got = pread(Fd, Buffer + Done, Count - Done, static_cast<off_t>(Offset + Done));
    if (Got < 0 && errno == EINTR) continue;
    if (Got <= 0) break;
    Done += static_cast<uint64_t>(Got);
  }
  return Done;
}

// Copies what the window holds from Source.Position on, at most Count bytes; the bytes copied.
uint64_t CopyFromWindow(TImageSource& Source, char* Buffer, uint64_t Count) {
  if (Source.Position < Source.WindowStart ||
      Source.Position >= Source.WindowStart + Source.Window.size())
    return 0;
  const uint64_t Skip = Source.Position - Source.WindowStart;
  const uint64_t N = std::min(Count, Source.Window.size() - Skip);
  std::copy_n(Source.Window.data() + Skip, N, Buffer);
  Source.Position += N;
  return N;
}

unsigned DLL_CALLCONV ReadProc(void* Buffer, unsigned ItemSize, unsigned Count, fi_handle Handle) {
  auto& Source = *static_cast<TImageSource*>(Handle);
  if (ItemSize == 0 || Count == 0) return 0;
  const uint64_t Wanted = uint64_t{ItemSize} * Count;
  const uint64_t Left = Source.Size - std::min(Source.Position, Source.Size);
  const uint64_t Reading = std::min(Wanted, Left);
  auto* Bytes = static_cast<char*>(Buffer);
  uint64_t Done = CopyFromWindow(Source, Bytes, Reading);
  if (Done < Reading && Reading - Done >= WindowBytes) {
    const uint64_t Got = ReadAt(Source.Fd, Bytes + Done, Reading - Done, Source.Position);
    Done += Got;
    Source.Position += Got;
  } else if (Done < Reading) {
    Source.Window.resize(WindowBytes);
    Source.WindowStart = Source.Position;
    Source.Window.resize(ReadAt(Source.Fd, Source.Window.data(),
                                std::min<uint64_t>(WindowBytes, Left - Done), Source.Position));
    Done += CopyFromWindow(Source, Bytes + Done, Reading - Done);
  }
  // Nothing is written past what was read: decoders ask for sizes taken from the file, larger
  // than their buffers, and count on the file ending first.
  if (Done < Wanted) ++Source.ShortReads;
  return static_cast<unsigned>(Done / ItemSize);
}

unsigned DLL_CALLCONV WriteProc(void*, unsigned, unsigned, fi_handle) {
  return 0;
}

int DLL_CALLCONV SeekProc(fi_handle Handle, long Offset, int Origin) {
  auto& Source = *static_cast<TImageSource*>(Handle);
  long long Base = 0;
  if (Origin == SEEK_CUR)
    Base = static_cast<long long>(Source.Position);
  else if (Origin == SEEK_END)
    Base = static_cast<long long>(Source.Size);
  else if (Origin != SEEK_SET)
    return -1;
  if (Offset > 0 && Base > std::numeric_limits<long long>::max() - Offset) return -1;
  const long long Target = Base + Offset;
  if (Target < 0) return -1;
  Source.Position = static_cast<uint64_t>(Target);
  return 0;
}

long DLL_CALLCONV TellProc(fi_handle Handle) {
  return static_cast<long>(static_cast<TImageSource*>(Handle)->Position);
}

FreeImageIO SourceIO{ReadProc, WriteProc, SeekProc, TellProc};

// FreeImage tells of damaged data only through its message function, which is process-wide;
// the messages of a load on this thread are collected while a TMessageCapture lives.
thread_local std::string* CapturedMessages = nullptr;

void CaptureMessage(FREE_IMAGE_FORMAT, const char* Message) {
  if (CapturedMessages == nullptr) return;
  if (!CapturedMessages->empty()) *CapturedMessages += "; ";
  *CapturedMessages += Message != nullptr ? Message : "";
}

class TMessageCapture {
public:
  explicit TMessageCapture(std::string& Messages) : Previous(CapturedMessages) {
    CapturedMessages = &Messages;
  }
  ~TMessageCapture() { CapturedMessages = Previous; }
  TMessageCapture(const TMessageCapture&) = delete;
  TMessageCapture& operator=(const TMessageCapture&) = delete;

private:
  std::string* Previous;
};

void InitialiseFreeImage() {
  // Counted by the library, so other users in the process are not disturbed.
  static const bool Initialised = [] {
    FreeImage_Initialise(FALSE);
    FreeImage_SetOutputMessage(CaptureMessage);
    return true;
  }();
  (void)Initialised;
}

// The type from the contents, else from the name; unknown when FreeImage cannot read it.
FREE_IMAGE_FORMAT ReadableFormat(TImageSource& Source, const std::string& Path) {
  FREE_IMAGE_FORMAT Format = FreeImage_GetFileTypeFromHandle(&SourceIO, &Source, 0);
  if (Format == FIF_UNKNOWN) Format = FreeImage_GetFIFFromFilename(Path.c_str());
  if (Format == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(Format)) return FIF_UNKNOWN;
  return Format;
}

TImageHeader HeaderOf(FREE_IMAGE_FORMAT Format, FIBITMAP* Image) {
  return {Format, FreeImage_GetImageType(Image), FreeImage_GetWidth(Image),
          FreeImage_GetHeight(Image), FreeImage_GetBPP(Image)};
}

TImage Load(TImageSource& Source, FREE_IMAGE_FORMAT Format, int Flags, std::string& Messages) {
  Source.Position = 0;
  Source.ShortReads = 0;
  Messages.clear();
  const TMessageCapture Capture(Messages);
  return TImage(FreeImage_LoadFromHandle(Format, &SourceIO, &Source, Flags));
}

// TGA files have no signature and are known by their name alone; FreeImage's decoder trusts
// their 18-byte header. Only the image types (colour-mapped, true-colour, grey, each plain or
// run-length) and the depths it reads, with pixels in both directions, reach it.
bool TgaHeaderIsSound(const TImageSource& Source) {
  unsigned char Head[18] = {};
  if (pread(Source.Fd, Head, sizeof Head, 0) != static_cast<ssize_t>(sizeof Head)) return false;
  const unsigned Type = Head[2] & ~8u, Depth = Head[16];
  const unsigned Width = Head[12] | Head[13] << 8, Height = Head[14] | Head[15] << 8;
  return Type >= 1 && Type <= 3 && Head[2] <= 11 &&
         (Depth == 8 || Depth == 15 || Depth == 16 || Depth == 24 || Depth == 32) && Width > 0 &&
         Height > 0;
}

// The header alone; nothing for formats that FreeImage can only size by decoding them and that
// have no header reader of our own.
std::optional<TImageHeader> ReadHeader(TImageSource& Source, const std::string& Path) {
  const FREE_IMAGE_FORMAT Format = ReadableFormat(Source, Path);
  if (HasOwnHeaderReader(Format)) return ReadOwnHeader(Format, Source.Fd, Source.Size);
  if (Format == FIF_TARGA && !TgaHeaderIsSound(Source)) return std::nullopt;
  if (Format == FIF_UNKNOWN || !FreeImage_FIFSupportsNoPixels(Format)) return std::nullopt;
  std::string Messages;
  const TImage Header = Load(Source, Format, FIF_LOAD_NOPIXELS, Messages);
  if (!Header || FreeImage_HasPixels(Header.get())) return std::nullopt;
  return HeaderOf(Format, Header.get());
}

// Decoders that read ahead in blocks, so that one read running past the end is no sign of a
// cut: JPEG's, and that of run-length TGA (image types 9 to 11). Once their data is used up they
// keep asking for more, each read coming back short. And that of 16-bit DDS, which reads past
// its last row.
bool ReadsAhead(const TImageSource& Source, FREE_IMAGE_FORMAT Format) {
  if (Format == FIF_JPEG || ReadsPastItsPixels(Format, Source.Fd)) return true;
  unsigned char ImageType = 0;
  return Format == FIF_TARGA && pread(Source.Fd, &ImageType, 1, 2) == 1 && ImageType >= 9;
}

// FreeImage's run-length TGA decoder frees the image and still returns it when the pixels would
// start at or past the end of the file, and sizes its read cache as the bytes left over the rows;
// such files are refused before they reach it. The pixels start after the 18-byte header, the
// identification field and the colour map, if any.
bool RunLengthTgaHasData(const TImageSource& Source, const TImageHeader& Header) {
  unsigned char Head[8] = {};
  if (pread(Source.Fd, Head, sizeof Head, 0) != static_cast<ssize_t>(sizeof Head)) return false;
  const uint64_t MapEntries = Head[5] | Head[6] << 8;
  const uint64_t MapBytes = Head[1] != 0 ? MapEntries * ((Head[7] + 7u) / 8) : 0;
  const uint64_t Start = 18 + uint64_t{Head[0]} + MapBytes;
  return Start < Source.Size && Source.Size - Start >= Header.Height;
}

bool DecoderTakes(const TImageSource& Source, const TImageHeader& Header) {
  if (Header.Format != FIF_TARGA || !ReadsAhead(Source, Header.Format)) return true;
  return RunLengthTgaHasData(Source, Header);
}

// Pixels that ran out: a message from the decoder, or a read for more than was left (for
// decoders that read ahead: a second one).
bool EndedEarly(const TImageSource& Source, FREE_IMAGE_FORMAT Format, const std::string& Messages) {
  if (!Messages.empty()) return true;
  return Source.ShortReads > (ReadsAhead(Source, Format) ? 1 : 0);
}

// Only 8-bit channels in blue, green, red (and alpha) order go to OpenGL as they are.
bool HasUploadLayout(const TImageHeader& Header) {
  return Header.Type == FIT_BITMAP && (Header.BitsPerPixel == 24 || Header.BitsPerPixel == 32);
}

// Palette, grey, 16-bit and wide-channel images become 32 bits; none for types FreeImage cannot
// convert, which are refused like an unreadable file.
TImage ToUploadLayout(TImage Image, const TImageHeader& Header) {
  if (HasUploadLayout(Header)) return Image;
  return TImage(FreeImage_ConvertTo32Bits(Image.get()));
}

uint64_t RowBytes(uint64_t Width, uint64_t BitsPerPixel) {
  return (Width * BitsPerPixel + 31) / 32 * 4;
}

uint64_t UploadRowBytes(const TImageHeader& Header) {
  return RowBytes(Header.Width, HasUploadLayout(Header) ? Header.BitsPerPixel : 32);
}

} // namespace

uint32_t MaxTextureSide() {
  GLint Side = 0;
  GL().glGetIntegerv(GL_MAX_TEXTURE_SIZE, &Side);
  return Side > 0 ? static_cast<uint32_t>(Side) : DefaultMaxTextureSide;
}

uint64_t DecodedBytes(const TImageHeader& Header) {
  return RowBytes(Header.Width, std::max(Header.BitsPerPixel, Header.WorkingBitsPerPixel)) *
         Header.Height;
}

uint64_t UploadBytes(const TImageHeader& Header) {
  return UploadRowBytes(Header) * Header.Height;
}

bool FitsBounds(const TImageHeader& Header, const TImageBounds& Bounds) {
  if (Header.Width == 0 || Header.Height == 0 || Header.BitsPerPixel == 0) return false;
  // Rows take under 2^40 bytes; the whole is compared without multiplying, which could wrap.
  const uint64_t MostRowBytes = Bounds.MaxBytes / Header.Height;
  const uint32_t DecodedBits = std::max(Header.BitsPerPixel, Header.WorkingBitsPerPixel);
  if (RowBytes(Header.Width, DecodedBits) > MostRowBytes || UploadRowBytes(Header) > MostRowBytes)
    return false;
  const uint32_t Side = std::max(Header.Width, Header.Height);
  if (Bounds.MaxSide != 0) return Side <= Bounds.MaxSide;
  return Side <= GuaranteedTextureSide || Side <= MaxTextureSide();
}

TImage ReadTextureImage(const std::string& Path, const TImageBounds& Bounds, TImageHeader* Header) {
  const TRegularFile File(Path);
  if (!File.IsOpen()) return nullptr;
  InitialiseFreeImage();
  TImageSource Source;
  Source.Fd = File.Fd;
  Source.Size = File.Size;
  const std::optional<TImageHeader> Declared = ReadHeader(Source, Path);
  if (!Declared) return nullptr;
  if (Header != nullptr) *Header = *Declared;
  if (!FitsBounds(*Declared, Bounds)) return nullptr;

  if (!DecoderTakes(Source, *Declared)) return nullptr;

  std::string Messages;
  TImage Image = Load(Source, Declared->Format, 0, Messages);
  if (!Image || !FreeImage_HasPixels(Image.get())) return nullptr;
  const TImageHeader Decoded = HeaderOf(Declared->Format, Image.get());
  // The header promised what was checked; a decoder that delivers otherwise is not trusted.
  if (Decoded.Type != Declared->Type || Decoded.Width != Declared->Width ||
      Decoded.Height != Declared->Height || Decoded.BitsPerPixel != Declared->BitsPerPixel)
    return nullptr;
  if (EndedEarly(Source, Declared->Format, Messages)) return nullptr;
  return ToUploadLayout(std::move(Image), Decoded);
}

} // namespace vyr
