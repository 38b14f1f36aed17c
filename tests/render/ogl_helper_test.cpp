/*
 * Drives TOGL_Helper against a recorded GL and a recorded context binding, so that start-up,
 * resizing, projections, swap control and frames are checked as call sequences, with no window or
 * driver. The helper's GL calls land in whichever TRecordingGL was last passed to SetGL, while
 * context, pixel format and swap requests land in the binding's Notes. The binding is built on the
 * same recording, which lets the two logs be put in one order. Tests that loop over cases install
 * a recording of their own for each case, and TearDown puts the null GL back.
 */
#include "gl_support/gl_recording.h"
#include "gl_support/recording_context_binding.h"
#include "render/ogl_helper.h"
#include "support/frame_timer.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace vyr {
namespace {

using Strings = std::vector<std::string>;

// Recording is declared before Binding, which is constructed from it, so it also outlives the
// binding. The members are destroyed after TearDown, when the current GL is already null.
class OglHelperTest : public ::testing::Test {
protected:
  void SetUp() override { SetGL(&Recording); }
  void TearDown() override { SetGL(nullptr); }

  TRecordingGL Recording;
  TRecordingContextBinding Binding{Recording};
  TOGL_Helper Helper;
};

TEST_F(OglHelperTest, InitSetsUpTheContextStateAndOneClearedFrame) {
  Binding.Multisample = true;
  Helper.Init(&Binding, 640, 480, true);
  // The temporary context comes and goes before the final format is set, and the final context
  // exists before the first GL call: the state lands in it.
  Strings BeforeGL;
  // A note carries the number of GL calls recorded ahead of it, so zero picks out what the binding
  // was asked before GL was first used.
  for (const auto& N : Binding.Notes)
    if (N.GLCallsBefore == 0) BeforeGL.push_back(N.Call);
  EXPECT_EQ(BeforeGL, (Strings{"SetupPixelFormat(0)", "CreateContext", "FindMultisampleFormat",
                               "DestroyContext", "SetupPixelFormat(4)", "CreateContext"}));

  EXPECT_TRUE(Recording.Enabled(GL_TEXTURE_2D));
  EXPECT_TRUE(Recording.Enabled(GL_DEPTH_TEST));
  EXPECT_TRUE(Recording.Enabled(GL_POLYGON_OFFSET_FILL));
  EXPECT_FALSE(Recording.Enabled(GL_BLEND)); // the factors are set; the blended pass turns it on
  // (40, 111, 162) / 255
  EXPECT_EQ(Recording.ClearColor(),
            (std::array<GLfloat, 4>{0.15686275f, 0.43529412f, 0.63529414f, 1}));
  EXPECT_EQ(Recording.ClearDepth(), 1.0);
  EXPECT_EQ(Recording.DepthFunc(), static_cast<GLenum>(GL_LESS));
  EXPECT_EQ(Recording.BlendFunc(), (std::array<GLenum, 2>{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}));
  EXPECT_EQ(Recording.ShadeModel(), static_cast<GLenum>(GL_SMOOTH));
  EXPECT_EQ(Recording.Hint(GL_PERSPECTIVE_CORRECTION_HINT), static_cast<GLenum>(GL_NICEST));
  EXPECT_EQ(Recording.CurrentColor(), (std::array<GLfloat, 4>{1, 1, 1, 1}));

  // Texture 0 holds one white pixel, and is the one bound.
  const TRecordingGL::TUpload& White = Recording.LastTexImageUpload();
  EXPECT_EQ(White.Target, static_cast<GLenum>(GL_TEXTURE_2D));
  EXPECT_EQ(White.Texture, 0u);
  EXPECT_EQ(White.InternalFormat, GL_RGBA);
  EXPECT_EQ(White.Width, 1);
  EXPECT_EQ(White.Height, 1);
  EXPECT_EQ(White.Format, static_cast<GLenum>(GL_RGBA));
  EXPECT_EQ(White.Type, static_cast<GLenum>(GL_UNSIGNED_BYTE));
  EXPECT_EQ(White.Pixels, (std::vector<unsigned char>{255, 255, 255, 255}));
  EXPECT_EQ(Recording.ActiveUnit(), 0);
  EXPECT_EQ(Recording.BoundTexture2D(0), 0u);

  // The projection fits the window, and drawing goes to the model-view matrix.
  EXPECT_EQ(Recording.Viewport(), (std::array<GLint, 4>{0, 0, 640, 480}));
  // The aspect is 640 / 480 = 1.333..., and the comparison is on the recorded text, so a change in
  // how numbers are printed would fail it too.
  EXPECT_EQ(Recording.Filter("gluPerspective"),
            Strings{"gluPerspective(45, 1.3333333333333333, 4, 40000)"});
  EXPECT_EQ(Recording.MatrixMode(), static_cast<GLenum>(GL_MODELVIEW));

  // One frame: cleared once, then shown, and nothing after.
  const Strings Merged = Binding.Merged();
  // The merged log interleaves binding notes with GL calls; neither log alone could show that the
  // swap follows the clear.
  const auto Clear =
      std::find(Merged.begin(), Merged.end(), "glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT)");
  ASSERT_NE(Clear, Merged.end());
  EXPECT_EQ(Recording.Filter("glClear(").size(), 1u);
  // std::find returns the end of its range when nothing matches, so a result equal to Clear means
  // no swap came before it.
  EXPECT_EQ(std::find(Merged.begin(), Clear, "SwapBuffers"), Clear) << "shown before cleared";
  EXPECT_EQ(Merged.back(), "SwapBuffers");

  EXPECT_TRUE(Helper.Ready);
  EXPECT_TRUE(Helper.RC);
  EXPECT_TRUE(Helper.MultisampleFound);
  // VSync starts out true, as NothingHappensBeforeInit shows; it is Init that turns it off.
  EXPECT_FALSE(Helper.VSync);
  EXPECT_EQ(Helper.DC, &Binding);
  EXPECT_EQ(Helper.Width, 640);
  EXPECT_EQ(Helper.Height, 480);
}

TEST_F(OglHelperTest, PixelFormatAndContextsFollowTheMultisampleSearch) {
  struct Case {
    bool Asked;
    bool Offered;
    Strings Calls; // up to the first GL call
    bool Found;
  };
  // Not asked, the first context is kept and no search is made. Asked, that context only serves
  // the search and is destroyed whatever the result; the pixel format is set a second time only
  // when a multisample format was found.
  const std::vector<Case> Cases = {
      {false, true, {"SetupPixelFormat(0)", "CreateContext"}, false},
      {true,
       false,
       {"SetupPixelFormat(0)", "CreateContext", "FindMultisampleFormat", "DestroyContext",
        "CreateContext"},
       false},
      {true,
       true,
       {"SetupPixelFormat(0)", "CreateContext", "FindMultisampleFormat", "DestroyContext",
        "SetupPixelFormat(4)", "CreateContext"},
       true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << "asked " << C.Asked << ", offered " << C.Offered);
    // A fresh recording restarts the count behind GLCallsBefore for each case. Being declared
    // ahead of B and H, it is still alive and current when they are destroyed.
    TRecordingGL GLog;
    SetGL(&GLog);
    TRecordingContextBinding B(GLog);
    B.Multisample = C.Offered;
    TOGL_Helper H;
    H.Init(&B, 10, 10, C.Asked);
    Strings Calls;
    for (const auto& N : B.Notes)
      if (N.GLCallsBefore == 0) Calls.push_back(N.Call);
    EXPECT_EQ(Calls, C.Calls);
    EXPECT_EQ(H.MultisampleFound, C.Found);
    // A missing multisample format is no error: the helper becomes ready without it.
    EXPECT_TRUE(H.Ready);
  }
}

TEST_F(OglHelperTest, ContextErrorsStopInitNotReady) {
  struct Case {
    const char* Name;
    bool NoBinding;
    bool Surface;
    bool Multisample;
    // Counts context requests from 1; with 0 none fails.
    int FailContext;
    const char* Message;
    int ContextsAsked;
  };
  // Which context a number means depends on the search: with multisampling asked for, request 1 is
  // the temporary context and request 2 the final one; without it, request 1 is the only one. A
  // missing binding and a missing surface give the same message, before any context is requested.
  const Case Cases[] = {
      {"no binding", true, true, true, 0, "DC must not be 0", 0},
      {"no surface", false, false, true, 0, "DC must not be 0", 0},
      {"temporary context fails", false, true, true, 1, "RC must not be 0", 1},
      {"final context fails", false, true, true, 2, "RC must not be 0", 2},
      {"only context fails", false, true, false, 1, "RC must not be 0", 1},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TRecordingGL GLog;
    SetGL(&GLog);
    TRecordingContextBinding B(GLog);
    B.Surface = C.Surface;
    B.FailContextNumber = C.FailContext;
    TOGL_Helper H;
    try {
      H.Init(C.NoBinding ? nullptr : &B, 10, 10, C.Multisample);
      // Reached only if Init returns normally.
      ADD_FAILURE() << "no error raised";
    } catch (const std::runtime_error& E) {
      EXPECT_STREQ(E.what(), C.Message);
    }
    EXPECT_FALSE(H.Ready);
    EXPECT_EQ(B.ContextsAsked, C.ContextsAsked);
    EXPECT_TRUE(GLog.Calls().empty());
    // Resize and SetVSync stay inert after a failed Init.
    H.Resize(20, 20);
    H.SetVSync(true);
    EXPECT_TRUE(GLog.Calls().empty());
    // Still the initial value: Init failed before the point where it turns VSync off.
    EXPECT_TRUE(H.VSync);
  }
}

// Runs without Init: unlike Resize and SetVSync, this call does not wait for the helper to be
// ready. The 0 by 0 upload replaces the image of texture 0.
TEST_F(OglHelperTest, ClearingTheDefaultTextureEmptiesTextureZero) {
  Helper.ClearDefaultTexture();
  EXPECT_EQ(
      Recording.Calls(),
      (Strings{"glBindTexture(GL_TEXTURE_2D, 0)",
               "glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 0, 0, 0, GL_RGBA, GL_UNSIGNED_BYTE)"}));
}

TEST_F(OglHelperTest, ResizeSetsViewportAndProjection) {
  struct Case {
    int32_t W, H;
    const char* Viewport;
    const char* Perspective;
    int32_t StoredHeight;
  };
  // A height of 0 is raised to 1 before it is used and stored, which keeps the aspect finite: 640
  // / 1 = 640. A width of 0 needs no such care, as 0 / 480 = 0, and is stored as given.
  const Case Cases[] = {
      {800, 600, "glViewport(0, 0, 800, 600)", "gluPerspective(45, 1.3333333333333333, 4, 40000)",
       600},
      {640, 0, "glViewport(0, 0, 640, 1)", "gluPerspective(45, 640, 4, 40000)", 1},
      {0, 480, "glViewport(0, 0, 0, 480)", "gluPerspective(45, 0, 4, 40000)", 480},
  };
  // The starting size matches none of the cases, so the sizes checked below must come from Resize.
  Helper.Init(&Binding, 10, 10, false);
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.W << " x " << C.H);
    Recording.ClearCalls();
    Helper.Resize(C.W, C.H);
    // The projection is reset before the perspective is multiplied in, otherwise resizes would
    // pile up. Model-view comes last, so later transforms do not land in the projection.
    const Strings Expected = {C.Viewport,    "glMatrixMode(GL_PROJECTION)", "glLoadIdentity()",
                              C.Perspective, "glMatrixMode(GL_MODELVIEW)",  "glLoadIdentity()"};
    EXPECT_EQ(Recording.Calls(), Expected);
    EXPECT_EQ(Helper.Width, C.W);
    EXPECT_EQ(Helper.Height, C.StoredHeight);
  }
}

// The orthographic view keeps the window's aspect and the perspective's depth range, through
// resizes, until it is turned off; the model view matrix stays current.
TEST_F(OglHelperTest, OrthographicProjectionUntilTurnedOff) {
  // The aspect is 400 / 200 = 2, so a half height of 10 gives a half width of 20.
  Helper.Init(&Binding, 400, 200, false);
  Recording.ClearCalls();
  Helper.SetOrthographic(10);
  EXPECT_EQ(Recording.Calls(),
            (Strings{"glMatrixMode(GL_PROJECTION)", "glLoadIdentity()",
                     "glOrtho(-20, 20, -10, 10, 4, 40000)", "glMatrixMode(GL_MODELVIEW)"}));
  Recording.ClearCalls();
  Helper.SetOrthographic(10);
  EXPECT_TRUE(Recording.Calls().empty()) << "the same projection again";
  Helper.Resize(100, 100);
  // Index 3 because Resize sets the viewport first; SetOrthographic alone has its projection call
  // at index 2. The square window brings the half width down to 10.
  EXPECT_EQ(Recording.Calls().at(3), "glOrtho(-10, 10, -10, 10, 4, 40000)");
  Recording.ClearCalls();
  // Zero brings the perspective back, with the aspect of the latest size, 100 by 100.
  Helper.SetOrthographic(0);
  EXPECT_EQ(Recording.Calls().at(2), "gluPerspective(45, 1, 4, 40000)");
}

TEST_F(OglHelperTest, ClearColourChangesForTheNextFrames) {
  Helper.Init(&Binding, 10, 10, false);
  Helper.SetClearColour(255, 0, 51);
  // Channels are divided by 255, so 51 becomes 0.2, and reach GL at once; the helper's own field
  // keeps the unscaled 51.
  EXPECT_EQ(Recording.ClearColor(), (std::array<GLfloat, 4>{1, 0, 0.2f, 1}));
  EXPECT_EQ(Helper.ClearBlue, 51);
}

TEST_F(OglHelperTest, NothingHappensBeforeInit) {
  // With a binding in place, the calls below are held back by the missing Init and not by a null
  // DC.
  Helper.DC = &Binding;
  Helper.Resize(300, 200);
  Helper.SetVSync(false);
  EXPECT_TRUE(Recording.Calls().empty());
  EXPECT_TRUE(Binding.Notes.empty());
  EXPECT_EQ(Helper.Width, 0);
  EXPECT_EQ(Helper.Height, 0);
  EXPECT_TRUE(Helper.VSync);
}

TEST_F(OglHelperTest, VSyncNeedsSwapControl) {
  struct Case {
    bool SwapControl;
    bool AfterInit;
    bool AfterEnable;
    Strings Intervals;
  };
  // With swap control, Init requests interval 0 and SetVSync(true) then requests 1. Without it no
  // interval is requested, and VSync keeps its initial true even through Init.
  const Case Cases[] = {
      {true, false, true, {"SetSwapInterval(0)", "SetSwapInterval(1)"}},
      {false, true, true, {}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << "swap control " << C.SwapControl);
    TRecordingGL GLog;
    SetGL(&GLog);
    TRecordingContextBinding B(GLog);
    B.SwapControl = C.SwapControl;
    TOGL_Helper H;
    H.Init(&B, 10, 10, false);
    EXPECT_EQ(H.VSync, C.AfterInit);
    H.SetVSync(true);
    EXPECT_EQ(H.VSync, C.AfterEnable);
    Strings Intervals;
    // rfind with position 0 can match only at the start, so this keeps the notes that begin with
    // the name, whatever the argument.
    for (const auto& N : B.Notes)
      if (N.Call.rfind("SetSwapInterval", 0) == 0) Intervals.push_back(N.Call);
    EXPECT_EQ(Intervals, C.Intervals);
  }
}

// Reads through Context at each call, so the test moves time by assigning to its counter.
int64_t ReadFakeCounter(void* Context) {
  return *static_cast<int64_t*>(Context);
}

TEST_F(OglHelperTest, FramesTickTheTimerClearAndSwap) {
  Helper.Init(&Binding, 10, 10, false);
  // The helper's frame timer on a counter the test moves.
  int64_t Counter = 0;
  // Replaced after Init, whose own frame would otherwise be part of the timing. The counter is 0
  // here and 5 at the next tick: 5 / 10 = 0.5 seconds.
  Helper.FrameTimer = TQORV_Timer({&ReadFakeCounter, 10, &Counter});
  Counter = 5; // half a second at 10 counts per second
  Recording.ClearCalls();
  // Init has already shown one frame; its swap must not be counted with the one below.
  Binding.Notes.clear();
  Helper.BeginFrame();
  EXPECT_DOUBLE_EQ(Helper.FrameTimer.FrameTime, 0.5);
  // BeginFrame loads the identity without choosing a matrix, so it relies on Resize and
  // SetOrthographic leaving model-view current.
  EXPECT_EQ(Recording.Calls(),
            (Strings{"glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT)", "glLoadIdentity()"}));
  EXPECT_TRUE(Binding.Notes.empty());
  Helper.EndFrame();
  ASSERT_EQ(Binding.Notes.size(), 1u);
  EXPECT_EQ(Binding.Notes[0].Call, "SwapBuffers");
  EXPECT_EQ(Recording.Calls().size(), 2u); // swapping makes no GL call
}

} // namespace
} // namespace vyr
