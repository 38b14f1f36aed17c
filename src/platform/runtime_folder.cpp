#include "platform/runtime_folder.h"

#include <cstdlib>
#include <ftw.h>
#include <unistd.h>

namespace vyr {

namespace {

std::string& MadeFolder() {
  static std::string Folder;
  return Folder;
}

// The process that made the folder: a child forked from it exits without removing it.
pid_t& MadeBy() {
  static pid_t Pid = 0;
  return Pid;
}

int RemoveEntry(const char* Path, const struct stat*, int, struct FTW*) {
  return remove(Path);
}

void RemoveMadeFolder() {
  // Only what this process made: the folder is gone from the environment once it is removed.
  const std::string& Folder = MadeFolder();
  const char* Current = std::getenv("XDG_RUNTIME_DIR");
  if (Folder.empty() || MadeBy() != getpid() || Current == nullptr || Folder != Current) return;
  nftw(Folder.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

} // namespace

std::string EnsureRuntimeFolder() {
  const char* Set = std::getenv("XDG_RUNTIME_DIR");
  if (Set != nullptr && Set[0] != '\0') return {};
  const char* Tmp = std::getenv("TMPDIR");
  std::string Template = (Tmp != nullptr && Tmp[0] == '/' ? std::string(Tmp) : "/tmp");
  Template += "/vyr-runtime-XXXXXX";
  // mkdtemp makes the folder with mode 0700 under a name no one else has.
  if (mkdtemp(Template.data()) == nullptr) return {};
  if (setenv("XDG_RUNTIME_DIR", Template.c_str(), 1) != 0) {
    rmdir(Template.c_str());
    return {};
  }
  MadeFolder() = Template;
  MadeBy() = getpid();
  std::atexit(RemoveMadeFolder);
  return Template;
}

} // namespace vyr
