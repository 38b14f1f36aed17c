#pragma once
// An offscreen OpenGL binding over EGL on Mesa's surfaceless platform, for pictures without a
// display: a pbuffer as large as the window's client area, with the formats that the window
// draws into (RGBA 8 bits each, depth 24, stencil 8, no multisampling), and a
// compatibility-profile context.

#include "app/viewer_context_binding.h"

#include <EGL/egl.h>
#include <memory>

class QWindow;

namespace vyr {

class TRealGL;

class TEglContextBinding : public TViewerContextBinding {
public:
  // The pbuffer takes the window's client size in device pixels when the context is made.
  explicit TEglContextBinding(const QWindow& AWindow);
  ~TEglContextBinding() override;
  TEglContextBinding(const TEglContextBinding&) = delete;
  TEglContextBinding& operator=(const TEglContextBinding&) = delete;

  bool HasSurface() const override;
  void SetupPixelFormat(int Samples) override;
  bool CreateContext() override;
  void DestroyContext() override;
  bool FindMultisampleFormat() override;
  // A pbuffer is never shown: it has no swap interval, and a swap does nothing.
  bool HasSwapControl() const override { return false; }
  void SetSwapInterval(int) override {}
  void SwapBuffers() override {}
  void* GetProcAddress(const char* Name) override;
  bool MakeCurrent() override;

private:
  // The first configuration with exactly the window's formats and Samples samples.
  EGLConfig FindConfig(int Samples) const;

  const QWindow& Window;
  EGLDisplay Display = EGL_NO_DISPLAY;
  EGLConfig Config = nullptr;
  EGLSurface Surface = EGL_NO_SURFACE;
  EGLContext Context = EGL_NO_CONTEXT;
  std::unique_ptr<TRealGL> RealGL;
  int Samples = 0;
};

} // namespace vyr
