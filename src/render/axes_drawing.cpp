#include "render/axes_drawing.h"

#include "render/gl_interface.h"

#include <algorithm>

namespace vyr {

namespace {

constexpr int Margin = 8;
constexpr float Room = 1.25f; // about the unit axes, for the width of the lines

struct TAxis {
  GLfloat Colour[3];
  GLfloat Tip[3]; // the file's axis in drawing space, whose Y is the file's Z
};
constexpr TAxis Axes[3] = {{{0.9f, 0.15f, 0.15f}, {1, 0, 0}},
                           {{0.15f, 0.8f, 0.15f}, {0, 0, -1}},
                           {{0.2f, 0.35f, 1.0f}, {0, 1, 0}}};

} // namespace

void DrawAxesTriad(const TCamera& Camera, int Width, int Height, int Size) {
  Size = std::min({Size, Width - 2 * Margin, Height - 2 * Margin});
  if (Size <= 0) return;
  TGLInterface& G = GL();
  G.glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT | GL_VIEWPORT_BIT);
  G.glViewport(Width - Size - Margin, Margin, Size, Size);
  G.glMatrixMode(GL_PROJECTION);
  G.glPushMatrix();
  G.glLoadIdentity();
  G.glOrtho(-Room, Room, -Room, Room, -Room, Room);
  G.glMatrixMode(GL_MODELVIEW);
  G.glPushMatrix();
  G.glLoadIdentity();
  // The camera's turn alone: the triad stays in its corner.
  G.glRotatef(Camera.Rotation.X, 1, 0, 0);
  G.glRotatef(Camera.Rotation.Y, 0, 1, 0);
  ApplyUpAxis(Camera.Up);
  G.glDisable(GL_LIGHTING);
  G.glDisable(GL_TEXTURE_2D);
  G.glDisable(GL_BLEND);
  G.glDisable(GL_DEPTH_TEST);
  G.glLineWidth(3);
  G.glBegin(GL_LINES);
  for (const TAxis& A : Axes) {
    G.glColor3f(A.Colour[0], A.Colour[1], A.Colour[2]);
    G.glVertex3f(0, 0, 0);
    G.glVertex3f(A.Tip[0], A.Tip[1], A.Tip[2]);
  }
  G.glEnd();
  G.glPopMatrix();
  G.glMatrixMode(GL_PROJECTION);
  G.glPopMatrix();
  G.glMatrixMode(GL_MODELVIEW);
  G.glPopAttrib();
}

} // namespace vyr
