#pragma once
// The viewer's icon in the sizes that the build draws from its SVG, beside the executable.

#include <QIcon>

namespace vyr {

// Empty when none of the pictures is found: windows then get the platform's default icon.
QIcon ViewerIcon();

} // namespace vyr
