#pragma once
// The viewer's one window: it creates the services at start, loads the model the user picks,
// draws one frame of the turning model per timer event, and opens another file on a click.

#include "app/viewer_context_binding.h"

#include <QImage>
#include <QTimer>
#include <QWindow>
#include <memory>
#include <optional>
#include <string>

class QBackingStore;

namespace vyr {

class TCamera;
class TDrovanVyrFile;
class TGLSL_Program;
class TOGL_Texture;
class TOGL_Font;

struct TFrmMainOptions {
  std::string StartFile;   // loaded in place of the first file dialog; empty for the dialog
  bool Unattended = false; // no file dialog ever
  // The client area; 0 keeps the window's own outer size of 860 x 656.
  int ClientWidth = 0, ClientHeight = 0;
  bool Offscreen = false; // GL draws into a buffer of its own, not the window: no display needed
  bool Overlay = true;    // the model's name and the frame rate over the picture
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

  // The client area in device pixels: the part that GL draws.
  int ClientWidth() const;
  int ClientHeight() const;

  QTimer RenderTimer;

protected:
  void exposeEvent(QExposeEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;

private:
  void ReleaseServices();
  void PlaceOnDesktop();
  void FitOuterSize();
  void PaintBackground();
  std::optional<std::string> ChooseStartFile();
  std::optional<std::string> OpenModelFile();
  void LoadModelFile(const std::string& Path);
  bool GLReady();
  void DrawFrame(bool Turn);
  void DrawOverlayText();

  TFrmMainOptions Options;
  std::unique_ptr<TViewerContextBinding> Binding;
  std::unique_ptr<QBackingStore> Background;
  bool OuterSizeFitted = false;
  bool LeftPressed = false;
};

// The window and what it holds; none until FormCreate fills them. The services live as long as
// the window; the document is freed before another replaces it, and with the window.
extern TFrmMain* FrmMain;
extern std::unique_ptr<TDrovanVyrFile> ModelFile;
extern std::unique_ptr<TGLSL_Program> PerPixelProgram;
extern std::unique_ptr<TCamera> Camera;
extern TOGL_Font* OverlayFont; // none when no font file was found: the frames carry no text
extern TOGL_Texture* BlankTexture;
extern double TurnAccumulator; // seconds of frame time not yet turned into turntable steps

} // namespace vyr
