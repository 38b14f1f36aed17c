#include "app/png_file.h"

#include "platform/files.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <cerrno>
#include <cstdio>

namespace vyr {

bool WritePngFile(const QImage& Picture, const std::string& Path, std::string& Error) {
  QByteArray Png;
  QBuffer Buffer(&Png);
  if (!Buffer.open(QIODevice::WriteOnly) || !Picture.save(&Buffer, "PNG")) {
    Error = "the picture cannot be encoded";
    return false;
  }
  std::FILE* F = std::fopen(Path.c_str(), "wb");
  if (F == nullptr) {
    Error = SystemErrorText(errno);
    return false;
  }
  const auto Size = static_cast<std::size_t>(Png.size());
  const bool Written = std::fwrite(Png.constData(), 1, Size, F) == Size;
  const int WriteError = errno;
  const bool Closed = std::fclose(F) == 0;
  if (!Written || !Closed) {
    Error = SystemErrorText(Written ? errno : WriteError);
    return false;
  }
  return true;
}

} // namespace vyr
