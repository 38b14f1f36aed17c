#include "app/picture_run.h"

#include "app/picture_downsample.h"
#include "app/png_file.h"
#include "model/vyr_file.h"

#include <QDeadlineTimer>
#include <QThread>
#include <cstdio>

namespace vyr {

namespace {

constexpr int ExposeWaitMs = 10000;
// The picture's size when none is given: the window's designed outer size, all of which GL
// draws on a desktop without a window manager.
constexpr int DefaultWidth = 860, DefaultHeight = 656;

bool HasDisplay() {
  return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// Says whether the run draws offscreen, and prepares Qt for it, before the application is made.
// The size given counts device pixels: one per logical pixel, unless a run on the display was
// told otherwise.
bool PrepareQt(const TPictureJob& Job) {
  if (!Job.UseDisplay || !qEnvironmentVariableIsSet("QT_ENABLE_HIGHDPI_SCALING"))
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  const bool Offscreen = !Job.UseDisplay || !HasDisplay();
  // Qt's own offscreen platform gives the window without a display server; GL then draws
  // through EGL, not through the window.
  if (Offscreen) qputenv("QT_QPA_PLATFORM", "offscreen");
  return Offscreen;
}

// The frame is read from the window's own buffer, which holds pixels once it is on screen.
void WaitUntilExposed(const TFrmMain& Window) {
  const QDeadlineTimer Deadline(ExposeWaitMs);
  while (!Window.isExposed() && !Deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
  QCoreApplication::processEvents();
}

} // namespace

TPictureRun::TPictureRun(const TPictureJob& AJob, int& QtArgc, char** QtArgv)
    : Job(AJob), Offscreen(PrepareQt(Job)), App(QtArgc, QtArgv) {
  App.setApplicationDisplayName(QStringLiteral("Vyr Viewer"));
  App.Unattended = true;
  TFrmMainOptions Options;
  Options.StartFile = Job.Input;
  Options.Unattended = true;
  Options.ClientWidth = Job.Width;
  Options.ClientHeight = Job.Height;
  Options.TextureRoots = Job.TextureRoots;
  Options.Background = Job.Background;
  Options.Up = Job.Up;
  Options.Offscreen = Offscreen;
  Options.Overlay = Job.Overlay;
  Options.CoverageAlpha = Job.Transparent;
  Options.Imports = Job.Imports;
  Options.ProgramName = Job.ProgramName;
  Window = std::make_unique<TFrmMain>(Options);
  if (!Job.UseDisplay) return;
  // Qt's offscreen platform frames its windows; the window under a display server without a
  // window manager has no frame, and the picture is its whole outer size.
  if (Offscreen) Window->setFlag(Qt::FramelessWindowHint);
  Window->show();
  WaitUntilExposed(*Window);
}

bool TPictureRun::Loaded() const {
  return Window->ModelFile != nullptr && Window->ModelFile->Loaded;
}

// A window manager frames the window, and may give it another size than the one asked: the
// picture is then drawn apart, at that size. Where the window has it, the picture is the
// window's own.
QImage TPictureRun::GrabFrame(float Angle, float Tilt) {
  const bool SizeGiven = Job.Width > 0 && Job.Height > 0;
  const QSize Wanted =
      SizeGiven ? QSize(Job.Width, Job.Height) : QSize(DefaultWidth, DefaultHeight);
  if (Job.Supersample > 1) return GrabSupersampled(Angle, Tilt, Wanted);
  const bool Fits = Offscreen || QSize(Window->ClientWidth(), Window->ClientHeight()) == Wanted;
  QImage Picture = Fits ? Window->GrabFrame(Angle, Tilt)
                        : Window->GrabPicture(Angle, Tilt, Wanted.width(), Wanted.height());
  if (Picture.isNull() && !App.ErrorRaised)
    std::fprintf(stderr, "%s: no OpenGL context to draw with\n", Job.ProgramName.c_str());
  return Picture;
}

// Always apart from the window, in a frame of its own; the overlay keeps the picture's pixels.
QImage TPictureRun::GrabSupersampled(float Angle, float Tilt, QSize Wanted) {
  const int N = Job.Supersample;
  const QSize Large = Wanted * N;
  const QImage Picture = Window->GrabPicture(Angle, Tilt, Large.width(), Large.height(), N);
  if (Picture.size() == Large) {
    const QImage Small = Downsampled(Picture, N);
    return Job.Transparent ? Small : Small.convertToFormat(QImage::Format_RGBX8888);
  }
  if (!App.ErrorRaised)
    std::fprintf(stderr, "%s: cannot draw a picture of %dx%d to filter down\n",
                 Job.ProgramName.c_str(), Large.width(), Large.height());
  return {};
}

bool TPictureRun::WritePicture(const QImage& Picture, const std::string& Path) {
  std::string WriteError;
  if (WritePngFile(Picture, Path, WriteError)) return true;
  std::fprintf(stderr, "%s: cannot write %s: %s\n", Job.ProgramName.c_str(), Path.c_str(),
               WriteError.c_str());
  return false;
}

} // namespace vyr
