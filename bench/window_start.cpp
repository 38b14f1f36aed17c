// The viewer's window while a large model loads, watched from outside as a user sees it: when the
// window is on screen, when it shows its first frame, when the model is first drawn, and the
// viewer's resident memory meanwhile. With --reload SMALL the viewer starts on SMALL, the file then
// becomes the large one and F5 loads it: the frames shown per second while it loads count how alive
// the window stays.
//   bench_window_start VIEWER MODEL [--reload SMALL]
// Prints one JSON object. Needs an X display and xdotool.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

const QRgb Background = qRgb(40, 111, 162);
constexpr int OverlayRows = 40; // the top line, and the lines at the bottom (progress included)
constexpr int DrawnPixels = 2000;
constexpr qint64 PatienceMs = 120000;

std::string Xdo(const QStringList& Args) {
  QProcess P;
  P.start(QStringLiteral("xdotool"), Args);
  P.waitForFinished(10000);
  return P.readAllStandardOutput().trimmed().toStdString();
}

// Resident and peak resident memory of Pid in MB, from its status.
void Memory(qint64 Pid, double& Resident, double& Peak) {
  std::ifstream In("/proc/" + std::to_string(Pid) + "/status");
  for (std::string Line; std::getline(In, Line);) {
    std::istringstream S(Line);
    std::string Key;
    double Kb = 0;
    S >> Key >> Kb;
    if (Key == "VmRSS:") Resident = Kb / 1024;
    if (Key == "VmHWM:") Peak = Kb / 1024;
  }
}

QImage Grab(const std::string& Window) {
  return QGuiApplication::primaryScreen()
      ->grabWindow(static_cast<WId>(std::stoull(Window)))
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

// The pixels drawn over the background between the overlay's lines.
int Drawn(const QImage& I) {
  int N = 0;
  for (int Y = OverlayRows; Y < I.height() - OverlayRows; ++Y)
    for (int X = 0; X < I.width(); ++X)
      if (I.pixel(X, Y) != Background) ++N;
  return N;
}

// The pixels of the viewer's background.
int Painted(const QImage& I) {
  int N = 0;
  for (int Y = 0; Y < I.height(); ++Y)
    for (int X = 0; X < I.width(); ++X)
      if (I.pixel(X, Y) == Background) ++N;
  return N;
}

// How many rows hold something drawn between the overlay's lines.
int DrawnHeight(const QImage& I) {
  int N = 0;
  for (int Y = OverlayRows; Y < I.height() - OverlayRows; ++Y)
    for (int X = 0; X < I.width(); ++X)
      if (I.pixel(X, Y) != Background) {
        ++N;
        break;
      }
  return N;
}

} // namespace

int main(int argc, char** argv) {
  QGuiApplication App(argc, argv);
  const QStringList Args = App.arguments();
  if (Args.size() != 3 && !(Args.size() == 5 && Args[3] == "--reload")) {
    std::fprintf(stderr, "usage: bench_window_start VIEWER MODEL [--reload SMALL]\n");
    return 64;
  }
  const bool Reload = Args.size() == 5;
  QTemporaryDir Dir;
  const QString Link = Dir.filePath("model.txt");
  QFile::link(QFileInfo(Reload ? Args[4] : Args[2]).absoluteFilePath(), Link);

  QElapsedTimer Clock;
  QProcess Viewer;
  Clock.start();
  Viewer.start(Args[1], {Link});
  Viewer.waitForStarted();
  const QString Pid = QString::number(Viewer.processId());
  double Resident = 0, Peak = 0;
  std::string Window;
  while (Window.empty() && Clock.elapsed() < PatienceMs) {
    Window = Xdo({"search", "--onlyvisible", "--pid", Pid, "--name", "Vyr Viewer"});
    if (Window.find('\n') != std::string::npos) Window.clear();
    if (Window.empty()) QThread::msleep(5);
  }
  const double WindowS = Clock.nsecsElapsed() / 1e9;
  // A frame of the viewer's own: its background over most of the window.
  double FrameS = -1;
  for (;;) {
    const QImage Now = Grab(Window);
    const bool Framed = Painted(Now) > Now.width() * Now.height() / 2;
    if (Framed && FrameS < 0) FrameS = Clock.nsecsElapsed() / 1e9;
    if ((Framed && Drawn(Now) >= DrawnPixels) || Clock.elapsed() > PatienceMs) break;
    QThread::msleep(5);
  }
  const double PictureS = Clock.nsecsElapsed() / 1e9;

  double FramesPerSecond = -1, LoadS = -1, MaxResident = 0;
  if (Reload) {
    QFile::remove(Link);
    QFile::link(QFileInfo(Args[2]).absoluteFilePath(), Link);
    const QImage Small = Grab(Window);
    Xdo({"windowfocus", "--sync", QString::fromStdString(Window)});
    Xdo({"key", "F5"});
    Clock.restart();
    // Until the large model is on screen: the torus, flatter than the small one (the crate).
    int Frames = 0;
    QImage Last = Small;
    const int SmallHeight = DrawnHeight(Small);
    for (;;) {
      const QImage Now = Grab(Window);
      if (Now != Last) ++Frames;
      Last = Now;
      Memory(Viewer.processId(), Resident, Peak);
      MaxResident = std::max(MaxResident, Resident);
      if (DrawnHeight(Now) < SmallHeight * 2 / 3 || Clock.elapsed() > PatienceMs) break;
    }
    LoadS = Clock.nsecsElapsed() / 1e9;
    FramesPerSecond = Frames / LoadS;
  }
  Memory(Viewer.processId(), Resident, Peak);
  std::printf("{\"window_s\": %.3f, \"first_frame_s\": %.3f, \"picture_s\": %.3f, "
              "\"peak_resident_mb\": %.0f",
              WindowS, FrameS, PictureS, Peak);
  if (Reload)
    std::printf(", \"reload_s\": %.3f, \"frames_per_s_during_reload\": %.1f, "
                "\"max_resident_mb_during_reload\": %.0f",
                LoadS, FramesPerSecond, MaxResident);
  std::printf("}\n");
  Viewer.kill();
  Viewer.waitForFinished();
  return 0;
}
