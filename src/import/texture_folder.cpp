#include "import/texture_folder.h"

#include "platform/ascii_text.h"
#include "platform/atomic_file.h"
#include "platform/files.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace vyr {

namespace {

// A folder descriptor, closed when destroyed.
struct TFolderFd {
  int Fd = -1;
  TFolderFd() = default;
  explicit TFolderFd(int AFd) : Fd(AFd) {}
  ~TFolderFd() {
    if (Fd >= 0) close(Fd);
  }
  TFolderFd(const TFolderFd&) = delete;
  TFolderFd& operator=(const TFolderFd&) = delete;
};

// The folder that holds Folder, and Folder's own name; "lib/" is "lib" in ".".
std::pair<std::string, std::string> SplitFolder(const std::string& Folder) {
  fs::path P = fs::path(Folder).lexically_normal();
  if (P.filename().empty()) P = P.parent_path();
  const std::string Above = P.parent_path().string();
  return {Above.empty() ? "." : Above, P.filename().string()};
}

std::string FolderRefusal(const std::string& Folder, int Error) {
  if (Error == ELOOP) return Folder + ": is a symbolic link; images are not written through it";
  if (Error == ENOTDIR) return Folder + ": is not a folder";
  return Folder + ": " + SystemErrorText(Error);
}

// Opens the texture folder itself without following a link; the folders above it are the
// user's to name. -1 with errno when it cannot be.
int OpenFolder(int AboveFd, const std::string& Name) {
  const int Fd = openat(AboveFd, Name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  // A link is refused as no folder; it is told as what it is.
  struct stat Info;
  if (Fd < 0 && errno == ENOTDIR &&
      fstatat(AboveFd, Name.c_str(), &Info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(Info.st_mode))
    errno = ELOOP;
  return Fd;
}

// True when the entry Name of the folder is a regular file (not a link) holding Bytes.
bool HoldsBytes(int FolderFd, const std::string& Name, std::string_view Bytes) {
  const int Fd = openat(FolderFd, Name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (Fd < 0) return false;
  struct stat Info;
  bool Same = fstat(Fd, &Info) == 0 && S_ISREG(Info.st_mode) &&
              static_cast<uint64_t>(Info.st_size) == Bytes.size();
  std::string Held(Same ? Bytes.size() : 0, '\0');
  std::size_t Done = 0;
  while (Same && Done < Held.size()) {
    const ssize_t Got = read(Fd, Held.data() + Done, Held.size() - Done);
    if (Got < 0 && errno == EINTR) continue;
    Same = Got > 0;
    if (Same) Done += static_cast<std::size_t>(Got);
  }
  close(Fd);
  return Same && Held == Bytes;
}

bool EntryExists(int FolderFd, const std::string& Name) {
  struct stat Info;
  return fstatat(FolderFd, Name.c_str(), &Info, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT;
}

// One component that a file can be made under: the names come from the converting child.
bool PlainName(const std::string& Name) {
  return !Name.empty() && Name != "." && Name != ".." && Name.find('/') == std::string::npos &&
         Name.find('\0') == std::string::npos;
}

} // namespace

TTextureFolder::TTextureFolder(std::string AFolder, std::string AOutputFolder)
    : FolderPath(std::move(AFolder)), OutputFolder(std::move(AOutputFolder)) {}

std::optional<std::string> TTextureFolder::Take(std::string_view Wanted, std::string_view Bytes,
                                                std::string& Error) {
  // Lower case: the format keeps texture names lower-cased, so two files that differ only in
  // case would be one name. Separators and quotes cannot stand in a name.
  std::string Base;
  for (char C : Wanted)
    Base += (C == '/' || C == '\\' || C == '"' || static_cast<unsigned char>(C) < 32)
                ? '_'
                : AsciiLower(C);
  if (Base.empty() || Base == "." || Base == "..") Base = "image";
  const std::size_t Dot = Base.rfind('.');
  const std::string Stem = Dot == std::string::npos || Dot == 0 ? Base : Base.substr(0, Dot);
  const std::string Ext = Dot == std::string::npos || Dot == 0 ? "" : Base.substr(Dot);
  // What is in the folder already, looked at without following links.
  const auto [Above, Own] = SplitFolder(FolderPath);
  const TFolderFd AboveFd(OnDisk ? open(Above.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1);
  const TFolderFd Fd(AboveFd.Fd >= 0 ? OpenFolder(AboveFd.Fd, Own) : -1);
  if (OnDisk && Fd.Fd < 0 && errno != ENOENT) {
    Error = FolderRefusal(FolderPath, errno);
    return std::nullopt;
  }
  for (int N = 1;; ++N) {
    const std::string Name = N == 1 ? Base : Stem + "_" + std::to_string(N) + Ext;
    bool Taken = false;
    for (const TFolderImage& Image : Named)
      if (Image.Name == Name) {
        if (Image.Bytes == Bytes) return Name;
        Taken = true;
      }
    if (Taken) continue;
    if (Fd.Fd >= 0 && EntryExists(Fd.Fd, Name)) {
      if (!HoldsBytes(Fd.Fd, Name, Bytes)) continue;
      Named.push_back({Name, std::string(Bytes), true});
      return Name;
    }
    Named.push_back({Name, std::string(Bytes), false});
    return Name;
  }
}

std::string TTextureFolder::NameFor(const std::string& FileName, char Separator) const {
  // Folders in memory are named as given: links on the disk do not lead them elsewhere.
  const auto Resolved = [this](const fs::path& Path) {
    std::error_code E;
    return OnDisk ? fs::weakly_canonical(fs::absolute(Path), E)
                  : fs::absolute(Path).lexically_normal();
  };
  const fs::path Target = Resolved(fs::path(FolderPath) / FileName);
  fs::path Base = Resolved(OutputFolder.empty() ? "." : OutputFolder);
  // The nearest folder at or above the output's that holds the image.
  for (;;) {
    const fs::path Rel = Target.lexically_relative(Base);
    if (!Rel.empty() && *Rel.begin() != "..") {
      std::string Name = Rel.generic_string();
      if (Separator != '/')
        for (char& C : Name)
          if (C == '/') C = Separator;
      return Name;
    }
    if (Base == Base.root_path() || !Base.has_parent_path()) break;
    Base = Base.parent_path();
  }
  return Target.generic_string();
}

std::optional<std::string> TTextureFolder::Copy(const std::string& Source, std::string_view Bytes,
                                                char Separator, std::string& Error) {
  auto Known = CopiedFrom.find(Source);
  if (Known != CopiedFrom.end()) return NameFor(Known->second, Separator);
  const std::optional<std::string> Name = Take(fs::path(Source).filename().string(), Bytes, Error);
  if (!Name) return std::nullopt;
  CopiedFrom[Source] = *Name;
  return NameFor(*Name, Separator);
}

std::optional<std::string> TTextureFolder::Write(std::string_view Wanted, std::string_view Bytes,
                                                 char Separator, std::string& Error) {
  const std::optional<std::string> Name = Take(Wanted, Bytes, Error);
  if (!Name) return std::nullopt;
  return NameFor(*Name, Separator);
}

bool PlaceImages(const std::string& Folder, const std::vector<TFolderImage>& Images,
                 std::vector<std::string>& Created, std::string& Error) {
  Created.clear();
  if (Images.empty()) return true;
  const auto [Above, Own] = SplitFolder(Folder);
  std::error_code E;
  fs::create_directories(Above, E);
  const TFolderFd AboveFd(open(Above.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (AboveFd.Fd < 0) {
    Error = Above + ": " + SystemErrorText(errno);
    return false;
  }
  const bool Made = mkdirat(AboveFd.Fd, Own.c_str(), 0777) == 0;
  const TFolderFd Fd(OpenFolder(AboveFd.Fd, Own));
  if (Fd.Fd < 0) {
    Error = FolderRefusal(Folder, errno);
    return false;
  }
  auto Undo = [&, &Own = Own](std::string Message) {
    for (const std::string& Name : Created)
      unlinkat(Fd.Fd, Name.c_str(), 0);
    Created.clear();
    if (Made) unlinkat(AboveFd.Fd, Own.c_str(), AT_REMOVEDIR);
    Error = std::move(Message);
    return false;
  };
  for (const TFolderImage& Image : Images) {
    const std::string Path = (fs::path(Folder) / Image.Name).string();
    if (!PlainName(Image.Name)) return Undo(Path + ": not a file name");
    int Errno = 0;
    if (!Image.Present && WriteNewFileAt(Fd.Fd, Image.Name, Image.Bytes, Errno)) {
      Created.push_back(Image.Name);
      continue;
    }
    if (Errno != 0 && Errno != EEXIST) return Undo(Path + ": " + SystemErrorText(Errno));
    // Made by another conversion meanwhile: taken when it holds the same image.
    if (!HoldsBytes(Fd.Fd, Image.Name, Image.Bytes))
      return Undo(Path + ": changed during the conversion; not overwritten");
  }
  return true;
}

void RemoveImages(const std::string& Folder, const std::vector<std::string>& Created) {
  const auto [Above, Own] = SplitFolder(Folder);
  const TFolderFd AboveFd(open(Above.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  const TFolderFd Fd(AboveFd.Fd >= 0 ? OpenFolder(AboveFd.Fd, Own) : -1);
  if (Fd.Fd < 0) return;
  for (const std::string& Name : Created)
    unlinkat(Fd.Fd, Name.c_str(), 0);
}

std::string TgaBytes(uint32_t Width, uint32_t Height, const uint8_t* Bgra) {
  std::string Out(18, '\0');
  Out[2] = 2; // uncompressed true colour
  Out[12] = static_cast<char>(Width & 0xFF);
  Out[13] = static_cast<char>((Width >> 8) & 0xFF);
  Out[14] = static_cast<char>(Height & 0xFF);
  Out[15] = static_cast<char>((Height >> 8) & 0xFF);
  Out[16] = 32;
  Out[17] = 0x28; // top row first, 8 alpha bits
  Out.append(reinterpret_cast<const char*>(Bgra), std::size_t{Width} * Height * 4);
  return Out;
}

} // namespace vyr
