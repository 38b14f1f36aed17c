// The main window's input: the mouse turns, tilts, zooms and pans the view, a click opens a
// file, keys do what the help lists, and a file dropped on the window opens.

#include "app/frame_file_name.h"
#include "app/frm_main.h"
#include "app/key_table.h"
#include "app/model_folder.h"
#include "app/png_file.h"
#include "import/foreign_model.h"
#include "model/vyr_file.h"
#include "render/ogl_helper.h"

#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>
#include <QStyleHints>
#include <QUrl>
#include <QWheelEvent>
#include <cstdio>
#include <optional>
#include <utility>

namespace vyr {

namespace {

constexpr float DegreesPerPixel = 0.5f;
constexpr float WheelStep = 120; // angle delta of one notch

TDisplayMode NextDisplayMode(TDisplayMode Mode) {
  switch (Mode) {
  case TDisplayMode::Shaded:
    return TDisplayMode::ShadedEdges;
  case TDisplayMode::ShadedEdges:
    return TDisplayMode::Edges;
  case TDisplayMode::Edges:
    return TDisplayMode::Points;
  case TDisplayMode::Points:
    break;
  }
  return TDisplayMode::Shaded;
}

// The first local model file among the dropped URLs, named as the viewer opens them (IsModel);
// for a folder, its first model file. None for anything else, so that a dropped image does not
// replace the model.
std::optional<std::string> DroppedFile(const QMimeData* Data, const TIsModelName& IsModel) {
  if (Data == nullptr || !Data->hasUrls()) return std::nullopt;
  for (const QUrl& Url : Data->urls()) {
    if (!Url.isLocalFile()) continue;
    const QString Path = Url.toLocalFile();
    const QFileInfo Info(Path);
    const std::string Local = QFile::encodeName(Path).toStdString();
    if (Info.isDir()) {
      const std::vector<std::string> Files = ModelFilesIn(Local, IsModel);
      if (!Files.empty()) return Files.front();
      continue;
    }
    if (IsModel(Local) && Info.isFile()) return Local;
  }
  return std::nullopt;
}

} // namespace

void TFrmMain::mousePressEvent(QMouseEvent* Event) {
  const QPoint At = Event->position().toPoint();
  if (Event->button() == Qt::LeftButton) {
    LeftPressed = true;
    Dragging = false;
    PressPos = LastPos = At;
  } else if (Event->button() == Qt::RightButton || Event->button() == Qt::MiddleButton) {
    Panning = true;
    LastPos = At;
  }
}

void TFrmMain::mouseMoveEvent(QMouseEvent* Event) {
  if (Camera == nullptr) return;
  const QPoint At = Event->position().toPoint();
  if (LeftPressed && !Dragging &&
      (At - PressPos).manhattanLength() >= QGuiApplication::styleHints()->startDragDistance())
    Dragging = true;
  const QPoint Move = At - LastPos;
  if (LeftPressed && Dragging) {
    Orbit(*Camera, static_cast<float>(Move.y()) * DegreesPerPixel,
          static_cast<float>(Move.x()) * DegreesPerPixel);
  } else if (Panning && GLHelper != nullptr) {
    PanBy(*Camera, static_cast<float>(Move.x()), static_cast<float>(Move.y()),
          static_cast<float>(height()), GLHelper->FieldOfView);
  } else {
    return;
  }
  LastPos = At;
  RequestFrame();
}

void TFrmMain::mouseReleaseEvent(QMouseEvent* Event) {
  if (Event->button() == Qt::RightButton || Event->button() == Qt::MiddleButton) {
    Panning = false;
    return;
  }
  if (Event->button() != Qt::LeftButton) return;
  const bool Click =
      LeftPressed && !Dragging && QRect(QPoint(), size()).contains(Event->position().toPoint());
  LeftPressed = false;
  Dragging = false;
  RequestFrame(); // the turntable goes on
  if (!Click) return;
  if (View.Measuring)
    MeasureAt(Event->position().toPoint());
  else
    FormClick();
}

void TFrmMain::wheelEvent(QWheelEvent* Event) {
  if (Camera == nullptr) return;
  const float Steps = static_cast<float>(Event->angleDelta().y()) / WheelStep;
  if (Steps == 0) return;
  Camera->Distance = ZoomedDistance(Camera->Distance, Steps, Zoom.Nearest, Zoom.Farthest);
  RequestFrame();
}

void TFrmMain::keyPressEvent(QKeyEvent* Event) {
  const TViewerAction Action = ActionForKey(Event->key(), Event->modifiers());
  if (Action == TViewerAction::None) {
    QWindow::keyPressEvent(Event);
    return;
  }
  // A key held down does its toggle once.
  if (Event->isAutoRepeat()) return;
  DoAction(Action);
}

void TFrmMain::DoAction(TViewerAction Action) {
  switch (Action) {
  case TViewerAction::TogglePause:
    View.Paused = !View.Paused;
    break;
  case TViewerAction::ResetView:
    ResetView();
    break;
  case TViewerAction::FitView:
    FitView();
    break;
  case TViewerAction::ViewFront:
    LookFrom(TViewDirection::Front);
    break;
  case TViewerAction::ViewBack:
    LookFrom(TViewDirection::Back);
    break;
  case TViewerAction::ViewRight:
    LookFrom(TViewDirection::Right);
    break;
  case TViewerAction::ViewLeft:
    LookFrom(TViewDirection::Left);
    break;
  case TViewerAction::ViewTop:
    LookFrom(TViewDirection::Top);
    break;
  case TViewerAction::ViewBottom:
    LookFrom(TViewDirection::Bottom);
    break;
  case TViewerAction::ToggleProjection:
    View.Orthographic = !View.Orthographic;
    break;
  case TViewerAction::CycleUpAxis:
    CycleUpAxis();
    break;
  case TViewerAction::OpenFile:
    FormClick();
    break;
  case TViewerAction::Reload:
    ReloadModelFile();
    break;
  case TViewerAction::NextFile:
    OpenNeighbour(1);
    break;
  case TViewerAction::PreviousFile:
    OpenNeighbour(-1);
    break;
  case TViewerAction::CycleDisplayMode:
    View.Display = NextDisplayMode(View.Display);
    break;
  case TViewerAction::ToggleGrid:
    View.Grid = !View.Grid;
    break;
  case TViewerAction::ToggleAxes:
    View.Axes = !View.Axes;
    break;
  case TViewerAction::CycleBackground:
    CycleBackground();
    break;
  case TViewerAction::ToggleMeasure:
    ToggleMeasuring();
    break;
  case TViewerAction::ToggleMarkers:
    View.Markers = !View.Markers;
    break;
  case TViewerAction::ToggleInfo:
    View.Info = !View.Info;
    break;
  case TViewerAction::ToggleHelp:
    View.Help = !View.Help;
    break;
  case TViewerAction::ToggleFullScreen:
    ToggleFullScreen();
    break;
  case TViewerAction::SaveFrame:
    SaveFrame(true);
    break;
  case TViewerAction::SaveScene:
    SaveFrame(false);
    break;
  case TViewerAction::Back:
    Back();
    return;
  case TViewerAction::Leave:
    Leave();
    return;
  case TViewerAction::None:
    return;
  }
  RequestFrame();
}

// Page Down and Page Up: the model files of the current one's folder in turn, opened as a picked
// one is. A step taken while a load runs goes on from the file being loaded.
void TFrmMain::OpenNeighbour(int Step) {
  const std::string& From = !PendingStart.empty() ? PendingStart
                            : Load.Running()      ? Load.Path()
                                                  : CurrentPath;
  if (From.empty()) return;
  const std::optional<std::string> Next = NeighbourInFolder(From, Step, ModelNames());
  if (Next) OpenModelFileAt(*Next);
}

// The view of a fresh start: the camera of a load, in perspective, with the start's up axis.
void TFrmMain::ResetView() {
  if (Camera == nullptr) return;
  *Camera = Home;
  Camera->Rotation = Vector2(0, 0);
  View.Orthographic = false;
}

// A still view from Direction, framed as F frames it.
void TFrmMain::LookFrom(TViewDirection Direction) {
  if (Camera == nullptr) return;
  Camera->Rotation = ViewRotation(Direction);
  View.Paused = true;
  FitView();
}

void TFrmMain::CycleUpAxis() {
  if (Camera == nullptr) return;
  Camera->Up = Camera->Up == TUpAxis::Z ? TUpAxis::Y : TUpAxis::Z;
}

void TFrmMain::CycleBackground() {
  ClearColour = NextBackground(ClearColour);
  if (GLHelper != nullptr && Binding->MakeCurrent())
    GLHelper->SetClearColour(ClearColour.Red, ClearColour.Green, ClearColour.Blue);
}

void TFrmMain::FitView() {
  if (Camera == nullptr || GLHelper == nullptr || Radius <= 0) return;
  const double Aspect =
      ClientHeight() > 0 ? static_cast<double>(ClientWidth()) / ClientHeight() : 1;
  Camera->Distance = FitDistance(Radius, GLHelper->FieldOfView, Aspect, GLHelper->NearPlane);
  Camera->Pan = Vector2(0, 0);
  Zoom = ZoomRange(Radius, Camera->Distance, GLHelper->FieldOfView, GLHelper->NearPlane);
}

// The window covers its screen; the geometry is set as well as the state, for a desktop without
// a window manager, which would take no notice of the state.
void TFrmMain::ToggleFullScreen() {
  if (windowStates() & Qt::WindowFullScreen) {
    LeaveFullScreen();
    return;
  }
  NormalGeometry = geometry();
  showFullScreen();
  if (screen() != nullptr) setGeometry(screen()->geometry());
}

void TFrmMain::LeaveFullScreen() {
  showNormal();
  if (NormalGeometry.isValid()) setGeometry(NormalGeometry);
}

void TFrmMain::Leave() {
  if (windowStates() & Qt::WindowFullScreen) {
    LeaveFullScreen();
    return;
  }
  close();
}

// One step back: a load under way is given up first, then measuring, then what covers the
// picture, then full screen, then the window.
void TFrmMain::Back() {
  if (Loading()) {
    CancelLoad();
    return;
  }
  if (View.Measuring) {
    ToggleMeasuring();
    return;
  }
  if (View.Help || View.Info) {
    View.Help = View.Info = false;
    RequestFrame();
    return;
  }
  Leave();
}

// Overlay: the frame as shown, else the scene alone. Either way without the notice of an
// earlier save, which the user did not ask to keep.
void TFrmMain::SaveFrame(bool Overlay) {
  const std::string What = Overlay ? "frame" : "scene";
  if (!GLReady()) {
    ShowNotice("the " + What + " was not saved: OpenGL is not ready");
    return;
  }
  const std::string Shown = std::exchange(Notice, {});
  const QImage Picture = ReadFrame(Overlay);
  Notice = Shown;
  const std::string Path = NextFrameFileName(CurrentPath);
  std::string WriteError;
  if (WritePngFile(Picture, Path, WriteError)) {
    std::fprintf(stderr, "vyr-viewer: saved the %s to %s\n", What.c_str(), Path.c_str());
    ShowNotice("saved the " + What + " to " + ExeRelativeName(Path));
  } else {
    std::fprintf(stderr, "vyr-viewer: cannot write %s: %s\n", Path.c_str(), WriteError.c_str());
    ShowNotice("the " + What + " was not saved: cannot write " + ExeRelativeName(Path) + ": " +
               WriteError);
  }
  std::fflush(stderr);
}

void TFrmMain::ShowNotice(const std::string& Text) {
  Notice = Text;
  NoticeTimer.start();
  RequestFrame();
}

bool TFrmMain::event(QEvent* Event) {
  switch (Event->type()) {
  case QEvent::DragEnter:
  case QEvent::DragMove: {
    auto* Drag = static_cast<QDragMoveEvent*>(Event);
    if (DroppedFile(Drag->mimeData(), ModelNames()))
      Drag->acceptProposedAction();
    else
      Drag->ignore();
    return true;
  }
  case QEvent::Drop: {
    auto* Drop = static_cast<QDropEvent*>(Event);
    const std::optional<std::string> Path = DroppedFile(Drop->mimeData(), ModelNames());
    if (!Path) {
      Drop->ignore();
      return true;
    }
    Drop->acceptProposedAction();
    OpenModelFileAt(*Path);
    return true;
  }
  default:
    return QWindow::event(Event);
  }
}

} // namespace vyr
