// The real vyr-viewer executable run as a user runs it, its pictures read back.

#include <QCoreApplication>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <numbers>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const QRgb Background = qRgb(40, 111, 162);

struct TRun {
  int Code = -1;
  std::string Out, Err;
  QImage Picture; // null when none was written
};

bool HasDisplay() {
  return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
}

std::string Sample(const std::string& Name) {
  return std::string(VYR_BIN_DIR "/samples/") + Name;
}
std::string Fixture(const std::string& Name) {
  return std::string(VYR_APP_FIXTURES "/") + Name;
}

class ViewerRun : public ::testing::Test {
protected:
  void SetUp() override {
    if (!HasDisplay()) GTEST_SKIP() << "needs a display";
    ASSERT_TRUE(Dir.isValid());
  }

  // Args after the program name; the picture, when asked for, goes to a file of the test's own.
  TRun Run(const std::vector<std::string>& Args, const std::string& Exe = VYR_VIEWER,
           const QProcessEnvironment& Env = QProcessEnvironment::systemEnvironment()) {
    QStringList List;
    for (const std::string& A : Args)
      List << QString::fromStdString(A);
    QProcess P;
    P.setProcessEnvironment(Env);
    P.start(QString::fromStdString(Exe), List);
    TRun R;
    if (!P.waitForFinished(60000)) {
      P.kill();
      P.waitForFinished();
      ADD_FAILURE() << "vyr-viewer did not finish";
      return R;
    }
    R.Code = P.exitStatus() == QProcess::NormalExit ? P.exitCode() : -1;
    R.Out = P.readAllStandardOutput().toStdString();
    R.Err = P.readAllStandardError().toStdString();
    const QString Png = Shot();
    if (QFile::exists(Png)) {
      R.Picture = QImage(Png).convertToFormat(QImage::Format_RGB32);
      QFile::remove(Png);
    }
    return R;
  }

  TRun Screenshot(const std::vector<std::string>& Args) {
    std::vector<std::string> All = {"--screenshot", Shot().toStdString()};
    All.insert(All.end(), Args.begin(), Args.end());
    return Run(All);
  }

  QString Shot() const { return Dir.filePath("shot.png"); }

  QTemporaryDir Dir;
};

bool IsBackground(const QImage& I, int X, int Y) {
  return I.pixel(X, Y) == Background;
}

// The overlay's lines hang from the top edge: the 8-point font's line is 13 pixels high.
constexpr int OverlayRows = 13;

// Everything below the overlay is background.
bool OnlyBackground(const QImage& I) {
  for (int Y = OverlayRows; Y < I.height(); ++Y)
    for (int X = 0; X < I.width(); ++X)
      if (!IsBackground(I, X, Y)) return false;
  return true;
}

struct TBox {
  int Left = -1, Top = -1, Right = -1, Bottom = -1;
};

// The bounding box of everything drawn over the background below the overlay.
TBox DrawnBox(const QImage& I) {
  TBox B;
  for (int Y = OverlayRows; Y < I.height(); ++Y)
    for (int X = 0; X < I.width(); ++X) {
      if (IsBackground(I, X, Y)) continue;
      if (B.Left < 0 || X < B.Left) B.Left = X;
      if (X > B.Right) B.Right = X;
      if (B.Top < 0) B.Top = Y;
      B.Bottom = Y;
    }
  return B;
}

// The box of the overlay's pixels between columns From and To.
TBox TextBox(const QImage& I, int From, int To) {
  TBox B;
  for (int Y = 0; Y < OverlayRows && Y < I.height(); ++Y)
    for (int X = From; X < To; ++X) {
      if (IsBackground(I, X, Y)) continue;
      if (B.Left < 0 || X < B.Left) B.Left = X;
      if (X > B.Right) B.Right = X;
      if (B.Top < 0) B.Top = Y;
      B.Bottom = Y;
    }
  return B;
}

std::size_t DistinctColours(const QImage& I, QRect Area) {
  std::set<QRgb> Seen;
  for (int Y = Area.top(); Y <= Area.bottom(); ++Y)
    for (int X = Area.left(); X <= Area.right(); ++X)
      Seen.insert(I.pixel(X, Y));
  return Seen.size();
}

// The crate seen straight on, as the viewer draws it: its largest extent 25 units long, the eye
// 49 units from its centre with a vertical field of view of 45 degrees. Its front face (12.5
// units nearer) is a centred square, textured all over.
void ExpectCrateFacingUs(const QImage& I) {
  ASSERT_FALSE(I.isNull());
  const int W = I.width(), H = I.height();
  for (const QPoint Corner :
       {QPoint(0, 0), QPoint(W - 1, 0), QPoint(0, H - 1), QPoint(W - 1, H - 1)})
    EXPECT_TRUE(IsBackground(I, Corner.x(), Corner.y())) << Corner.x() << "," << Corner.y();
  const double Focal = H / 2.0 / std::tan(22.5 * std::numbers::pi / 180);
  const double Side = 2 * Focal * 12.5 / (49 - 12.5);
  const TBox B = DrawnBox(I);
  EXPECT_NEAR(B.Right - B.Left + 1, Side, 2);
  EXPECT_NEAR(B.Bottom - B.Top + 1, Side, 2);
  // No turntable step: a turn of even one degree would show a side face on one side.
  EXPECT_LE(std::abs(B.Left + B.Right - (W - 1)), 1);
  EXPECT_LE(std::abs(B.Top + B.Bottom - (H - 1)), 1);
  const int Inner = static_cast<int>(Side / 4);
  EXPECT_GE(DistinctColours(I, QRect(W / 2 - Inner, H / 2 - Inner, 2 * Inner, 2 * Inner)), 32u)
      << "the face is not textured";
}

struct TSizeCase {
  std::vector<std::string> Args;
  int Width, Height;
};

TEST_F(ViewerRun, PictureHasTheClientSize) {
  // Without --size the window keeps its own 860 x 656, all of it client area without a frame.
  for (const TSizeCase& C : {TSizeCase{{"--size", "320x240"}, 320, 240},
                             TSizeCase{{"--size", "203x157"}, 203, 157}, TSizeCase{{}, 860, 656}}) {
    std::vector<std::string> Args = C.Args;
    Args.push_back(Sample("crate.txt"));
    const TRun R = Screenshot(Args);
    EXPECT_EQ(R.Code, 0) << R.Err;
    ASSERT_FALSE(R.Picture.isNull()) << R.Err;
    EXPECT_EQ(R.Picture.size(), QSize(C.Width, C.Height));
    ExpectCrateFacingUs(R.Picture);
  }
}

TEST_F(ViewerRun, WithoutShadersTheModelIsDrawnFixedFunction) {
  // A copy of the executable's folder without the vertex shader.
  const fs::path Copy = fs::path(Dir.path().toStdString()) / "bin";
  fs::copy(VYR_BIN_DIR, Copy, fs::copy_options::recursive);
  fs::remove(Copy / "ppVert.glsl");
  const TRun R = Run({"--screenshot", Shot().toStdString(), (Copy / "samples/crate.txt").string()},
                     (Copy / "vyr-viewer").string());
  EXPECT_EQ(R.Code, 0);
  EXPECT_NE(R.Err.find(std::string("Shader Error: ") + std::strerror(ENOENT)), std::string::npos)
      << R.Err;
  ExpectCrateFacingUs(R.Picture);
}

// Without the shaders texture 0 is untextured again: a layer whose image is missing shows the
// mesh's default colour whatever its mode (here ADD, unlit).
TEST_F(ViewerRun, WithoutShadersAFailedLayerShowsTheDefaultColour) {
  const fs::path Copy = fs::path(Dir.path().toStdString()) / "bin";
  fs::copy(VYR_BIN_DIR, Copy, fs::copy_options::recursive);
  fs::remove(Copy / "ppFrag.glsl");
  const TRun R = Run(
      {"--screenshot", Shot().toStdString(), "--size", "200x150", Fixture("failed_add_layer.txt")},
      (Copy / "vyr-viewer").string());
  ASSERT_EQ(R.Code, 0) << R.Err;
  EXPECT_EQ(R.Picture.pixel(100, 75), qRgb(255, 0, 0));
}

TEST_F(ViewerRun, AngleTurnsTheModelAndNothingElseDoes) {
  const std::string Model = Sample("showcase.txt");
  const TRun A = Screenshot({"--angle", "0", "--size", "400x300", Model});
  const TRun B = Screenshot({"--angle", "90", "--size", "400x300", Model});
  const TRun Again = Screenshot({"--size", "400x300", Model});
  ASSERT_EQ(A.Code, 0) << A.Err;
  ASSERT_EQ(B.Code, 0) << B.Err;
  ASSERT_FALSE(OnlyBackground(A.Picture));
  // Below the overlay: the frame rate written there differs from run to run.
  const auto Scene = [](const QImage& I) {
    return I.copy(0, OverlayRows, I.width(), I.height() - OverlayRows);
  };
  EXPECT_NE(Scene(A.Picture), Scene(B.Picture));
  EXPECT_EQ(Scene(A.Picture), Scene(Again.Picture));
}

struct TFailedCase {
  const char* What;
  std::vector<std::string> Args;
  int Code;
  std::string Err; // in standard error
};

TEST_F(ViewerRun, NoModelShowsOnlyTheBackground) {
  for (const TFailedCase& C :
       {TFailedCase{"refused file", {VYR_FIXTURES "/info/binary.txt"}, 1, ""},
        TFailedCase{"missing file", {Fixture("missing.txt")}, 1, ""},
        TFailedCase{"no file", {}, 1, ""},
        // the error ends the start-up at the load; the window comes up without a model
        TFailedCase{"conversion error",
                    {Fixture("bad_number.txt")},
                    2,
                    "Vyr Viewer: '5.0' is not a valid integer value\n"}}) {
    std::vector<std::string> Args = {"--size", "64x48"};
    Args.insert(Args.end(), C.Args.begin(), C.Args.end());
    const TRun R = Screenshot(Args);
    EXPECT_EQ(R.Code, C.Code) << C.What << ": " << R.Err;
    EXPECT_NE(R.Err.find(C.Err), std::string::npos) << C.What << ": " << R.Err;
    ASSERT_EQ(R.Picture.size(), QSize(64, 48)) << C.What;
    EXPECT_TRUE(OnlyBackground(R.Picture)) << C.What;
    // Only the frame rate, ending at the width minus 5; no name starting at x 3.
    const TBox Text = TextBox(R.Picture, 0, 64);
    EXPECT_GT(Text.Left, 5) << C.What;
    EXPECT_LE(std::abs(Text.Right + 1 - (64 - 5)), 1) << C.What;
  }
}

TEST_F(ViewerRun, OverlayWritesTheModelsNameAndTheFrameRate) {
  const TRun R = Screenshot({Sample("showcase.txt")});
  ASSERT_EQ(R.Code, 0) << R.Err;
  const QImage& I = R.Picture;
  const int W = I.width();
  const TBox Model = DrawnBox(I);
  ASSERT_GT(Model.Top, OverlayRows) << "the model stands below the overlay";
  // "Model: samples/showcase.txt" from x 3 on, "FPS: n" ending at the width minus 5.
  const TBox Name = TextBox(I, 0, W / 2);
  const TBox Rate = TextBox(I, W / 2, W);
  ASSERT_GE(Name.Left, 0) << "no name at the top left";
  ASSERT_GE(Rate.Left, 0) << "no frame rate at the top right";
  EXPECT_LE(std::abs(Name.Left - 3), 1);
  EXPECT_GT(Name.Right - Name.Left, 100) << "the whole name is written";
  EXPECT_LE(std::abs((Rate.Right + 1) - (W - 5)), 1) << "the line ends at the width minus 5";
  // Nothing else above the model: between the two lines, and between them and the model.
  for (int Y = 0; Y < Model.Top; ++Y)
    for (int X = 0; X < W; ++X) {
      const bool InText = Y < OverlayRows && ((X >= Name.Left && X <= Name.Right) ||
                                              (X >= Rate.Left && X <= Rate.Right));
      if (!InText) {
        ASSERT_TRUE(IsBackground(I, X, Y)) << X << ", " << Y;
      }
    }
}

TEST_F(ViewerRun, WithoutAContextNothingIsDrawn) {
  QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
  Env.insert("QT_QPA_PLATFORM", "xcb");
  Env.insert("QT_XCB_GL_INTEGRATION", "none");
  const TRun R = Run({"--screenshot", Shot().toStdString(), Sample("crate.txt")}, VYR_VIEWER, Env);
  EXPECT_EQ(R.Code, 2);
  EXPECT_NE(R.Err.find("Vyr Viewer: RC must not be 0\n"), std::string::npos) << R.Err;
  EXPECT_TRUE(R.Picture.isNull());
}

TEST_F(ViewerRun, CommandLineExitStatus) {
  struct TCase {
    std::vector<std::string> Args;
    int Code;
    std::string Out, Err;
  };
  for (const TCase& C : {TCase{{"--help"}, 0, "Usage: vyr-viewer [FILE]\n", ""},
                         TCase{{"--version"}, 0, "vyr-viewer " VYR_VERSION "\n", ""},
                         TCase{{"--bogus"}, 64, "", "vyr-viewer: unknown option '--bogus'\n"},
                         TCase{{"--angle", "5"}, 64, "", "--angle needs --screenshot"}}) {
    const TRun R = Run(C.Args);
    EXPECT_EQ(R.Code, C.Code) << C.Args[0];
    EXPECT_NE(R.Out.find(C.Out), std::string::npos) << R.Out;
    EXPECT_NE(R.Err.find(C.Err), std::string::npos) << R.Err;
  }
}

} // namespace

int main(int argc, char** argv) {
  QCoreApplication App(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

// Without a display the picture is drawn offscreen through EGL: every pixel below the overlay,
// and the model's name in it, as the window draws them; the same exit status.
TEST_F(ViewerRun, WithoutADisplayThePictureIsTheWindowsOne) {
  QProcessEnvironment NoDisplay = QProcessEnvironment::systemEnvironment();
  NoDisplay.remove("DISPLAY");
  NoDisplay.remove("WAYLAND_DISPLAY");
  struct TCase {
    std::vector<std::string> Args;
    int Code;
  };
  for (const TCase& C : {TCase{{Sample("showcase.txt")}, 0},
                         TCase{{"--angle", "150", "--size", "401x301", Sample("sampler.txt")}, 0},
                         TCase{{"--angle", "35", "--size", "320x480", Sample("tentacle.txt")}, 0},
                         TCase{{"--angle", "300", Sample("pair.txt")}, 0},
                         TCase{{"--size", "64x48", Fixture("missing.txt")}, 1}}) {
    std::vector<std::string> Args = {"--screenshot", Shot().toStdString()};
    Args.insert(Args.end(), C.Args.begin(), C.Args.end());
    const TRun Window = Run(Args);
    const TRun Offscreen = Run(Args, VYR_VIEWER, NoDisplay);
    const std::string What = C.Args.back();
    EXPECT_EQ(Window.Code, C.Code) << What << ": " << Window.Err;
    EXPECT_EQ(Offscreen.Code, C.Code) << What << ": " << Offscreen.Err;
    EXPECT_EQ(Offscreen.Err, Window.Err) << What;
    ASSERT_FALSE(Offscreen.Picture.isNull()) << What;
    ASSERT_EQ(Offscreen.Picture.size(), Window.Picture.size()) << What;
    const int W = Window.Picture.width(), H = Window.Picture.height();
    EXPECT_EQ(Offscreen.Picture.copy(0, OverlayRows, W, H - OverlayRows),
              Window.Picture.copy(0, OverlayRows, W, H - OverlayRows))
        << What;
    // The name at the top left; the frame rate, at the right, differs from run to run.
    if (C.Code == 0) {
      EXPECT_EQ(Offscreen.Picture.copy(0, 0, W / 2, OverlayRows),
                Window.Picture.copy(0, 0, W / 2, OverlayRows))
          << What;
    }
  }
}
