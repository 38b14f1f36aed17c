#include "app/egl_context_binding.h"

#include "render/gl_interface.h"
#include "render/gl_real.h"

#include <EGL/eglext.h>
#include <QCoreApplication>
#include <QWindow>
#include <cstdio>
#include <vector>

namespace vyr {

namespace {

void* EglProc(const char* Name) {
  return reinterpret_cast<void*>(eglGetProcAddress(Name));
}

// Mesa's surfaceless platform needs neither a display server nor a GPU: llvmpipe draws into
// memory.
EGLDisplay OpenSurfacelessDisplay() {
  const auto GetPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
      eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (GetPlatformDisplay == nullptr) return EGL_NO_DISPLAY;
  EGLDisplay Display =
      GetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (Display == EGL_NO_DISPLAY) return EGL_NO_DISPLAY;
  if (!eglInitialize(Display, nullptr, nullptr)) return EGL_NO_DISPLAY;
  if (!eglBindAPI(EGL_OPENGL_API)) {
    eglTerminate(Display);
    return EGL_NO_DISPLAY;
  }
  return Display;
}

// Every caller gets the same display, and eglTerminate ends it for all of them: the bindings of
// one process share it, and the last one to go terminates it.
struct TSharedDisplay {
  EGLDisplay Display = EGL_NO_DISPLAY;
  int Users = 0;
};

TSharedDisplay& SharedDisplay() {
  static TSharedDisplay Shared;
  return Shared;
}

EGLDisplay HoldDisplay() {
  TSharedDisplay& Shared = SharedDisplay();
  if (Shared.Users == 0) Shared.Display = OpenSurfacelessDisplay();
  if (Shared.Display == EGL_NO_DISPLAY) return EGL_NO_DISPLAY;
  ++Shared.Users;
  return Shared.Display;
}

void ReleaseDisplay() {
  TSharedDisplay& Shared = SharedDisplay();
  if (Shared.Users == 0 || --Shared.Users > 0) return;
  eglTerminate(Shared.Display);
  Shared.Display = EGL_NO_DISPLAY;
}

EGLint Attrib(EGLDisplay Display, EGLConfig Config, EGLint Name) {
  EGLint Value = -1;
  eglGetConfigAttrib(Display, Config, Name, &Value);
  return Value;
}

} // namespace

TEglContextBinding::TEglContextBinding(const QWindow& AWindow)
    : Window(AWindow), Display(HoldDisplay()) {
  // The start-up then fails with "DC must not be 0", which alone does not say that EGL is missing.
  if (Display == EGL_NO_DISPLAY)
    std::fprintf(stderr,
                 "%s: no offscreen OpenGL: EGL on Mesa's surfaceless platform cannot be opened "
                 "(EGL error 0x%04x)\n",
                 qPrintable(QCoreApplication::applicationName()),
                 static_cast<unsigned>(eglGetError()));
}

TEglContextBinding::~TEglContextBinding() {
  DestroyContext();
  if (Display != EGL_NO_DISPLAY) ReleaseDisplay();
}

bool TEglContextBinding::HasSurface() const {
  return Display != EGL_NO_DISPLAY;
}

void TEglContextBinding::SetupPixelFormat(int ASamples) {
  Samples = ASamples;
}

// eglChooseConfig takes sizes as minimums and sorts deeper colour first; the window's formats
// are exact, so the list is filtered here.
EGLConfig TEglContextBinding::FindConfig(int WantSamples) const {
  const EGLint Wanted[] = {EGL_SURFACE_TYPE,
                           EGL_PBUFFER_BIT,
                           EGL_RENDERABLE_TYPE,
                           EGL_OPENGL_BIT,
                           EGL_RED_SIZE,
                           8,
                           EGL_GREEN_SIZE,
                           8,
                           EGL_BLUE_SIZE,
                           8,
                           EGL_ALPHA_SIZE,
                           8,
                           EGL_DEPTH_SIZE,
                           24,
                           EGL_STENCIL_SIZE,
                           8,
                           EGL_NONE};
  EGLint Count = 0;
  if (Display == EGL_NO_DISPLAY || !eglChooseConfig(Display, Wanted, nullptr, 0, &Count) ||
      Count <= 0)
    return nullptr;
  std::vector<EGLConfig> Configs(static_cast<size_t>(Count));
  if (!eglChooseConfig(Display, Wanted, Configs.data(), Count, &Count)) return nullptr;
  Configs.resize(static_cast<size_t>(Count));
  for (EGLConfig C : Configs) {
    const bool Exact =
        Attrib(Display, C, EGL_RED_SIZE) == 8 && Attrib(Display, C, EGL_GREEN_SIZE) == 8 &&
        Attrib(Display, C, EGL_BLUE_SIZE) == 8 && Attrib(Display, C, EGL_ALPHA_SIZE) == 8 &&
        Attrib(Display, C, EGL_DEPTH_SIZE) == 24 && Attrib(Display, C, EGL_STENCIL_SIZE) == 8 &&
        Attrib(Display, C, EGL_SAMPLES) == WantSamples;
    if (Exact) return C;
  }
  return nullptr;
}

bool TEglContextBinding::CreateContext() {
  DestroyContext();
  Config = FindConfig(Samples);
  if (Config == nullptr) return false;
  const EGLint ContextAttribs[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                   EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
  Context = eglCreateContext(Display, Config, EGL_NO_CONTEXT, ContextAttribs);
  const qreal Ratio = Window.devicePixelRatio();
  const EGLint SurfaceAttribs[] = {EGL_WIDTH, qMax(1, qRound(Window.width() * Ratio)), EGL_HEIGHT,
                                   qMax(1, qRound(Window.height() * Ratio)), EGL_NONE};
  if (Context != EGL_NO_CONTEXT) Surface = eglCreatePbufferSurface(Display, Config, SurfaceAttribs);
  if (Context == EGL_NO_CONTEXT || Surface == EGL_NO_SURFACE ||
      !eglMakeCurrent(Display, Surface, Surface, Context)) {
    DestroyContext();
    return false;
  }
  RealGL = std::make_unique<TRealGL>(&EglProc);
  SetGL(RealGL.get());
  return true;
}

void TEglContextBinding::DestroyContext() {
  if (RealGL && &GL() == RealGL.get()) SetGL(nullptr);
  RealGL.reset();
  if (Display == EGL_NO_DISPLAY) return;
  if (eglGetCurrentContext() == Context && Context != EGL_NO_CONTEXT)
    eglMakeCurrent(Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (Surface != EGL_NO_SURFACE) eglDestroySurface(Display, Surface);
  if (Context != EGL_NO_CONTEXT) eglDestroyContext(Display, Context);
  Surface = EGL_NO_SURFACE;
  Context = EGL_NO_CONTEXT;
}

// The window asks for four samples too, but its drawable on Mesa's X11 software path has no
// multisample buffer (GL_SAMPLES reads 0 there although the context reports 4): the offscreen
// picture matches the window's by drawing without one as well.
bool TEglContextBinding::FindMultisampleFormat() {
  return false;
}

void* TEglContextBinding::GetProcAddress(const char* Name) {
  return Context != EGL_NO_CONTEXT ? EglProc(Name) : nullptr;
}

// Drawing goes through this context's entry points again, whichever window drew last.
bool TEglContextBinding::MakeCurrent() {
  if (Context == EGL_NO_CONTEXT) return false;
  if (eglGetCurrentContext() != Context &&
      eglMakeCurrent(Display, Surface, Surface, Context) != EGL_TRUE)
    return false;
  SetGL(RealGL.get());
  return true;
}

} // namespace vyr
