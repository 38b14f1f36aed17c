#pragma once
// A regular file's bytes mapped read-only, in place of a copy. A file that shrinks while it is
// mapped would end the process with SIGBUS at the first read past its new end; here the pages
// that are gone read as zero bytes instead, and the mapping tells that it lost them, so that a
// load turns that into a read error.

#include <cstddef>
#include <string>

namespace vyr {

class TMappedFile {
public:
  TMappedFile() = default;
  ~TMappedFile() { Unmap(); }
  TMappedFile(TMappedFile&& Other) noexcept { *this = std::move(Other); }
  TMappedFile& operator=(TMappedFile&& Other) noexcept;
  TMappedFile(const TMappedFile&) = delete;
  TMappedFile& operator=(const TMappedFile&) = delete;

  const char* Data() const { return static_cast<const char*>(Base); }
  std::size_t Size() const { return Length; }
  // The first Bytes are not needed in memory for now: their pages leave the process's memory,
  // and come back from the file when read again.
  void Release(std::size_t Bytes);
  // Whether a read found part of the file gone (it shrank while mapped): those bytes read as 0.
  bool Lost() const;

  // Maps the regular file Path as it is when opened. False with Error (errno) when it cannot be
  // opened or mapped; with Error 0 when it holds nothing to map (empty, or a file that reports
  // no size, as those of /proc do), which is then read as usual.
  bool Map(const std::string& Path, int& Error);

private:
  void Unmap();

  void* Base = nullptr;
  std::size_t Length = 0;
  int Guard = -1;           // the guard's slot for this mapping
  std::size_t Released = 0; // bytes already released
};

} // namespace vyr
