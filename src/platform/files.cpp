#include "platform/files.h"

#include "platform/ascii_text.h"
#include "platform/folder_listings.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vyr {

namespace {

std::string ReadExeFolder() {
  std::string Path(PATH_MAX, '\0');
  const ssize_t Length = readlink("/proc/self/exe", Path.data(), Path.size());
  if (Length <= 0) return {};
  Path.resize(static_cast<std::size_t>(Length));
  const std::size_t Slash = Path.rfind('/');
  Path.resize(Slash == std::string::npos ? 0 : Slash);
  return Path;
}

// Without O_NONBLOCK, opening a FIFO waits for a writer that may never come; the flag is cleared
// once the file is known to be regular, where it means nothing for reads anyway.
int OpenForReading(const std::string& Path) {
  int Fd;
  do {
    Fd = open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  } while (Fd < 0 && errno == EINTR);
  return Fd;
}

// The errno a file of this kind is refused with. A folder opens on Linux and a FIFO or a device
// opens without blocking here; the callers want each refused like a file that cannot be opened.
int RefusalForKind(mode_t Mode) {
  if (S_ISREG(Mode)) return 0;
  if (S_ISDIR(Mode)) return EISDIR;
  return ENOTSUP;
}

// How many bytes to read from a regular file: its size when opened, so that a file that grows
// meanwhile is not followed. Files of /proc report no size and get a small fixed budget.
std::size_t ReadBudget(uint64_t Size) {
  if (Size == 0) return ZeroSizeFileBudget;
  return static_cast<std::size_t>(Size);
}

// Reads until Size bytes are in or the file ends, across interrupted and short reads; returns
// the bytes read, or -1 with errno.
ssize_t ReadFully(int Fd, char* Buffer, std::size_t Size) {
  std::size_t Done = 0;
  while (Done < Size) {
    const ssize_t Got = read(Fd, Buffer + Done, Size - Done);
    if (Got < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (Got == 0) break;
    Done += static_cast<std::size_t>(Got);
  }
  return static_cast<ssize_t>(Done);
}

// The two kinds of contents: a string zeroes what it gains, a byte buffer does not.
void SetSize(std::string& Contents, std::size_t N) {
  Contents.resize(N);
}
void SetSize(TByteBuffer& Contents, std::size_t N) {
  Contents.Resize(N);
}
char* BytesOf(std::string& Contents) {
  return Contents.data();
}
char* BytesOf(TByteBuffer& Contents) {
  return Contents.Data();
}

// Reads up to Count bytes into Bytes, fewer when the file ends first (it shrank meanwhile).
template <typename TContents>
bool ReadAtMost(int Fd, std::size_t Count, TContents& Bytes, int& Error) {
  SetSize(Bytes, Count);
  const ssize_t Got = ReadFully(Fd, BytesOf(Bytes), Count);
  if (Got < 0) {
    Error = errno;
    SetSize(Bytes, 0);
    return false;
  }
  SetSize(Bytes, static_cast<std::size_t>(Got));
  Error = 0;
  return true;
}

bool IsAbsoluteName(std::string_view Name) {
  if (Name.empty()) return false;
  if (Name[0] == '/' || Name[0] == '\\') return true;
  const char Drive = AsciiUpper(Name[0]);
  return Name.size() >= 2 && Drive >= 'A' && Drive <= 'Z' && Name[1] == ':';
}

// The components of Name with "", "." and ".." worked out by name alone, as the format's own
// platform does; nothing when ".." climbs above the start or a component holds a NUL.
std::optional<std::vector<std::string_view>> NormalComponents(std::string_view Name) {
  std::vector<std::string_view> Components;
  std::size_t Start = 0;
  while (Start <= Name.size()) {
    std::size_t End = Name.find_first_of("/\\", Start);
    if (End == std::string_view::npos) End = Name.size();
    const std::string_view Part = Name.substr(Start, End - Start);
    Start = End + 1;
    if (Part.empty() || Part == ".") continue;
    if (Part.find('\0') != std::string_view::npos) return std::nullopt;
    if (Part == "..") {
      if (Components.empty()) return std::nullopt;
      Components.pop_back();
      continue;
    }
    Components.push_back(Part);
  }
  return Components;
}

bool IsEntryOfKind(const std::string& Path, bool NeedFolder) {
  struct stat Info;
  if (stat(Path.c_str(), &Info) != 0) return false;
  return !NeedFolder || S_ISDIR(Info.st_mode);
}

// The entry of Folder named Component, exactly when it exists, else the first in byte order of
// those that match ignoring the case of A to Z. Only folders qualify when NeedFolder.
std::optional<std::string> FindEntry(const std::string& Folder, std::string_view Component,
                                     bool NeedFolder, TFolderListings& Listings) {
  const std::string Exact(Component);
  if (IsEntryOfKind(Folder + "/" + Exact, NeedFolder)) return Exact;
  const std::vector<std::string>* Candidates = Listings.Matching(Folder, Component);
  if (Candidates == nullptr) return std::nullopt;
  for (const std::string& Candidate : *Candidates)
    if (Candidate != Exact && IsEntryOfKind(Folder + "/" + Candidate, NeedFolder)) return Candidate;
  return std::nullopt;
}

// True when the real path Real is Root or lies below it.
bool IsWithin(const std::string& Real, const std::string& Root) {
  if (Root == "/") return true;
  return Real.compare(0, Root.size(), Root) == 0 &&
         (Real.size() == Root.size() || Real[Root.size()] == '/');
}

template <typename TContents>
bool ReadWholeFileInto(const std::string& Path, TContents& Contents, uint64_t Limit, int& Error) {
  SetSize(Contents, 0);
  const TRegularFile File(Path);
  Error = File.Error;
  if (!File.IsOpen()) return false;
  if (File.Size > Limit || File.Size > PTRDIFF_MAX) {
    Error = EFBIG;
    return false;
  }
  try {
    return ReadAtMost(File.Fd, ReadBudget(File.Size), Contents, Error);
  } catch (const std::bad_alloc&) {
    SetSize(Contents, 0);
    Error = ENOMEM;
    return false;
  }
}

} // namespace

const std::string& ExeFolder() {
  static const std::string Folder = ReadExeFolder();
  return Folder;
}

bool FileExists(const std::string& Path) {
  struct stat Info;
  return stat(Path.c_str(), &Info) == 0 && S_ISREG(Info.st_mode);
}

TRegularFile::TRegularFile(const std::string& Path) : Fd(OpenForReading(Path)) {
  struct stat Info;
  if (Fd < 0 || fstat(Fd, &Info) != 0) {
    Fail(errno);
    return;
  }
  if (const int Refusal = RefusalForKind(Info.st_mode); Refusal != 0) {
    Fail(Refusal);
    return;
  }
  const int Flags = fcntl(Fd, F_GETFL);
  if (Flags < 0 || fcntl(Fd, F_SETFL, Flags & ~O_NONBLOCK) != 0) {
    Fail(errno);
    return;
  }
  Size = Info.st_size > 0 ? static_cast<uint64_t>(Info.st_size) : 0;
}

TRegularFile::~TRegularFile() {
  if (Fd >= 0) close(Fd);
}

void TRegularFile::Fail(int AError) {
  Error = AError;
  if (Fd >= 0) close(Fd);
  Fd = -1;
}

bool ReadFirstBytes(const std::string& Path, std::size_t Count, std::string& Bytes, int& Error) {
  Bytes.clear();
  const TRegularFile File(Path);
  Error = File.Error;
  if (!File.IsOpen()) return false;
  return ReadAtMost(File.Fd, std::min(Count, ReadBudget(File.Size)), Bytes, Error);
}

bool ReadWholeFile(const std::string& Path, std::string& Contents, int& Error) {
  return ReadWholeFileInto(Path, Contents, MaxTextFileSize, Error);
}

bool ReadWholeFile(const std::string& Path, TByteBuffer& Contents, int& Error) {
  return ReadWholeFileInto(Path, Contents, UINT64_MAX, Error);
}

namespace {

// strerror_r comes in two flavours: the GNU one returns the text, the POSIX one fills the buffer.
[[maybe_unused]] const char* ErrorTextOf(const char* Result, const char*) {
  return Result;
}
[[maybe_unused]] const char* ErrorTextOf(int, const char* Buffer) {
  return Buffer;
}

} // namespace

std::string SystemErrorText(int Error) {
  char Buffer[256] = {};
  return ErrorTextOf(strerror_r(Error, Buffer, sizeof Buffer), Buffer);
}

std::optional<std::string> ResolveRelativeName(const std::string& Folder, std::string_view Name) {
  TFolderListings Listings;
  return ResolveRelativeName(Folder, Name, Listings);
}

std::optional<std::string> ResolveRelativeName(const std::string& Folder, std::string_view Name,
                                               TFolderListings& Listings) {
  // An empty folder is one that could not be determined, never the file system's root.
  if (Folder.empty() || IsAbsoluteName(Name)) return std::nullopt;
  const auto Components = NormalComponents(Name);
  if (!Components || Components->empty()) return std::nullopt;
  const std::optional<std::string>& Root = Listings.RealPathOf(Folder);
  if (!Root) return std::nullopt;
  std::string Path = Folder;
  for (std::size_t I = 0; I < Components->size(); ++I) {
    const bool Last = I + 1 == Components->size();
    const auto Entry = FindEntry(Path, (*Components)[I], !Last, Listings);
    if (!Entry) return std::nullopt;
    Path += '/';
    Path += *Entry;
    // A link may point anywhere; what it leads to must still lie below the folder.
    const std::optional<std::string>& Real = Listings.RealPathOf(Path);
    if (!Real || !IsWithin(*Real, *Root)) return std::nullopt;
  }
  return Path;
}

std::optional<TFoundBelowRoot> FindBelowRoots(const std::vector<std::string>& Roots,
                                              std::string_view Name, TFolderListings* Listings) {
  for (std::size_t I = 0; I < Roots.size(); ++I)
    if (std::optional<std::string> Path = Listings != nullptr
                                              ? ResolveRelativeName(Roots[I], Name, *Listings)
                                              : ResolveRelativeName(Roots[I], Name))
      return TFoundBelowRoot{std::move(*Path), I};
  return std::nullopt;
}

} // namespace vyr
