#pragma once
// The viewer's one window: it creates the services at start, loads the model the user picks,
// draws one frame of the turning model per timer event, and opens another file on a click. The
// mouse turns, zooms and pans the view, keys do what the help lists, a dropped file opens, and
// the file can be reloaded. While nothing changes on screen no frame is drawn. Everything that
// it draws with is its own, so that windows of one process do not share any of it.

#include "app/background_colour.h"
#include "app/background_load.h"
#include "app/key_table.h"
#include "app/model_file_watch.h"
#include "app/model_folder.h"
#include "app/model_open.h"
#include "app/viewer_context_binding.h"
#include "model/document_stats.h"
#include "model/load_outcome.h"
#include "render/camera.h"
#include "render/grid_drawing.h"
#include "render/marker_drawing.h"
#include "render/model_buffers.h"
#include "render/ogl_helper.h"
#include "render/texture_image_loader.h"
#include "render/texture_system.h"
#include "render/view_fit.h"
#include "text/font_manager.h"

#include <QImage>
#include <QPoint>
#include <QTimer>
#include <QWindow>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QBackingStore;

namespace vyr {

class TGLSL_Program;
class TShaderVariants;

struct TFrmMainOptions {
  std::string StartFile;   // loaded in place of the first file dialog; empty for the dialog
  bool Unattended = false; // no file dialog ever
  // The client area; 0 keeps the window's own outer size of 860 x 656.
  int ClientWidth = 0, ClientHeight = 0;
  bool Offscreen = false; // GL draws into a buffer of its own, not the window: no display needed
  bool Overlay = true;    // the model's name and the frame rate over the picture
  bool Watch = false;     // reload the file when it changes on disk
  bool Imports = false;   // the other formats that the import reads open too
  // Pictures read back are transparent where nothing was drawn (a thumbnail's background).
  bool CoverageAlpha = false;
  std::vector<std::string> TextureRoots; // looked in after the executable's folder
  bool KeepSettings = false; // the files opened go into the user's settings (a window run)
  TRgb Background;           // behind the models
  TUpAxis Up = TUpAxis::Z;   // the file's axis up on screen at the start and on 0
  std::string ProgramName = "vyr-viewer"; // what messages on standard error start with
};

// How the models are drawn; W steps through them in this order.
enum class TDisplayMode { Shaded, ShadedEdges, Edges, Points };

// What the user set in the window besides the camera.
struct TViewToggles {
  bool Paused = false;
  TDisplayMode Display = TDisplayMode::Shaded;
  bool Markers = false;
  bool Info = false;
  bool Help = false;
  bool Orthographic = false;
  bool Grid = false;
  bool Axes = false;
  bool Measuring = false; // clicks pick points on the surface in place of opening a file
};

// A measurement: none, one or two points on the surface, in drawing space.
struct TMeasurement {
  std::vector<TVector3> Points;
  std::optional<TVector2> LabelAt; // where the last frame drew the middle of the line
};

class TFrmMain : public QWindow {
  Q_OBJECT

public:
  // Runs FormCreate; an error there ends it at that step and reaches the top-level handler.
  explicit TFrmMain(TFrmMainOptions AOptions = {});
  ~TFrmMain() override;

  void FormCreate();
  void FormClick();
  void FormResize();
  void RenderTimerTimer();
  long double ComputeModelScale() const;
  std::string ExeRelativeName(const std::string& Name) const;

  // One frame with Rotation.Y exactly Angle, Rotation.X Tilt and no turntable step, as the
  // window shows it; a null image when GL is not ready.
  QImage GrabFrame(float Angle, float Tilt = 0);
  // The same frame Width x Height device pixels large, drawn offscreen whatever the window's
  // size; the window's own frame where GL has no framebuffer objects. OverlayScale: device
  // pixels per pixel of the overlay, for a frame drawn larger to be filtered down.
  QImage GrabPicture(float Angle, float Tilt, int Width, int Height, int OverlayScale = 1);

  // The client area in device pixels: the part that GL draws.
  int ClientWidth() const;
  int ClientHeight() const;

  // The current file again, the view kept; textures are read afresh.
  void ReloadModelFile();
  // Loads Path, as a file picked in the dialog; the document on screen stays until it has
  // loaded, and goes then.
  void OpenModelFileAt(const std::string& Path);
  // A load is about to start or runs on its thread: the overlay shows how far it is, Esc gives
  // it up.
  bool Loading() const { return !PendingStart.empty() || Load.Running(); }
  // Gives up the load under way: what the window showed before stays.
  void CancelLoad();
  // Asks for one frame; frames go on by themselves only while the turntable turns.
  void RequestFrame();
  bool TurntableRunning() const;

  QTimer RenderTimer;
  TViewToggles View;
  TMeasurement Measure;
  std::string CurrentPath; // the file last loaded or tried; empty before the first
  // At the bottom: why that load did not succeed, or that the file holds no models; empty when
  // it loaded a model.
  std::string StatusLine;
  std::string Notice; // for a moment above it: where F12 put the picture, or why not
  TDocumentStats Stats;
  double LoadSeconds = 0;

private:
  TFrmMainOptions Options;
  // The context first: what follows holds GL names of it, and is freed, newest first, while it
  // is current.
  std::unique_ptr<TViewerContextBinding> Binding;

public:
  // What FormCreate makes, in the order it makes them; none until then.
  std::unique_ptr<TOGL_Helper> GLHelper;
  // The textures of this window's context: the overlay's, held until the registry goes, and the
  // document's.
  TOGL_TextureSystem TextureSystem;
  TOGL_Texture* BlankTexture = nullptr;
  TRegistryTextureSource DocumentTextureSource;
  std::unique_ptr<TOGL_FontManager> FontManager;
  TOGL_Font* OverlayFont = nullptr; // none when no font file was found: the frames carry no text
  std::unique_ptr<TCamera> Camera;
  std::unique_ptr<TGLSL_Program> PerPixelProgram;
  // Its lean variants, chosen per mesh.
  std::unique_ptr<TShaderVariants> Shaders;
  // Freed before another replaces it.
  std::unique_ptr<TDrovanVyrFile> ModelFile;
  // The next document, read on its own thread.
  TBackgroundLoad Load;
  // The document's vertices reach GL once, not every frame.
  TModelBuffers ModelBuffers;
  double TurnAccumulator = 0; // seconds of frame time not yet turned into turntable steps

protected:
  bool event(QEvent* Event) override; // drag and drop: QWindow has no handlers of its own
  void exposeEvent(QExposeEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void wheelEvent(QWheelEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;

private:
  void DoAction(TViewerAction Action);
  void ResetView();
  void FitView();
  void LookFrom(TViewDirection Direction);
  void CycleUpAxis();
  void CycleBackground();
  void ToggleMeasuring();
  void MeasureAt(QPoint At);
  std::optional<TVector3> PickSurfaceAt(QPoint At);
  std::string MeasureLine() const;
  TVector3 MeasuredDelta() const; // from the first point to the second, in the file's units
  double MeasuredLength() const;
  void ApplyProjection();
  void ToggleFullScreen();
  void LeaveFullScreen();
  void Leave();
  void Back();
  void SaveFrame(bool Overlay);
  void OpenNeighbour(int Step);
  TIsModelName ModelNames() const;
  void ShowNotice(const std::string& Text);
  QImage ReadFrame(bool Overlay = true);
  void FreeModel();
  void AfterLoad(const TModelLoad& Loaded, const TDrovanVyrFile& Document, bool Kept);
  void DrawScene(bool Turn);
  void DrawModels(bool Shown);
  void DrawPanels();
  void PlaceOnDesktop();
  void FitOuterSize();
  void PaintBackground();
  std::optional<std::string> ChooseStartFile();
  std::optional<std::string> OpenModelFile();
  // Path's import, for another format; none, the failure said, when the import failed.
  std::optional<TModelOpen> OpenOrReport(const std::string& Path);
  // Starts the load of what Open holds; Opened: a new file, not the current one again.
  void LoadModelFile(const TModelOpen& Open, bool Opened);
  void PollLoad();
  void StartPendingLoad();
  void FinishLoad(TModelLoad& Loaded);
  bool GLReady();
  void DrawFrame(bool Turn, bool Overlay = true);
  void DrawOverlayText();
  float OverlayWidth() const;
  float OverlayHeight() const;

  std::unique_ptr<QBackingStore> Background;
  bool OuterSizeFitted = false;
  QSize PlacedSize;         // as PlaceOnDesktop set it: another size is the user's, which stays
  bool LoadOpens = false;   // the load under way is of a new file: the view starts afresh
  std::string PendingStart; // the file to load once the window is on screen
  QTimer LoadTimer;         // while a load runs: its progress on screen, its end taken
  bool LeftPressed = false;
  bool Dragging = false; // the left button moved beyond the start-drag distance
  bool Panning = false;  // the right or middle button is held
  bool SkipTurn = false; // the next frame follows a pause: its frame time is not turned
  QPoint PressPos, LastPos;
  TCamera Home; // the camera's distance and pan as at load
  TZoomRange Zoom;
  float Radius = 0;             // of the document, about the turntable's axis
  TDrawnBounds Bounds;          // of the document, in drawing space
  std::vector<TMarker> Markers; // where the last frame drew them
  TModelFileWatch FileWatch;
  QRect NormalGeometry; // before full screen
  QTimer NoticeTimer;
  int OverlayScale = 1; // of the frame being drawn
  TRgb ClearColour;     // what the frames are cleared with
};

} // namespace vyr
