/*
 * Keeps a mapped X window and a GLX context that can be made, dropped and made again on it. The
 * constructor opens the display and picks the format without multisampling, which also makes the
 * window; CreateContext then builds on the current Config and Window. Window doubles as the state
 * flag: while it is 0, Open() is false, and CreateContext and SwapBuffers do nothing. Changing the
 * sample count replaces the window, so ids and contexts taken before that belong to the old one.
 */
#include "gl_support/glx_context_binding.h"

#include "gl_support/glx_config.h"

#include <GL/glx.h>
#include <X11/Xutil.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace vyr {

namespace {

// An X server that is not told otherwise resets when its last client leaves, and refuses
// connections while it does: a test that follows another one closely tries again.
Display* OpenDisplay() {
  if (std::getenv("DISPLAY") == nullptr) return nullptr;
  // 40 tries with 25 ms after each give the server about one second to come back.
  for (int Attempt = 0; Attempt < 40; ++Attempt) {
    if (Display* D = XOpenDisplay(nullptr)) return D;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return nullptr;
}

} // namespace

TGLXContextBinding::TGLXContextBinding(int AWidth, int AHeight) : Width(AWidth), Height(AHeight) {
  Dpy = OpenDisplay();
  if (Dpy == nullptr) return;
  int ErrorBase = 0, EventBase = 0;
  if (!glXQueryExtension(Dpy, &ErrorBase, &EventBase)) return;
  // The window exists before any format is asked for, as a window's surface does.
  SetupPixelFormat(0);
}

// The order matters: the context and the window are released through Dpy, so the display closes
// last.
TGLXContextBinding::~TGLXContextBinding() {
  if (Context != nullptr) DestroyContext();
  FreeWindow();
  if (Dpy != nullptr) XCloseDisplay(Dpy);
}

void TGLXContextBinding::SetupPixelFormat(int Samples) {
  // ConfigSamples starts at -1, so the constructor's request for 0 is not mistaken for the format
  // already in place.
  if (Dpy == nullptr || Samples == ConfigSamples) return;
  GLXFBConfig Chosen = nullptr;
  // The choice goes to a local first: when no format fits, the old window, Config and
  // ConfigSamples stay as they were.
  if (!ChooseTestConfig(Dpy, Samples, Chosen)) return;
  // An X window's visual is fixed when it is created, so a new format needs a new window.
  FreeWindow();
  Config = Chosen;
  ConfigSamples = Samples;
  MakeWindow();
}

void TGLXContextBinding::MakeWindow() {
  XVisualInfo* Visual = glXGetVisualFromFBConfig(Dpy, Config);
  if (Visual == nullptr) return;
  const ::Window Root = RootWindow(Dpy, Visual->screen);
  Map = XCreateColormap(Dpy, Root, Visual->visual, AllocNone);
  XSetWindowAttributes Attributes{};
  Attributes.colormap = Map;
  Attributes.event_mask = StructureNotifyMask;
  // Without a border pixel the window would take its parent's border pixmap, which X refuses with
  // BadMatch when the depths differ.
  Attributes.border_pixel = 0;
  Window = XCreateWindow(Dpy, Root, 0, 0, static_cast<unsigned>(Width),
                         static_cast<unsigned>(Height), 0, Visual->depth, InputOutput,
                         Visual->visual, CWColormap | CWEventMask | CWBorderPixel, &Attributes);
  XFree(Visual);
  XMapWindow(Dpy, Window);
  // Drawing before the window is mapped would be lost.
  XEvent Event;
  // Events of other kinds, or of a window destroyed earlier, are taken from the queue and dropped.
  do {
    XNextEvent(Dpy, &Event);
  } while (Event.type != MapNotify || Event.xmap.window != Window);
}

void TGLXContextBinding::FreeWindow() {
  // With no display both ids are still 0, so Xlib is not called. Clearing them below makes a
  // second call harmless.
  if (Window != 0) XDestroyWindow(Dpy, Window);
  if (Map != 0) XFreeColormap(Dpy, Map);
  Window = 0;
  Map = 0;
}

bool TGLXContextBinding::CreateContext() {
  if (!Open()) return false;
  Context = glXCreateNewContext(Dpy, Config, GLX_RGBA_TYPE, nullptr, True);
  if (Context == nullptr) return false;
  if (glXMakeCurrent(Dpy, Window, Context)) return true;
  // A context that cannot be made current is not kept, so a non-null Context means that making it
  // current succeeded.
  glXDestroyContext(Dpy, Context);
  Context = nullptr;
  return false;
}

void TGLXContextBinding::DestroyContext() {
  if (Context == nullptr) return;
  glXMakeCurrent(Dpy, None, nullptr);
  glXDestroyContext(Dpy, Context);
  Context = nullptr;
}

bool TGLXContextBinding::FindMultisampleFormat() {
  // Only the answer counts: the format found is dropped and the window keeps its own.
  GLXFBConfig Unused = nullptr;
  return Dpy != nullptr && ChooseTestConfig(Dpy, 4, Unused);
}

bool TGLXContextBinding::HasSwapControl() const {
  if (Dpy == nullptr) return false;
  const char* Extensions = glXQueryExtensionsString(Dpy, DefaultScreen(Dpy));
  return Extensions != nullptr && std::strstr(Extensions, "GLX_EXT_swap_control") != nullptr;
}

void TGLXContextBinding::SetSwapInterval(int Interval) {
  using TSwapInterval = void (*)(Display*, GLXDrawable, int);
  auto* SwapInterval = reinterpret_cast<TSwapInterval>(GetProcAddress("glXSwapIntervalEXT"));
  // The interval belongs to the drawable, so it has to be set again after SetupPixelFormat has
  // remade the window.
  if (SwapInterval != nullptr) SwapInterval(Dpy, Window, Interval);
}

void TGLXContextBinding::SwapBuffers() {
  if (Open()) glXSwapBuffers(Dpy, Window);
}

void* TGLXContextBinding::GetProcAddress(const char* Name) {
  return LookUp(Name);
}

void* TGLXContextBinding::LookUp(const char* Name) {
  return reinterpret_cast<void*>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(Name)));
}

std::array<uint8_t, 3> TGLXContextBinding::ShownPixel(int X, int Y) const {
  // Finishes the GL drawing before the X requests that follow, so that the image read back
  // includes it.
  glXWaitGL();
  XSync(Dpy, False);
  XImage* Image = XGetImage(Dpy, Window, X, Y, 1, 1, AllPlanes, ZPixmap);
  if (Image == nullptr) return {0, 0, 0};
  // For example, 0xFF8040 comes out as 255, 128, 64. A failed XGetImage gives black, which a test
  // cannot tell from a black pixel.
  const unsigned long P = XGetPixel(Image, 0, 0);
  // The masks of a 24-bit true-colour visual: 8 bits each, red highest.
  const std::array<uint8_t, 3> RGB = {static_cast<uint8_t>((P & Image->red_mask) >> 16),
                                      static_cast<uint8_t>((P & Image->green_mask) >> 8),
                                      static_cast<uint8_t>(P & Image->blue_mask)};
  XDestroyImage(Image);
  return RGB;
}

} // namespace vyr
