#pragma once
// The screenshot run: one frame of the window, written as PNG, without waiting for anyone.
// Without a display the frame is drawn offscreen, the same picture.

#include "app/command_line.h"

namespace vyr {

// 0 when the document loaded, 1 when it did not (or none was given), 2 on an error, whose
// message is on standard error.
int RunScreenshot(const TCommandLine& Line, int& QtArgc, char** QtArgv);

} // namespace vyr
