/*
 * Writes a file by filling a temporary one in the same folder and then giving it the final name in
 * a single step. The functions that take a path first ask CheckTarget what stands there, while
 * WriteNewFileAt leaves that question to the final rename. Failures travel as errno from the
 * helpers and are copied into Error before the clean-up calls, which may change errno. The stream
 * pair splits the same sequence in two, with the writing, flushing and closing done by the caller
 * in between.
 */
#include "platform/atomic_file.h"

#include "platform/files.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace vyr {

namespace {

std::string FolderOf(const std::string& Path) {
  const std::size_t Slash = Path.rfind('/');
  if (Slash == std::string::npos) return ".";
  return Slash == 0 ? "/" : Path.substr(0, Slash);
}

std::string NameOf(const std::string& Path) {
  const std::size_t Slash = Path.rfind('/');
  return Slash == std::string::npos ? Path : Path.substr(Slash + 1);
}

// A hidden name beside the target that no other file has, relative to the folder FolderFd
// (AT_FDCWD: to the working folder): created with O_EXCL, so an existing file or a planted link
// is never opened.
int CreateTemporary(int FolderFd, const std::string& Path, std::string& TempPath) {
  static thread_local std::minstd_rand Random(std::random_device{}());
  // "out/m.txt" gives "out/./.m.txt." without the inner "./", that is "out/.m.txt.", then a number
  // and ".tmp". Staying in the target's folder matters because rename cannot cross file systems.
  const std::string Stem = FolderOf(Path) + "/." + NameOf(Path) + ".";
  for (int Try = 0; Try < 100; ++Try) {
    TempPath = Stem + std::to_string(Random()) + ".tmp";
    const int Fd = openat(FolderFd, TempPath.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    // Only a taken name is worth another try; other errors, such as a missing folder, go back at
    // once with errno intact.
    if (Fd >= 0 || errno != EEXIST) return Fd;
  }
  errno = EEXIST;
  return -1;
}

bool WriteAll(int Fd, std::string_view Bytes) {
  while (!Bytes.empty()) {
    const ssize_t Done = write(Fd, Bytes.data(), Bytes.size());
    if (Done < 0 && errno == EINTR) continue;
    if (Done <= 0) {
      // A write that returns 0 sets no errno, so one is supplied; otherwise the caller could
      // report a stale error or none.
      if (Done == 0) errno = EIO;
      return false;
    }
    // write may take only part of the bytes; the loop goes on with the rest.
    Bytes.remove_prefix(static_cast<std::size_t>(Done));
  }
  return true;
}

// 0 when Path may be replaced; the permissions to give the new file in Mode when one is there.
int CheckTarget(const std::string& Path, mode_t& Mode, bool& Exists) {
  struct stat Info;
  Exists = lstat(Path.c_str(), &Info) == 0;
  if (!Exists) return errno == ENOENT ? 0 : errno;
  if (S_ISLNK(Info.st_mode)) {
    Exists = false; // the link is replaced; its target is neither read nor changed
    return 0;
  }
  if (S_ISDIR(Info.st_mode)) return EISDIR;
  if (!S_ISREG(Info.st_mode)) return ENOTSUP;
  // Drops the file type bits and keeps the permissions with the set-id and sticky bits.
  Mode = Info.st_mode & 07777;
  return 0;
}

} // namespace

bool WriteFileAtomically(const std::string& Path, std::string_view Bytes, int& Error) {
  mode_t Mode = 0;
  bool Exists = false;
  Error = CheckTarget(Path, Mode, Exists);
  if (Error != 0) return false;
  std::string TempPath;
  const int Fd = CreateTemporary(AT_FDCWD, Path, TempPath);
  if (Fd < 0) {
    Error = errno;
    return false;
  }
  // The mode given at creation is cut by the umask, hence fchmod for an existing target. fsync
  // comes last, before the rename, so that the new name does not reach the disk ahead of its
  // contents.
  bool Written = WriteAll(Fd, Bytes) && (!Exists || fchmod(Fd, Mode) == 0) && fsync(Fd) == 0;
  Error = Written ? 0 : errno;
  // The descriptor is closed in either case, but an earlier error is kept over one from close.
  if (close(Fd) != 0 && Written) {
    Written = false;
    Error = errno;
  }
  if (Written && rename(TempPath.c_str(), Path.c_str()) != 0) {
    Written = false;
    Error = errno;
  }
  if (!Written) unlink(TempPath.c_str());
  return Written;
}

bool WriteNewFileAt(int FolderFd, const std::string& Name, std::string_view Bytes, int& Error) {
  std::string TempPath;
  const int Fd = CreateTemporary(FolderFd, "./" + Name, TempPath);
  if (Fd < 0) {
    Error = errno;
    return false;
  }
  bool Written = WriteAll(Fd, Bytes) && fsync(Fd) == 0;
  Error = Written ? 0 : errno;
  if (close(Fd) != 0 && Written) {
    Written = false;
    Error = errno;
  }
  // The existence check and the rename are one step in the kernel, so an entry made meanwhile is
  // not overwritten.
  if (Written &&
      renameat2(FolderFd, TempPath.c_str(), FolderFd, Name.c_str(), RENAME_NOREPLACE) == 0)
    return true;
  if (Written) {
    Error = errno;
    // File systems without the flag: a hard link fails the same way on an existing name.
    if (Error == EINVAL && linkat(FolderFd, TempPath.c_str(), FolderFd, Name.c_str(), 0) == 0)
      Error = 0;
    Written = Error == 0;
  }
  // Needed after a successful link too: the file then has two names, and removing this one leaves
  // Name.
  unlinkat(FolderFd, TempPath.c_str(), 0);
  return Written;
}

bool WriteFileAtomically(const std::string& Path, std::string_view Bytes, std::string& Message) {
  int Error = 0;
  if (WriteFileAtomically(Path, Bytes, Error)) return true;
  Message = Path + ": " + SystemErrorText(Error);
  return false;
}

int CreateTemporaryFor(const std::string& Path, std::string& TempPath, int& Error) {
  mode_t Mode = 0;
  bool Exists = false;
  Error = CheckTarget(Path, Mode, Exists);
  if (Error != 0) return -1;
  const int Fd = CreateTemporary(AT_FDCWD, Path, TempPath);
  if (Fd < 0 || (Exists && fchmod(Fd, Mode) != 0)) {
    Error = errno;
    if (Fd >= 0) {
      close(Fd);
      unlink(TempPath.c_str());
    }
    return -1;
  }
  return Fd;
}

bool ReplaceWithTemporary(const std::string& TempPath, const std::string& Path, int& Error) {
  Error = rename(TempPath.c_str(), Path.c_str()) == 0 ? 0 : errno;
  if (Error != 0) unlink(TempPath.c_str());
  return Error == 0;
}

} // namespace vyr
