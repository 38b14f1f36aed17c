#pragma once
// How a window gets its OpenGL context: pixel format, context, swap and swap interval. The main
// window implements it with Qt; tests implement it over GLX or record it.

namespace vyr {

class TGLContextBinding {
public:
  virtual ~TGLContextBinding() = default;

  // The window can carry a GL surface (its "device context"); false makes Init raise
  // "DC must not be 0".
  virtual bool HasSurface() const = 0;
  // Asks for RGBA 8 bits each, depth 24, stencil 8, double buffer, compatibility profile, swap
  // interval 0, and Samples samples per pixel (0 for none). Results are not checked.
  virtual void SetupPixelFormat(int Samples) = 0;
  // Creates a context on the surface and makes it current; false makes Init raise
  // "RC must not be 0".
  virtual bool CreateContext() = 0;
  // No context current, then the context deleted.
  virtual void DestroyContext() = 0;
  // Whether the system offers a four-sample format for the surface. Needs a current context.
  virtual bool FindMultisampleFormat() = 0;
  virtual bool HasSwapControl() const = 0;
  virtual void SetSwapInterval(int Interval) = 0;
  virtual void SwapBuffers() = 0;
  // Entry points of extensions for the real GL interface.
  virtual void* GetProcAddress(const char* Name) = 0;
};

} // namespace vyr
