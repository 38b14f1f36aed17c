/*
 * Asks GLX for the formats that meet a fixed list of needs and hands back the first, which is the
 * best by GLX's own sorting. Out is written only on success, so a caller's earlier choice survives
 * a failure.
 */
#include "glx_config.h"

namespace vyr {

bool ChooseTestConfig(Display* Dpy, int Samples, GLXFBConfig& Out) {
  // Name and value pairs, ended by None. The sizes are minimums. Samples 0 asks for 0 sample
  // buffers, Samples 4 for 1 buffer with 4 samples.
  const int Attributes[] = {GLX_X_RENDERABLE,
                            True,
                            GLX_DRAWABLE_TYPE,
                            GLX_WINDOW_BIT,
                            GLX_RENDER_TYPE,
                            GLX_RGBA_BIT,
                            GLX_X_VISUAL_TYPE,
                            GLX_TRUE_COLOR,
                            GLX_RED_SIZE,
                            8,
                            GLX_GREEN_SIZE,
                            8,
                            GLX_BLUE_SIZE,
                            8,
                            GLX_ALPHA_SIZE,
                            8,
                            GLX_DEPTH_SIZE,
                            24,
                            GLX_STENCIL_SIZE,
                            8,
                            GLX_DOUBLEBUFFER,
                            True,
                            GLX_SAMPLE_BUFFERS,
                            Samples > 0 ? 1 : 0,
                            GLX_SAMPLES,
                            Samples,
                            None};
  int Count = 0;
  GLXFBConfig* Configs = glXChooseFBConfig(Dpy, DefaultScreen(Dpy), Attributes, &Count);
  if (Configs == nullptr) return false;
  const bool Found = Count > 0;
  if (Found) Out = Configs[0];
  // This frees the array, not the formats: the handle copied to Out stays usable while the display
  // is open.
  XFree(Configs);
  return Found;
}

} // namespace vyr
