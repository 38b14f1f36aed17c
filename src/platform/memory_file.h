#pragma once
// A file that lives in memory only, never on a disk, reachable by a path while it is held: the
// bytes of an image that a reader of paths is to read.

#include <string>
#include <string_view>

namespace vyr {

class TMemoryFile {
public:
  // The file holding Bytes; not open (Path empty, Error the errno) when it cannot be made.
  explicit TMemoryFile(std::string_view Bytes);
  ~TMemoryFile();
  TMemoryFile(const TMemoryFile&) = delete;
  TMemoryFile& operator=(const TMemoryFile&) = delete;

  bool IsOpen() const { return Fd >= 0; }
  const std::string& Path() const { return FilePath; }

  int Error = 0;

private:
  int Fd = -1;
  std::string FilePath;
};

} // namespace vyr
