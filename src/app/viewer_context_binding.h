#pragma once
// A context binding that the window can make current again: Qt's on the window, or an offscreen
// one where there is no display.

#include "render/gl_context_binding.h"

namespace vyr {

class TViewerContextBinding : public TGLContextBinding {
public:
  // Makes the context current again where something else took it, and drawing go through its
  // entry points; false when there is none.
  virtual bool MakeCurrent() = 0;
};

} // namespace vyr
