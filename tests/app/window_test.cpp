// The window as a user works it: it comes up with its caption and size, a click opens the file
// dialog, and the file chosen there replaces the model on screen.

#include "app/frm_main.h"
#include "app/viewer_application.h"
#include "model/vyr_file.h"

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>

namespace vyr {
namespace {

const QRgb Background = qRgb(40, 111, 162);

std::string Fixture(const std::string& Name) {
  return std::string(VYR_APP_FIXTURES "/") + Name;
}

// Answers the next modal dialog of type T from inside the dialog's own event loop, as a user
// would: Answer gets the dialog once it is shown.
template <typename T> void AnswerNextDialog(std::function<void(T&)> Answer) {
  auto* Poll = new QTimer();
  Poll->setInterval(10);
  QObject::connect(Poll, &QTimer::timeout, [Poll, Answer] {
    T* Dialog = qobject_cast<T*>(QApplication::activeModalWidget());
    if (Dialog == nullptr || !Dialog->isVisible()) return;
    Poll->stop();
    Poll->deleteLater();
    Answer(*Dialog);
  });
  Poll->start();
}

struct TFileDialogSeen {
  int Shown = 0;
  QStringList Filters;
  bool WindowVisible = false;
  bool Closed = false; // the dialog took the answer
  QString Directory;   // where it opened
  QStringList History; // the folders it offers to go back to
};

// Types Path into the next file dialog and opens it, or cancels the dialog when Path is empty.
void PickFile(const std::string& Path, TFileDialogSeen& Seen) {
  AnswerNextDialog<QFileDialog>([Path, &Seen](QFileDialog& Dialog) {
    ++Seen.Shown;
    Seen.Filters = Dialog.nameFilters();
    Seen.Directory = Dialog.directory().absolutePath();
    Seen.History = Dialog.history();
    for (const QWindow* Shown : QGuiApplication::topLevelWindows())
      if (qobject_cast<const TFrmMain*>(Shown) != nullptr && Shown->isVisible())
        Seen.WindowVisible = true;
    if (!Path.empty()) {
      auto* Name = Dialog.findChild<QLineEdit*>("fileNameEdit");
      if (Name != nullptr) Name->setText(QString::fromStdString(Path));
      static_cast<QDialog&>(Dialog).accept(); // as the Open button does
    }
    Seen.Closed = !Path.empty() && !Dialog.isVisible();
    // A dialog that did not take the path is closed all the same, so that the test goes on.
    if (Dialog.isVisible()) Dialog.reject();
  });
}

// What is on screen in the window, once a few more frames have been shown (asked for: without a
// model the window draws only then).
QImage OnScreen(TFrmMain& Window) {
  int Frames = 0;
  const QMetaObject::Connection Counting =
      QObject::connect(&Window.RenderTimer, &QTimer::timeout, [&Frames] { ++Frames; });
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        Window.RequestFrame();
        return Frames >= 5;
      },
      10000));
  QObject::disconnect(Counting);
  return Window.screen()
      ->grabWindow(Window.winId())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

// The window loads on a thread of its own: the load it started, ended and taken.
void WaitForLoad(TFrmMain& Window) {
  EXPECT_TRUE(QTest::qWaitFor([&] { return !Window.Loading(); }, 60000));
}

void Click(TFrmMain& Window) {
  QTest::mouseClick(&Window, Qt::LeftButton, Qt::NoModifier,
                    QPoint(Window.width() / 3, Window.height() / 3));
  WaitForLoad(Window);
}

// The application that each window test works in, on a display.
class ViewerWindow : public ::testing::Test {
protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr)
      GTEST_SKIP() << "needs a display";
    // Qt's own file dialog, whatever the desktop offers, so that the test can work it.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    // The settings that a window keeps are the test's own.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(Config.path()));
    static int Argc = 1;
    static char Name[] = "vyr_viewer_window_test";
    static char* Argv[] = {Name, nullptr};
    App = std::make_unique<TViewerApplication>(Argc, Argv);
    App->setApplicationDisplayName("Vyr Viewer");
  }

  QTemporaryDir Config;
  std::unique_ptr<TViewerApplication> App;
};

TEST_F(ViewerWindow, ClickOpensAnotherModel) {

  // Start-up: the dialog comes before the window.
  const std::string Crate = VYR_TEST_BIN_DIR "/samples/crate.txt";
  TFileDialogSeen First;
  PickFile(Crate, First);
  TFrmMainOptions Options;
  Options.KeepSettings = true;
  TFrmMain Window(Options);
  EXPECT_EQ(First.Shown, 1);
  EXPECT_TRUE(First.Closed);
  EXPECT_EQ(First.Filters, QStringList{"Vyr Model (*.txt)"});
  EXPECT_FALSE(First.WindowVisible);
  EXPECT_EQ(Window.ModelFile, nullptr) << "the window comes before the load";

  Window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
  WaitForLoad(Window);
  ASSERT_NE(Window.ModelFile, nullptr);
  EXPECT_TRUE(Window.ModelFile->Loaded);
  EXPECT_EQ(Window.ModelFile->FileName, Crate);
  EXPECT_FALSE(App->ErrorRaised) << "the shaders or the start-up failed";
  EXPECT_EQ(Window.title(), QString("crate.txt (1 of 5) - Vyr Viewer"));
  EXPECT_EQ(Window.frameGeometry().size(), QSize(860, 656));
  const QPoint Off =
      Window.frameGeometry().center() - Window.screen()->availableGeometry().center();
  EXPECT_LE(Off.manhattanLength(), 2);
  EXPECT_EQ(QSize(Window.GLHelper->Width, Window.GLHelper->Height),
            QSize(Window.ClientWidth(), Window.ClientHeight()));

  // The crate, whatever its turn, covers the centre and reaches a quarter of the height above.
  const QPoint Centre(Window.width() / 2, Window.height() / 2);
  const QPoint Above = Centre - QPoint(0, Window.height() / 4);
  QImage Shown = OnScreen(Window);
  EXPECT_NE(Shown.pixel(Centre), Background);
  EXPECT_NE(Shown.pixel(Above), Background);
  EXPECT_EQ(Shown.pixel(2, 2), Background);

  // A click picks the bar: long and thin, it stays clear of the point above the centre.
  const std::string Bar = Fixture("bar.txt");
  TFileDialogSeen Second;
  PickFile(Bar, Second);
  Click(Window);
  EXPECT_EQ(Second.Shown, 1);
  EXPECT_TRUE(Second.Closed);
  EXPECT_EQ(Second.Directory, QDir(VYR_TEST_BIN_DIR "/samples").absolutePath())
      << "the dialog opens in the current model's folder";
  ASSERT_NE(Window.ModelFile, nullptr);
  EXPECT_EQ(Window.ModelFile->FileName, Bar);
  EXPECT_TRUE(Window.ModelFile->Loaded);
  Shown = OnScreen(Window);
  EXPECT_NE(Shown.pixel(Centre), Background);
  EXPECT_EQ(Shown.pixel(Above), Background);

  // A cancelled dialog keeps the model.
  const TDrovanVyrFile* Kept = Window.ModelFile.get();
  TFileDialogSeen Cancelled;
  PickFile("", Cancelled);
  Click(Window);
  EXPECT_EQ(Cancelled.Shown, 1);
  EXPECT_EQ(Window.ModelFile.get(), Kept);
  // Its history: the folders of the files opened last, newest first.
  EXPECT_EQ(Cancelled.History, (QStringList{QFileInfo(QString::fromStdString(Bar)).absolutePath(),
                                            QDir(VYR_TEST_BIN_DIR "/samples").absolutePath()}))
      << Cancelled.History.join(' ').toStdString();

  // An error in the load reaches the top-level handler, whose box names the file and the line as
  // standard error does; the window carries on without a model. An empty file says so.
  // The empty file beside the executable: the window's line names it relative to there.
  QTemporaryDir Dir;
  const std::string Empty = VYR_TEST_BIN_DIR "/empty.txt";
  QFile(QString::fromStdString(Empty)).open(QIODevice::WriteOnly);
  for (const auto& [Path, Expected] :
       {std::pair{Fixture("bad_number.txt"),
                  Fixture("bad_number.txt") + ":3: '5.0' is not a valid integer value"},
        std::pair{Empty, Empty + ":1: List index out of bounds (0) (the file is empty)"}}) {
    TFileDialogSeen Third;
    PickFile(Path, Third);
    QString Message, Caption;
    AnswerNextDialog<QMessageBox>([&Message, &Caption](QMessageBox& Box) {
      Message = Box.text();
      Caption = Box.windowTitle();
      Box.button(QMessageBox::Ok)->click();
    });
    Click(Window);
    EXPECT_EQ(Third.Shown, 1);
    EXPECT_TRUE(Third.Closed);
    EXPECT_EQ(Message.toStdString(), Expected);
    EXPECT_EQ(Caption, "Vyr Viewer");
    ASSERT_NE(Window.ModelFile, nullptr);
    EXPECT_FALSE(Window.ModelFile->Loaded);
    EXPECT_EQ(Window.ModelFile->Scale, 1.0f);
    Shown = OnScreen(Window);
    EXPECT_EQ(Shown.pixel(Centre), Background);
    EXPECT_EQ(Window.StatusLine.ends_with("(the file is empty)"), Path == Empty)
        << Window.StatusLine;
  }
  QFile::remove(QString::fromStdString(Empty));

  // A text without a model block loads, with nothing to draw, and the window says why (in its
  // bottom line; this test's folder has no fonts to write it with).
  const std::string Plain = Dir.filePath("plain.txt").toStdString();
  {
    QFile F(QString::fromStdString(Plain));
    F.open(QIODevice::WriteOnly);
    F.write("a note, not a model\n");
  }
  TFileDialogSeen Fourth;
  PickFile(Plain, Fourth);
  Click(Window);
  ASSERT_NE(Window.ModelFile, nullptr);
  EXPECT_TRUE(Window.ModelFile->Loaded);
  EXPECT_EQ(Window.StatusLine, "no models in this file");
  EXPECT_EQ(OnScreen(Window).pixel(Centre), Background);

  // A local file dropped on the window replaces the model; anything else dropped is ignored.
  // (Sent in-process: xdotool cannot drag between programs.)
  const auto Drop = [&Window](const QList<QUrl>& Urls) {
    QMimeData Data;
    Data.setUrls(Urls);
    QDragEnterEvent Enter(QPoint(10, 10), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&Window, &Enter);
    QDropEvent Dropped(QPointF(10, 10), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&Window, &Dropped);
    return Enter.isAccepted() && Dropped.isAccepted();
  };
  const TDrovanVyrFile* Before = Window.ModelFile.get();
  EXPECT_FALSE(Drop({QUrl("https://example.org/crate.txt")}));
  EXPECT_FALSE(Drop({QUrl::fromLocalFile(VYR_TEST_BIN_DIR "/samples/textures")}))
      << "a folder without models";
  EXPECT_FALSE(Drop({QUrl::fromLocalFile(VYR_TEST_BIN_DIR "/samples/textures/checker.png")}))
      << "an image";
  EXPECT_EQ(Window.ModelFile.get(), Before);
  // A folder opens its first model, in natural order.
  EXPECT_TRUE(Drop({QUrl::fromLocalFile(VYR_TEST_BIN_DIR "/samples")}));
  WaitForLoad(Window);
  ASSERT_NE(Window.ModelFile, nullptr);
  EXPECT_EQ(Window.ModelFile->FileName, Crate);
  PickFile(Plain, Fourth);
  Click(Window);
  WaitForLoad(Window);
  EXPECT_TRUE(Drop(
      {QUrl("https://example.org/x.txt"), QUrl::fromLocalFile(QString::fromStdString(Crate))}));
  WaitForLoad(Window);
  ASSERT_NE(Window.ModelFile, nullptr);
  EXPECT_EQ(Window.ModelFile->FileName, Crate);
  EXPECT_TRUE(Window.ModelFile->Loaded);
  EXPECT_EQ(Window.title(), QString("crate.txt (1 of 5) - Vyr Viewer"));
  Shown = OnScreen(Window);
  EXPECT_NE(Shown.pixel(Centre), Background);
  EXPECT_NE(Shown.pixel(Above), Background);
}

void WriteFile(const std::string& Path, const QByteArray& Bytes) {
  QFile F(QString::fromStdString(Path));
  ASSERT_TRUE(F.open(QIODevice::WriteOnly));
  F.write(Bytes);
}

// The window's picture without its bottom lines, where the reason of a failed open shows.
QImage AboveStatusLine(TFrmMain& Window) {
  const QImage Shown = OnScreen(Window);
  return Shown.copy(0, 0, Shown.width(), Shown.height() - 30);
}

// Another format opens through the import helper beside the executable; an import that crashes or
// hangs says so and leaves the window and its model as they were.
TEST_F(ViewerWindow, OtherFormatsOpenAndAFailedImportKeepsTheModel) {

  QTemporaryDir Dir;
  const std::string Triangle = Dir.filePath("triangle.obj").toStdString();
  WriteFile(Triangle, "v -1 -1 0\nv 1 -1 0\nv 0 1 0\nf 1 2 3\n");
  // Found by the import campaign: the library aborts on a face that the file does not hold, and
  // waits for ever on a header cut short.
  const std::string Aborts = Dir.filePath("aborts.ply").toStdString();
  WriteFile(Aborts, "ply\nformat ascii 1.0\nelement vertex 1\nproperty float x\nelement face 1\n"
                    "property list uchar int vertex_indices\nend_header\n0");
  const std::string Hangs = Dir.filePath("hangs.ply").toStdString();
  WriteFile(Hangs, "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\npropert");

  TFrmMainOptions Options;
  Options.StartFile = VYR_TEST_BIN_DIR "/samples/crate.txt";
  Options.Imports = true;
  TFrmMain Window(Options);
  Window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));

  // The dialog offers Vyr's own first, then every format that opens.
  TFileDialogSeen Seen;
  PickFile(Triangle, Seen);
  Click(Window);
  ASSERT_EQ(Seen.Filters.size(), 2);
  EXPECT_EQ(Seen.Filters[0], "Vyr Model (*.txt)");
  EXPECT_TRUE(Seen.Filters[1].startsWith("All models (*.txt *.")) << Seen.Filters[1].toStdString();
  for (const char* Extension : {"obj", "glb", "stl", "dae", "fbx"})
    EXPECT_TRUE(Seen.Filters[1].contains(QString(" *.") + Extension + QString(" ")) ||
                Seen.Filters[1].contains(QString(" *.") + Extension + QString(")")))
        << Extension;
  ASSERT_NE(Window.ModelFile, nullptr);
  EXPECT_TRUE(Window.ModelFile->Loaded);
  EXPECT_EQ(Window.ModelFile->FileName, Triangle);
  // Third of the folder's models, after aborts.ply and hangs.ply.
  EXPECT_EQ(Window.title(), QString("triangle.obj (3 of 3) - Vyr Viewer"));
  EXPECT_EQ(Window.StatusLine, "");
  const QPoint Centre(Window.width() / 2, Window.height() / 2);
  Window.View.Paused = true;
  const QImage Before = AboveStatusLine(Window);
  EXPECT_NE(Before.pixel(Centre), Background);

  const TDrovanVyrFile* Shown = Window.ModelFile.get();
  for (const auto& [Path, End] : {std::pair{Aborts, std::string("signal 6")},
                                  std::pair{Hangs, std::string("killed after 30 s")}}) {
#if defined(__SANITIZE_ADDRESS__)
    if (Path == Aborts) continue; // the sanitizer ends an aborting child its own way
#endif
    QString Message;
    AnswerNextDialog<QMessageBox>([&Message](QMessageBox& Box) {
      Message = Box.text();
      Box.button(QMessageBox::Ok)->click();
    });
    QMimeData Data;
    Data.setUrls({QUrl::fromLocalFile(QString::fromStdString(Path))});
    QDropEvent Dropped(QPointF(10, 10), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&Window, &Dropped);
    EXPECT_TRUE(Dropped.isAccepted()) << Path;
    const std::string Expected = Path + ": the import failed (" + End + ")";
    EXPECT_EQ(Message.toStdString(), Expected);
    EXPECT_EQ(Window.StatusLine, Expected);
    EXPECT_EQ(Window.ModelFile.get(), Shown);
    EXPECT_TRUE(Window.ModelFile->Loaded);
    EXPECT_EQ(Window.title(), QString("triangle.obj (3 of 3) - Vyr Viewer"));
    EXPECT_EQ(AboveStatusLine(Window), Before);
  }
  EXPECT_FALSE(App->ErrorRaised);
}

} // namespace
} // namespace vyr
