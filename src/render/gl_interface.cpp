#include "render/gl_interface.h"

#include "render/gl_null.h"

namespace vyr {

namespace {

TGLInterface* Current = nullptr;

// Never destroyed: the texture registry, a process-wide object, may still call GL while the
// process ends.
TGLInterface& NullGL() {
  static TNullGL* const Null = new TNullGL;
  return *Null;
}

} // namespace

TGLInterface& GL() {
  return Current ? *Current : NullGL();
}

void SetGL(TGLInterface* Interface) {
  Current = Interface;
}

} // namespace vyr
