#include "app/model_file_watch.h"

#include <QDateTime>
#include <QDir>

namespace vyr {

TModelFileWatch::TModelFileWatch(QObject* Parent) : QObject(Parent) {
  Settle.setSingleShot(true);
  Settle.setInterval(SettleMs);
  connect(&Watcher, &QFileSystemWatcher::fileChanged, this, &TModelFileWatch::Changed);
  connect(&Watcher, &QFileSystemWatcher::directoryChanged, this, [this] {
    // A file replaced or written anew shows as a change of its folder.
    if (Signature() != LastSignature) Changed();
  });
  connect(&Settle, &QTimer::timeout, this, &TModelFileWatch::CheckSettled);
}

void TModelFileWatch::Follow(const std::string& Path) {
  const QString NewFile = QFileInfo(QString::fromLocal8Bit(Path.c_str())).absoluteFilePath();
  if (NewFile == File) return;
  if (!Watcher.files().isEmpty()) Watcher.removePaths(Watcher.files());
  if (!Watcher.directories().isEmpty()) Watcher.removePaths(Watcher.directories());
  File = NewFile;
  Folder = QFileInfo(File).absolutePath();
  Watcher.addPath(Folder);
  if (QFileInfo::exists(File)) Watcher.addPath(File);
  LastSignature = Signature();
}

void TModelFileWatch::Changed() {
  // A file replaced by rename is no longer watched under its name.
  if (!Watcher.files().contains(File) && QFileInfo::exists(File)) Watcher.addPath(File);
  LastSignature = Signature();
  Settle.start();
}

void TModelFileWatch::CheckSettled() {
  const QString Now = Signature();
  if (Now != LastSignature) {
    LastSignature = Now;
    Settle.start();
    return;
  }
  if (Now.isEmpty()) return; // gone: wait for it to come back
  emit Settled();
}

QString TModelFileWatch::Signature() const {
  const QFileInfo Info(File);
  if (!Info.exists()) return {};
  return QString::number(Info.size()) + ":" +
         QString::number(Info.lastModified().toMSecsSinceEpoch()) + ":" +
         QString::number(Info.metadataChangeTime().toMSecsSinceEpoch());
}

} // namespace vyr
