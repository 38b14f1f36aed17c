#pragma once
// Files and paths as the loaders need them. Names in the model format are Windows-style:
// relative, backslash-separated, matched ignoring the case of A to Z.

#include "platform/byte_buffer.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vyr {

class TFolderListings;

// Folder of the running executable (from /proc/self/exe), without a trailing separator; read
// once. Empty when it cannot be read (no /proc in a sandbox).
const std::string& ExeFolder();

// True when Path names an existing regular file (or a link to one).
bool FileExists(const std::string& Path);

// Only regular files (or links to them) are read. Others are refused like a file that cannot be
// opened, without waiting on them: a folder with EISDIR, a FIFO, a socket or a device with
// ENOTSUP. A file is read up to the size it had when opened, never further, so a file that grows
// meanwhile is not followed; one that reports no size (as those of /proc do) is read up to
// ZeroSizeFileBudget bytes.
inline constexpr std::size_t ZeroSizeFileBudget = 1 << 20;

// A regular file open for reading, closed when destroyed. When Path cannot be opened or is not
// a regular file, Fd is -1 and Error holds the errno it is refused with; else Error is 0 and
// Size is the file's size when opened.
class TRegularFile {
public:
  explicit TRegularFile(const std::string& Path);
  ~TRegularFile();
  TRegularFile(const TRegularFile&) = delete;
  TRegularFile& operator=(const TRegularFile&) = delete;

  bool IsOpen() const { return Fd >= 0; }

  int Fd = -1;
  int Error = 0;
  uint64_t Size = 0;

private:
  void Fail(int AError);
};

// Opens Path for reading and reads up to Count bytes into Bytes (fewer when the file is shorter).
// False when the file cannot be opened or read; Error then holds errno of the failed call, and 0
// on success.
bool ReadFirstBytes(const std::string& Path, std::size_t Count, std::string& Bytes, int& Error);

// Reads the whole file into Contents. False with Error (errno) when it cannot be opened or
// read, or is larger than MaxTextFileSize (EFBIG); Error is 0 on success.
bool ReadWholeFile(const std::string& Path, std::string& Contents, int& Error);
inline constexpr std::size_t MaxTextFileSize = 0x7FFFFFFF;
// The same into storage that is not zeroed first, for model files: as large as memory allows
// (ENOMEM when it does not).
bool ReadWholeFile(const std::string& Path, TByteBuffer& Contents, int& Error);

// The system's text for an errno value.
std::string SystemErrorText(int Error);

// Joins Folder and a relative Name whose components are separated by "\" or "/", looking each
// component up exactly, else ignoring the case of ASCII letters A to Z; when several entries
// match that way and none exactly, the first in byte order of names is taken. Empty and "."
// components are skipped and ".." takes back the component before it, by name alone, before
// anything is looked up. Every component but the last must be a folder; the last may be a file
// or a folder. Gives nothing when Name is absolute (starts with a separator or a drive letter),
// when ".." would climb above Folder, when no component is left, or when a component does not
// exist, or when a component is a symbolic link whose target lies outside Folder (links that stay
// inside are followed), or when Folder is empty (a folder that could not be determined, as
// ExeFolder without /proc). The result is Folder + "/" + the components as found on disk, joined
// with
// "/".
std::optional<std::string> ResolveRelativeName(const std::string& Folder, std::string_view Name);
// The same with the folders' listings and real paths taken from, and kept in, Listings: for the
// many names of one load.
std::optional<std::string> ResolveRelativeName(const std::string& Folder, std::string_view Name,
                                               TFolderListings& Listings);

// The one search of a name over a list of folders: the first of Roots below which Name resolves
// as ResolveRelativeName has it (with Listings, when given, for the many names of one load); the
// path found and the index of its root.
struct TFoundBelowRoot {
  std::string Path;
  std::size_t Root = 0;
};
std::optional<TFoundBelowRoot> FindBelowRoots(const std::vector<std::string>& Roots,
                                              std::string_view Name,
                                              TFolderListings* Listings = nullptr);

} // namespace vyr
