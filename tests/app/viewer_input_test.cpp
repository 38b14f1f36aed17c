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
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <thread>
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

// The window of a running viewer, driven as a user drives it.
class TViewer {
public:
  // ChildSetup, when given, runs in the child before the viewer starts (to set limits).
  explicit TViewer(const std::vector<std::string>& Args,
                   const std::function<void()>& ChildSetup = {}) {
    QStringList List;
    for (const std::string& A : Args)
      List << QString::fromStdString(A);
    if (ChildSetup) Process.setChildProcessModifier(ChildSetup);
    // The settings that the viewer keeps are this run's own.
    QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
    Env.insert("XDG_CONFIG_HOME", Config.path());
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

  // W: the edges in their colour; B: the markers in theirs.
  const auto Edge = [](QRgb C) { return Near(C, qRgb(242, 217, 51), 12); };
  const auto Marker = [](QRgb C) { return Near(C, qRgb(255, 89, 255), 12); };
  EXPECT_EQ(CountPixels(Plain, Edge), 0);
  EXPECT_EQ(CountPixels(Plain, Marker), 0);
  V.Key("w");
  EXPECT_GT(CountPixels(V.Settled(), Edge), 500);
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
  QTemporaryDir ShotDir;
  const QString Shot = ShotDir.filePath("shot.png");
  QProcess P;
  P.start(QStringLiteral(VYR_VIEWER),
          {"--screenshot", Shot, "--textures", VYR_BIN_DIR, QString::fromStdString(Model)});
  ASSERT_TRUE(P.waitForFinished(60000));
  const QImage Fresh = QImage(Shot).convertToFormat(QImage::Format_RGB32);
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
  const QImage Closed = V.ChangedFrom(Panels);
  EXPECT_EQ(Closed.size(), ScreenSize) << "Esc left full screen with the panels open";
  EXPECT_EQ(Scene(Closed), Scene(Full));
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
  V.Key("Page_Up");
  V.Key("Page_Up");
  EXPECT_TRUE(Waited([&] { return V.Title() == "part1.txt (1 of 3) - Vyr Viewer"; }, 10000));
  EXPECT_EQ(Scene(V.Settled()), Scene(Crate)) << "not the same first file again";

  // The settings in the user's config folder keep the files opened, newest first, once each.
  QSettings Kept(V.Config.filePath("vyr-viewer/vyr-viewer.conf"), QSettings::IniFormat);
  const QStringList Recent = Kept.value("recent/files").toStringList();
  EXPECT_EQ(Recent, (QStringList{QString::fromStdString(Part1), QString::fromStdString(Part2),
                                 QString::fromStdString(Part10)}))
      << Recent.join(' ').toStdString();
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

} // namespace

int main(int argc, char** argv) {
  QGuiApplication App(argc, argv); // for grabbing the screen
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
