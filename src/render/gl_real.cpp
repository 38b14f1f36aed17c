#include "render/gl_real.h"

#include <GL/glu.h>
#include <type_traits>

namespace vyr {

namespace {

// Looks Name up and stores it in Entry; leaves Entry null when the loader has no such entry.
template <typename T> void Load(TGetProcAddress Loader, const char* Name, T& Entry) {
  Entry = Loader ? reinterpret_cast<T>(Loader(Name)) : nullptr;
}

// Calls a linked entry. Where it answers a null pointer (a string outside a context), the
// entry's empty answer is given instead, so callers can read it.
template <typename TCall, typename TEmpty> auto CallLinked(TCall Call, TEmpty EmptyAnswer) {
  if constexpr (std::is_pointer_v<decltype(Call())>) {
    const auto Answer = Call();
    return Answer ? Answer : EmptyAnswer();
  } else {
    return Call();
  }
}

// Most empty answers read none of their arguments.
template <typename... T> void Ignore(const T&...) {}

} // namespace

TRealGL::TRealGL(TGetProcAddress Loader) {
#define VYR_GL_ENTRY(Result, Name, Params, Args, Empty)
#define VYR_GL_EXTENSION_ENTRY(Result, Name, Params, Args, Empty, Extension, LookUpName)           \
  Load(Loader, #LookUpName, Name##Entry);
#include "render/gl_entry_points.h"
}

bool TRealGL::Has(TGLExtension Wanted) const {
  bool All = true;
#define VYR_GL_ENTRY(Result, Name, Params, Args, Empty)
#define VYR_GL_EXTENSION_ENTRY(Result, Name, Params, Args, Empty, Extension, LookUpName)           \
  if (TGLExtension::Extension == Wanted && !Name##Entry) All = false;
#include "render/gl_entry_points.h"
  return All;
}

// Linked entries call the global entry of the same name; looked-up ones call their entry, or give
// the empty answer when it is missing.
#define VYR_GL_ENTRY(Result, Name, Params, Args, Empty)                                            \
  Result TRealGL::Name Params {                                                                    \
    return CallLinked([&] { return ::Name Args; }, [&]() -> Result Empty);                         \
  }
#define VYR_GL_EXTENSION_ENTRY(Result, Name, Params, Args, Empty, Extension, LookUpName)           \
  Result TRealGL::Name Params {                                                                    \
    if (Name##Entry) return Name##Entry Args;                                                      \
    Ignore Args;                                                                                   \
    Empty                                                                                          \
  }
#include "render/gl_entry_points.h"

} // namespace vyr
