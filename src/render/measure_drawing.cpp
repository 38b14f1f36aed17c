/*
 * Draws the measured points and the line joining them with depth testing off, then projects the
 * middle of the first two points for a label.
 */
#include "render/measure_drawing.h"

#include "render/gl_interface.h"
#include "render/window_projection.h"

namespace vyr {

namespace {
constexpr GLfloat MeasureColour[3] = {0.2f, 1.0f, 0.9f};
} // namespace

std::optional<TVector2> DrawMeasurePoints(const std::vector<TVector3>& Points, int Width,
                                          int Height) {
  if (Points.empty()) return std::nullopt;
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
  // Set between the two runs, as GL allows no state change like this inside glBegin; the points
  // land on top of the line.
  G.glPointSize(7);
  G.glBegin(GL_POINTS);
  for (const TVector3& P : Points)
    G.glVertex3f(P.X, P.Y, P.Z);
  G.glEnd();
  G.glPopAttrib();
  // A single point is still drawn, but has no line to label.
  if (Points.size() < 2) return std::nullopt;
  const TVector3 Middle = ScaleVector3(
      Vector3(Points[0].X + Points[1].X, Points[0].Y + Points[1].Y, Points[0].Z + Points[1].Z),
      0.5f);
  return ProjectToWindow(CurrentViewMatrices(), Width, Height, Middle);
}

} // namespace vyr
