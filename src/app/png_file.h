#pragma once
// Pictures written as PNG files, with every write checked: a small picture fits in the stream's
// buffer, so a full disk shows only when the file is closed, which QImage::save does not report.

#include <string>

class QImage;

namespace vyr {

// False with the system's reason in Error when Path was not written whole.
bool WritePngFile(const QImage& Picture, const std::string& Path, std::string& Error);

} // namespace vyr
