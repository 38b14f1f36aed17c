#pragma once
// The screenshot run: one frame of the window, written as PNG, without waiting for anyone.

#include "app/command_line.h"

namespace vyr {

// 0 when the document loaded, 1 when it did not (or none was given), 2 on an error, whose
// message is on standard error.
// Pictures without a display draw offscreen; says which, and prepares Qt for it. Before the
// application object is made.
bool UseOffscreen();

int RunScreenshot(const TCommandLine& Line, int& QtArgc, char** QtArgv);

} // namespace vyr
