// The real vyr-viewer executable run as a user runs it, its pictures read back.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <numbers>
#include <set>
#include <string>
#include <sys/resource.h>
#include <tuple>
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
  // Runs in the child before the program starts, when set (to set limits).
  std::function<void()> ChildSetup;

  TRun Run(const std::vector<std::string>& Args, const std::string& Exe = VYR_VIEWER,
           const QProcessEnvironment& Env = QProcessEnvironment::systemEnvironment()) {
    QStringList List;
    for (const std::string& A : Args)
      List << QString::fromStdString(A);
    QProcess P;
    P.setProcessEnvironment(Env);
    if (ChildSetup) P.setChildProcessModifier(ChildSetup);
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

// The box of the pixels that are not wholly transparent.
TBox CoveredBox(const QImage& I) {
  TBox B;
  for (int Y = 0; Y < I.height(); ++Y)
    for (int X = 0; X < I.width(); ++X) {
      if (qAlpha(I.pixel(X, Y)) == 0) continue;
      if (B.Left < 0 || X < B.Left) B.Left = X;
      if (X > B.Right) B.Right = X;
      if (B.Top < 0) B.Top = Y;
      B.Bottom = Y;
    }
  return B;
}

// Whatever its shape the model fills 85 % of the thumbnail's width or height (the fit is the box
// it is seen in, not a sphere about it) and stays inside it, on a transparent background; its
// edges are smooth: partly covered pixels, which a picture drawn at its own size has none of.
TEST_F(ViewerRun, ThumbnailsFillThePictureOnATransparentBackgroundWithSmoothEdges) {
  for (const std::string& Model : {Fixture("pole.txt"), Fixture("plate.txt"), Fixture("bar.txt"),
                                   Sample("crate.txt"), Sample("showcase.txt")}) {
    SCOPED_TRACE(Model);
    const QString Out = Dir.filePath("thumb.png");
    const TRun R = Run({"-s", "128", Model, Out.toStdString()}, VYR_THUMBNAILER);
    ASSERT_EQ(R.Code, 0) << R.Err;
    const QImage I = QImage(Out).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(I.size(), QSize(128, 128));
    ASSERT_TRUE(I.hasAlphaChannel());
    const TBox B = CoveredBox(I);
    EXPECT_GT(B.Left, 0);
    EXPECT_GT(B.Top, 0);
    EXPECT_LT(B.Right, 127);
    EXPECT_LT(B.Bottom, 127);
    const int Filled = std::max(B.Right - B.Left + 1, B.Bottom - B.Top + 1);
    EXPECT_GE(Filled, 128 * 85 / 100)
        << B.Left << "-" << B.Right << " x " << B.Top << "-" << B.Bottom;
    EXPECT_NEAR(B.Left + B.Right, 127, 3) << "centred";
    EXPECT_NEAR(B.Top + B.Bottom, 127, 3) << "centred";
    int Partly = 0;
    for (int Y = 0; Y < 128; ++Y)
      for (int X = 0; X < 128; ++X) {
        const int A = qAlpha(I.pixel(X, Y));
        if (A > 0 && A < 255) ++Partly;
      }
    EXPECT_GT(Partly, 40) << "no smoothed edges";
    QFile::remove(Out);
  }
}

// --supersample N gives the size asked, and smooths the edges: the colours between the model's
// and the background's. 1 is the picture without the option.
TEST_F(ViewerRun, SupersampleGivesTheSizeAskedWithSmoothEdges) {
  const std::string Model = Fixture("pole.txt");
  // Turned, so that its top and bottom edges slant.
  const TRun Plain = Screenshot({"--size", "203x157", "--angle", "30", Model});
  const TRun One = Screenshot({"--size", "203x157", "--angle", "30", "--supersample", "1", Model});
  ASSERT_EQ(Plain.Code, 0) << Plain.Err;
  EXPECT_EQ(One.Picture, Plain.Picture);
  const auto Scene = [](const QImage& I) {
    return I.copy(0, OverlayRows, I.width(), I.height() - OverlayRows);
  };
  const QRect All(0, 0, 203, 157 - OverlayRows);
  const std::size_t PlainColours = DistinctColours(Scene(Plain.Picture), All);
  for (const char* N : {"2", "4"}) {
    const TRun R = Screenshot({"--size", "203x157", "--angle", "30", "--supersample", N, Model});
    ASSERT_EQ(R.Code, 0) << N << ": " << R.Err;
    ASSERT_EQ(R.Picture.size(), QSize(203, 157)) << N;
    EXPECT_GT(DistinctColours(Scene(R.Picture), All), PlainColours + 2) << N;
    // The same model in the same place, within a pixel of smoothing.
    const TBox A = DrawnBox(Plain.Picture), B = DrawnBox(R.Picture);
    EXPECT_NEAR(A.Left, B.Left, 1) << N;
    EXPECT_NEAR(A.Right, B.Right, 1) << N;
    EXPECT_NEAR(A.Top, B.Top, 1) << N;
    EXPECT_NEAR(A.Bottom, B.Bottom, 1) << N;
    // The overlay keeps its size: the name spans as many columns.
    EXPECT_NEAR(TextBox(R.Picture, 0, 203).Right, TextBox(Plain.Picture, 0, 203).Right, 2) << N;
  }
}

// --background reaches the screenshot and the thumbnail, and leaves the model as it was; --up y
// stands the tower (16 high along the file's Z) on the file's Y, its square end to the eye.
TEST_F(ViewerRun, BackgroundAndUpAxisReachThePictures) {
  const std::string Tower = Fixture("tower.txt");
  const TRun Plain = Screenshot({"--size", "400x300", Tower});
  const TRun Orange = Screenshot({"--size", "400x300", "--background", "#ff8000", Tower});
  const TRun White = Screenshot({"--size", "400x300", "--background", "white", Tower});
  ASSERT_EQ(Plain.Code, 0) << Plain.Err;
  ASSERT_EQ(Orange.Code, 0) << Orange.Err;
  ASSERT_EQ(White.Code, 0) << White.Err;
  int Differ = 0;
  for (int Y = OverlayRows; Y < 300; ++Y)
    for (int X = 0; X < 400; ++X) {
      const bool Behind = IsBackground(Plain.Picture, X, Y);
      EXPECT_EQ(Orange.Picture.pixel(X, Y) == qRgb(255, 128, 0), Behind) << X << ", " << Y;
      EXPECT_EQ(White.Picture.pixel(X, Y) == qRgb(255, 255, 255), Behind) << X << ", " << Y;
      if (!Behind && Orange.Picture.pixel(X, Y) != Plain.Picture.pixel(X, Y)) ++Differ;
      if (HasFailure()) return;
    }
  EXPECT_LT(Differ, 400) << "the model changed, not only its edges' blend with the background";

  const TBox Standing = DrawnBox(Plain.Picture);
  const TRun Lying = Screenshot({"--size", "400x300", "--up", "y", Tower});
  ASSERT_EQ(Lying.Code, 0) << Lying.Err;
  const TBox End = DrawnBox(Lying.Picture);
  EXPECT_NEAR(static_cast<double>(Standing.Bottom - Standing.Top + 1) /
                  (Standing.Right - Standing.Left + 1),
              2, 0.05);
  EXPECT_NEAR(static_cast<double>(End.Bottom - End.Top + 1) / (End.Right - End.Left + 1), 1, 0.05);

  const std::string Thumb = Dir.filePath("thumb.png").toStdString();
  const TRun T = Run({"-s", "64", "--background", "black", Tower, Thumb}, VYR_THUMBNAILER);
  ASSERT_EQ(T.Code, 0) << T.Err;
  const QImage Picture(QString::fromStdString(Thumb));
  ASSERT_FALSE(Picture.isNull());
  EXPECT_EQ(Picture.pixel(1, 1), qRgb(0, 0, 0));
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
    // No name, and no frame rate: one frame has none to tell.
    EXPECT_LT(TextBox(R.Picture, 0, 64).Left, 0) << C.What;
  }
}

// A screenshot measured no frame rate, so it writes none.
TEST_F(ViewerRun, OverlayWritesTheModelsNameAndNoFrameRate) {
  const TRun R = Screenshot({Sample("showcase.txt")});
  ASSERT_EQ(R.Code, 0) << R.Err;
  const QImage& I = R.Picture;
  const int W = I.width();
  const TBox Model = DrawnBox(I);
  ASSERT_GT(Model.Top, OverlayRows) << "the model stands below the overlay";
  // "Model: samples/showcase.txt" from x 3 on.
  const TBox Name = TextBox(I, 0, W);
  ASSERT_GE(Name.Left, 0) << "no name at the top left";
  EXPECT_LE(std::abs(Name.Left - 3), 1);
  EXPECT_GT(Name.Right - Name.Left, 100) << "the whole name is written";
  EXPECT_LT(Name.Right, W / 2) << "more than the name on the top line";
  // Nothing else above the model.
  for (int Y = 0; Y < Model.Top; ++Y)
    for (int X = 0; X < W; ++X) {
      const bool InText = Y < OverlayRows && X >= Name.Left && X <= Name.Right;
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

// A copy of the executable's folder in the test's folder, without Missing when it is given.
fs::path CopyOfBin(const QTemporaryDir& Dir, const char* Missing = nullptr) {
  const fs::path Copy = fs::path(Dir.path().toStdString()) / "bin";
  if (!fs::exists(Copy)) fs::copy(VYR_BIN_DIR, Copy, fs::copy_options::recursive);
  if (Missing != nullptr) fs::remove(Copy / Missing);
  return Copy;
}

std::size_t Occurrences(const std::string& Text, const std::string& Part) {
  std::size_t N = 0;
  for (std::size_t At = Text.find(Part); At != std::string::npos; At = Text.find(Part, At + 1))
    ++N;
  return N;
}

// Every outcome that is not "loaded" says why on standard error, in vyr-info's words.
TEST_F(ViewerRun, AFailedLoadSaysWhyOnStandardError) {
  const std::string Missing = Fixture("missing.txt");
  const std::string Binary = VYR_FIXTURES "/info/binary.txt";
  const std::string Unclosed = VYR_FIXTURES "/info/unclosed.txt";
  const std::string Bad = Fixture("bad_number.txt");
  for (const TFailedCase& C :
       {TFailedCase{"missing",
                    {Missing},
                    1,
                    "vyr-viewer: " + Missing + ": not opened: " + std::strerror(ENOENT) + "\n"},
        TFailedCase{
            "binary", {Binary}, 1, "vyr-viewer: " + Binary + ": not read: a binary model file\n"},
        TFailedCase{"stopped",
                    {Unclosed},
                    1,
                    "vyr-viewer: " + Unclosed +
                        ": stopped: END_OF_MODEL Missing (block opened at line 1, reader stopped "
                        "at line 3)\n"},
        TFailedCase{"error",
                    {Bad},
                    2,
                    "vyr-viewer: " + Bad + ":3: '5.0' is not a valid integer value\n"}}) {
    std::vector<std::string> Args = {"--size", "64x48"};
    Args.insert(Args.end(), C.Args.begin(), C.Args.end());
    const TRun R = Screenshot(Args);
    EXPECT_EQ(R.Code, C.Code) << C.What;
    EXPECT_EQ(Occurrences(R.Err, C.Err), 1u) << C.What << ": " << R.Err;
  }
  // A loaded file says nothing.
  const TRun R = Screenshot({"--size", "64x48", Sample("crate.txt")});
  EXPECT_EQ(R.Code, 0);
  EXPECT_EQ(R.Err, "");
}

TEST_F(ViewerRun, MissingTexturesAreListedOncePerLoad) {
  // Two layers of two materials name the same missing image.
  const std::string Model = Dir.filePath("two_layers.txt").toStdString();
  std::string Text;
  {
    QFile In(QString::fromStdString(Fixture("failed_add_layer.txt")));
    ASSERT_TRUE(In.open(QIODevice::ReadOnly));
    Text = In.readAll().toStdString();
  }
  const std::string Material =
      Text.substr(Text.find("material 0"), Text.find("MESH") - Text.find("material 0"));
  Text.insert(Text.find("MESH"), Material);
  QFile Out(QString::fromStdString(Model));
  ASSERT_TRUE(Out.open(QIODevice::WriteOnly));
  Out.write(Text.data(), static_cast<qint64>(Text.size()));
  Out.close();
  const TRun R = Screenshot({"--size", "64x48", Model});
  EXPECT_EQ(R.Code, 0) << R.Err;
  EXPECT_EQ(R.Err, "vyr-viewer: " + Model + ": texture not found: no\\such\\image.tga\n");
}

// Texture names that are not below the executable's folder are looked for below each --textures
// root, then below the model's folder and each of its parents.
TEST_F(ViewerRun, TexturesBesideTheModelAreFound) {
  const fs::path Tree = fs::path(Dir.path().toStdString()) / "data";
  fs::create_directories(Tree / "models");
  fs::create_directories(Tree / "art" / "wood");
  std::string Crate;
  {
    QFile In(QString::fromStdString(Sample("crate.txt")));
    ASSERT_TRUE(In.open(QIODevice::ReadOnly));
    Crate = In.readAll().toStdString();
  }
  const std::string Name = "samples\\textures\\crate.tga";
  const std::size_t At = Crate.find(Name);
  ASSERT_NE(At, std::string::npos);
  Crate.replace(At, Name.size(), "wood\\Crate.TGA");
  const fs::path Model = Tree / "models" / "crate.txt";
  {
    QFile Out(QString::fromStdString(Model.string()));
    ASSERT_TRUE(Out.open(QIODevice::WriteOnly));
    Out.write(Crate.data(), static_cast<qint64>(Crate.size()));
  }
  fs::copy_file(fs::path(Sample("textures/crate.tga")), Tree / "art" / "wood" / "crate.tga");

  // Not found: the face is the material's plain colour.
  TRun R = Screenshot({Model.string()});
  ASSERT_EQ(R.Code, 0) << R.Err;
  const int W = R.Picture.width(), H = R.Picture.height();
  EXPECT_LE(DistinctColours(R.Picture, QRect(W / 2 - 40, H / 2 - 40, 80, 80)), 4u);
  EXPECT_NE(R.Err.find("texture not found"), std::string::npos);

  // In a folder of its own in the data tree, given with --textures.
  R = Screenshot({"--textures", (Tree / "art").string(), Model.string()});
  ExpectCrateFacingUs(R.Picture);
  EXPECT_EQ(R.Err, "");

  // Beside the model, in a sibling folder: found below the model's parent.
  fs::rename(Tree / "art" / "wood", Tree / "wood");
  R = Screenshot({Model.string()});
  ExpectCrateFacingUs(R.Picture);
  EXPECT_EQ(R.Err, "");
}

// A mesh without normals is drawn unlit under the shaders as without them: sampler's checker
// face (unlit, its layer REPLACE) at every angle where it shows. Its pixels are found in the
// fixed-function picture as the blends of the checker image's two colours; the other faces mix
// several layers, which the shaders do not, and are left out.
TEST_F(ViewerRun, UnlitMeshesLookTheSameWithAndWithoutTheShaders) {
  const QImage Checker = QImage(QString::fromStdString(Sample("textures/checker.png")))
                             .convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(Checker.isNull());
  const QRgb Light = Checker.pixel(0, 0);
  QRgb Dark = Light;
  for (int Y = 0; Y < Checker.height(); ++Y)
    for (int X = 0; X < Checker.width(); ++X)
      if (Checker.pixel(X, Y) != Light) Dark = Checker.pixel(X, Y);
  ASSERT_NE(Dark, Light);
  // Near the segment from Dark to Light in colour space.
  const auto IsChecker = [Light, Dark](QRgb C) {
    const double D[3] = {double(qRed(Light) - qRed(Dark)), double(qGreen(Light) - qGreen(Dark)),
                         double(qBlue(Light) - qBlue(Dark))};
    const double P[3] = {double(qRed(C) - qRed(Dark)), double(qGreen(C) - qGreen(Dark)),
                         double(qBlue(C) - qBlue(Dark))};
    const double T = std::clamp((P[0] * D[0] + P[1] * D[1] + P[2] * D[2]) /
                                    (D[0] * D[0] + D[1] * D[1] + D[2] * D[2]),
                                0.0, 1.0);
    double Off = 0;
    for (int K = 0; K < 3; ++K)
      Off += (P[K] - T * D[K]) * (P[K] - T * D[K]);
    return Off < 16;
  };
  const fs::path Copy = CopyOfBin(Dir, "ppFrag.glsl");
  for (const char* Angle : {"150", "180", "210"}) {
    const TRun Shaded = Screenshot({"--angle", Angle, "--size", "320x240", Sample("sampler.txt")});
    const TRun Fixed = Run({"--screenshot", Shot().toStdString(), "--angle", Angle, "--size",
                            "320x240", (Copy / "samples/sampler.txt").string()},
                           (Copy / "vyr-viewer").string());
    ASSERT_EQ(Shaded.Code, 0) << Shaded.Err;
    ASSERT_EQ(Fixed.Code, 0) << Fixed.Err;
    int Face = 0, Differ = 0;
    for (int Y = OverlayRows; Y < 240; ++Y)
      for (int X = 0; X < 320; ++X) {
        const QRgb A = Shaded.Picture.pixel(X, Y), B = Fixed.Picture.pixel(X, Y);
        if (B == Background || !IsChecker(B)) continue;
        ++Face;
        if (std::abs(qRed(A) - qRed(B)) > 8 || std::abs(qGreen(A) - qGreen(B)) > 8 ||
            std::abs(qBlue(A) - qBlue(B)) > 8)
          ++Differ;
      }
    EXPECT_GT(Face, 5000) << Angle << ": the checker face does not show";
    EXPECT_LT(Differ * 50, Face) << Angle << ": " << Differ << " of " << Face << " differ";
  }
}

TEST_F(ViewerRun, AMissingFontSaysSoOnStandardError) {
  const fs::path Copy = CopyOfBin(Dir);
  fs::remove_all(Copy / "Fonts");
  const TRun R = Run({"--screenshot", Shot().toStdString(), "--size", "64x48",
                      (Copy / "samples/crate.txt").string()},
                     (Copy / "vyr-viewer").string());
  EXPECT_EQ(R.Code, 0);
  EXPECT_NE(R.Err.find("vyr-viewer: no overlay font in " + (Copy / "Fonts").string() + "/: "),
            std::string::npos)
      << R.Err;
}

TEST_F(ViewerRun, HelpListsEveryOptionAndAUsageErrorIsOneLine) {
  const TRun Help = Run({"--help"});
  for (const char* Option : {"--screenshot", "--angle", "--size", "--frames", "--watch",
                             "--textures", "--background", "--up", "--help", "--version"})
    EXPECT_NE(Help.Out.find(Option), std::string::npos) << Option;
  const TRun Bad = Run({"--frames"});
  EXPECT_EQ(Bad.Code, 64);
  EXPECT_EQ(Bad.Err, "vyr-viewer: --frames needs a value\ntry 'vyr-viewer --help'\n");
  EXPECT_EQ(Bad.Out, "");
}

// --frames counts the window's frames and quits, with a model to turn or without one (a window
// without a model draws only when asked).
TEST_F(ViewerRun, FramesQuitsWithOrWithoutAModel) {
  for (const std::string& Model : {Sample("crate.txt"), Fixture("missing.txt")}) {
    const TRun R = Run({"--frames", "20", Model});
    EXPECT_EQ(R.Code, 0) << Model << ": " << R.Err;
    EXPECT_EQ(R.Out.rfind("20 frames in ", 0), 0u) << Model << ": " << R.Out;
  }
}

// On a screen of twice the density the overlay writes in the font of twice the points: its
// text is twice as tall in device pixels.
TEST_F(ViewerRun, OverlayKeepsItsSizeAtTwiceTheDensity) {
  const auto TextHeight = [](const QImage& I) {
    int Top = -1, Bottom = -1;
    for (int Y = 0; Y < 40; ++Y)
      for (int X = I.width() / 2; X < I.width(); ++X)
        if (!IsBackground(I, X, Y)) {
          if (Top < 0) Top = Y;
          Bottom = Y;
        }
    return Bottom - Top + 1;
  };
  const TRun One = Screenshot({"--size", "400x300"});
  QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
  Env.insert("QT_ENABLE_HIGHDPI_SCALING", "1");
  Env.insert("QT_SCALE_FACTOR", "2");
  const TRun Two =
      Run({"--screenshot", Shot().toStdString(), "--size", "400x300"}, VYR_VIEWER, Env);
  ASSERT_FALSE(One.Picture.isNull());
  ASSERT_FALSE(Two.Picture.isNull()) << Two.Err;
  EXPECT_EQ(Two.Picture.size(), QSize(400, 300));
  EXPECT_NEAR(TextHeight(Two.Picture), 2 * TextHeight(One.Picture), 2);
}

} // namespace

int main(int argc, char** argv) {
  QCoreApplication App(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

// Without a display the picture is drawn offscreen through EGL: every pixel below the overlay,
// and the model's name in it, as the window draws them; the same exit status.
// A disk that fills up (a file size limit here) fails small pictures and large ones alike, and
// keeps the picture that was there, with no part of a new one beside it.
TEST_F(ViewerRun, APictureThatCannotBeWrittenIsAnError) {
  const QString Full = Dir.filePath("full.png");
  {
    QFile Old(Full);
    ASSERT_TRUE(Old.open(QIODevice::WriteOnly));
    Old.write("the old picture");
  }
  ChildSetup = [] {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit Small{40, 40};
    setrlimit(RLIMIT_FSIZE, &Small);
  };
  for (const char* Size : {"16x16", "400x300"}) {
    const TRun R = Run({"--screenshot", Full.toStdString(), "--size", Size, Sample("crate.txt")});
    EXPECT_EQ(R.Code, 2) << Size;
    EXPECT_NE(R.Err.find("vyr-viewer: cannot write " + Full.toStdString() + ": File too large"),
              std::string::npos)
        << Size << ": " << R.Err;
    QFile Old(Full);
    ASSERT_TRUE(Old.open(QIODevice::ReadOnly));
    EXPECT_EQ(Old.readAll(), "the old picture") << Size;
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList{"full.png"})
        << Size;
  }
}

TEST_F(ViewerRun, WithoutADisplayOrEglTheFailureSaysWhy) {
  QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
  Env.remove("DISPLAY");
  Env.remove("WAYLAND_DISPLAY");
  Env.insert("__EGL_VENDOR_LIBRARY_FILENAMES", "/nonexistent/egl_vendor.json"); // no EGL driver
  const TRun R = Run({"--screenshot", Shot().toStdString(), Sample("crate.txt")}, VYR_VIEWER, Env);
  EXPECT_EQ(R.Code, 2);
  EXPECT_NE(R.Err.find("vyr-viewer: no offscreen OpenGL: EGL on Mesa's surfaceless platform"),
            std::string::npos)
      << R.Err;
  EXPECT_TRUE(R.Picture.isNull());
}

// A window manager frames the window and takes its frame out of the client area; the picture
// keeps the size asked for, and the model in it the place it has without one.
TEST_F(ViewerRun, UnderAWindowManagerThePictureHasTheSizeAsked) {
  if (QStandardPaths::findExecutable("Xvfb").isEmpty() ||
      QStandardPaths::findExecutable("twm").isEmpty())
    GTEST_SKIP() << "needs Xvfb and twm";
  // A display of the test's own, so that the window manager frames no other test's windows.
  QProcess Server;
  Server.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
  ASSERT_TRUE(Server.waitForReadyRead(20000));
  const QString Display = ":" + QString::fromLatin1(Server.readLine()).trimmed();
  QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
  Env.insert("DISPLAY", Display);
  const QString Rc = Dir.filePath("twmrc");
  {
    QFile F(Rc);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write("RandomPlacement\nTitleFont \"fixed\"\nMenuFont \"fixed\"\nIconFont \"fixed\"\n"
            "ResizeFont \"fixed\"\nIconManagerFont \"fixed\"\n");
  }
  QProcess Manager;
  Manager.setProcessEnvironment(Env);
  Manager.start("twm", {"-f", Rc});
  ASSERT_TRUE(Manager.waitForStarted());
  QThread::msleep(1000); // until it has taken the screen
  ASSERT_EQ(Manager.state(), QProcess::Running) << Manager.readAllStandardError().toStdString();

  QProcessEnvironment NoDisplay = QProcessEnvironment::systemEnvironment();
  NoDisplay.remove("DISPLAY");
  NoDisplay.remove("WAYLAND_DISPLAY");
  for (const std::vector<std::string>& Args :
       {std::vector<std::string>{Sample("crate.txt")},
        std::vector<std::string>{"--size", "300x200", Sample("crate.txt")}}) {
    std::vector<std::string> All = {"--screenshot", Shot().toStdString()};
    All.insert(All.end(), Args.begin(), Args.end());
    const TRun Framed = Run(All, VYR_VIEWER, Env);
    const TRun Alone = Run(All, VYR_VIEWER, NoDisplay);
    ASSERT_EQ(Framed.Code, 0) << Framed.Err;
    ASSERT_EQ(Alone.Code, 0) << Alone.Err;
    EXPECT_EQ(Framed.Picture.size(), Alone.Picture.size()) << Args.front();
    const TBox F = DrawnBox(Framed.Picture), A = DrawnBox(Alone.Picture);
    EXPECT_EQ(std::tie(F.Left, F.Top, F.Right, F.Bottom),
              std::tie(A.Left, A.Top, A.Right, A.Bottom))
        << Args.front();
  }
  Manager.kill();
  Manager.waitForFinished();
  Server.kill();
  Server.waitForFinished();
}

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
