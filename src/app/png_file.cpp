/*
 * Encodes the picture completely before Path is touched, so a failed encoding leaves the target
 * alone. Only the write yields a system error number, which becomes the text in Error; on success
 * Error keeps what it held.
 */
#include "app/png_file.h"

#include "platform/atomic_file.h"
#include "platform/files.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <string_view>

namespace vyr {

bool WritePngFile(const QImage& Picture, const std::string& Path, std::string& Error) {
  QByteArray Png;
  QBuffer Buffer(&Png);
  if (!Buffer.open(QIODevice::WriteOnly) || !Picture.save(&Buffer, "PNG")) {
    Error = "the picture cannot be encoded";
    return false;
  }
  int WriteError = 0;
  if (WriteFileAtomically(Path,
                          std::string_view(Png.constData(), static_cast<std::size_t>(Png.size())),
                          WriteError))
    return true;
  Error = SystemErrorText(WriteError);
  return false;
}

} // namespace vyr
