#pragma once
// The GL interface over libGL and libGLU, in whatever context is current on the calling thread.
// OpenGL 1.x and GLU are linked; the ARB multitexture, shader-object and buffer entries, and the
// base-vertex draw, are looked up once, when the interface is made, through the loader it is given.
// A missing entry never crashes: its call does nothing, and a query through it answers 0 (a zero
// handle, parameters and info-log lengths of 0, an empty info log). glGetString answers "" where GL
// gives nothing.

#include "render/gl_interface.h"

namespace vyr {

// Finds an entry point by name in the current context's GL; nullptr when there is none.
using TGetProcAddress = void* (*)(const char* Name);

// The groups of looked-up entries that are only of use all together.
enum class TGLExtension { Multitexture, ShaderObjects, VertexBuffers, Framebuffers, BaseVertex };

class TRealGL : public TGLInterface {
public:
  // Loader may be nullptr: then every looked-up entry is missing.
  explicit TRealGL(TGetProcAddress Loader);

  // Whether the loader gave every entry of the group.
  bool Has(TGLExtension Extension) const;
  bool HasMultitexture() const { return Has(TGLExtension::Multitexture); }
  bool HasShaderObjects() const { return Has(TGLExtension::ShaderObjects); }

#define VYR_GL_ENTRY(Result, Name, Params, Args, Empty) Result Name Params override;
#include "render/gl_entry_points.h"

private:
  // The looked-up entries, null when missing.
#define VYR_GL_ENTRY(Result, Name, Params, Args, Empty)
#define VYR_GL_EXTENSION_ENTRY(Result, Name, Params, Args, Empty, Extension, LookUpName)           \
  Result(APIENTRYP Name##Entry) Params = nullptr;
#include "render/gl_entry_points.h"
};

} // namespace vyr
