#include "app/qt_context_binding.h"

#include "render/gl_interface.h"
#include "render/gl_real.h"

#include <QOpenGLContext>
#include <QWindow>

namespace vyr {

namespace {

constexpr int MultisampleCount = 4;

// The real GL interface looks entries up in whatever context is current when it is made.
void* CurrentContextProc(const char* Name) {
  QOpenGLContext* Current = QOpenGLContext::currentContext();
  return Current != nullptr ? reinterpret_cast<void*>(Current->getProcAddress(Name)) : nullptr;
}

} // namespace

TQtContextBinding::TQtContextBinding(QWindow& AWindow) : Window(AWindow) {
  Window.setSurfaceType(QSurface::OpenGLSurface);
  Window.setFormat(PixelFormat(Samples, SwapInterval));
}

TQtContextBinding::~TQtContextBinding() {
  if (RealGL && &GL() == RealGL.get()) SetGL(nullptr);
}

QSurfaceFormat TQtContextBinding::PixelFormat(int ASamples, int ASwapInterval) {
  QSurfaceFormat Format;
  Format.setRenderableType(QSurfaceFormat::OpenGL);
  Format.setProfile(QSurfaceFormat::CompatibilityProfile);
  Format.setRedBufferSize(8);
  Format.setGreenBufferSize(8);
  Format.setBlueBufferSize(8);
  Format.setAlphaBufferSize(8);
  Format.setDepthBufferSize(24);
  Format.setStencilBufferSize(8);
  Format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
  Format.setSwapInterval(ASwapInterval);
  Format.setSamples(ASamples);
  return Format;
}

bool TQtContextBinding::HasSurface() const {
  return Window.handle() != nullptr;
}

void TQtContextBinding::SetupPixelFormat(int ASamples) {
  Samples = ASamples;
  ApplyFormat(PixelFormat(Samples, SwapInterval));
}

void TQtContextBinding::ApplyFormat(const QSurfaceFormat& Format) {
  if (Window.requestedFormat() == Format) return;
  Window.setFormat(Format);
  if (Window.handle() == nullptr) return;
  Window.destroy();
  Window.create();
  if (Context) Context->makeCurrent(&Window);
}

bool TQtContextBinding::CreateContext() {
  auto Made = std::make_unique<QOpenGLContext>();
  Made->setFormat(Window.requestedFormat());
  if (!Made->create() || !Made->makeCurrent(&Window)) return false;
  Context = std::move(Made);
  RealGL = std::make_unique<TRealGL>(&CurrentContextProc);
  SetGL(RealGL.get());
  return true;
}

void TQtContextBinding::DestroyContext() {
  // Another window's context may be the one that drawing goes through now.
  if (RealGL && &GL() == RealGL.get()) SetGL(nullptr);
  RealGL.reset();
  if (Context) Context->doneCurrent();
  Context.reset();
}

bool TQtContextBinding::FindMultisampleFormat() {
  // The system offers a format when a context asked for one gets as many samples.
  QOpenGLContext Probe;
  Probe.setFormat(PixelFormat(MultisampleCount, SwapInterval));
  return Probe.create() && Probe.format().samples() >= MultisampleCount;
}

// The surface format carries the interval on every platform; the platform applies it when the
// context is made current on the surface.
bool TQtContextBinding::HasSwapControl() const {
  return true;
}

void TQtContextBinding::SetSwapInterval(int Interval) {
  SwapInterval = Interval;
  ApplyFormat(PixelFormat(Samples, SwapInterval));
}

void TQtContextBinding::SwapBuffers() {
  // A window that is not on screen has nothing to show a frame on.
  if (Context && Window.isExposed()) Context->swapBuffers(&Window);
}

void* TQtContextBinding::GetProcAddress(const char* Name) {
  return Context ? reinterpret_cast<void*>(Context->getProcAddress(Name)) : nullptr;
}

// Drawing goes through this context's entry points again, whichever window drew last.
bool TQtContextBinding::MakeCurrent() {
  if (!Context) return false;
  if (QOpenGLContext::currentContext() != Context.get() && !Context->makeCurrent(&Window))
    return false;
  SetGL(RealGL.get());
  return true;
}

} // namespace vyr
