#pragma once
// A GL interface that does nothing, for tools that load models without a window or context.
// Queries answer zeros: glGetString gives "", glGenTextures writes 0s, the glCreate* calls give 0,
// glIsEnabled gives false, gluBuild2DMipmaps 0; glReadPixels leaves the buffer as it is.

#include "render/gl_interface.h"

namespace vyr {

class TNullGL : public TGLInterface {
public:
#define VYR_GL_ENTRY(Result, Name, Params, Args, Empty) Result Name Params override;
#include "render/gl_entry_points.h"
};

} // namespace vyr
