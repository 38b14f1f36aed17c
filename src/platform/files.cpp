#include "platform/files.h"

#include "platform/ascii_text.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <type_traits>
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

// Closes the descriptor on every way out.
class TFileHandle {
public:
  explicit TFileHandle(int Descriptor) : Fd(Descriptor) {}
  TFileHandle(const TFileHandle&) = delete;
  TFileHandle& operator=(const TFileHandle&) = delete;
  ~TFileHandle() {
    if (Fd >= 0) close(Fd);
  }
  int Get() const { return Fd; }

private:
  int Fd;
};

int OpenForReading(const std::string& Path) {
  int Fd;
  do {
    Fd = open(Path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (Fd < 0 && errno == EINTR);
  return Fd;
}

// A folder opens on Linux; the callers want it refused like any file that cannot be read.
bool CheckOpened(const TFileHandle& Handle, struct stat& Info, int& Error) {
  if (Handle.Get() < 0 || fstat(Handle.Get(), &Info) != 0) {
    Error = errno;
    return false;
  }
  if (S_ISDIR(Info.st_mode)) {
    Error = EISDIR;
    return false;
  }
  return true;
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

template <typename TContents>
bool ReadToEnd(int Fd, std::size_t Expected, TContents& Contents, int& Error) {
  // One byte more than expected, so that a file that grew or reports no size (pipes,
  // /proc) is still read to its end.
  std::size_t Capacity = Expected + 1;
  std::size_t Done = 0;
  SetSize(Contents, 0);
  for (;;) {
    SetSize(Contents, Capacity);
    const ssize_t Got = ReadFully(Fd, BytesOf(Contents) + Done, Capacity - Done);
    if (Got < 0) {
      Error = errno;
      SetSize(Contents, 0);
      return false;
    }
    Done += static_cast<std::size_t>(Got);
    SetSize(Contents, Done);
    if (Done < Capacity) return true;
    if (Done > MaxTextFileSize) {
      Error = EFBIG;
      SetSize(Contents, 0);
      return false;
    }
    Capacity = std::min(Capacity * 2, MaxTextFileSize + 1);
  }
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
                                     bool NeedFolder) {
  const std::string Exact(Component);
  if (IsEntryOfKind(Folder + "/" + Exact, NeedFolder)) return Exact;
  DIR* Dir = opendir(Folder.empty() ? "/" : Folder.c_str());
  if (Dir == nullptr) return std::nullopt;
  std::optional<std::string> Found;
  while (const dirent* Entry = readdir(Dir)) {
    const std::string_view Candidate = Entry->d_name;
    if (!SameTextAscii(Candidate, Component) || (Found && Candidate >= *Found)) continue;
    if (IsEntryOfKind(Folder + "/" + std::string(Candidate), NeedFolder))
      Found = std::string(Candidate);
  }
  closedir(Dir);
  return Found;
}

template <typename TContents>
bool ReadWholeFileInto(const std::string& Path, TContents& Contents, int& Error) {
  SetSize(Contents, 0);
  TFileHandle Handle(OpenForReading(Path));
  struct stat Info;
  if (!CheckOpened(Handle, Info, Error)) return false;
  if (Info.st_size < 0 || static_cast<unsigned long long>(Info.st_size) > MaxTextFileSize) {
    Error = EFBIG;
    return false;
  }
  if (!ReadToEnd(Handle.Get(), static_cast<std::size_t>(Info.st_size), Contents, Error))
    return false;
  Error = 0;
  return true;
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

bool ReadFirstBytes(const std::string& Path, std::size_t Count, std::string& Bytes, int& Error) {
  Bytes.clear();
  TFileHandle Handle(OpenForReading(Path));
  struct stat Info;
  if (!CheckOpened(Handle, Info, Error)) return false;
  Bytes.resize(Count);
  const ssize_t Got = ReadFully(Handle.Get(), Bytes.data(), Count);
  if (Got < 0) {
    Error = errno;
    Bytes.clear();
    return false;
  }
  Bytes.resize(static_cast<std::size_t>(Got));
  Error = 0;
  return true;
}

bool ReadWholeFile(const std::string& Path, std::string& Contents, int& Error) {
  return ReadWholeFileInto(Path, Contents, Error);
}

bool ReadWholeFile(const std::string& Path, TByteBuffer& Contents, int& Error) {
  return ReadWholeFileInto(Path, Contents, Error);
}

std::string SystemErrorText(int Error) {
  char Buffer[256] = {};
  // strerror_r comes in two flavours: the GNU one returns the text, the POSIX one fills Buffer.
  const auto Result = strerror_r(Error, Buffer, sizeof Buffer);
  if constexpr (std::is_same_v<decltype(Result), char* const>) {
    return Result;
  } else {
    return Buffer;
  }
}

std::optional<std::string> ResolveRelativeName(const std::string& Folder, std::string_view Name) {
  if (IsAbsoluteName(Name)) return std::nullopt;
  const auto Components = NormalComponents(Name);
  if (!Components || Components->empty()) return std::nullopt;
  std::string Path = Folder;
  for (std::size_t I = 0; I < Components->size(); ++I) {
    const bool Last = I + 1 == Components->size();
    const auto Entry = FindEntry(Path, (*Components)[I], !Last);
    if (!Entry) return std::nullopt;
    Path += '/';
    Path += *Entry;
  }
  return Path;
}

} // namespace vyr
