#pragma once
// A real GL context for tests: a small mapped window on the X display named by $DISPLAY with a
// compatibility context (RGBA 8 bits each, depth 24, stencil 8, double-buffered), made current
// for as long as the object lives. Without a display the test skips:
//
//   TGLTestContext Context(64, 64);
//   if (!Context.HasDisplay()) GTEST_SKIP() << Context.Problem();
//   ASSERT_TRUE(Context.Ready()) << Context.Problem();
//   TRealGL Real(&TGLTestContext::GetProcAddress);

#include <string>
#include <utility>

// The X and GLX types, declared as their headers do, so that tests need not take in Xlib's
// macros.
struct _XDisplay;
typedef struct _XDisplay Display;
typedef struct __GLXcontextRec* GLXContext;
typedef struct __GLXFBConfigRec* GLXFBConfig;

namespace vyr {

class TGLTestContext {
public:
  TGLTestContext(int Width, int Height);
  ~TGLTestContext();
  TGLTestContext(const TGLTestContext&) = delete;
  TGLTestContext& operator=(const TGLTestContext&) = delete;

  // False when no X display could be opened: the test has nothing to run on.
  bool HasDisplay() const { return XDisplay != nullptr; }
  // The context is made and current.
  bool Ready() const { return Current; }
  // Why the context is not ready; empty when it is.
  const std::string& Problem() const { return ProblemText; }

  void MakeCurrent();
  void SwapBuffers();
  int Width() const { return W; }
  int Height() const { return H; }

  // For helpers that build on the same display, window and format.
  Display* GetDisplay() const { return XDisplay; }
  unsigned long GetWindow() const { return XWindow; }
  GLXFBConfig GetConfig() const { return Config; }
  GLXContext GetContext() const { return Context; }

  // glXGetProcAddressARB, shaped as the real GL interface's loader.
  static void* GetProcAddress(const char* Name);

private:
  void Open();
  void Fail(std::string Why) { ProblemText = std::move(Why); }

  int W = 0;
  int H = 0;
  Display* XDisplay = nullptr;
  unsigned long XWindow = 0;
  unsigned long XColormap = 0;
  GLXFBConfig Config = nullptr;
  GLXContext Context = nullptr;
  bool Current = false;
  std::string ProblemText;
};

} // namespace vyr
