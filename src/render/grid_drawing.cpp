/*
 * Plans a ground grid from the models' bounds and draws it with immediate-mode GL lines. PlanGrid
 * works in upright space, where Y is up, and picks spacing, line count and height; DrawGrid lays
 * out the lines there and Vertex turns each point back to drawing space. A default plan has zero
 * spacing, which DrawGrid takes as nothing to draw.
 */
#include "render/grid_drawing.h"

#include "render/gl_interface.h"

#include <algorithm>
#include <cmath>

namespace vyr {

namespace {

constexpr float LinesAcrossMost = 40;
constexpr float Reach = 2; // times the models' reach from the axis
constexpr int MostLinesEachSide = 200;
constexpr int Pieces = 16; // per line, so that the fade follows the distance from the middle
constexpr GLfloat LineColour[3] = {0.8f, 0.8f, 0.8f};
constexpr float MiddleAlpha = 0.7f;
// The plane a little below the lowest point, so that a face lying on it does not flicker
// through the lines.
constexpr float Below = 1e-3f;

struct TUprightBox {
  TVector3 Min, Max;
};

TUprightBox Upright(const TDrawnBounds& B, TUpAxis Up) {
  // Turning can swap or negate axes, so the corners are sorted again on each axis.
  const TVector3 A = UprightFromDrawing(Up, B.Min), C = UprightFromDrawing(Up, B.Max);
  return {Vector3(std::min(A.X, C.X), std::min(A.Y, C.Y), std::min(A.Z, C.Z)),
          Vector3(std::max(A.X, C.X), std::max(A.Y, C.Y), std::max(A.Z, C.Z))};
}

// Halfway to Edge gives 0.35; grid corners lie beyond Edge and are held at 0.
float Fade(float X, float Z, float Edge) {
  const float R = std::sqrt(X * X + Z * Z) / Edge;
  return MiddleAlpha * std::max(0.0f, 1 - R);
}

void Vertex(TGLInterface& G, TUpAxis Up, float X, float Y, float Z, float Edge) {
  // GL attaches the current colour to a vertex, so the colour comes first.
  G.glColor4f(LineColour[0], LineColour[1], LineColour[2], Fade(X, Z, Edge));
  const TVector3 P = DrawingFromUpright(Up, Vector3(X, Y, Z));
  G.glVertex3f(P.X, P.Y, P.Z);
}

} // namespace

TGridPlan PlanGrid(const TDrawnBounds& Bounds, TUpAxis Up, float Scale) {
  TGridPlan Plan;
  if (Bounds.Empty || !(Scale > 0)) return Plan;
  const TUprightBox Box = Upright(Bounds, Up);
  const float Largest =
      std::max({Box.Max.X - Box.Min.X, Box.Max.Y - Box.Min.Y, Box.Max.Z - Box.Min.Z}) * Scale;
  if (!(Largest > 0) || !std::isfinite(Largest)) return Plan;
  // An extent of 300 file units gives 7.5, rounded up to a step of 10 and 30 lines across; 500
  // gives 12.5, so 100 and 5 lines.
  Plan.FileStep = std::pow(10.0f, std::ceil(std::log10(Largest / LinesAcrossMost)));
  Plan.Spacing = Plan.FileStep / Scale;
  const float Farthest = std::max(
      {std::fabs(Box.Min.X), std::fabs(Box.Max.X), std::fabs(Box.Min.Z), std::fabs(Box.Max.Z)});
  Plan.Lines = std::clamp(static_cast<int>(std::ceil(Reach * Farthest / Plan.Spacing)), 1,
                          MostLinesEachSide);
  Plan.Height = Box.Min.Y - Below * Largest / Scale;
  return Plan;
}

void DrawGrid(const TGridPlan& Plan, TUpAxis Up) {
  if (!(Plan.Spacing > 0) || Plan.Lines <= 0) return;
  TGLInterface& G = GL();
  G.glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_DEPTH_BUFFER_BIT | GL_COLOR_BUFFER_BIT);
  G.glDisable(GL_LIGHTING);
  G.glDisable(GL_TEXTURE_2D);
  G.glEnable(GL_BLEND);
  G.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  G.glDepthFunc(GL_LEQUAL);
  const float Edge = Plan.Spacing * static_cast<float>(Plan.Lines);
  const float Piece = 2 * Edge / Pieces;
  G.glBegin(GL_LINES);
  for (int L = -Plan.Lines; L <= Plan.Lines; ++L) {
    const float At = Plan.Spacing * static_cast<float>(L);
    // GL blends colour only between a segment's ends: undivided, the middle line would have alpha
    // 0 at both and vanish.
    for (int P = 0; P < Pieces; ++P) {
      const float From = -Edge + Piece * static_cast<float>(P), To = From + Piece;
      Vertex(G, Up, At, Plan.Height, From, Edge); // along Z
      Vertex(G, Up, At, Plan.Height, To, Edge);
      Vertex(G, Up, From, Plan.Height, At, Edge); // along X
      Vertex(G, Up, To, Plan.Height, At, Edge);
    }
  }
  G.glEnd();
  G.glPopAttrib();
}

} // namespace vyr
