// Program entry: the application, the main window (whose creation runs FormCreate), the event
// loop; and the optional command line.

#include "app/command_line.h"
#include "app/frm_main.h"
#include "app/screenshot.h"
#include "app/viewer_application.h"
#include "app/viewer_icon.h"
#include "app/viewer_settings.h"
#include "platform/command_line_scanner.h"
#include "platform/runtime_folder.h"

#include <QElapsedTimer>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

struct TFrameCount {
  QElapsedTimer Clock;
  int Count = 0;
};

// --frames: the mean frame rate of the window's own frame loop, once the window is on screen
// and the file given has loaded.
void QuitAfterFrames(vyr::TFrmMain& Window, int Frames) {
  auto State = std::make_shared<TFrameCount>();
  QObject::connect(&Window.RenderTimer, &QTimer::timeout, &Window, [&Window, Frames, State] {
    if (Window.GLHelper == nullptr || !Window.GLHelper->Ready || !Window.isExposed()) return;
    if (Window.Loading()) return;
    if (State->Count == 0) State->Clock.start();
    // Frames go on without a model to turn as well: the count ends the run either way.
    if (++State->Count <= Frames) {
      Window.RequestFrame();
      return;
    }
    const double Seconds = static_cast<double>(State->Clock.nsecsElapsed()) / 1e9;
    std::printf("%d frames in %.3f s: %.1f frames per second (frame timer: %d)\n", Frames, Seconds,
                Frames / Seconds, Window.GLHelper->FrameTimer.GetFPS());
    std::fflush(stdout);
    Window.RenderTimer.stop();
    QCoreApplication::quit();
  });
}

int RunWindow(const vyr::TCommandLine& Line, int& QtArgc, char** QtArgv) {
  vyr::TViewerApplication App(QtArgc, QtArgv);
  App.setApplicationDisplayName(QStringLiteral("Vyr Viewer"));
  App.setWindowIcon(vyr::ViewerIcon());
  // Desktops match the window to its desktop entry by this name.
  App.setDesktopFileName(QStringLiteral("vyr-viewer"));
  vyr::TFrmMainOptions Options;
  Options.StartFile = Line.File;
  Options.Watch = Line.Watch;
  Options.Imports = true;
  // The settings' defaults where the command line gives none; a default that does not read as
  // the option would is passed over.
  const vyr::TViewerSettings Settings = vyr::ReadViewerSettings();
  Options.TextureRoots = Line.TextureRoots.empty() ? Settings.TextureRoots : Line.TextureRoots;
  Options.KeepSettings = true;
  Options.Background = Line.BackgroundGiven
                           ? Line.Background
                           : vyr::ParseColour(Settings.Background).value_or(Line.Background);
  Options.Up = Line.UpGiven ? Line.Up : vyr::ParseUpAxis(Settings.Up).value_or(Line.Up);
  vyr::TFrmMain Window(Options);
  if (Line.Frames > 0) QuitAfterFrames(Window, Line.Frames);
  Window.show();
  return App.exec();
}

} // namespace

int main(int argc, char** argv) {
  vyr::EnsureRuntimeFolder();
  const vyr::TCommandLine Line =
      vyr::ParseCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
  if (!Line.Error.empty()) return vyr::ReportUsageError("vyr-viewer", Line.Error);
  if (Line.Mode == vyr::TRunMode::Help) {
    std::fputs(vyr::UsageText().c_str(), stdout);
    return vyr::DoneStatus;
  }
  if (Line.Mode == vyr::TRunMode::Version) {
    std::printf("vyr-viewer %s\n", VYR_VERSION);
    return vyr::DoneStatus;
  }
  // The command line is the viewer's alone: Qt takes its settings from the environment.
  int QtArgc = 1;
  char* QtArgv[] = {argc > 0 ? argv[0] : const_cast<char*>("vyr-viewer"), nullptr};
  if (Line.Mode == vyr::TRunMode::Screenshot) return vyr::RunScreenshot(Line, QtArgc, QtArgv);
  return RunWindow(Line, QtArgc, QtArgv);
}
