/*
 * Reads the kept settings into a plain struct and puts opened files into the recent list. Each
 * call opens its own QSettings on the same store, so nothing is cached here between calls. Only
 * AddRecentFile writes, and only the recent list.
 */
#include "app/viewer_settings.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>

namespace vyr {

namespace {

const QString RecentKey = QStringLiteral("recent/files");
const QString TexturesKey = QStringLiteral("defaults/textures");
const QString BackgroundKey = QStringLiteral("defaults/background");
const QString UpKey = QStringLiteral("defaults/up");

QSettings Store() {
  return QSettings(QStringLiteral("vyr-viewer"), QStringLiteral("vyr-viewer"));
}

// Paths go through the file system's encoding both ways, so that any name comes back as it was.
std::vector<std::string> PathsOf(const QStringList& List) {
  std::vector<std::string> Paths;
  for (const QString& Item : List)
    if (!Item.isEmpty()) Paths.push_back(QFile::encodeName(Item).toStdString());
  return Paths;
}

} // namespace

TViewerSettings ReadViewerSettings() {
  const QSettings S = Store();
  TViewerSettings Settings;
  Settings.RecentFiles = PathsOf(S.value(RecentKey).toStringList());
  if (Settings.RecentFiles.size() > RecentFileCount) Settings.RecentFiles.resize(RecentFileCount);
  Settings.TextureRoots = PathsOf(S.value(TexturesKey).toStringList());
  Settings.Background = S.value(BackgroundKey).toString().toStdString();
  Settings.Up = S.value(UpKey).toString().toStdString();
  return Settings;
}

void AddRecentFile(const std::string& Path) {
  QSettings S = Store();
  // Absolute, so that the entry still names the file when a later run starts in another folder.
  const QString File = QFileInfo(QFile::decodeName(Path.c_str())).absoluteFilePath();
  QStringList Recent = S.value(RecentKey).toStringList();
  // Removed before it goes to the front, so a path stands once: B added to A, B, C gives B, A, C.
  Recent.removeAll(File);
  Recent.prepend(File);
  while (Recent.size() > static_cast<qsizetype>(RecentFileCount))
    Recent.removeLast();
  S.setValue(RecentKey, Recent);
}

} // namespace vyr
