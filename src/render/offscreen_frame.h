#pragma once
// A framebuffer object of a size of its own in the current context, with the window's formats
// (RGBA 8 bits each, depth 24, stencil 8, no multisampling): a picture of the size asked for,
// whatever size the window on screen was given.

#include <cstdint>

namespace vyr {

class TOffscreenFrame {
public:
  TOffscreenFrame() = default;
  TOffscreenFrame(const TOffscreenFrame&) = delete;
  TOffscreenFrame& operator=(const TOffscreenFrame&) = delete;
  // In the context it was made in, which must be current.
  ~TOffscreenFrame();

  // Makes the buffers and binds them for drawing and reading; false, with nothing left made or
  // bound, where GL has no framebuffer objects or cannot make one of this size.
  bool Make(int Width, int Height);

private:
  void Free();

  uint32_t Frame = 0, Colour = 0, DepthStencil = 0;
};

} // namespace vyr
