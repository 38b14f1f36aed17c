#include "app/frm_main.h"

#include "app/egl_context_binding.h"
#include "app/exe_relative_name.h"
#include "app/model_folder.h"
#include "app/model_scale.h"
#include "app/overlay_panels.h"
#include "app/qt_context_binding.h"
#include "app/viewer_application.h"
#include "app/viewer_settings.h"
#include "import/foreign_model.h"
#include "model/load_outcome.h"
#include "model/vyr_file.h"
#include "platform/files.h"
#include "render/axes_drawing.h"
#include "render/camera.h"
#include "render/glsl_shader.h"
#include "render/grid_drawing.h"
#include "render/marker_drawing.h"
#include "render/measure_drawing.h"
#include "render/model_buffers.h"
#include "render/offscreen_frame.h"
#include "render/ogl_helper.h"
#include "render/shader_variants.h"
#include "render/texture_image_loader.h"
#include "render/texture_system.h"
#include "render/wireframe_drawing.h"
#include "support/frame_timer.h"
#include "text/font_manager.h"

#include <QBackingStore>
#include <QExposeEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>

namespace vyr {

namespace {

const QSize OuterSize(860, 656);

// A large document takes a tenth of a second and more to free piece by piece: its textures are
// handed back here, in the window's context, and the rest is freed on a thread of its own while
// the window goes on drawing.
void FreeOffTheGLThread(std::unique_ptr<TDrovanVyrFile> Document) {
  if (Document == nullptr) return;
  Document->ReleaseTextures();
  try {
    std::thread([Old = std::move(Document)]() mutable { Old.reset(); }).detach();
  } catch (const std::system_error&) {
    // No thread to be had: the document is freed here, with the work the thread did not take.
  }
}

// Standard error's words for a load of Path that did not succeed, with the file named Shown,
// and that an empty file is one.
std::string WindowMessage(const std::string& Path, const std::string& Shown,
                          const TLoadResult& Result, const TDrovanVyrFile& Document) {
  std::string Text = DescribeOutcome(Shown, Result, Document);
  std::error_code Error;
  if (Result.Outcome == TLoadOutcome::Error && std::filesystem::is_regular_file(Path, Error) &&
      std::filesystem::file_size(Path, Error) == 0)
    Text += " (the file is empty)";
  return Text;
}

// Vyr's own first; with the import, all the formats that open, Vyr's among them.
QString ModelFileFilters(bool Imports) {
  QString Filters = QStringLiteral("Vyr Model (*.txt)");
  if (!Imports) return Filters;
  QString All = QStringLiteral("*.txt");
  for (const std::string& Extension : ImportedExtensions())
    All += QStringLiteral(" *.") + QString::fromStdString(Extension);
  return Filters + QStringLiteral(";;All models (") + All + QStringLiteral(")");
}

constexpr float CameraDistance = 49.0f;
constexpr int OverlayPoints = 8;
constexpr int NoticeMs = 2000;
constexpr int LoadPollMs = 50;
constexpr int StartLoadLatestMs = 500;
constexpr int AxesPoints = 80; // the side of the axes' corner, at the overlay's density
const QString AppTitle = QStringLiteral("Vyr Viewer");

// "NAME - Vyr Viewer", with the file's place among the models of its folder when it has
// neighbours: "NAME (3 of 17) - Vyr Viewer".
QString WindowTitle(const std::string& Path, const TIsModelName& IsModel) {
  QString Title = QFileInfo(QString::fromLocal8Bit(Path.c_str())).fileName();
  const std::optional<TFolderPlace> Place = PlaceInFolder(Path, IsModel);
  if (Place && Place->Count > 1)
    Title += QStringLiteral(" (%1 of %2)").arg(Place->Index + 1).arg(Place->Count);
  return Title + " - " + AppTitle;
}

// The folders of the files opened last, newest first: a file dialog's history shows folders
// alone (it leaves files out).
QStringList RecentFolders() {
  QStringList Folders;
  for (const std::string& File : ReadViewerSettings().RecentFiles) {
    const QString Folder = QFileInfo(QFile::decodeName(File.c_str())).absolutePath();
    if (!Folders.contains(Folder)) Folders.append(Folder);
  }
  return Folders;
}

QRect CentredOnDesktop(const QScreen* Screen, QSize Size) {
  QRect R(QPoint(), Size);
  if (Screen != nullptr) R.moveCenter(Screen->availableGeometry().center());
  return R;
}

std::unique_ptr<TViewerContextBinding> MakeBinding(QWindow& Window, bool Offscreen) {
  if (Offscreen) return std::make_unique<TEglContextBinding>(Window);
  return std::make_unique<TQtContextBinding>(Window);
}

} // namespace

TFrmMain::TFrmMain(TFrmMainOptions AOptions)
    : Options(std::move(AOptions)), Binding(MakeBinding(*this, Options.Offscreen)),
      DocumentTextureSource(ExeFolder(), TextureSystem) {
  setTitle(QStringLiteral("Vyr Viewer"));
  PlaceOnDesktop();
  RenderTimer.setTimerType(Qt::PreciseTimer);
  RenderTimer.setInterval(1);
  connect(&RenderTimer, &QTimer::timeout, this, &TFrmMain::RenderTimerTimer);
  connect(&FileWatch, &TModelFileWatch::Settled, this, &TFrmMain::ReloadModelFile);
  NoticeTimer.setSingleShot(true);
  NoticeTimer.setInterval(NoticeMs);
  connect(&NoticeTimer, &QTimer::timeout, this, [this] {
    Notice.clear();
    RequestFrame();
  });
  LoadTimer.setInterval(LoadPollMs);
  connect(&LoadTimer, &QTimer::timeout, this, &TFrmMain::PollLoad);
  Home.Distance = CameraDistance;
  Home.Up = Options.Up;
  ClearColour = Options.Background;
  try {
    FormCreate();
  } catch (const std::exception& Error) {
    HandleException(Error);
  }
}

// The members then go newest first, in the window's context; the context goes last, and the
// buffers with it.
TFrmMain::~TFrmMain() {
  RenderTimer.stop();
  Binding->MakeCurrent();
}

void TFrmMain::PlaceOnDesktop() {
  const bool SizeGiven = Options.ClientWidth > 0 && Options.ClientHeight > 0;
  const qreal Ratio = devicePixelRatio();
  const QSize Client =
      SizeGiven ? QSize(qRound(Options.ClientWidth / Ratio), qRound(Options.ClientHeight / Ratio))
                : OuterSize;
  // Until the window is on screen its frame is unknown: FitOuterSize corrects it then.
  setGeometry(CentredOnDesktop(screen(), Client));
  PlacedSize = Client;
  OuterSizeFitted = SizeGiven;
}

// Once: the size that the user gave the window meanwhile stays.
void TFrmMain::FitOuterSize() {
  OuterSizeFitted = true;
  const QMargins Frame = frameMargins();
  if (Frame.isNull() || size() != PlacedSize) return;
  resize(OuterSize.width() - Frame.left() - Frame.right(),
         OuterSize.height() - Frame.top() - Frame.bottom());
  setFramePosition(CentredOnDesktop(screen(), OuterSize).topLeft());
}

int TFrmMain::ClientWidth() const {
  return qRound(width() * devicePixelRatio());
}
int TFrmMain::ClientHeight() const {
  return qRound(height() * devicePixelRatio());
}

void TFrmMain::FormCreate() {
  create(); // the platform window is the surface that the context is made on
  GLHelper = std::make_unique<TOGL_Helper>();
  GLHelper->ClearRed = Options.Background.Red;
  GLHelper->ClearGreen = Options.Background.Green;
  GLHelper->ClearBlue = Options.Background.Blue;
  GLHelper->Init(Binding.get(), ClientWidth(), ClientHeight(), true);
  RenderTimer.start();
  BlankTexture = TextureSystem.GetTexture("Blank", true);
  FontManager = std::make_unique<TOGL_FontManager>(ExeFolder() + "/Fonts/");
  // On a screen of twice the density the overlay keeps its size in the font of twice the points.
  const int Density = std::max(1, qRound(devicePixelRatio()));
  OverlayFont = FontManager->GetFont("Arial", OverlayPoints * Density, true, false);
  if (OverlayFont == nullptr)
    std::fprintf(stderr, "%s: no overlay font in %s: %s\n", Options.ProgramName.c_str(),
                 FontManager->FontFolder.c_str(), FontManager->LastError.c_str());
  Camera = std::make_unique<TCamera>();
  *Camera = Home;
  Zoom = ZoomRange(0, Home.Distance, GLHelper->FieldOfView, GLHelper->NearPlane); // no model yet
  DocumentTextureSource.Roots = ViewerTextureRoots(Options.TextureRoots);
  PerPixelProgram =
      std::make_unique<TGLSL_Program>(ExeFolder() + "/ppVert.glsl", ExeFolder() + "/ppFrag.glsl");
  if (!PerPixelProgram->ErrorText.empty())
    ShowMessage(QStringLiteral("Shader Error"),
                QString::fromLocal8Bit(PerPixelProgram->ErrorText.c_str()));
  if (!PerPixelProgram->Linked()) GLHelper->ClearDefaultTexture();
  Shaders = std::make_unique<TShaderVariants>(*PerPixelProgram);
  const std::optional<std::string> Path = ChooseStartFile();
  if (!Path) return;
  if (Options.Unattended) {
    if (const std::optional<TModelOpen> Open = OpenOrReport(*Path)) LoadModelFile(*Open, true);
    return;
  }
  // The window first: the load (and an import) starts once it is on screen, or soon in any case.
  PendingStart = *Path;
  QTimer::singleShot(StartLoadLatestMs, this, &TFrmMain::StartPendingLoad);
}

void TFrmMain::StartPendingLoad() {
  if (PendingStart.empty()) return;
  const std::string Path = std::exchange(PendingStart, {});
  if (const std::optional<TModelOpen> Open = OpenOrReport(Path)) LoadModelFile(*Open, true);
}

void TFrmMain::FormClick() {
  const std::optional<std::string> Path = OpenModelFile();
  if (!Path) return;
  OpenModelFileAt(*Path);
}

// An import that fails leaves the model on screen.
void TFrmMain::OpenModelFileAt(const std::string& Path) {
  const std::optional<TModelOpen> Open = OpenOrReport(Path);
  if (Open) LoadModelFile(*Open, true);
}

void TFrmMain::ReloadModelFile() {
  if (CurrentPath.empty()) return;
  const std::optional<TModelOpen> Open = OpenOrReport(CurrentPath);
  if (Open) LoadModelFile(*Open, false);
}

// The thread ends at the next block and frees what it read there.
void TFrmMain::CancelLoad() {
  if (!Loading()) return;
  PendingStart.clear();
  Load.Cancel();
  RequestFrame();
}

void TFrmMain::FreeModel() {
  Binding->MakeCurrent(); // the document's textures are released in the window's context
  // Its textures leave the registry before the next is made.
  FreeOffTheGLThread(std::move(ModelFile));
}

void TFrmMain::FormResize() {
  if (GLHelper == nullptr || !GLHelper->Ready) return;
  Binding->MakeCurrent();
  GLHelper->Resize(ClientWidth(), ClientHeight());
  RequestFrame();
}

// Nothing turns without a model: the window then draws only when asked.
bool TFrmMain::TurntableRunning() const {
  return !View.Paused && !LeftPressed && ModelFile != nullptr && ModelFile->Loaded;
}

void TFrmMain::RequestFrame() {
  if (!RenderTimer.isActive()) RenderTimer.start();
}

void TFrmMain::RenderTimerTimer() {
  // A picture run draws only the frames it reads: one of a large model takes long.
  if (Options.Unattended) {
    RenderTimer.stop();
    return;
  }
  if (!GLReady()) return;
  DrawFrame(TurntableRunning() && !SkipTurn);
  GLHelper->EndFrame();
  SkipTurn = false;
  // Still: no more frames until something changes.
  if (!TurntableRunning()) {
    RenderTimer.stop();
    SkipTurn = true;
  }
}

QImage TFrmMain::GrabFrame(float Angle, float Tilt) {
  if (!GLReady()) return {};
  FormResize(); // the frame covers the client area as it is now
  Camera->Rotation = Vector2(Tilt, Angle);
  return ReadFrame();
}

QImage TFrmMain::GrabPicture(float Angle, float Tilt, int Width, int Height, int AOverlayScale) {
  if (!GLReady()) return {};
  TOffscreenFrame Frame;
  if (!Frame.Make(Width, Height)) return GrabFrame(Angle, Tilt);
  GLHelper->Resize(Width, Height);
  Camera->Rotation = Vector2(Tilt, Angle);
  OverlayScale = std::max(1, AOverlayScale);
  QImage Picture = ReadFrame();
  OverlayScale = 1;
  GLHelper->Resize(ClientWidth(), ClientHeight());
  return Picture;
}

// One frame without a turntable step, read back before it is shown. Under CoverageAlpha the
// depth buffer tells what was drawn: the cleared background has the far plane's depth.
QImage TFrmMain::ReadFrame(bool Overlay) {
  DrawFrame(false, Overlay);
  const bool Coverage = Options.CoverageAlpha;
  QImage Picture(GLHelper->Width, GLHelper->Height,
                 Coverage ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888);
  GL().glFinish();
  GL().glPixelStorei(GL_PACK_ALIGNMENT, 1);
  GL().glReadPixels(0, 0, Picture.width(), Picture.height(), GL_RGBA, GL_UNSIGNED_BYTE,
                    Picture.bits());
  if (Coverage) {
    std::vector<float> Depth(static_cast<std::size_t>(Picture.width()) *
                             static_cast<std::size_t>(Picture.height()));
    GL().glReadPixels(0, 0, Picture.width(), Picture.height(), GL_DEPTH_COMPONENT, GL_FLOAT,
                      Depth.data());
    uchar* Pixels = Picture.bits();
    for (std::size_t I = 0; I < Depth.size(); ++I)
      Pixels[4 * I + 3] = Depth[I] < 1.0f ? 255 : 0;
  }
  GLHelper->EndFrame();
  return Picture.mirrored(false, true); // GL's rows run bottom up
}

// The files that the window opens: Vyr's, and with Imports the formats that the import reads.
TIsModelName TFrmMain::ModelNames() const {
  return [Imports = Options.Imports](const std::string& Name) {
    return IsModelFileName(Name) || (Imports && IsImportedFormat(Name));
  };
}

long double TFrmMain::ComputeModelScale() const {
  return vyr::ComputeModelScale(ModelFile.get());
}

std::string TFrmMain::ExeRelativeName(const std::string& Name) const {
  return vyr::ExeRelativeName(Name, ExeFolder());
}

bool TFrmMain::GLReady() {
  if (GLHelper == nullptr || !GLHelper->Ready) return false;
  // An error after Init may have ended FormCreate before a frame's services were made.
  if (Camera == nullptr || Shaders == nullptr || BlankTexture == nullptr) return false;
  return Binding->MakeCurrent();
}

void TFrmMain::DrawFrame(bool Turn, bool Overlay) {
  GLHelper->BeginFrame();
  if (Turn) TurntableStep(*Camera, TurnAccumulator, GLHelper->FrameTimer.FrameTime);
  const bool Shown = ModelFile != nullptr && ModelFile->Loaded;
  DrawModels(Shown && View.Display != TDisplayMode::Edges && View.Display != TDisplayMode::Points);
  DrawScene(Shown);
  if (View.Axes) {
    const int Density = std::max(1, qRound(devicePixelRatio()));
    DrawAxesTriad(*Camera, GLHelper->Width, GLHelper->Height, AxesPoints * Density * OverlayScale);
  }
  BlankTexture->Begin2D(static_cast<int32_t>(OverlayWidth()),
                        static_cast<int32_t>(OverlayHeight()));
  GL().glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  GL().glEnable(GL_BLEND);
  if (Options.Overlay && Overlay) DrawOverlayText();
  if (Options.Overlay && Overlay) DrawPanels();
  GL().glDisable(GL_BLEND);
  BlankTexture->End2D();
}

// The projection and the camera, and the shaded models when Faces.
void TFrmMain::DrawModels(bool Faces) {
  ApplyProjection();
  PerPixelProgram->Enable();
  Camera->Apply();
  if (Faces) ModelBuffers.Draw(*ModelFile, Shaders.get());
  PerPixelProgram->Disable();
}

void TFrmMain::ApplyProjection() {
  GLHelper->SetOrthographic(
      View.Orthographic ? OrthographicHalfHeight(*Camera, GLHelper->FieldOfView) : 0);
}

// What the user switched on over the shaded model, or in its place.
void TFrmMain::DrawScene(bool Shown) {
  Markers.clear();
  if (!Shown) return;
  if (View.Display == TDisplayMode::ShadedEdges || View.Display == TDisplayMode::Edges)
    DrawWireframe(*ModelFile);
  if (View.Display == TDisplayMode::Points) DrawWireframe(*ModelFile, true);
  if (View.Grid) DrawGrid(PlanGrid(Bounds, Camera->Up, ModelFile->Scale), Camera->Up);
  const int Width = static_cast<int>(OverlayWidth()), Height = static_cast<int>(OverlayHeight());
  if (View.Markers) Markers = DrawMarkers(*ModelFile, Width, Height);
  Measure.LabelAt.reset();
  if (View.Measuring) Measure.LabelAt = DrawMeasurePoints(Measure.Points, Width, Height);
}

// The overlay's own pixels: those of the frame, unless it is drawn larger to be filtered down.
float TFrmMain::OverlayWidth() const {
  return static_cast<float>(GLHelper->Width / OverlayScale);
}
float TFrmMain::OverlayHeight() const {
  return static_cast<float>(GLHelper->Height / OverlayScale);
}

// Both lines hang from the top edge of the client area. A picture run draws one frame: it has
// no frame rate to write.
void TFrmMain::DrawOverlayText() {
  const float Top = OverlayHeight();
  if (ModelFile != nullptr && ModelFile->Loaded && OverlayFont != nullptr)
    OverlayFont->DrawText(LocalToUtf16("Model: " + ExeRelativeName(ModelFile->FileName)), 3, Top, 0,
                          1);
  if (OverlayFont != nullptr && !Options.Unattended)
    OverlayFont->DrawTextRight(
        LocalToUtf16("FPS: " + std::to_string(GLHelper->FrameTimer.GetFPS())), OverlayWidth() - 5,
        Top, 0, 1);
}

// The panels below the top line, the help in the middle, the reason at the bottom. A screenshot
// shows the scene alone: its reasons go to standard error.
void TFrmMain::DrawPanels() {
  if (OverlayFont == nullptr) return;
  const TOGL_Font& Font = *OverlayFont;
  const float Top = OverlayHeight();
  if (View.Markers) DrawMarkerLabels(Font, Markers);
  // On a dark box, as light surfaces would swallow the text.
  if (View.Measuring && Measure.LabelAt) {
    char Length[32];
    std::snprintf(Length, sizeof Length, "%.6g", MeasuredLength());
    DrawPanel(Font, {Length}, Measure.LabelAt->X + 6, Measure.LabelAt->Y + LineHeight(Font));
  }
  if (View.Info)
    DrawPanel(Font, InfoPanelLines(Stats, LoadSeconds), 3, Top - LineHeight(Font) - 4,
              7 * LineHeight(Font));
  const float Width = OverlayWidth();
  if (View.Help) DrawHelp(Font, Width, Top);
  if (Options.Unattended) return;
  const bool Loads = Loading();
  if (ModelFile == nullptr && !View.Help && !Loads) DrawOpenHint(Font, Width, Top);
  int Row = 0;
  if (Loads) {
    const std::string& Path = PendingStart.empty() ? Load.Path() : PendingStart;
    const std::string Name =
        QFileInfo(QString::fromLocal8Bit(Path.c_str())).fileName().toLocal8Bit().toStdString();
    DrawProgressLine(Font, ProgressText(Name, Load.Progress()), ProgressFraction(Load.Progress()),
                     Width);
    ++Row;
  }
  if (!StatusLine.empty()) DrawBottomLine(Font, StatusLine, Row++);
  if (!Notice.empty()) DrawBottomLine(Font, Notice, Row++);
  if (View.Measuring) DrawBottomLine(Font, MeasureLine(), Row);
}

std::optional<std::string> TFrmMain::ChooseStartFile() {
  if (!Options.StartFile.empty()) return Options.StartFile;
  return OpenModelFile();
}

std::optional<std::string> TFrmMain::OpenModelFile() {
  if (Options.Unattended) return std::nullopt;
  // In the folder of the current model, once there is one.
  const QString Folder =
      CurrentPath.empty() ? QString()
                          : QFileInfo(QString::fromLocal8Bit(CurrentPath.c_str())).absolutePath();
  QFileDialog Dialog(nullptr, QString(), Folder, ModelFileFilters(Options.Imports));
  Dialog.setFileMode(QFileDialog::ExistingFile);
  if (Options.KeepSettings) Dialog.setHistory(RecentFolders());
  if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty()) return std::nullopt;
  return QFile::encodeName(Dialog.selectedFiles().front()).toStdString();
}

// The import's warnings and its failure go to standard error; the failure also to the bottom
// line and, for a user who picked or dropped the file, a message box.
std::optional<TModelOpen> TFrmMain::OpenOrReport(const std::string& Path) {
  TModelOpen Open = OpenModel(Path, Options.Imports);
  if (!Open.Imported) return Open;
  std::set<std::string> Said; // materials that share a missing image say the same
  for (const std::string& Warning : Open.Imported->Warnings)
    if (Said.insert(Warning).second)
      std::fprintf(stderr, "%s: %s: warning: %s\n", Options.ProgramName.c_str(), Path.c_str(),
                   Warning.c_str());
  if (!Open.Failed()) return Open;
  const std::string& Failure = Open.Imported->Failure;
  std::fprintf(stderr, "%s: %s\n", Options.ProgramName.c_str(), Failure.c_str());
  std::fflush(stderr);
  const bool Shown = ModelFile != nullptr && ModelFile->Loaded;
  StatusLine = (Options.Watch && Shown && Path == CurrentPath ? "not reloaded: " : "") + Failure;
  // Under watch a file that fails at the start is followed, to open once it imports.
  if (Options.Watch && (CurrentPath.empty() || Path == CurrentPath)) {
    CurrentPath = Path;
    FileWatch.Follow(Path);
  }
  RequestFrame();
  if (!Options.Unattended && !Options.Watch)
    ShowMessage(QGuiApplication::applicationDisplayName(), QString::fromLocal8Bit(Failure.c_str()));
  return std::nullopt;
}

// The file is read on its own thread; the window goes on drawing what it drew, the load's
// progress over it. An unattended run waits for the load.
void TFrmMain::LoadModelFile(const TModelOpen& Open, bool Opened) {
  Binding->MakeCurrent(); // the images' source asks what the context takes
  Load.Start(Open, TRegistryTextureSource::Deferred(DocumentTextureSource));
  LoadOpens = Opened;
  if (Options.Unattended) {
    std::optional<TModelLoad> Loaded = Load.Take(true);
    if (Loaded) FinishLoad(*Loaded);
    return;
  }
  LoadTimer.start();
  RequestFrame();
}

void TFrmMain::PollLoad() {
  RequestFrame(); // the progress, or the end of it
  std::optional<TModelLoad> Loaded = Load.Take();
  if (Load.Busy()) return;
  LoadTimer.stop();
  if (Loaded) FinishLoad(*Loaded);
}

// As a load on this thread ended: a new file frees the model before it first, and another file
// starts from the distance and pan of a load (its turn and tilt stay); the same file again keeps
// the view. Under watch the model on screen stays until the file loads again. An error of the
// load still reaches the top-level handler, in the words of standard error, once the window has
// said what happened; under watch the window's line says it alone, as a box for every save of a
// broken file would pile up. An unattended run keeps the error's own text: standard error has
// the file and line already.
void TFrmMain::FinishLoad(TModelLoad& Loaded) {
  const std::string& Path = Loaded.Path;
  const TLoadResult& Result = Loaded.Result;
  if (LoadOpens || !Options.Watch) FreeModel();
  Binding->MakeCurrent(); // the images are uploaded now
  if (LoadOpens && Camera != nullptr) {
    Camera->Distance = Home.Distance;
    Camera->Pan = Home.Pan;
  }
  std::unique_ptr<TDrovanVyrFile> Document = std::move(Loaded.Document);
  DocumentTextureSource.BeginLoad(Path);
  Loaded.Images->UploadDeferred(DocumentTextureSource, *Document);
  // A failed reload under watch leaves the last good model on screen.
  const bool Kept = Options.Watch && Result.Outcome != TLoadOutcome::Loaded &&
                    Path == CurrentPath && ModelFile != nullptr && ModelFile->Loaded;
  AfterLoad(Loaded, *Document, Kept);
  if (!Kept) {
    ModelBuffers.Reset();
    FreeOffTheGLThread(std::exchange(ModelFile, std::move(Document)));
    LoadSeconds = Loaded.Seconds;
  }
  RequestFrame();
  if (Result.Outcome != TLoadOutcome::Error || Options.Watch) return;
  if (Options.Unattended) throw std::runtime_error(Result.Error);
  throw std::runtime_error(WindowMessage(Path, Path, Result, *ModelFile));
}

// The title, the reason of a failed load, the missing images, the counts, and the watch. Kept:
// Document is not shown, the model before it stays, with its counts.
void TFrmMain::AfterLoad(const TModelLoad& Loaded, const TDrovanVyrFile& Document, bool Kept) {
  const std::string& Path = Loaded.Path;
  const TLoadResult& Result = Loaded.Result;
  CurrentPath = Path;
  setTitle(WindowTitle(Path, ModelNames()));
  const bool Succeeded = Result.Outcome == TLoadOutcome::Loaded;
  if (Succeeded && Options.KeepSettings) AddRecentFile(Path);
  StatusLine.clear();
  if (!Succeeded) {
    // On screen the name as the top line writes it; on standard error as given.
    StatusLine = WindowMessage(Path, ExeRelativeName(Path), Result, Document);
    if (Kept) StatusLine = "not reloaded: " + StatusLine;
    std::fprintf(stderr, "%s: %s\n", Options.ProgramName.c_str(),
                 DescribeOutcome(Path, Result, Document).c_str());
  } else if (Document.Models.empty()) {
    StatusLine = "no models in this file";
  }
  for (const std::string& Missing : DocumentTextureSource.Missing)
    std::fprintf(stderr, "%s: %s: texture not found: %s\n", Options.ProgramName.c_str(),
                 Path.c_str(), Missing.c_str());
  std::fflush(stderr);
  if (Options.Watch) FileWatch.Follow(Path);
  if (Kept) return;
  Stats = Loaded.Stats;
  Radius = Loaded.Radius;
  Bounds = Loaded.Bounds;
  Measure.Points.clear();
  Zoom = ZoomRange(Radius, Home.Distance, GLHelper->FieldOfView, GLHelper->NearPlane);
}

void TFrmMain::exposeEvent(QExposeEvent* Event) {
  QWindow::exposeEvent(Event);
  if (!isExposed()) return;
  if (!OuterSizeFitted) FitOuterSize();
  if (GLHelper == nullptr || !GLHelper->Ready) PaintBackground();
  RequestFrame();
  // Out of the expose: an import that fails says so in a message box.
  if (!PendingStart.empty()) QTimer::singleShot(0, this, &TFrmMain::StartPendingLoad);
}

void TFrmMain::resizeEvent(QResizeEvent* Event) {
  QWindow::resizeEvent(Event);
  FormResize();
}

// Without a GL frame the window shows its background: the colour of button faces.
void TFrmMain::PaintBackground() {
  if (!Background) Background = std::make_unique<QBackingStore>(this);
  const QRect Area(QPoint(), size());
  Background->resize(size());
  Background->beginPaint(Area);
  {
    QPainter Painter(Background->paintDevice());
    Painter.fillRect(Area, QGuiApplication::palette().color(QPalette::Button));
  }
  Background->endPaint();
  Background->flush(Area);
}

} // namespace vyr
