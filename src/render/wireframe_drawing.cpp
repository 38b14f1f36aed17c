/*
 * Sends the meshes' groups in immediate mode as outlines or dots of one flat colour. Attributes
 * are pushed before the first change and popped after the last model, and each placement is
 * multiplied onto the model view inside its own matrix push and pop, so the caller gets both back
 * as they were.
 */
#include "render/wireframe_drawing.h"

#include "model/mesh_block_reader.h"
#include "render/gl_interface.h"

namespace vyr {

namespace {

constexpr int PositionSlot = 1;
constexpr GLfloat EdgeColour[3] = {0.95f, 0.85f, 0.2f};
constexpr GLfloat PointSize = 3;

void SendEdges(TGLInterface& G, const TDrovanVyrMesh& Mesh, long double Scale, bool Points) {
  const std::size_t Count = Mesh.Vertices.Length();
  long double P[3];
  for (const auto& Group : Mesh.Groups) {
    G.glBegin(Points ? GL_POINTS : PrimitiveGLMode(Group->PrimitiveType));
    for (const uint16_t Index : Group->Indices) {
      // An index past the vertices sends the origin instead of being skipped: a missing vertex
      // would shift how a strip or list joins all those after it.
      P[0] = P[1] = P[2] = 0;
      if (Index < Count) Mesh.Vertices.Read3(Index, PositionSlot, P);
      // Model space has Z up, drawing space Y up.
      G.glVertex3f(static_cast<GLfloat>(P[0] / Scale), static_cast<GLfloat>(P[2] / Scale),
                   static_cast<GLfloat>(-P[1] / Scale));
    }
    G.glEnd();
  }
}

} // namespace

void DrawWireframe(const TDrovanVyrFile& File, bool Points) {
  TGLInterface& G = GL();
  G.glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT | GL_CURRENT_BIT | GL_LINE_BIT |
                 GL_DEPTH_BUFFER_BIT | (Points ? GL_POINT_BIT : 0));
  G.glDisable(GL_LIGHTING);
  G.glDisable(GL_TEXTURE_2D);
  G.glDisable(GL_BLEND);
  G.glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  // Edges drawn a little nearer than the faces they bound, so that the faces do not hide them.
  G.glEnable(GL_POLYGON_OFFSET_LINE);
  G.glPolygonOffset(-1, -1);
  // The offset above moves only polygons drawn as lines. Dots get none, so they need equal depth
  // to pass to show on a surface already drawn.
  G.glDepthFunc(GL_LEQUAL);
  G.glColor3f(EdgeColour[0], EdgeColour[1], EdgeColour[2]);
  if (Points) G.glPointSize(PointSize);
  const float InvScale = 1.0f / File.Scale;
  for (const auto& Model : File.Models) {
    // The attribute stack does not cover matrices, so each model needs this pair to keep its
    // placement from the next.
    G.glPushMatrix();
    const TMatrix4 Placement = ScaleTranslation(Model->Placement, InvScale);
    G.glMultMatrixf(Placement.data());
    for (const auto& Mesh : Model->Meshes)
      if (!Mesh->Vertices.Empty()) SendEdges(G, *Mesh, File.Scale, Points);
    G.glPopMatrix();
  }
  G.glPopAttrib();
}

} // namespace vyr
