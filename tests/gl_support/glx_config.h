#pragma once
// The pixel format that every test context asks for: a window-renderable true-colour format with
// RGBA 8 bits each, depth 24, stencil 8 and a double buffer.

#include <GL/glx.h>

namespace vyr {

// The best such format on the display's default screen with Samples samples per pixel (0: no
// multisampling); false when the display has none.
bool ChooseTestConfig(Display* Dpy, int Samples, GLXFBConfig& Out);

} // namespace vyr
