#include "render/gl_interface.h"

#include "render/gl_null.h"

namespace vyr {

namespace {

TGLInterface* Current = nullptr;

TGLInterface& NullGL() {
  static TNullGL Null;
  return Null;
}

} // namespace

TGLInterface& GL() {
  return Current ? *Current : NullGL();
}

void SetGL(TGLInterface* Interface) {
  Current = Interface;
}

} // namespace vyr
