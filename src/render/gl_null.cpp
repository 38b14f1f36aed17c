/*
 * Generates every null entry's body from the shared list, so a new entry needs no code here.
 */
#include "render/gl_null.h"

namespace vyr {

namespace {

// Most empty answers read none of their arguments.
template <typename... T> void Ignore(const T&...) {}

} // namespace

// Args carries its own parentheses, so Ignore Args expands to a call such as Ignore(Cap); Empty is
// a braced block holding any return.
#define VYR_GL_ENTRY(Result, Name, Params, Args, Empty)                                            \
  Result TNullGL::Name Params {                                                                    \
    Ignore Args;                                                                                   \
    Empty                                                                                          \
  }
#include "render/gl_entry_points.h"

} // namespace vyr
