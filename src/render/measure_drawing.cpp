#include "render/measure_drawing.h"

#include "render/gl_interface.h"

namespace vyr {

namespace {
constexpr GLfloat MeasureColour[3] = {0.2f, 1.0f, 0.9f};
} // namespace

void DrawMeasurePoints(const std::vector<TVector3>& Points) {
  if (Points.empty()) return;
  TGLInterface& G = GL();
  G.glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT | GL_POINT_BIT);
  G.glDisable(GL_LIGHTING);
  G.glDisable(GL_TEXTURE_2D);
  G.glDisable(GL_BLEND);
  G.glDisable(GL_DEPTH_TEST);
  G.glColor3f(MeasureColour[0], MeasureColour[1], MeasureColour[2]);
  G.glLineWidth(2);
  G.glBegin(GL_LINE_STRIP);
  for (const TVector3& P : Points)
    G.glVertex3f(P.X, P.Y, P.Z);
  G.glEnd();
  G.glPointSize(7);
  G.glBegin(GL_POINTS);
  for (const TVector3& P : Points)
    G.glVertex3f(P.X, P.Y, P.Z);
  G.glEnd();
  G.glPopAttrib();
}

} // namespace vyr
