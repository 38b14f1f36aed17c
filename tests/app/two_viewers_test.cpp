// Two viewers in one process, each with a model of its own: each draws what a viewer alone draws
// of its model, whichever drew last, and goes on doing so when the other is closed. The models'
// images have the same name in different folders, so that a texture of one shown by the other,
// or a GL name used in the wrong context, changes a picture.

#include "app/frm_main.h"
#include "app/viewer_application.h"
#include "model/vyr_file.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <string>

namespace vyr {
namespace {

constexpr int Width = 160, Height = 120;
constexpr float Angle = 30, Tilt = 20;

bool HasDisplay() {
  return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
}

// The corners of a box of half extents 1, face by face: position, texture coordinates, normal.
constexpr float UnitBox[24][8] = {
    {-1, -1, -1, 0, 0, 0, -1, 0}, {1, -1, -1, 1, 0, 0, -1, 0},  {1, -1, 1, 1, 1, 0, -1, 0},
    {-1, -1, 1, 0, 1, 0, -1, 0},  {1, -1, -1, 0, 0, 1, 0, 0},   {1, 1, -1, 1, 0, 1, 0, 0},
    {1, 1, 1, 1, 1, 1, 0, 0},     {1, -1, 1, 0, 1, 1, 0, 0},    {1, 1, -1, 0, 0, 0, 1, 0},
    {-1, 1, -1, 1, 0, 0, 1, 0},   {-1, 1, 1, 1, 1, 0, 1, 0},    {1, 1, 1, 0, 1, 0, 1, 0},
    {-1, 1, -1, 0, 0, -1, 0, 0},  {-1, -1, -1, 1, 0, -1, 0, 0}, {-1, -1, 1, 1, 1, -1, 0, 0},
    {-1, 1, 1, 0, 1, -1, 0, 0},   {-1, -1, 1, 0, 0, 0, 0, 1},   {1, -1, 1, 1, 0, 0, 0, 1},
    {1, 1, 1, 1, 1, 0, 0, 1},     {-1, 1, 1, 0, 1, 0, 0, 1},    {-1, 1, -1, 0, 0, 0, 0, -1},
    {1, 1, -1, 1, 0, 0, 0, -1},   {1, -1, -1, 1, 1, 0, 0, -1},  {-1, -1, -1, 0, 1, 0, 0, -1},
};

struct TBox {
  const char* Image; // a file beside the model, of Colour
  QColor Colour;
  float X, Y, Z;    // half extents
  float Centre = 0; // on the x axis
};

// One model of the document: a box whose faces show its image.
std::string BoxModel(const TBox& Box) {
  std::string Text = std::string("MODEL \"Box\"\nMATERIAL_LIST\nmaterial 0 \"Skin\"\n") +
                     "DIFFUSE_COLOR 1 1 1\ntexture 0\nFILE \"" + Box.Image +
                     "\"\nWRAP U_WRAP V_WRAP\nMODE MODULATE\nEND_OF_TEXTURE\nEND_OF_MATERIAL\n"
                     "END_OF_MATERIAL_LIST\nMESH \"Box\"\nmaterial_ref 0\nDefault_Color 1 1 1\n"
                     "FIXED_VERTEX_ATTRIBS 3 3 2 3\nverts 24\n";
  for (const auto& C : UnitBox) {
    const float Values[8] = {
        Box.Centre + C[0] * Box.X, C[1] * Box.Y, C[2] * Box.Z, C[3], C[4], C[5], C[6], C[7]};
    for (int I = 0; I < 8; ++I)
      Text += std::to_string(Values[I]) + (I < 7 ? " " : "\n");
  }
  Text += "PRIMITIVE_GEOMETRY_GROUPS\nGROUP 0 TYPE_LIST\nINDICES 36\n";
  for (int Face = 0; Face < 6; ++Face) {
    const int B = Face * 4;
    for (int I : {B, B + 1, B + 2, B, B + 2, B + 3})
      Text += std::to_string(I) + " ";
    Text += "\n";
  }
  return Text + "END_OF_GROUP\nEND_OF_MESH\nEND_OF_MODEL\n";
}

// A folder Name below Root holding model.txt, made of Boxes, and their images.
std::string WriteModel(const QTemporaryDir& Root, const char* Name,
                       std::initializer_list<TBox> Boxes) {
  const QString Folder = Root.filePath(Name);
  EXPECT_TRUE(QDir().mkpath(Folder));
  std::string Text = "#!TXT#MODEL#\n";
  for (const TBox& Box : Boxes) {
    QImage Image(8, 8, QImage::Format_RGB32);
    Image.fill(Box.Colour);
    EXPECT_TRUE(Image.save(Folder + "/" + Box.Image));
    Text += BoxModel(Box);
  }
  const std::string Path = (Folder + "/model.txt").toStdString();
  QFile File(QString::fromStdString(Path));
  EXPECT_TRUE(File.open(QIODevice::WriteOnly));
  File.write(Text.c_str());
  return Path;
}

// How many pixels of Picture are mostly red, green and blue.
struct TShares {
  int Red = 0, Green = 0, Blue = 0;
};

TShares Shares(const QImage& Picture) {
  TShares S;
  for (int Y = 0; Y < Picture.height(); ++Y)
    for (int X = 0; X < Picture.width(); ++X) {
      const QColor C = Picture.pixelColor(X, Y);
      S.Red += C.red() > 2 * std::max(C.green(), C.blue());
      S.Green += C.green() > 2 * std::max(C.red(), C.blue());
      S.Blue += C.blue() > 2 * std::max(C.red(), C.green());
    }
  return S;
}

std::unique_ptr<TFrmMain> OpenViewer(const std::string& Path, bool Offscreen, int Left) {
  TFrmMainOptions Options;
  Options.StartFile = Path;
  Options.Unattended = true;
  Options.ClientWidth = Width;
  Options.ClientHeight = Height;
  Options.Offscreen = Offscreen;
  Options.Overlay = false; // the frame rate would differ from frame to frame
  auto Viewer = std::make_unique<TFrmMain>(Options);
  EXPECT_TRUE(Viewer->ModelFile != nullptr && Viewer->ModelFile->Loaded) << Path;
  if (Offscreen) return Viewer;
  // Side by side: GL reads what a window on screen drew, so that none may cover another.
  Viewer->setPosition(Left, 0);
  Viewer->show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(Viewer.get()));
  return Viewer;
}

QImage Frame(TFrmMain& Viewer) {
  return Viewer.GrabFrame(Angle, Tilt).convertToFormat(QImage::Format_RGB32);
}

// What a viewer alone in the process draws of Path.
QImage DrawnAlone(const std::string& Path, bool Offscreen) {
  const std::unique_ptr<TFrmMain> Viewer = OpenViewer(Path, Offscreen, 0);
  return Frame(*Viewer);
}

TEST(TwoViewers, EachDrawsItsOwnModelAndGoesOnWhenTheOtherCloses) {
  if (!HasDisplay()) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int Argc = 1;
  static char Name[] = "vyr_two_viewers_test";
  static char* Argv[] = {Name, nullptr};
  TViewerApplication App(Argc, Argv);
  App.Unattended = true;
  QTemporaryDir Root;
  ASSERT_TRUE(Root.isValid());
  // A red cube; and a bar lying across, half blue, half green. The green half's image has the
  // cube's image's name, and the second image of its viewer.
  const std::string Cube = WriteModel(Root, "cube", {{"skin.png", Qt::red, 10, 10, 10}});
  const std::string Bar = WriteModel(
      Root, "bar", {{"band.png", Qt::blue, 5, 2, 2, -5}, {"skin.png", Qt::green, 5, 2, 2, 5}});

  for (const bool Offscreen : {true, false}) {
    if (!Offscreen && !HasDisplay()) continue; // the window's own context needs a display
    SCOPED_TRACE(Offscreen ? "offscreen" : "on screen");
    const QImage CubeAlone = DrawnAlone(Cube, Offscreen);
    const QImage BarAlone = DrawnAlone(Bar, Offscreen);
    ASSERT_EQ(CubeAlone.size(), QSize(Width, Height));
    ASSERT_EQ(BarAlone.size(), QSize(Width, Height));
    const TShares OfCube = Shares(CubeAlone), OfBar = Shares(BarAlone);
    EXPECT_GT(OfCube.Red, 1000);
    EXPECT_EQ(OfCube.Green + OfCube.Blue, 0);
    EXPECT_GT(OfBar.Green, 100);
    EXPECT_GT(OfBar.Blue, 100);
    EXPECT_EQ(OfBar.Red, 0);

    for (const bool CloseFirst : {true, false}) {
      SCOPED_TRACE(CloseFirst ? "the first made closes" : "the second made closes");
      std::unique_ptr<TFrmMain> First = OpenViewer(Cube, Offscreen, 0);
      std::unique_ptr<TFrmMain> Second = OpenViewer(Bar, Offscreen, Width + 40);
      ASSERT_NE(First->ModelFile, Second->ModelFile);
      EXPECT_TRUE(Frame(*First) == CubeAlone);
      EXPECT_TRUE(Frame(*Second) == BarAlone);
      EXPECT_TRUE(Frame(*First) == CubeAlone) << "after the other drew";
      (CloseFirst ? First : Second).reset();
      QCoreApplication::processEvents();
      if (CloseFirst)
        EXPECT_TRUE(Frame(*Second) == BarAlone) << "once the other closed";
      else
        EXPECT_TRUE(Frame(*First) == CubeAlone) << "once the other closed";
    }
  }
  EXPECT_FALSE(App.ErrorRaised);
}

} // namespace
} // namespace vyr
