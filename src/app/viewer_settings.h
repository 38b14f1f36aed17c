#pragma once
// What the viewer keeps between runs, with QSettings in the user's config folder
// ($XDG_CONFIG_HOME/vyr-viewer/vyr-viewer.conf): the files opened last, and the defaults of
// options that the command line did not give. Each entry below is one key of that file.

#include <string>
#include <vector>

namespace vyr {

constexpr std::size_t RecentFileCount = 10;

struct TViewerSettings {
  // [recent] files: the files opened last, newest first, at most RecentFileCount.
  std::vector<std::string> RecentFiles;
  // [defaults] textures: folders to look texture names up below, as --textures gives them.
  std::vector<std::string> TextureRoots;
  // [defaults] background and up: as --background and --up take them; empty when not set.
  std::string Background, Up;
};

TViewerSettings ReadViewerSettings();

// Puts Path, made absolute, first among the recent files and writes them back.
void AddRecentFile(const std::string& Path);

} // namespace vyr
