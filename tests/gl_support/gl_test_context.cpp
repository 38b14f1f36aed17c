/*
 * Opens an X display, maps a window on it and makes a GLX context current there, keeping a text of
 * what went wrong. The constructor runs Open() under its own X error handler; Open() stops at the
 * first step that fails and leaves the later handles null, which the destructor passes over.
 * XErrorCode and Xlib's handler are shared by the whole process, so contexts are to be made one at
 * a time.
 */
#include "gl_support/gl_test_context.h"

#include "gl_support/glx_config.h"

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdint>
#include <cstdlib>

namespace vyr {

namespace {

// X errors while the context is being made are noted, not fatal: the test then fails with a
// reason instead of the process ending.
int XErrorCode = 0;

int NoteXError(Display*, XErrorEvent* Event) {
  XErrorCode = Event->error_code;
  return 0;
}

// The window id travels in the XPointer argument as a plain number, not as an address to read.
Bool IsMapNotify(Display*, XEvent* Event, XPointer Window) {
  return Event->type == MapNotify &&
         Event->xmap.window == static_cast<::Window>(reinterpret_cast<std::uintptr_t>(Window));
}

} // namespace

TGLTestContext::TGLTestContext(int Width, int Height) : W(Width), H(Height) {
  const char* Name = std::getenv("DISPLAY");
  if (!Name || !*Name) {
    Fail("no X display: DISPLAY is not set");
    return;
  }
  XDisplay = XOpenDisplay(Name);
  if (!XDisplay) {
    Fail(std::string("no X display: cannot open \"") + Name + "\"");
    return;
  }
  // The code outlives each object: an error noted for an earlier context would otherwise fail this
  // one.
  XErrorCode = 0;
  auto* Previous = XSetErrorHandler(NoteXError);
  Open();
  // X errors arrive late, with the server's answers. The sync brings them in while NoteXError is
  // still installed; after the switch back they would reach the previous handler.
  XSync(XDisplay, False);
  XSetErrorHandler(Previous);
  // If Open() has already failed, its more specific reason stays.
  if (Current && XErrorCode != 0) {
    Current = false;
    Fail("X error " + std::to_string(XErrorCode) + " while making the GL context");
  }
}

void TGLTestContext::Open() {
  int ErrorBase = 0;
  int EventBase = 0;
  int Major = 0;
  int Minor = 0;
  // 1.2 gives 102 and is refused, 1.4 gives 104 and passes. The FBConfig calls below need 1.3.
  if (!glXQueryExtension(XDisplay, &ErrorBase, &EventBase) ||
      !glXQueryVersion(XDisplay, &Major, &Minor) || Major * 100 + Minor < 103)
    return Fail("the X display offers no GLX 1.3");

  if (!ChooseTestConfig(XDisplay, 0, Config))
    return Fail("no GLX format with RGBA 8, depth 24, stencil 8 and a double buffer");
  const int Screen = DefaultScreen(XDisplay);

  XVisualInfo* Visual = glXGetVisualFromFBConfig(XDisplay, Config);
  if (!Visual) return Fail("the GLX format has no X visual");
  const ::Window Root = RootWindow(XDisplay, Screen);
  XColormap = XCreateColormap(XDisplay, Root, Visual->visual, AllocNone);
  XSetWindowAttributes Attributes{};
  Attributes.colormap = XColormap;
  // Without this mask no MapNotify reaches the client, and XIfEvent below would wait forever.
  Attributes.event_mask = StructureNotifyMask;
  XWindow = XCreateWindow(XDisplay, Root, 0, 0, static_cast<unsigned>(W), static_cast<unsigned>(H),
                          0, Visual->depth, InputOutput, Visual->visual, CWColormap | CWEventMask,
                          &Attributes);
  XFree(Visual);
  if (!XWindow) return Fail("cannot create an X window");

  // A mapped window owns its pixels, so what is drawn can be read back.
  XMapWindow(XDisplay, XWindow);
  XEvent Event;
  XIfEvent(XDisplay, &Event, IsMapNotify,
           reinterpret_cast<XPointer>(static_cast<std::uintptr_t>(XWindow)));

  Context = glXCreateNewContext(XDisplay, Config, GLX_RGBA_TYPE, nullptr, True);
  if (!Context) return Fail("cannot create a GLX context");
  MakeCurrent();
  if (!Current) Fail("cannot make the GLX context current");
}

TGLTestContext::~TGLTestContext() {
  if (!XDisplay) return;
  // The context is released first, because GLX puts off destroying one that is still current. The
  // connection closes last, since the other calls go through it.
  if (Context) {
    glXMakeContextCurrent(XDisplay, None, None, nullptr);
    glXDestroyContext(XDisplay, Context);
  }
  if (XWindow) XDestroyWindow(XDisplay, XWindow);
  if (XColormap) XFreeColormap(XDisplay, XColormap);
  XCloseDisplay(XDisplay);
}

void TGLTestContext::MakeCurrent() {
  Current = Context && glXMakeContextCurrent(XDisplay, XWindow, XWindow, Context);
}

void TGLTestContext::SwapBuffers() {
  if (Current) glXSwapBuffers(XDisplay, XWindow);
}

void* TGLTestContext::GetProcAddress(const char* Name) {
  return reinterpret_cast<void*>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(Name)));
}

} // namespace vyr
