/*
 * Gathers one icon from the PNG pictures in the icons folder beside the executable, passing over
 * each size whose file is not there.
 */
#include "app/viewer_icon.h"

#include "platform/files.h"

#include <QFile>
#include <QString>

namespace vyr {

QIcon ViewerIcon() {
  QIcon Icon;
  const QString Folder = QFile::decodeName(ExeFolder().c_str()) + QStringLiteral("/icons/");
  for (const int Size : {16, 24, 32, 48, 64, 128, 256}) {
    const QString Path = Folder + QStringLiteral("vyr-viewer-%1.png").arg(Size);
    if (QFile::exists(Path)) Icon.addFile(Path, QSize(Size, Size));
  }
  return Icon;
}

} // namespace vyr
