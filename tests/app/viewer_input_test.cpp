// The real vyr-viewer worked with real input events (xdotool's XTEST input on the display) and
// watched on screen: the mouse, the keys, --watch, the reason of a failed load.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

const QRgb Background = qRgb(40, 111, 162);
constexpr int OverlayRows = 13; // the 8-point font's line: the top line of the overlay

std::string Sample(const std::string& Name) {
  return std::string(VYR_BIN_DIR "/samples/") + Name;
}
std::string Fixture(const std::string& Name) {
  return std::string(VYR_APP_FIXTURES "/") + Name;
}

std::string ReadAll(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  std::ostringstream S;
  S << In.rdbuf();
  return S.str();
}

void WriteAll(const std::string& Path, const std::string& Bytes) {
  std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
  Out << Bytes;
}

void Sleep(int Ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(Ms));
}

// Runs xdotool with Args and gives its output.
std::string Xdo(const QStringList& Args) {
  QProcess P;
  P.start(QStringLiteral("xdotool"), Args);
  P.waitForFinished(10000);
  return P.readAllStandardOutput().trimmed().toStdString();
}

bool Waited(const std::function<bool()>& Done, int Ms = 20000) {
  const auto End = std::chrono::steady_clock::now() + std::chrono::milliseconds(Ms);
  while (std::chrono::steady_clock::now() < End) {
    if (Done()) return true;
    Sleep(20);
  }
  return Done();
}

struct TBox {
  int Left = -1, Top = -1, Right = -1, Bottom = -1;
  int Width() const { return Right - Left + 1; }
  int Height() const { return Bottom - Top + 1; }
};

// Everything drawn over the background below the overlay's top line, above its bottom line.
TBox DrawnBox(const QImage& I) {
  TBox B;
  for (int Y = OverlayRows; Y < I.height() - OverlayRows - 4; ++Y)
    for (int X = 0; X < I.width(); ++X) {
      if (I.pixel(X, Y) == Background) continue;
      if (B.Left < 0 || X < B.Left) B.Left = X;
      if (X > B.Right) B.Right = X;
      if (B.Top < 0) B.Top = Y;
      B.Bottom = Y;
    }
  return B;
}

int CountPixels(const QImage& I, const std::function<bool(QRgb)>& Is) {
  int N = 0;
  for (int Y = 0; Y < I.height(); ++Y)
    for (int X = 0; X < I.width(); ++X)
      if (Is(I.pixel(X, Y))) ++N;
  return N;
}

// The picture below the overlay's top line, whose frame rate changes from frame to frame.
QImage Scene(const QImage& I) {
  return I.copy(0, OverlayRows, I.width(), I.height() - OverlayRows);
}

// The pixels written over the background in the line at the bottom, from the left.
int BottomText(const QImage& I) {
  return CountPixels(I.copy(0, I.height() - OverlayRows - 2, 400, OverlayRows + 2),
                     [](QRgb C) { return C != Background; });
}

bool Near(QRgb A, QRgb B, int Tolerance) {
  return std::abs(qRed(A) - qRed(B)) <= Tolerance && std::abs(qGreen(A) - qGreen(B)) <= Tolerance &&
         std::abs(qBlue(A) - qBlue(B)) <= Tolerance;
}

// A model whose load takes a while: a torus of Tiles meshes of 62,500 vertices. The vertices
// carry (empty) weights, which are read one line after the other.
void WriteLargeModel(const std::string& Path, int Tiles) {
  constexpr int Side = 250;
  const double Pi = std::acos(-1.0);
  std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
  Out << "MODEL \"Large\"\nexport_version 4\n";
  std::string Text;
  char Number[32];
  for (int T = 0; T < Tiles; ++T) {
    Text = "MESH \"Tile" + std::to_string(T) + "\"\nFIXED_VERTEX_ATTRIBS 3 3 2 3\nwverts " +
           std::to_string(Side * Side) + "\n";
    for (int J = 0; J < Side; ++J)
      for (int I = 0; I < Side; ++I) {
        const double A = 2 * Pi * (T + I / (Side - 1.0)) / Tiles, B = 2 * Pi * J / (Side - 1.0);
        const double Ring = 30 + 10 * std::cos(B);
        for (const double V : {Ring * std::cos(A), Ring * std::sin(A), 10 * std::sin(B), 0.0, 0.0,
                               std::cos(B) * std::cos(A), std::cos(B) * std::sin(A), std::sin(B)}) {
          Text.append(
              Number,
              std::to_chars(Number, Number + sizeof Number, V, std::chars_format::fixed, 4).ptr);
          Text += ' ';
        }
        Text += "0\n";
      }
    Text += "PRIMITIVE_GEOMETRY_GROUPS\nGROUP 0 TYPE_LIST\nINDICES " +
            std::to_string((Side - 1) * (Side - 1) * 6) + "\n";
    for (int J = 0; J + 1 < Side; ++J)
      for (int I = 0; I + 1 < Side; ++I) {
        const int A = J * Side + I, B = A + 1, C = A + Side, D = C + 1;
        const auto Triangle = [&Text](int P, int Q, int R) {
          Text += std::to_string(P) + ' ' + std::to_string(Q) + ' ' + std::to_string(R) + '\n';
        };
        Triangle(A, B, D);
        Triangle(A, D, C);
      }
    Text += "END_OF_GROUP\nEND_OF_MESH\n";
    Out << Text;
  }
  Out << "END_OF_MODEL\n";
}

// A frame of the viewer (not a window yet to be drawn) with the load's bar along its bottom
// edge, as wide as the window.
bool ProgressShown(const QImage& I) {
  return I.pixel(2, OverlayRows + 2) == Background &&
         I.pixel(I.width() - 2, I.height() - 1) != Background;
}

// How much of the bar's bottom row is filled: lighter than the bar's dark rest.
int FilledWidth(const QImage& I) {
  int N = 0;
  for (int X = 0; X < I.width(); ++X)
    N += qRed(I.pixel(X, I.height() - 1)) > 60;
  return N;
}

// The picture of a fresh start, as vyr-viewer --screenshot draws it with Args.
QImage Screenshot(const QStringList& Args) {
  QTemporaryDir ShotDir;
  const QString Shot = ShotDir.filePath("shot.png");
  QProcess P;
  P.start(QStringLiteral(VYR_VIEWER), QStringList{"--screenshot", Shot} + Args);
  if (!P.waitForFinished(60000)) return {};
  return QImage(Shot).convertToFormat(QImage::Format_RGB32);
}

// The tower fixture: 8 wide (X) and deep (Y), 16 high (Z), in the file's units.
constexpr double TowerWidth = 8, TowerHeight = 16;

// The model's box, left of the corner where the axes are drawn.
TBox ModelBox(const QImage& I) {
  return DrawnBox(I.copy(0, 0, I.width() - 100, I.height()));
}

const QRgb AxisRed = qRgb(230, 38, 38), AxisGreen = qRgb(38, 204, 38);

// Where an axis of the triad points: the mean offset of its colour's pixels from the middle of
// the triad's corner, x right and y up.
QPointF AxisDirection(const QImage& I, QRgb Colour) {
  constexpr int Size = 80, Margin = 8;
  const QRect Corner(I.width() - Size - Margin, I.height() - Size - Margin, Size, Size);
  const QPointF Middle = QRectF(Corner).center();
  double X = 0, Y = 0;
  int N = 0;
  for (int Row = Corner.top(); Row <= Corner.bottom(); ++Row)
    for (int Col = Corner.left(); Col <= Corner.right(); ++Col)
      if (Near(I.pixel(Col, Row), Colour, 60)) {
        X += Col - Middle.x();
        Y += Middle.y() - Row;
        ++N;
      }
  return N > 0 ? QPointF(X / N, Y / N) : QPointF();
}

// The tallest less the shortest column of the silhouette, its outermost 3 columns left out.
int ColumnSpread(const QImage& I) {
  const TBox B = ModelBox(I);
  int Low = I.height(), High = 0;
  for (int X = B.Left + 3; X <= B.Right - 3; ++X) {
    int H = 0;
    for (int Y = OverlayRows; Y < I.height() - OverlayRows - 4; ++Y)
      if (I.pixel(X, Y) != Background) ++H;
    Low = std::min(Low, H);
    High = std::max(High, H);
  }
  return High - Low;
}

// The window of a running viewer, driven as a user drives it.
class TViewer {
public:
  // ChildSetup, when given, runs in the child before the viewer starts (to set limits); Settings
  // is the text of the settings file that the viewer finds.
  explicit TViewer(const std::vector<std::string>& Args,
                   const std::function<void()>& ChildSetup = {}, const std::string& Settings = {}) {
    QStringList List;
    for (const std::string& A : Args)
      List << QString::fromStdString(A);
    if (ChildSetup) Process.setChildProcessModifier(ChildSetup);
    // The settings that the viewer keeps are this run's own.
    QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
    Env.insert("XDG_CONFIG_HOME", Config.path());
    if (!Settings.empty()) {
      QDir(Config.path()).mkpath("vyr-viewer");
      WriteAll(Config.filePath("vyr-viewer/vyr-viewer.conf").toStdString(), Settings);
    }
    Process.setProcessEnvironment(Env);
    Process.setProcessChannelMode(QProcess::SeparateChannels);
    Process.setReadChannel(QProcess::StandardError);
    Process.start(QStringLiteral(VYR_VIEWER), List);
    Process.waitForStarted();
    const QString Pid = QString::number(Process.processId());
    Waited([&] {
      Window = Xdo({"search", "--onlyvisible", "--pid", Pid, "--name", "Vyr Viewer"});
      return !Window.empty() && Window.find('\n') == std::string::npos;
    });
    if (Window.empty()) return;
    Xdo({"windowfocus", "--sync", Win()});
    Sleep(300); // the first frames
  }

  ~TViewer() {
    if (Process.state() != QProcess::NotRunning) {
      Process.kill();
      Process.waitForFinished();
    }
  }

  bool Running() { return Process.state() == QProcess::Running; }
  QString Win() const { return QString::fromStdString(Window); }

  // The windows of the process on screen: the main window, and a dialog when one is open.
  int VisibleWindows() {
    const std::string Out =
        Xdo({"search", "--onlyvisible", "--pid", QString::number(Process.processId())});
    if (Out.empty()) return 0;
    return 1 + static_cast<int>(std::count(Out.begin(), Out.end(), '\n'));
  }

  // Escape to the open dialog, once it has the input focus; true when it closed.
  bool CloseDialog() {
    std::istringstream Ids(
        Xdo({"search", "--onlyvisible", "--pid", QString::number(Process.processId())}));
    for (std::string Id; Ids >> Id;)
      if (Id != Window) Xdo({"windowfocus", "--sync", QString::fromStdString(Id)});
    Xdo({"key", "Escape"});
    return Waited([&] { return VisibleWindows() == 1; });
  }

  QImage Grab() {
    QScreen* Screen = QGuiApplication::primaryScreen();
    return Screen->grabWindow(static_cast<WId>(std::stoull(Window)))
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
  }

  // A picture after the frames that the last input asked for: two grabs alike, or the last one
  // after a few seconds while the turntable turns.
  QImage Settled() {
    Sleep(150);
    QImage Last = Grab();
    for (int I = 0; I < 20; ++I) {
      Sleep(150);
      QImage Now = Grab();
      if (Now == Last) return Now;
      Last = std::move(Now);
    }
    return Last;
  }

  // The settled picture once it differs from Before; Before itself when it does not within a
  // few seconds.
  QImage ChangedFrom(const QImage& Before) {
    Waited([&] { return Grab() != Before; }, 5000);
    return Settled();
  }

  void Key(const char* Name) {
    Xdo({"windowfocus", "--sync", Win()});
    Xdo({"key", Name});
  }

  void MoveTo(int X, int Y) {
    Xdo({"mousemove", "--window", Win(), QString::number(X), QString::number(Y)});
  }

  // Presses Button at From, moves in Steps to To, releases.
  void Drag(int Button, QPoint From, QPoint To, int Steps = 8) {
    MoveTo(From.x(), From.y());
    Xdo({"mousedown", QString::number(Button)});
    for (int S = 1; S <= Steps; ++S) {
      const QPoint At = From + (To - From) * S / Steps;
      MoveTo(At.x(), At.y());
      Sleep(15);
    }
    Xdo({"mouseup", QString::number(Button)});
  }

  void Wheel(int Button, int Times) {
    for (int I = 0; I < Times; ++I)
      Xdo({"click", QString::number(Button)});
  }

  // User and system CPU time of the process so far, in clock ticks.
  long CpuTicks() {
    std::istringstream S(ReadAll("/proc/" + std::to_string(Process.processId()) + "/stat"));
    std::string Field;
    long Ticks = 0;
    for (int I = 1; I <= 15 && S >> Field; ++I)
      if (I == 14 || I == 15) Ticks += std::stol(Field);
    return Ticks;
  }

  std::string Errors() {
    Process.waitForReadyRead(50);
    ErrText += Process.readAllStandardError().toStdString();
    return ErrText;
  }

  std::string Title() { return Xdo({"getwindowname", Win()}); }

  QTemporaryDir Config; // first: the process is started with it
  QProcess Process;
  std::string Window;
  std::string ErrText;
};

class ViewerInput : public ::testing::Test {
protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs an X display";
    if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "needs xdotool";
    ASSERT_TRUE(Dir.isValid());
  }

  std::string Copy(const std::string& From, const std::string& Name) {
    const std::string To = Dir.filePath(QString::fromStdString(Name)).toStdString();
    WriteAll(To, ReadAll(From));
    return To;
  }

  QTemporaryDir Dir;
};

TEST_F(ViewerInput, MouseTurnsZoomsAndPansAndAClickStillOpensTheDialog) {
  TViewer V({Sample("crate.txt")});
  ASSERT_FALSE(V.Window.empty()) << "no window";
  const QPoint Centre(430, 328);

  // Space: the picture stops changing and so, nearly, does the CPU time.
  const long Before = V.CpuTicks();
  Sleep(1000);
  const long Turning = V.CpuTicks() - Before;
  V.Key("space");
  const QImage Paused = V.Settled();
  const long PausedStart = V.CpuTicks();
  Sleep(1000);
  const long Still = V.CpuTicks() - PausedStart;
  EXPECT_EQ(V.Grab(), Paused) << "frames are still drawn"; // the frame rate's number too
  EXPECT_LE(Still * 10, Turning) << "CPU ticks in a second: " << Still << " paused, " << Turning
                                 << " turning";

  // A drag turns the model and opens no dialog.
  V.Drag(1, Centre, Centre + QPoint(120, 60));
  const QImage Dragged = V.ChangedFrom(Paused);
  EXPECT_NE(Dragged, Paused);
  EXPECT_EQ(V.VisibleWindows(), 1) << "a drag opened a window";

  // The wheel changes the size on screen, both ways.
  const TBox Start = DrawnBox(Dragged);
  V.MoveTo(Centre.x(), Centre.y());
  V.Wheel(5, 3); // away
  const QImage Away = V.ChangedFrom(Dragged);
  const TBox Smaller = DrawnBox(Away);
  V.Wheel(4, 5); // nearer
  const QImage Nearer = V.ChangedFrom(Away);
  const TBox Larger = DrawnBox(Nearer);
  EXPECT_LT(Smaller.Height(), Start.Height() - 20);
  EXPECT_GT(Larger.Height(), Start.Height() + 20);

  // A right drag pans: the model follows the pointer (its box's centre only nearly: the parts
  // nearer the eye move further).
  V.Wheel(5, 4);
  const QImage Unpanned = V.ChangedFrom(Nearer);
  const TBox Here = DrawnBox(Unpanned);
  V.Drag(3, Centre, Centre + QPoint(100, 0));
  const TBox There = DrawnBox(V.ChangedFrom(Unpanned));
  EXPECT_NEAR((There.Left + There.Right) / 2 - (Here.Left + Here.Right) / 2, 100, 30)
      << Here.Left << "-" << Here.Right << " to " << There.Left << "-" << There.Right;
  EXPECT_NEAR(There.Top, Here.Top, 3);

  // A click, without moving, still opens the file dialog.
  V.MoveTo(Centre.x(), Centre.y());
  Xdo({"click", "1"});
  EXPECT_TRUE(Waited([&] { return V.VisibleWindows() == 2; })) << "no dialog after a click";
  EXPECT_TRUE(V.CloseDialog());
  EXPECT_TRUE(V.Running());
}

TEST_F(ViewerInput, EachKeyDoesWhatTheHelpSays) {
  const std::string Model = Copy(Sample("tentacle.txt"), "tentacle.txt");
  TViewer V({"--textures", VYR_BIN_DIR, Model});
  ASSERT_FALSE(V.Window.empty()) << "no window";
  V.Key("space");
  const QImage Plain = V.Settled();
  const QRect Middle(330, 250, 200, 150);

  // H and F1 show the help over the picture, in its middle, and take it away again.
  for (const char* Key : {"h", "F1"}) {
    V.Key(Key);
    const QImage Help = V.Settled();
    EXPECT_NE(Help.copy(Middle), Plain.copy(Middle)) << Key;
    V.Key(Key);
    EXPECT_EQ(Scene(V.Settled()), Scene(Plain)) << Key;
  }

  // I: the information panel below the top line, at the left.
  V.Key("i");
  const QImage Info = V.Settled();
  EXPECT_NE(Info.copy(0, 14, 200, 100), Plain.copy(0, 14, 200, 100));
  V.Key("i");

  // W: the edges in their colour (the other display modes have a test of their own); B: the
  // markers in theirs.
  const auto Edge = [](QRgb C) { return Near(C, qRgb(242, 217, 51), 12); };
  const auto Marker = [](QRgb C) { return Near(C, qRgb(255, 89, 255), 12); };
  EXPECT_EQ(CountPixels(Plain, Edge), 0);
  EXPECT_EQ(CountPixels(Plain, Marker), 0);
  V.Key("w");
  EXPECT_GT(CountPixels(V.Settled(), Edge), 500);
  for (int I = 0; I < 3; ++I) // edges alone, points, shaded again
    V.Key("w");
  V.Key("b");
  const QImage Marked = V.Settled();
  EXPECT_GT(CountPixels(Marked, Marker), 20);
  // Their labels are white on a dark outline, which reads on light surfaces too: pixels darker
  // than the background where it was (white text alone only lightens it).
  int Outline = 0;
  for (int Y = 0; Y < Plain.height(); ++Y)
    for (int X = 0; X < Plain.width(); ++X) {
      const QRgb C = Marked.pixel(X, Y);
      if (Plain.pixel(X, Y) == Background && qGreen(C) < 80 && qBlue(C) < 120) ++Outline;
    }
  EXPECT_GT(Outline, 60) << "no outline";
  V.Key("b");
  EXPECT_EQ(Scene(V.Settled()), Scene(Plain));

  // R: after a tilt and a zoom, the view of a fresh start: no tilt, the distance of the load,
  // the turn at 0, the picture that a screenshot at angle 0 shows.
  V.Drag(1, QPoint(430, 328), QPoint(500, 420));
  V.Wheel(4, 3);
  V.Key("r");
  const QImage Reset = V.Settled();
  const QImage Fresh = Screenshot({"--textures", VYR_BIN_DIR, QString::fromStdString(Model)});
  ASSERT_EQ(Fresh.size(), Reset.size());
  EXPECT_EQ(Scene(Reset), Scene(Fresh));

  // F: zoomed in until the model leaves the window, F brings all of it back, whatever the turn.
  V.Wheel(4, 12);
  const TBox Close = DrawnBox(V.Settled());
  EXPECT_TRUE(Close.Top <= OverlayRows || Close.Bottom >= Reset.height() - OverlayRows - 5);
  V.Key("f");
  // Still, then turning for a while, then still again at another angle.
  for (const bool Turning : {false, true, false}) {
    if (Turning) {
      V.Key("space");
      Sleep(400);
    }
    const TBox Fit = DrawnBox(Turning ? V.Grab() : V.Settled());
    if (Turning) V.Key("space");
    EXPECT_GT(Fit.Left, 0);
    EXPECT_GT(Fit.Top, OverlayRows);
    EXPECT_LT(Fit.Right, Reset.width() - 1);
    EXPECT_LT(Fit.Bottom, Reset.height() - OverlayRows - 5);
    EXPECT_GT(Fit.Height(), Reset.height() / 3) << "fitted, not lost";
  }

  // F12 saves the frame as shown beside the model, under the next free number, and says where.
  const std::string First = Dir.filePath("tentacle-001.png").toStdString();
  const std::string Second = Dir.filePath("tentacle-002.png").toStdString();
  const QImage Shown = V.Settled();
  V.Key("F12");
  V.Key("F12");
  ASSERT_TRUE(Waited([&] { return QFile::exists(QString::fromStdString(Second)); }));
  EXPECT_EQ(QImage(QString::fromStdString(First))
                .convertToFormat(QImage::Format_RGB32)
                .copy(0, OverlayRows, Shown.width(), 300),
            Shown.copy(0, OverlayRows, Shown.width(), 300));
  EXPECT_TRUE(Waited([&] {
    return V.Errors().find("saved the frame to " + Second) != std::string::npos;
  })) << V.Errors();
  // The window says so too, at the bottom, for two seconds.
  EXPECT_EQ(BottomText(Shown), 0);
  EXPECT_GT(BottomText(V.Settled()), 100) << "no notice of the save";
  EXPECT_TRUE(Waited([&] { return BottomText(V.Grab()) == 0; }, 5000)) << "the notice stays";

  // Shift+F12: the scene alone, without the overlay's top line.
  const std::string Third = Dir.filePath("tentacle-003.png").toStdString();
  V.Key("shift+F12");
  ASSERT_TRUE(Waited([&] { return QFile::exists(QString::fromStdString(Third)); }));
  const QImage Alone = QImage(QString::fromStdString(Third)).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(Alone.size(), Shown.size());
  EXPECT_EQ(Alone.copy(0, OverlayRows, Shown.width(), 300),
            Shown.copy(0, OverlayRows, Shown.width(), 300));
  const auto Written = [](QRgb C) { return C != Background; };
  EXPECT_GT(CountPixels(Shown.copy(0, 0, Shown.width(), OverlayRows), Written), 100);
  EXPECT_EQ(CountPixels(Alone.copy(0, 0, Shown.width(), OverlayRows), Written), 0);
  EXPECT_TRUE(Waited([&] {
    return V.Errors().find("saved the scene to " + Third) != std::string::npos;
  })) << V.Errors();
  EXPECT_TRUE(Waited([&] { return BottomText(V.Grab()) == 0; }, 5000)) << "the notice stays";

  // O and Ctrl+O open the dialog as a click does.
  for (const char* Key : {"o", "ctrl+o"}) {
    V.Key(Key);
    EXPECT_TRUE(Waited([&] { return V.VisibleWindows() == 2; })) << Key;
    EXPECT_TRUE(V.CloseDialog()) << Key;
  }

  // F5 reads the file again: here a file that now holds the crate.
  WriteAll(Model, ReadAll(Sample("crate.txt")));
  const QImage Tentacle = V.Settled();
  V.Key("F5");
  EXPECT_NE(V.Settled(), Tentacle);
  EXPECT_EQ(Xdo({"getwindowname", V.Win()}), "tentacle.txt - Vyr Viewer");

  // F11 covers the screen. Esc takes the help and the panel away first, then leaves full screen,
  // then quits; Q leaves full screen, else quits.
  const QSize ScreenSize = QGuiApplication::primaryScreen()->size();
  const QSize WindowSize(860, 656);
  V.Key("F11");
  EXPECT_TRUE(Waited([&] { return V.Grab().size() == ScreenSize; }));
  const QImage Full = V.Settled();
  V.Key("h");
  V.Key("i");
  const QImage Panels = V.ChangedFrom(Full);
  EXPECT_NE(Scene(Panels), Scene(Full));
  V.Key("Escape");
  // Waited, not the first change: under load the panel of I may still be arriving then.
  EXPECT_TRUE(Waited([&] { return Scene(V.Grab()) == Scene(Full); })) << "Esc left the panels";
  EXPECT_EQ(V.Grab().size(), ScreenSize) << "Esc left full screen with the panels open";
  V.Key("Escape");
  EXPECT_TRUE(Waited([&] { return V.Grab().size() == WindowSize; }));
  V.Key("F11");
  EXPECT_TRUE(Waited([&] { return V.Grab().size() == ScreenSize; }));
  V.Key("q");
  EXPECT_TRUE(Waited([&] { return V.Grab().size() == WindowSize; }));
  EXPECT_TRUE(V.Running());
  V.Key("Escape");
  EXPECT_TRUE(V.Process.waitForFinished(5000));
  EXPECT_EQ(V.Process.exitCode(), 0);
}

// F12 on a disk that fills up says so and leaves no numbered file, empty or cut short, and no
// temporary one.
TEST_F(ViewerInput, F12OnAFullDiskLeavesNoFileBehind) {
  const std::string Model = Copy(Sample("crate.txt"), "crate.txt");
  TViewer V({Model}, [] {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit Small{1000, 1000};
    setrlimit(RLIMIT_FSIZE, &Small);
  });
  ASSERT_FALSE(V.Window.empty()) << "no window";
  V.Key("F12");
  EXPECT_TRUE(Waited([&] {
    return V.Errors().find("cannot write " + Dir.filePath("crate-001.png").toStdString()) !=
           std::string::npos;
  })) << V.Errors();
  EXPECT_EQ(
      QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).join(' ').toStdString(),
      "crate.txt");
}

TEST_F(ViewerInput, WatchShowsTheRewrittenFileAndAStopsReasonAndReloadKeepsTheView) {
  const std::string Model = Copy(Sample("crate.txt"), "model.txt");
  TViewer V({"--watch", Model});
  ASSERT_FALSE(V.Window.empty()) << "no window";
  V.Key("space");
  const QImage Crate = V.Settled();
  const TBox CrateBox = DrawnBox(Crate);

  // Replaced as editors save: a new file renamed over the old one. The bar is long and thin.
  const std::string Temporary = Model + ".new";
  WriteAll(Temporary, ReadAll(Fixture("bar.txt")));
  ASSERT_EQ(std::rename(Temporary.c_str(), Model.c_str()), 0);
  ASSERT_TRUE(Waited([&] { return DrawnBox(V.Grab()).Height() < CrateBox.Height() / 2; }))
      << "the replaced file is not shown";

  // Written in place in two parts, the second after a pause shorter than the settling time:
  // only the whole file is read, never the half.
  const std::string Whole = ReadAll(Sample("crate.txt"));
  {
    std::ofstream Out(Model, std::ios::binary | std::ios::trunc);
    Out << Whole.substr(0, Whole.size() / 2);
    Out.flush();
    Sleep(60);
    Out << Whole.substr(Whole.size() / 2);
  }
  ASSERT_TRUE(Waited([&] { return DrawnBox(V.Grab()).Height() == CrateBox.Height(); }));
  Sleep(400);
  // No load of the model said it failed: not stopped, no conversion error ("model.txt:12: ..."),
  // not refused.
  {
    std::istringstream Lines(V.Errors());
    for (std::string Line; std::getline(Lines, Line);) {
      if (Line.rfind("vyr-viewer: " + Model, 0) != 0) continue;
      EXPECT_NE(Line.find(": texture not found: "), std::string::npos) << Line;
    }
  }

  // A stopped file, then one with an error: the last good model stays on screen, the reason is
  // written at the bottom instead of in a message box, and on standard error in vyr-info's words.
  EXPECT_EQ(BottomText(V.Settled()), 0);
  const struct {
    std::string Text, Said;
  } Broken[] = {
      {"MODEL a\nexport_version 1\nMODEL b\nEND_OF_MODEL\n",
       Model + ": stopped: END_OF_MODEL Missing (block opened at line 1, reader stopped "
               "at line 3)"},
      {ReadAll(Fixture("bad_number.txt")), Model + ":3: '5.0' is not a valid integer value"}};
  for (const auto& B : Broken) {
    WriteAll(Model, B.Text);
    EXPECT_TRUE(Waited([&] { return V.Errors().find(B.Said) != std::string::npos; })) << V.Errors();
    Sleep(300);
    const QImage Kept = V.Settled();
    EXPECT_EQ(DrawnBox(Kept).Height(), CrateBox.Height()) << B.Said;
    EXPECT_EQ(DrawnBox(Kept).Width(), CrateBox.Width()) << B.Said;
    EXPECT_GT(BottomText(Kept), 100) << "no reason at the bottom: " << B.Said;
    EXPECT_EQ(V.VisibleWindows(), 1) << "a message box: " << B.Said;
    EXPECT_TRUE(V.Running());
  }

  // Mended, it loads again, and the reason goes. A reload keeps the view that the user made:
  // the same file, turned and tilted, looks the same.
  WriteAll(Model, Whole);
  ASSERT_TRUE(Waited([&] { return BottomText(V.Grab()) == 0; })) << "the reason stays";
  ASSERT_TRUE(Waited([&] { return DrawnBox(V.Grab()).Height() == CrateBox.Height(); }));
  V.Drag(1, QPoint(430, 328), QPoint(480, 390));
  V.Wheel(5, 2);
  const QImage Viewed = V.Settled();
  EXPECT_NE(Scene(Viewed), Scene(Crate));
  V.Key("F5");
  EXPECT_EQ(Scene(V.Settled()), Scene(Viewed));
}

// Page Down and Page Up open the model files of the folder in turn, in natural order, going
// round; the title says where the file stands; the files opened are remembered, newest first.
TEST_F(ViewerInput, PageDownAndPageUpOpenTheFolderInTurn) {
  const std::string Part1 = Copy(Sample("crate.txt"), "part1.txt");
  const std::string Part2 = Copy(Sample("tentacle.txt"), "part2.txt");
  const std::string Part10 = Copy(Sample("pair.txt"), "part10.txt");
  WriteAll(Dir.filePath("notes.png").toStdString(), "not a model");
  TViewer V({"--textures", VYR_BIN_DIR, Part1});
  ASSERT_FALSE(V.Window.empty()) << "no window";
  V.Key("space");
  EXPECT_EQ(V.Title(), "part1.txt (1 of 3) - Vyr Viewer");
  const QImage Crate = V.Settled();
  const struct {
    const char* Key;
    std::string Title;
  } Steps[] = {{"Page_Down", "part2.txt (2 of 3) - Vyr Viewer"},
               {"Page_Down", "part10.txt (3 of 3) - Vyr Viewer"},
               {"Page_Down", "part1.txt (1 of 3) - Vyr Viewer"},
               {"Page_Up", "part10.txt (3 of 3) - Vyr Viewer"}};
  QImage Before = Crate;
  for (const auto& S : Steps) {
    V.Key(S.Key);
    EXPECT_TRUE(Waited([&] { return V.Title() == S.Title; }, 10000))
        << S.Key << ": " << V.Title() << " in place of " << S.Title;
    const QImage Now = V.ChangedFrom(Before);
    EXPECT_NE(Scene(Now), Scene(Before)) << S.Title;
    Before = Now;
  }
  // Two steps at once: the second goes on from the file that the first is loading.
  V.Key("Page_Up");
  V.Key("Page_Up");
  EXPECT_TRUE(Waited([&] { return V.Title() == "part1.txt (1 of 3) - Vyr Viewer"; }, 10000));
  EXPECT_EQ(Scene(V.Settled()), Scene(Crate)) << "not the same first file again";

  // The settings in the user's config folder keep the files opened, newest first, once each (the
  // second Page Up may have given up the load of part2 before it ended: part10 was opened after
  // it all the same).
  QSettings Kept(V.Config.filePath("vyr-viewer/vyr-viewer.conf"), QSettings::IniFormat);
  const QStringList Recent = Kept.value("recent/files").toStringList();
  const QString P1 = QString::fromStdString(Part1), P2 = QString::fromStdString(Part2),
                P10 = QString::fromStdString(Part10);
  EXPECT_TRUE(Recent == (QStringList{P1, P2, P10}) || Recent == (QStringList{P1, P10, P2}))
      << Recent.join(' ').toStdString();
}

// The settings give the defaults of the options that the command line does not give.
TEST_F(ViewerInput, TheSettingsGiveTheDefaultsOfTheOptions) {
  // A crate whose image is found only below a folder that the settings name.
  std::string Text = ReadAll(Sample("crate.txt"));
  const std::string Name = "samples\\textures\\crate.tga";
  Text.replace(Text.find(Name), Name.size(), "mine\\crate.tga");
  const std::string Model = Dir.filePath("crate.txt").toStdString();
  WriteAll(Model, Text);
  QDir(Dir.path()).mkpath("art/mine");
  Copy(Sample("textures/crate.tga"), "art/mine/crate.tga");
  const std::string Settings =
      "[defaults]\ntextures=" + Dir.filePath("art").toStdString() + "\nbackground=white\n";
  const QPoint Corner(5, 300);
  {
    TViewer V({Model}, {}, Settings);
    ASSERT_FALSE(V.Window.empty()) << "no window";
    EXPECT_EQ(V.Settled().pixel(Corner), qRgb(255, 255, 255));
    EXPECT_EQ(V.Errors().find("texture not found"), std::string::npos) << V.Errors();
  }
  // The command line's options come first.
  TViewer V({"--background", "black", "--textures", Dir.path().toStdString(), Model}, {}, Settings);
  ASSERT_FALSE(V.Window.empty()) << "no window";
  EXPECT_EQ(V.Settled().pixel(Corner), qRgb(0, 0, 0));
  EXPECT_TRUE(Waited([&] { return V.Errors().find("texture not found") != std::string::npos; }))
      << V.Errors();
}

TEST_F(ViewerInput, ACancelledFirstDialogLeavesAWindowThatSaysHowToOpenAModel) {
  TViewer V({}); // the file dialog, the one window so far
  ASSERT_FALSE(V.Window.empty()) << "no dialog";
  V.Key("Escape");
  const QString Pid = QString::number(V.Process.processId());
  ASSERT_TRUE(Waited([&] {
    V.Window = Xdo({"search", "--onlyvisible", "--pid", Pid, "--name", "^Vyr Viewer$"});
    return !V.Window.empty() && V.Window.find('\n') == std::string::npos;
  })) << "no window after the dialog";
  Sleep(300);
  const QImage Hint = V.Settled();
  EXPECT_GT(CountPixels(Hint.copy(230, 250, 400, 150), [](QRgb C) { return C != Background; }), 200)
      << "nothing said in the middle";

  // Nothing turns: no frames, next to no CPU time.
  const long Start = V.CpuTicks();
  Sleep(1000);
  EXPECT_LE(V.CpuTicks() - Start, 5);
  EXPECT_EQ(V.Grab(), Hint);

  // O opens the dialog, as the window says.
  V.Key("o");
  EXPECT_TRUE(Waited([&] { return V.VisibleWindows() == 2; }));
  EXPECT_TRUE(V.CloseDialog());
  EXPECT_TRUE(V.Running());
}

TEST_F(ViewerInput, ALongLoadKeepsTheWindowAliveAndCanBeGivenUp) {
  const std::string Large = Dir.filePath("large.txt").toStdString();
  WriteLargeModel(Large, 32);

  // The window comes at once, the load's progress at the bottom, the bar filling as it reads.
  const auto Start = std::chrono::steady_clock::now();
  std::chrono::steady_clock::duration LoadTime{};
  {
    TViewer V({Large});
    ASSERT_FALSE(V.Window.empty()) << "no window";
    const QImage First = V.Grab();
    ASSERT_TRUE(ProgressShown(First)) << "the window came after the load";
    // A size given meanwhile stays, and the model is drawn for it.
    const QSize Given(700, 500);
    Xdo({"windowsize", V.Win(), QString::number(Given.width()), QString::number(Given.height())});
    EXPECT_TRUE(Waited([&] { return V.Grab().size() == Given; }));
    EXPECT_TRUE(Waited([&] {
      const QImage Now = V.Grab();
      return !ProgressShown(Now) || FilledWidth(Now) > FilledWidth(First) + 20;
    })) << "the bar does not fill";
    ASSERT_TRUE(Waited(
        [&] {
          const QImage Now = V.Grab();
          return !ProgressShown(Now) && DrawnBox(Now).Width() > Given.width() / 3;
        },
        240000))
        << "the load never ends";
    LoadTime = std::chrono::steady_clock::now() - Start;
    V.Key("space");
    const QImage Loaded = V.Settled();
    EXPECT_EQ(Loaded.size(), Given);
    const TBox Torus = DrawnBox(Loaded);
    EXPECT_NEAR((Torus.Left + Torus.Right) / 2, Given.width() / 2, 10);
    EXPECT_TRUE(V.Errors().empty()) << V.Errors();
  }

  // A reload of a file that became the large one: the crate stays on screen and turns with the
  // mouse while the large one loads.
  const std::string Crate = Copy(Sample("crate.txt"), "crate.txt");
  const std::string Link = Dir.filePath("model.txt").toStdString();
  ASSERT_EQ(symlink(Crate.c_str(), Link.c_str()), 0);
  TViewer W({Link});
  ASSERT_FALSE(W.Window.empty()) << "no window";
  W.Key("space");
  const QImage Still = W.Settled();
  const QRect Middle(0, OverlayRows, Still.width(), Still.height() - 3 * OverlayRows);
  const TBox CrateBox = DrawnBox(Still);
  ASSERT_EQ(unlink(Link.c_str()), 0);
  ASSERT_EQ(symlink(Large.c_str(), Link.c_str()), 0);
  W.Key("F5");
  ASSERT_TRUE(Waited([&] { return ProgressShown(W.Grab()); })) << "no progress on a reload";
  W.Drag(1, QPoint(430, 328), QPoint(550, 328));
  // The turn's last frame: the middle alike in two grabs (the bar below changes meanwhile).
  QImage Turned = W.Grab();
  EXPECT_TRUE(Waited([&] {
    const QImage Before = Turned;
    Sleep(150);
    Turned = W.Grab();
    return Turned.copy(Middle) != Still.copy(Middle) && Turned.copy(Middle) == Before.copy(Middle);
  })) << "the crate did not turn during the load";
  EXPECT_TRUE(ProgressShown(Turned)) << "the load ended before the turn";
  EXPECT_NEAR(DrawnBox(Turned).Height(), CrateBox.Height(), CrateBox.Height() / 4);

  // Esc gives the load up: the bar goes, the crate as turned stays, and no other model comes,
  // however long the load would have taken.
  W.Key("Escape");
  ASSERT_TRUE(Waited([&] { return !ProgressShown(W.Grab()); })) << "Esc did not give up the load";
  const QImage GivenUp = W.Settled();
  std::this_thread::sleep_for(LoadTime);
  EXPECT_TRUE(W.Running()) << "Esc quit during a load";
  EXPECT_EQ(W.Grab().copy(Middle), GivenUp.copy(Middle));
  EXPECT_EQ(GivenUp.copy(Middle), Turned.copy(Middle));
  // (the last of its folder's three model files)
  EXPECT_EQ(Xdo({"getwindowname", W.Win()}), "model.txt (3 of 3) - Vyr Viewer");

  // Closing the window during a load quits at once, without waiting for the load.
  W.Key("F5");
  ASSERT_TRUE(Waited([&] { return ProgressShown(W.Grab()); }));
  W.Key("q");
  EXPECT_TRUE(W.Process.waitForFinished(60000));
  EXPECT_EQ(W.Process.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(W.Process.exitCode(), 0);
}

// Each view is still, fitted, and seen from its side: the tower's silhouette is twice as high as
// wide from the sides and square from above and below, and the axes in the corner say which side.
TEST_F(ViewerInput, ViewKeysLookFromEachSideAndTheAxesTurnWithThem) {
  TViewer V({Fixture("tower.txt")});
  ASSERT_FALSE(V.Window.empty()) << "no window";
  V.Key("a");
  const struct {
    const char* Key;
    double Ratio; // height / width
    QRgb Axis;    // and where it points, x right and y up
    int DX, DY;
  } Cases[] = {{"1", 2, AxisRed, 1, 0},      {"ctrl+1", 2, AxisRed, -1, 0},
               {"3", 2, AxisGreen, 1, 0},    {"ctrl+3", 2, AxisGreen, -1, 0},
               {"7", 1, AxisGreen, 0, 1},    {"ctrl+7", 1, AxisGreen, 0, -1},
               {"KP_7", 1, AxisGreen, 0, 1}, {"ctrl+KP_1", 2, AxisRed, -1, 0}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Key);
    V.Key(C.Key);
    const QImage Shown = V.Settled();
    Sleep(300);
    EXPECT_EQ(Scene(V.Grab()), Scene(Shown)) << "the view turns on";
    const TBox B = ModelBox(Shown);
    EXPECT_NEAR(static_cast<double>(B.Height()) / B.Width(), C.Ratio, 0.03)
        << B.Width() << " x " << B.Height();
    EXPECT_GT(B.Top, OverlayRows);
    EXPECT_LT(B.Bottom, Shown.height() - OverlayRows - 5);
    EXPECT_GT(B.Height(), Shown.height() / 3) << "fitted, not lost";
    const QPointF Points = AxisDirection(Shown, C.Axis);
    EXPECT_GT(Points.x() * C.DX + Points.y() * C.DY, 8) << Points.x() << ", " << Points.y();
  }
  V.Key("a");
  EXPECT_EQ(AxisDirection(V.Settled(), AxisRed), QPointF()) << "the axes stay";
}

// 5: the vertical edges of a turned tower all have one length on screen; U stands it on the
// file's Y; 0 gives the view of a fresh start back, as a screenshot draws it.
TEST_F(ViewerInput, OrthographicKeepsEdgesParallelAndUpAndZeroTurnTheModel) {
  TViewer V({Fixture("tower.txt")});
  ASSERT_FALSE(V.Window.empty()) << "no window";
  V.Key("1");
  V.Drag(1, QPoint(430, 328), QPoint(510, 328)); // a turn of 40 degrees
  const QImage Perspective = V.Settled();
  V.Key("5");
  const QImage Orthographic = V.ChangedFrom(Perspective);
  EXPECT_GT(ColumnSpread(Perspective), 10) << "the nearer edge is drawn longer";
  EXPECT_LE(ColumnSpread(Orthographic), 2);
  EXPECT_GT(ModelBox(Orthographic).Width(), ModelBox(Perspective).Width() / 2);

  const auto Ratio = [](const QImage& I) {
    const TBox B = ModelBox(I);
    return static_cast<double>(B.Height()) / B.Width();
  };
  for (const auto& [Keys, Expected] :
       {std::pair{"u 1", 1.0}, std::pair{"7", 2.0}, std::pair{"u 7", 1.0}, std::pair{"1", 2.0}}) {
    const QImage Before = V.Settled();
    for (const QString& Key : QString(Keys).split(' '))
      V.Key(Key.toUtf8().constData());
    EXPECT_NEAR(Ratio(V.ChangedFrom(Before)), Expected, 0.03) << Keys;
  }

  V.Key("u");
  V.Key("0");
  const QImage Reset = V.Settled();
  const QImage Fresh = Screenshot({QString::fromStdString(Fixture("tower.txt"))});
  ASSERT_EQ(Fresh.size(), Reset.size());
  EXPECT_EQ(Scene(Reset), Scene(Fresh));
}

// G: the grid lies under the tower, never over it; W steps through the display modes; K through
// the backgrounds.
TEST_F(ViewerInput, GridDisplayModesAndBackgrounds) {
  TViewer V({Fixture("tower.txt")});
  ASSERT_FALSE(V.Window.empty()) << "no window";
  V.Key("1");
  const QImage Plain = V.Settled();
  V.Key("g");
  const QImage Grid = V.ChangedFrom(Plain);
  int Changed = 0, Above = 0, OverModel = 0;
  for (int Y = OverlayRows; Y < Plain.height(); ++Y)
    for (int X = 0; X < Plain.width(); ++X) {
      if (Grid.pixel(X, Y) == Plain.pixel(X, Y)) continue;
      ++Changed;
      if (Y < Plain.height() / 2) ++Above; // the eye is level with the tower's middle
      if (Plain.pixel(X, Y) != Background) ++OverModel;
    }
  EXPECT_GT(Changed, 500);
  EXPECT_EQ(Above, 0);
  EXPECT_EQ(OverModel, 0);
  V.Key("g");
  EXPECT_EQ(Scene(V.ChangedFrom(Grid)), Scene(Plain));

  const auto Edge = [](QRgb C) { return Near(C, qRgb(242, 217, 51), 12); };
  const auto Drawn = [](QRgb C) { return C != Background; };
  const int Faces = CountPixels(Scene(Plain), Drawn);
  QImage Last = Plain;
  const auto Next = [&] {
    V.Key("w");
    Last = Scene(V.ChangedFrom(Last));
    return Last;
  };
  const QImage WithEdges = Next();
  EXPECT_GT(CountPixels(WithEdges, Edge), 500);
  EXPECT_NEAR(CountPixels(WithEdges, Drawn), Faces, Faces / 20);
  const QImage EdgesAlone = Next();
  EXPECT_GT(CountPixels(EdgesAlone, Edge), 500);
  EXPECT_LT(CountPixels(EdgesAlone, Drawn), Faces / 4) << "the faces are still drawn";
  const QImage Points = Next();
  EXPECT_GT(CountPixels(Points, Edge), 4);
  EXPECT_LT(CountPixels(Points, Drawn), 400);
  EXPECT_EQ(Next(), Scene(Plain));

  const QPoint Corner(5, Plain.height() / 2);
  for (const QRgb Colour : {qRgb(128, 128, 128), qRgb(0, 0, 0), qRgb(255, 255, 255), Background}) {
    V.Key("k");
    EXPECT_TRUE(Waited([&] { return V.Grab().pixel(Corner) == Colour; }, 5000))
        << std::hex << Colour;
  }
}

struct TMeasured {
  double Length = 0, DX = 0, DY = 0, DZ = 0;
};

// The last distance that the viewer wrote on standard error, and how many it wrote.
int LastMeasured(const std::string& Errors, TMeasured& M) {
  int Count = 0;
  std::istringstream Lines(Errors);
  for (std::string Line; std::getline(Lines, Line);)
    if (std::sscanf(Line.c_str(), "vyr-viewer: distance %lf (dx %lf, dy %lf, dz %lf)", &M.Length,
                    &M.DX, &M.DY, &M.DZ) == 4)
      ++Count;
  return Count;
}

// Seen from the front, the tower's front face fills its silhouette: two clicks on it measure
// what their pixels span in the file's units, whichever way. A click measures and opens no
// dialog; Esc leaves measuring before it closes the help.
TEST_F(ViewerInput, MeasuringTwoPointsGivesTheirDistance) {
  TViewer V({Fixture("tower.txt")});
  ASSERT_FALSE(V.Window.empty()) << "no window";
  V.Key("1");
  const QImage Front = V.Settled();
  const TBox B = ModelBox(Front);
  const double PerX = TowerWidth / B.Width(), PerY = TowerHeight / B.Height();
  const int Middle = (B.Left + B.Right) / 2, Level = (B.Top + B.Bottom) / 2;
  V.Key("m");
  const auto Click = [&V](QPoint At) {
    V.MoveTo(At.x(), At.y());
    Xdo({"click", "1"});
    Sleep(200);
  };
  const struct {
    QPoint From, To;
  } Pairs[] = {{{Middle, B.Top + 20}, {Middle, B.Bottom - 20}},
               {{B.Left + 10, Level}, {B.Right - 10, Level}},
               {{B.Left + 30, B.Top + 40}, {B.Right - 50, B.Bottom - 100}}};
  int Count = 0;
  for (const auto& P : Pairs) {
    Click(P.From);
    Click(P.To);
    TMeasured M;
    ASSERT_TRUE(Waited([&] { return LastMeasured(V.Errors(), M) == Count + 1; }, 5000))
        << V.Errors();
    ++Count;
    const double Across = (P.To.x() - P.From.x()) * PerX, Down = (P.To.y() - P.From.y()) * PerY;
    const double Expected = std::hypot(Across, Down);
    EXPECT_NEAR(M.Length, Expected, Expected / 100) << V.Errors();
    EXPECT_NEAR(M.DX, Across, Expected / 100);
    EXPECT_NEAR(M.DZ, -Down, Expected / 100);
    EXPECT_NEAR(M.DY, 0, Expected / 100) << "both points lie on the front face";
  }
  EXPECT_NE(Scene(V.Settled()), Scene(Front)) << "the points and their line are not shown";
  Click(QPoint(30, 300)); // the background
  EXPECT_EQ(V.VisibleWindows(), 1) << "a click while measuring opened a window";

  V.Key("h");
  const QImage Help = V.Settled();
  V.Key("Escape");
  const QImage Left = V.ChangedFrom(Help);
  EXPECT_NE(Left.copy(330, 250, 200, 150), Front.copy(330, 250, 200, 150))
      << "Esc closed the help before it left measuring";
  V.Key("Escape");
  // Once the notice of the click on the background has gone too.
  EXPECT_TRUE(Waited([&] { return Scene(V.Grab()) == Scene(Front); }, 5000));
  Click(QPoint(Middle, Level));
  EXPECT_TRUE(Waited([&] { return V.VisibleWindows() == 2; })) << "measuring was not left";
  EXPECT_TRUE(V.CloseDialog());
}

} // namespace

int main(int argc, char** argv) {
  QGuiApplication App(argc, argv); // for grabbing the screen
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
