#pragma once
// A window binding over Xlib and GLX for tests on a real GL: a mapped window on the display that
// DISPLAY names, its pixel format, a compatibility context, swap and swap interval.

#include "render/gl_context_binding.h"

#include <array>
#include <cstdint>

// The X and GLX types as their headers declare them, so that tests need not take in Xlib's
// macros.
struct _XDisplay;
typedef struct _XDisplay Display;
typedef struct __GLXcontextRec* GLXContext;
typedef struct __GLXFBConfigRec* GLXFBConfig;

namespace vyr {

class TGLXContextBinding : public TGLContextBinding {
public:
  // Opens the display and maps a window with a client area of Width x Height; Open() tells
  // whether that worked.
  TGLXContextBinding(int Width, int Height);
  ~TGLXContextBinding() override;
  TGLXContextBinding(const TGLXContextBinding&) = delete;
  TGLXContextBinding& operator=(const TGLXContextBinding&) = delete;

  bool Open() const { return Window != 0; }

  bool HasSurface() const override { return Open(); }
  // Picks the format and puts the window on its visual, remaking the window when it changes.
  void SetupPixelFormat(int Samples) override;
  bool CreateContext() override;
  void DestroyContext() override;
  bool FindMultisampleFormat() override;
  bool HasSwapControl() const override;
  void SetSwapInterval(int Interval) override;
  void SwapBuffers() override;
  void* GetProcAddress(const char* Name) override;
  // The same lookup, shaped as the real GL interface's loader.
  static void* LookUp(const char* Name);

  // The pixel that the window shows at X, Y (from the top left), as red, green and blue.
  std::array<uint8_t, 3> ShownPixel(int X, int Y) const;
  int Samples() const { return ConfigSamples; }

private:
  void MakeWindow();
  void FreeWindow();

  int Width, Height;
  Display* Dpy = nullptr;
  unsigned long Window = 0; // an X window
  unsigned long Map = 0;    // its colour map
  GLXFBConfig Config = nullptr;
  int ConfigSamples = -1;
  GLXContext Context = nullptr;
};

} // namespace vyr
