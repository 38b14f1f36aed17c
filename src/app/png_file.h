#pragma once
// Pictures written as PNG files, whole or not at all: encoded in memory, then written beside the
// target and renamed over it, so that a full disk or a kill keeps the old picture and leaves no
// part of a new one.

#include <string>

class QImage;

namespace vyr {

// False with the system's reason in Error when Path was not written; whatever was at Path then
// stays. A target that is not a regular file (a folder, a FIFO) is refused, never waited on.
bool WritePngFile(const QImage& Picture, const std::string& Path, std::string& Error);

} // namespace vyr
