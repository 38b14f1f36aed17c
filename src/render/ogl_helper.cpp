#include "render/ogl_helper.h"

#include "render/gl_context_binding.h"
#include "render/gl_interface.h"

#include <algorithm>
#include <malloc.h>
#include <stdexcept>

namespace vyr {

namespace {

constexpr int MultisampleCount = 4;

// Each channel's quotient rounded to Single.
GLfloat ClearChannel(uint8_t Value) {
  return static_cast<GLfloat>(Value / 255.0L);
}

// A software renderer allocates and frees tens of megabytes in every frame (its binned scene, its
// shaded vertices). glibc gives the top of the heap back to the system once 128 KB of it are
// free, so a frame could fault every page of that in again (half the time of a frame of millions
// of vertices, from one run to the next). Setting one threshold stops glibc adapting the other,
// so the mmap threshold is set at the ceiling of that adaptation.
void KeepFrameMemory() {
#ifdef __GLIBC__
  static const bool Kept =
      mallopt(M_MMAP_THRESHOLD, 32 << 20) != 0 && mallopt(M_TRIM_THRESHOLD, 128 << 20) != 0;
  (void)Kept;
#endif
}

} // namespace

void TOGL_Helper::Init(TGLContextBinding* ADC, int32_t AWidth, int32_t AHeight, bool Multisample) {
  Ready = false;
  KeepFrameMemory();
  DC = ADC;
  Width = AWidth;
  Height = AHeight;
  // A window without a surface has no format to set; CreateContext reports it.
  const bool HasSurface = DC != nullptr && DC->HasSurface();
  if (HasSurface) DC->SetupPixelFormat(0);
  if (Multisample) {
    // A temporary context makes the query for a multisample format possible.
    CreateContext();
    MultisampleFound = DC->FindMultisampleFormat();
    DestroyContext();
    if (MultisampleFound) DC->SetupPixelFormat(MultisampleCount);
  }
  CreateContext();
  SetFixedState();
  Ready = true;
  SetVSync(false);
  Resize(Width, Height);
  BeginFrame();
  EndFrame();
}

void TOGL_Helper::CreateContext() {
  if (DC == nullptr || !DC->HasSurface()) throw std::runtime_error("DC must not be 0");
  RC = DC->CreateContext();
  if (!RC) throw std::runtime_error("RC must not be 0");
}

void TOGL_Helper::DestroyContext() {
  DC->DestroyContext();
  RC = false;
}

void TOGL_Helper::SetFixedState() {
  TGLInterface& G = GL();
  G.glEnable(GL_TEXTURE_2D);
  G.glClearColor(ClearChannel(ClearRed), ClearChannel(ClearGreen), ClearChannel(ClearBlue), 1.0f);
  G.glShadeModel(GL_SMOOTH);
  G.glClearDepth(1.0);
  G.glEnable(GL_DEPTH_TEST);
  G.glDepthFunc(GL_LESS);
  G.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  G.glColor3f(1, 1, 1);
  G.glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  G.glEnable(GL_POLYGON_OFFSET_FILL);
  // Untextured drawing binds texture 0. A white image there makes sampling it neutral, so the
  // shaders, which always sample unit 0, do not draw such meshes black.
  static constexpr uint8_t White[4] = {255, 255, 255, 255};
  G.glBindTexture(GL_TEXTURE_2D, 0);
  G.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, White);
}

void TOGL_Helper::ClearDefaultTexture() {
  TGLInterface& G = GL();
  G.glBindTexture(GL_TEXTURE_2D, 0);
  G.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 0, 0, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
}

void TOGL_Helper::SetVSync(bool Enabled) {
  if (!Ready || !DC->HasSwapControl()) return;
  VSync = Enabled;
  DC->SetSwapInterval(Enabled ? 1 : 0);
}

void TOGL_Helper::Resize(int32_t AWidth, int32_t AHeight) {
  if (!Ready) return;
  // A window shrunk to no height keeps a valid projection.
  if (AHeight == 0) AHeight = 1;
  GL().glViewport(0, 0, AWidth, AHeight);
  Width = AWidth;
  Height = AHeight;
  LoadProjection();
  GL().glLoadIdentity();
}

void TOGL_Helper::SetOrthographic(double HalfHeight) {
  if (HalfHeight == OrthoHalfHeight) return;
  OrthoHalfHeight = HalfHeight;
  if (!Ready) return;
  LoadProjection();
}

void TOGL_Helper::SetClearColour(uint8_t Red, uint8_t Green, uint8_t Blue) {
  ClearRed = Red;
  ClearGreen = Green;
  ClearBlue = Blue;
  if (Ready)
    GL().glClearColor(ClearChannel(ClearRed), ClearChannel(ClearGreen), ClearChannel(ClearBlue),
                      1.0f);
}

// Leaves the model view matrix current.
void TOGL_Helper::LoadProjection() {
  TGLInterface& G = GL();
  const double Aspect = static_cast<double>(Width) / static_cast<double>(std::max(Height, 1));
  G.glMatrixMode(GL_PROJECTION);
  G.glLoadIdentity();
  if (OrthoHalfHeight > 0)
    G.glOrtho(-OrthoHalfHeight * Aspect, OrthoHalfHeight * Aspect, -OrthoHalfHeight,
              OrthoHalfHeight, NearPlane, FarPlane);
  else
    G.gluPerspective(FieldOfView, Aspect, NearPlane, FarPlane);
  G.glMatrixMode(GL_MODELVIEW);
}

void TOGL_Helper::BeginFrame() {
  FrameTimer.Tick();
  TGLInterface& G = GL();
  G.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  G.glLoadIdentity();
}

void TOGL_Helper::EndFrame() {
  if (DC != nullptr) DC->SwapBuffers();
}

} // namespace vyr
