#pragma once
// Every OpenGL and GLU entry point that the viewer calls, under its own name. Drawing code calls
// GL only through this interface: the real one calls libGL and libGLU in the current context, the
// recording one logs each call for tests, the null one does nothing for tools without a context.
// The entry points themselves are listed in render/gl_entry_points.h.

#include <GL/gl.h>
#include <GL/glext.h>

namespace vyr {

class TGLInterface {
public:
  virtual ~TGLInterface() = default;

#define VYR_GL_ENTRY(Result, Name, Params, Args, Empty) virtual Result Name Params = 0;
#include "render/gl_entry_points.h"
};

// The interface that drawing goes through: the viewer sets the real one once its context is
// current, tests set a recording one; until then it is the null one.
TGLInterface& GL();
void SetGL(TGLInterface* Interface); // nullptr returns to the null interface

} // namespace vyr
