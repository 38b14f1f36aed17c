#include "app/screenshot.h"

#include "app/frm_main.h"
#include "app/png_file.h"
#include "app/viewer_application.h"
#include "model/vyr_file.h"
#include "render/ogl_helper.h"

#include <QDeadlineTimer>
#include <QImage>
#include <QThread>
#include <cstdio>

namespace vyr {

namespace {

constexpr int ExposeWaitMs = 10000;

// The frame is read from the window's own buffer, which holds pixels once it is on screen.
void WaitUntilExposed(const TFrmMain& Window) {
  const QDeadlineTimer Deadline(ExposeWaitMs);
  while (!Window.isExposed() && !Deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
  QCoreApplication::processEvents();
}

int Fail(const char* What, const std::string& Path) {
  std::fprintf(stderr, "vyr-viewer: %s %s\n", What, Path.c_str());
  return 2;
}

bool HasDisplay() {
  return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// Pictures without a display draw offscreen: says which, and prepares Qt for it, before the
// application object is made.
bool UseOffscreen() {
  const bool Offscreen = !HasDisplay();
  // Qt's own offscreen platform gives the window without a display server; GL then draws
  // through EGL, not through the window.
  if (Offscreen) qputenv("QT_QPA_PLATFORM", "offscreen");
  return Offscreen;
}

} // namespace

int RunScreenshot(const TCommandLine& Line, int& QtArgc, char** QtArgv) {
  // --size counts device pixels: one per logical pixel.
  if (!qEnvironmentVariableIsSet("QT_ENABLE_HIGHDPI_SCALING"))
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  const bool Offscreen = UseOffscreen();
  TViewerApplication App(QtArgc, QtArgv);
  App.setApplicationDisplayName(QStringLiteral("Vyr Viewer"));
  App.Unattended = true;

  TFrmMainOptions Options;
  Options.StartFile = Line.File;
  Options.Unattended = true;
  Options.ClientWidth = Line.Width;
  Options.ClientHeight = Line.Height;
  Options.TextureRoots = Line.TextureRoots;
  Options.Offscreen = Offscreen;
  TFrmMain Window(Options);
  // Qt's offscreen platform frames its windows; the window under a display server without a
  // window manager has no frame, and the picture is its whole outer size.
  if (Offscreen) Window.setFlag(Qt::FramelessWindowHint);
  Window.show();
  WaitUntilExposed(Window);

  const QImage Picture = Window.GrabFrame(Line.Angle);
  if (Picture.isNull()) {
    if (!App.ErrorRaised) std::fprintf(stderr, "vyr-viewer: no OpenGL context to draw with\n");
    return 2;
  }
  std::string WriteError;
  if (!WritePngFile(Picture, Line.ScreenshotFile, WriteError))
    return Fail("cannot write", Line.ScreenshotFile + ": " + WriteError);
  if (App.ErrorRaised) return 2;
  return ModelFile != nullptr && ModelFile->Loaded ? 0 : 1;
}

} // namespace vyr
