// The offscreen binding on Mesa's surfaceless platform: the formats that the window draws into,
// a buffer of the window's size, and the GL interface's lifetime. Needs no display.

#include "app/egl_context_binding.h"
#include "render/gl_interface.h"

#include <QGuiApplication>
#include <QWindow>
#include <gtest/gtest.h>

namespace vyr {
namespace {

GLint Query(GLenum Name) {
  GLint Value = -1;
  GL().glGetIntegerv(Name, &Value);
  return Value;
}

TEST(EglContextBinding, BufferHasTheWindowsFormatsAndSize) {
  QWindow Window;
  Window.resize(123, 45);
  TEglContextBinding Binding(Window);
  ASSERT_TRUE(Binding.HasSurface()) << "no EGL display on the surfaceless platform";
  EXPECT_FALSE(Binding.FindMultisampleFormat());
  Binding.SetupPixelFormat(0);
  ASSERT_TRUE(Binding.CreateContext());
  EXPECT_TRUE(Binding.MakeCurrent());
  struct TCase {
    GLenum Name;
    GLint Value;
  };
  for (const TCase& C : {TCase{GL_RED_BITS, 8}, TCase{GL_GREEN_BITS, 8}, TCase{GL_BLUE_BITS, 8},
                         TCase{GL_ALPHA_BITS, 8}, TCase{GL_DEPTH_BITS, 24},
                         TCase{GL_STENCIL_BITS, 8}, TCase{GL_SAMPLE_BUFFERS, 0}})
    EXPECT_EQ(Query(C.Name), C.Value) << std::hex << C.Name;
  GLint Viewport[4] = {};
  GL().glGetIntegerv(GL_VIEWPORT, Viewport);
  EXPECT_EQ(Viewport[2], 123);
  EXPECT_EQ(Viewport[3], 45);
  EXPECT_NE(Binding.GetProcAddress("glUseProgramObjectARB"), nullptr);
  // Drawn pixels are read back from the buffer: a clear to a colour and a read of one pixel.
  GL().glClearColor(1, 0, 0, 1);
  GL().glClear(GL_COLOR_BUFFER_BIT);
  unsigned char Pixel[4] = {};
  GL().glReadPixels(5, 5, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, Pixel);
  EXPECT_EQ(Pixel[0], 255);
  EXPECT_EQ(Pixel[1], 0);
  Binding.DestroyContext();
  EXPECT_FALSE(Binding.MakeCurrent());
  EXPECT_EQ(Binding.GetProcAddress("glUseProgramObjectARB"), nullptr);
}

TEST(EglContextBinding, ASecondContextAfterTheFirstIsDestroyed) {
  QWindow Window;
  Window.resize(16, 16);
  TEglContextBinding Binding(Window);
  ASSERT_TRUE(Binding.CreateContext());
  Binding.DestroyContext();
  ASSERT_TRUE(Binding.CreateContext());
  EXPECT_EQ(Query(GL_DEPTH_BITS), 24);
}

} // namespace
} // namespace vyr

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication App(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
