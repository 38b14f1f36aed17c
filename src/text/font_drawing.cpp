#include "text/font_drawing.h"

#include "render/gl_interface.h"

namespace vyr {

void DrawGlyphQuad(float X, float Y, float W, float H, float Z, float TexLeft, float TexRight,
                   float TexTop, float TexBottom) {
  TGLInterface& G = GL();
  // The picture's top edge is at v = 1: its first stored row is the texture's bottom row.
  const float VBottom = 1.0f - TexBottom;
  const float VTop = 1.0f - TexTop;
  G.glBegin(GL_QUADS);
  G.glTexCoord2f(TexLeft, VBottom);
  G.glVertex3f(X, Y - H, -Z);
  G.glTexCoord2f(TexRight, VBottom);
  G.glVertex3f(X + W, Y - H, -Z);
  G.glTexCoord2f(TexRight, VTop);
  G.glVertex3f(X + W, Y, -Z);
  G.glTexCoord2f(TexLeft, VTop);
  G.glVertex3f(X, Y, -Z);
  G.glEnd();
}

} // namespace vyr
