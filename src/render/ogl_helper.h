#pragma once
// Ties OpenGL to the main window: context, the fixed state all drawing starts from, viewport and
// perspective matched to the client area, and the opening and closing of every frame.

#include "support/frame_timer.h"

#include <cstdint>

namespace vyr {

class TGLContextBinding;

class TOGL_Helper {
public:
  // Raises std::runtime_error "DC must not be 0" or "RC must not be 0"; Ready stays false.
  void Init(TGLContextBinding* ADC, int32_t AWidth, int32_t AHeight, bool Multisample);
  void SetVSync(bool Enabled);
  void Resize(int32_t AWidth, int32_t AHeight);
  // An orthographic projection HalfHeight drawing units above and below the view's centre, or
  // for 0 the perspective again; kept through later resizes.
  void SetOrthographic(double HalfHeight);
  // Red, green and blue of the cleared frame from the next frame on.
  void SetClearColour(uint8_t Red, uint8_t Green, uint8_t Blue);
  void BeginFrame();
  void EndFrame();
  // Init gives texture object 0 a white image, so that the shaders, which always sample unit 0,
  // draw untextured meshes in their colour. When the shaders are not in use this empties it
  // again: fixed-function drawing then treats texture 0 as untextured, whatever a layer's mode.
  void ClearDefaultTexture();

  bool Ready = false;
  TGLContextBinding* DC = nullptr;
  bool RC = false; // a context was made
  int32_t Width = 0;
  int32_t Height = 0;
  bool MultisampleFound = false;
  uint8_t ClearRed = 40, ClearGreen = 111, ClearBlue = 162;
  bool VSync = true;
  double FieldOfView = 45.0;
  double NearPlane = 4.0;
  double FarPlane = 40000.0;
  double OrthoHalfHeight = 0; // 0: perspective
  // Ticked by BeginFrame: the frames of this helper's context alone, so that two windows each
  // turn and count at their own rate.
  TQORV_Timer FrameTimer;

private:
  void CreateContext();
  void DestroyContext();
  void SetFixedState();
  void LoadProjection();
};

} // namespace vyr
