#pragma once
// The window's OpenGL binding over Qt: the surface format, the context, swapping and the swap
// interval. Once a context is current, drawing goes through the real GL interface.

#include "app/viewer_context_binding.h"

#include <QSurfaceFormat>
#include <memory>

class QOpenGLContext;
class QWindow;

namespace vyr {

class TRealGL;

class TQtContextBinding : public TViewerContextBinding {
public:
  explicit TQtContextBinding(QWindow& AWindow);
  ~TQtContextBinding() override;
  TQtContextBinding(const TQtContextBinding&) = delete;
  TQtContextBinding& operator=(const TQtContextBinding&) = delete;

  bool HasSurface() const override;
  void SetupPixelFormat(int Samples) override;
  bool CreateContext() override;
  void DestroyContext() override;
  bool FindMultisampleFormat() override;
  bool HasSwapControl() const override;
  void SetSwapInterval(int Interval) override;
  void SwapBuffers() override;
  void* GetProcAddress(const char* Name) override;

  bool MakeCurrent() override;

  // RGBA 8 bits each, depth 24, stencil 8, double buffer, compatibility profile.
  static QSurfaceFormat PixelFormat(int Samples, int SwapInterval);

private:
  // A window's format is fixed when its platform window is made: a new one needs a new window.
  void ApplyFormat(const QSurfaceFormat& Format);

  QWindow& Window;
  std::unique_ptr<QOpenGLContext> Context;
  std::unique_ptr<TRealGL> RealGL;
  int Samples = 0;
  int SwapInterval = 0;
};

} // namespace vyr
