/*
 * Builds a framebuffer object from two renderbuffers and leaves it bound. Free takes everything
 * down for the destructor, for a repeated Make and for each failure in Make, so it accepts names
 * that are still 0.
 */
#include "render/offscreen_frame.h"

#include "render/gl_interface.h"

#include <initializer_list>

namespace vyr {

namespace {

// The framebuffer must be bound already, since the attachment goes to the bound one. Returns 0,
// with nothing attached, when GL gives no name.
uint32_t MakeRenderbuffer(GLenum Format, GLenum Attachment, int Width, int Height) {
  TGLInterface& G = GL();
  GLuint Name = 0;
  G.glGenRenderbuffers(1, &Name);
  if (Name == 0) return 0;
  G.glBindRenderbuffer(GL_RENDERBUFFER, Name);
  G.glRenderbufferStorage(GL_RENDERBUFFER, Format, Width, Height);
  G.glFramebufferRenderbuffer(GL_FRAMEBUFFER, Attachment, GL_RENDERBUFFER, Name);
  return Name;
}

} // namespace

TOffscreenFrame::~TOffscreenFrame() {
  Free();
}

bool TOffscreenFrame::Make(int Width, int Height) {
  Free();
  TGLInterface& G = GL();
  GLuint Name = 0;
  G.glGenFramebuffers(1, &Name);
  Frame = Name;
  if (Frame == 0 || Width <= 0 || Height <= 0) {
    Free();
    return false;
  }
  G.glBindFramebuffer(GL_FRAMEBUFFER, Frame);
  Colour = MakeRenderbuffer(GL_RGBA8, GL_COLOR_ATTACHMENT0, Width, Height);
  DepthStencil = MakeRenderbuffer(GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL_ATTACHMENT, Width, Height);
  G.glBindRenderbuffer(GL_RENDERBUFFER, 0);
  if (G.glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    Free();
    return false;
  }
  return true;
}

void TOffscreenFrame::Free() {
  TGLInterface& G = GL();
  // Puts the default framebuffer back, but only when this object had made one of its own.
  if (Frame != 0) G.glBindFramebuffer(GL_FRAMEBUFFER, 0);
  for (uint32_t* Buffer : {&Colour, &DepthStencil}) {
    if (*Buffer != 0) G.glDeleteRenderbuffers(1, Buffer);
    *Buffer = 0;
  }
  if (Frame != 0) G.glDeleteFramebuffers(1, &Frame);
  Frame = 0;
}

} // namespace vyr
