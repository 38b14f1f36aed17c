#include "app/frm_main.h"

#include "app/egl_context_binding.h"
#include "app/exe_relative_name.h"
#include "app/model_scale.h"
#include "app/qt_context_binding.h"
#include "app/viewer_application.h"
#include "model/vyr_file.h"
#include "platform/files.h"
#include "render/camera.h"
#include "render/glsl_shader.h"
#include "render/model_buffers.h"
#include "render/ogl_helper.h"
#include "render/texture_image_loader.h"
#include "render/texture_system.h"
#include "support/frame_timer.h"
#include "text/font_manager.h"

#include <QBackingStore>
#include <QExposeEvent>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <exception>

namespace vyr {

TFrmMain* FrmMain = nullptr;
std::unique_ptr<TDrovanVyrFile> ModelFile;
std::unique_ptr<TGLSL_Program> PerPixelProgram;
std::unique_ptr<TCamera> Camera;
TOGL_Font* OverlayFont = nullptr;
TOGL_Texture* BlankTexture = nullptr;
double TurnAccumulator = 0;

namespace {

const QSize OuterSize(860, 656);

// The document's vertices reach GL once, not every frame.
TModelBuffers ModelBuffers;
constexpr float CameraDistance = 49.0f;

// Documents outlive any one window: the registry that their textures come from lives as long.
TRegistryTextureSource& DocumentTextureSource() {
  static TRegistryTextureSource Source(ExeFolder());
  return Source;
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
    : Options(std::move(AOptions)), Binding(MakeBinding(*this, Options.Offscreen)) {
  FrmMain = this;
  setTitle(QStringLiteral("Vyr Viewer"));
  PlaceOnDesktop();
  RenderTimer.setTimerType(Qt::PreciseTimer);
  RenderTimer.setInterval(1);
  connect(&RenderTimer, &QTimer::timeout, this, &TFrmMain::RenderTimerTimer);
  try {
    FormCreate();
  } catch (const std::exception& Error) {
    HandleException(Error);
  }
}

TFrmMain::~TFrmMain() {
  RenderTimer.stop();
  if (FrmMain != this) return;
  FrmMain = nullptr;
  ReleaseServices();
}

// Static destruction would free these after the texture registry and without a context: they go
// here, newest first, while the window's context and the registry still exist.
void TFrmMain::ReleaseServices() {
  Binding->MakeCurrent();
  ModelBuffers.Reset();
  ModelFile.reset();
  PerPixelProgram.reset();
  Camera.reset();
  OverlayFont = nullptr;
  FontManager.reset();
  GLHelper.reset();
}

void TFrmMain::PlaceOnDesktop() {
  const bool SizeGiven = Options.ClientWidth > 0 && Options.ClientHeight > 0;
  const qreal Ratio = devicePixelRatio();
  const QSize Client =
      SizeGiven ? QSize(qRound(Options.ClientWidth / Ratio), qRound(Options.ClientHeight / Ratio))
                : OuterSize;
  // Until the window is on screen its frame is unknown: FitOuterSize corrects it then.
  setGeometry(CentredOnDesktop(screen(), Client));
  OuterSizeFitted = SizeGiven;
}

void TFrmMain::FitOuterSize() {
  OuterSizeFitted = true;
  const QMargins Frame = frameMargins();
  if (Frame.isNull()) return;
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
  GLHelper->Init(Binding.get(), ClientWidth(), ClientHeight(), true);
  RenderTimer.start();
  BlankTexture = TextureSystem.GetTexture("Blank", true);
  FontManager = std::make_unique<TOGL_FontManager>(ExeFolder() + "/Fonts/");
  OverlayFont = FontManager->GetFont("Arial", 8, true, false);
  Camera = std::make_unique<TCamera>();
  Camera->Distance = CameraDistance;
  PerPixelProgram =
      std::make_unique<TGLSL_Program>(ExeFolder() + "/ppVert.glsl", ExeFolder() + "/ppFrag.glsl");
  if (!PerPixelProgram->ErrorText.empty())
    ShowMessage(QStringLiteral("Shader Error"),
                QString::fromLocal8Bit(PerPixelProgram->ErrorText.c_str()));
  if (!PerPixelProgram->Linked()) GLHelper->ClearDefaultTexture();
  const std::optional<std::string> Path = ChooseStartFile();
  if (!Path) return;
  LoadModelFile(*Path);
}

void TFrmMain::FormClick() {
  const std::optional<std::string> Path = OpenModelFile();
  if (!Path) return;
  Binding->MakeCurrent(); // the document's textures are released in the window's context
  // Freed before the next is made, so that its textures leave the registry first.
  ModelFile.reset();
  LoadModelFile(*Path);
}

void TFrmMain::FormResize() {
  if (GLHelper == nullptr || !GLHelper->Ready) return;
  Binding->MakeCurrent();
  GLHelper->Resize(ClientWidth(), ClientHeight());
}

void TFrmMain::RenderTimerTimer() {
  if (!GLReady()) return;
  DrawFrame(true);
  GLHelper->EndFrame();
}

QImage TFrmMain::GrabFrame(float Angle, float Tilt) {
  if (!GLReady()) return {};
  FormResize(); // the frame covers the client area as it is now
  Camera->Rotation = Vector2(Tilt, Angle);
  DrawFrame(false);
  QImage Picture(GLHelper->Width, GLHelper->Height, QImage::Format_RGBX8888);
  GL().glFinish();
  GL().glPixelStorei(GL_PACK_ALIGNMENT, 1);
  GL().glReadPixels(0, 0, Picture.width(), Picture.height(), GL_RGBA, GL_UNSIGNED_BYTE,
                    Picture.bits());
  GLHelper->EndFrame();
  return Picture.mirrored(false, true); // GL's rows run bottom up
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
  if (Camera == nullptr || PerPixelProgram == nullptr || BlankTexture == nullptr) return false;
  return Binding->MakeCurrent();
}

void TFrmMain::DrawFrame(bool Turn) {
  GLHelper->BeginFrame();
  PerPixelProgram->Enable();
  if (Turn) TurntableStep(*Camera, TurnAccumulator, FrameTimer.FrameTime);
  Camera->Apply();
  if (ModelFile != nullptr && ModelFile->Loaded) ModelBuffers.Draw(*ModelFile);
  PerPixelProgram->Disable();
  BlankTexture->Begin2D(ClientWidth(), ClientHeight());
  GL().glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  GL().glEnable(GL_BLEND);
  if (Options.Overlay) DrawOverlayText();
  GL().glDisable(GL_BLEND);
  BlankTexture->End2D();
}

namespace {
// The overlay's lines are 8-bit text in the local encoding; the font draws UTF-16 code units.
std::u16string LocalToUtf16(const std::string& Text) {
  return QString::fromLocal8Bit(Text.data(), static_cast<qsizetype>(Text.size())).toStdU16String();
}
} // namespace

// Both lines hang from the top edge of the client area.
void TFrmMain::DrawOverlayText() {
  const float Top = static_cast<float>(ClientHeight());
  if (ModelFile != nullptr && ModelFile->Loaded && OverlayFont != nullptr)
    OverlayFont->DrawText(LocalToUtf16("Model: " + ExeRelativeName(ModelFile->FileName)), 3, Top, 0,
                          1);
  if (OverlayFont != nullptr)
    OverlayFont->DrawTextRight(LocalToUtf16("FPS: " + std::to_string(FrameTimer.GetFPS())),
                               static_cast<float>(ClientWidth() - 5), Top, 0, 1);
}

std::optional<std::string> TFrmMain::ChooseStartFile() {
  if (!Options.StartFile.empty()) return Options.StartFile;
  return OpenModelFile();
}

std::optional<std::string> TFrmMain::OpenModelFile() {
  if (Options.Unattended) return std::nullopt;
  const QString Path = QFileDialog::getOpenFileName(nullptr, QString(), QString(),
                                                    QStringLiteral("Vyr Model (*.txt)"));
  if (Path.isEmpty()) return std::nullopt;
  return QFile::encodeName(Path).toStdString();
}

void TFrmMain::LoadModelFile(const std::string& Path) {
  Binding->MakeCurrent(); // textures are uploaded while the document loads
  ModelBuffers.Reset();
  ModelFile = std::make_unique<TDrovanVyrFile>(&DocumentTextureSource());
  ModelFile->LoadFromFile(Path);
  ModelFile->Scale = static_cast<float>(ComputeModelScale());
}

void TFrmMain::exposeEvent(QExposeEvent* Event) {
  QWindow::exposeEvent(Event);
  if (!isExposed()) return;
  if (!OuterSizeFitted) FitOuterSize();
  if (GLHelper == nullptr || !GLHelper->Ready) PaintBackground();
}

void TFrmMain::resizeEvent(QResizeEvent* Event) {
  QWindow::resizeEvent(Event);
  FormResize();
}

void TFrmMain::mousePressEvent(QMouseEvent* Event) {
  if (Event->button() == Qt::LeftButton) LeftPressed = true;
}

void TFrmMain::mouseReleaseEvent(QMouseEvent* Event) {
  if (Event->button() != Qt::LeftButton) return;
  const bool Click = LeftPressed && QRect(QPoint(), size()).contains(Event->position().toPoint());
  LeftPressed = false;
  if (Click) FormClick();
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
