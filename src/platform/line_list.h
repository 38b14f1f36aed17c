#pragma once
// A text file as a list of lines over one buffer. Lines end at CR, LF or CR LF; a NUL byte ends
// the text. Indexed access outside the list raises "List index out of bounds (%d)".

#include "platform/byte_buffer.h"
#include "platform/mapped_file.h"
#include "platform/unset_allocator.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vyr {

class TLineList {
public:
  TLineList() = default;
  explicit TLineList(std::string_view Text) { SetText(Text); }
  explicit TLineList(TByteBuffer Bytes) { SetText(std::move(Bytes)); }
  explicit TLineList(TMappedFile File) { SetText(std::move(File)); }

  // Takes the bytes of a file, read or mapped, and splits them into lines.
  void SetText(TByteBuffer Bytes);
  void SetText(TMappedFile File);
  void SetText(std::string_view Text);
  // The text before line Index is not read again for a while: a mapped file's pages before it
  // leave the process's memory (a read brings them back from the file).
  void ReleaseBefore(int32_t Index) const;
  // Whether part of a mapped file was gone when read: the lines then tell nothing reliable.
  bool TextLost() const { return Mapped.Lost(); }

  int32_t Count() const { return Starts.empty() ? 0 : static_cast<int32_t>(Starts.size() - 1); }
  // The text holds more lines than a line number reaches (2^31 - 1): the list is then empty.
  bool TooManyLines() const { return Overflow; }

  // Line Index without its line break; raises EListError outside 0..Count()-1.
  std::string_view operator[](int32_t Index) const;

  // The index last asked for, in the list or not; -1 before the first. Errors name this line.
  int32_t LastIndex() const { return Last; }
  // Line Index as operator[] gives it, without being the last asked for: for threads that read
  // lines side by side, while the reading thread asks for the lines that it reads itself.
  std::string_view Peek(int32_t Index) const;

private:
  void Split();
  std::size_t Start(std::size_t I) const;

  // The text is in one of the two.
  TByteBuffer Buffer;
  mutable TMappedFile Mapped;
  const char* Chars = nullptr;
  std::size_t CharCount = 0;
  // Where each line starts in Buffer, then where the text after the last break ends: a line ends
  // at the break before the next start, four bytes a line. The low 32 bits of each position are
  // kept; Wraps holds, for every 4 GiB of text, the index of the first start at or past it, so
  // that a start's upper bits are the number of Wraps entries at or before its index.
  // The threads that find the starts are the first to touch their pages.
  std::vector<uint32_t, TUnsetAllocator<uint32_t>> Starts;
  std::vector<std::size_t> Wraps;
  bool LastOpen = false; // the last line ends at the end of the text, without a break
  bool Overflow = false;
  mutable int32_t Last = -1;
};

} // namespace vyr
