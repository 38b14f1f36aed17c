/*
 * Copies bytes into an anonymous memory file and names it through /proc/self/fd, so the path holds
 * only while the object keeps its descriptor open.
 */
#include "platform/memory_file.h"

#include <cerrno>
#include <sys/mman.h>
#include <unistd.h>

namespace vyr {

TMemoryFile::TMemoryFile(std::string_view Bytes) {
  Fd = memfd_create("vyr-image", MFD_CLOEXEC);
  if (Fd < 0) {
    Error = errno;
    return;
  }
  std::size_t Done = 0;
  // write may take fewer bytes than asked, so Done advances by what it took; a zero return becomes
  // EIO instead of looping forever.
  while (Done < Bytes.size()) {
    const ssize_t Wrote = write(Fd, Bytes.data() + Done, Bytes.size() - Done);
    if (Wrote < 0 && errno == EINTR) continue;
    if (Wrote <= 0) {
      Error = Wrote < 0 ? errno : EIO;
      close(Fd);
      Fd = -1;
      return;
    }
    Done += static_cast<std::size_t>(Wrote);
  }
  // Opening this path opens the file afresh, from its start.
  FilePath = "/proc/self/fd/" + std::to_string(Fd);
}

TMemoryFile::~TMemoryFile() {
  if (Fd >= 0) close(Fd);
}

} // namespace vyr
