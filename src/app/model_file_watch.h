#pragma once
// Watches the model file on disk and says when it changed and the writes have settled: no
// change to its size or time for a while. Editors that save by replacing the file are
// followed: the path is watched again, and the folder says when the file comes back.

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>
#include <string>

namespace vyr {

class TModelFileWatch : public QObject {
  Q_OBJECT

public:
  explicit TModelFileWatch(QObject* Parent = nullptr);

  // Watches Path from now on, in place of any file before it.
  void Follow(const std::string& Path);

  static constexpr int SettleMs = 150;

signals:
  void Settled();

private:
  void Changed();
  void CheckSettled();
  // Size and time of the file, or nothing when it is not there.
  QString Signature() const;

  QFileSystemWatcher Watcher;
  QTimer Settle;
  QString File, Folder;
  QString LastSignature;
};

} // namespace vyr
