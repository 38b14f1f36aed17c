/*
 * Gathers the helpers and bone pivots of all models as named points in drawing space, draws a
 * cross at each, then projects the same points to the window for the caller's labels.
 * CollectMarkers fixes the order, which both the crosses and the returned markers follow. GL
 * attributes changed for the crosses are restored before the projection.
 */
#include "render/marker_drawing.h"

#include "render/gl_interface.h"
#include "render/window_projection.h"

#include <array>
#include <optional>
#include <set>
#include <utility>

namespace vyr {

namespace {

constexpr GLfloat MarkerColour[3] = {1.0f, 0.35f, 1.0f};
constexpr float ArmLength = 0.6f; // drawing units: the scaled model's largest extent is 25

struct TPlaced {
  std::string Name;
  TVector3 At; // drawing space
};

// A pivot's translation, from the file's model space (Z up) into the model's drawing space (Y
// up), moved by the model's centre as the vertices were.
TVector3 PivotInDrawing(const TMatrix4& Pivot, const TVector3& Center, const TMatrix4& Placement,
                        float InvScale) {
  // The centre is taken off in file units, before scaling and the axis swap. With InvScale 0.5, a
  // centred point (0, 2, 10) becomes (0, 5, -1), which Placement then moves.
  const TVector3 T = SubtractVector3(GetTranslation(Pivot), Center);
  const float X = T.X * InvScale, Y = T.Z * InvScale, Z = -T.Y * InvScale;
  // Column-major: elements 12 to 14 hold the translation.
  const TMatrix4& M = Placement;
  return Vector3(M[0] * X + M[4] * Y + M[8] * Z + M[12], M[1] * X + M[5] * Y + M[9] * Z + M[13],
                 M[2] * X + M[6] * Y + M[10] * Z + M[14]);
}

void AddBones(const TDrovanVyrLinkInfo* Link, const TVector3& Center, const TMatrix4& Placement,
              float InvScale, std::set<std::pair<std::string, std::array<float, 3>>>& Seen,
              std::vector<TPlaced>& Out) {
  if (Link == nullptr) return;
  for (const auto& Bone : Link->BonePivots) {
    const TVector3 P = PivotInDrawing(Bone->Pivot, Center, Placement, InvScale);
    // Name and exact position together form the key, so bones of the same name at different places
    // each keep a marker.
    if (!Seen.insert({Bone->Name, {P.X, P.Y, P.Z}}).second) continue;
    Out.push_back({Bone->Name, P});
  }
}

std::vector<TPlaced> CollectMarkers(const TDrovanVyrFile& File) {
  std::vector<TPlaced> Out;
  // Shared by all models, so a bone repeated in another model at the same place is also left out.
  // Helpers skip this check.
  std::set<std::pair<std::string, std::array<float, 3>>> Seen;
  const float InvScale = 1.0f / File.Scale;
  for (const auto& Model : File.Models) {
    const TMatrix4 Placement = ScaleTranslation(Model->Placement, InvScale);
    const TVector3 Center = Vector3ExtToVector3(Model->Center);
    for (const auto& Helper : Model->Helpers)
      Out.push_back({Helper->Name, PivotInDrawing(Helper->Pivot, Center, Placement, InvScale)});
    for (const auto& Mesh : Model->Meshes)
      AddBones(Mesh->LinkInfo.get(), Center, Placement, InvScale, Seen, Out);
  }
  return Out;
}

// Three separate lines as vertex pairs; the caller must have begun GL_LINES.
void DrawCross(TGLInterface& G, TVector3 P) {
  G.glVertex3f(P.X - ArmLength, P.Y, P.Z);
  G.glVertex3f(P.X + ArmLength, P.Y, P.Z);
  G.glVertex3f(P.X, P.Y - ArmLength, P.Z);
  G.glVertex3f(P.X, P.Y + ArmLength, P.Z);
  G.glVertex3f(P.X, P.Y, P.Z - ArmLength);
  G.glVertex3f(P.X, P.Y, P.Z + ArmLength);
}

} // namespace

std::vector<TMarker> DrawMarkers(const TDrovanVyrFile& File, int Width, int Height) {
  const std::vector<TPlaced> Placed = CollectMarkers(File);
  std::vector<TMarker> Markers;
  if (Placed.empty()) return Markers;
  TGLInterface& G = GL();
  const TViewMatrices View = CurrentViewMatrices();

  G.glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT);
  G.glDisable(GL_LIGHTING);
  G.glDisable(GL_TEXTURE_2D);
  G.glDisable(GL_DEPTH_TEST); // seen through the meshes
  G.glLineWidth(2);
  G.glColor3f(MarkerColour[0], MarkerColour[1], MarkerColour[2]);
  G.glBegin(GL_LINES);
  for (const TPlaced& P : Placed)
    DrawCross(G, P.At);
  G.glEnd();
  G.glPopAttrib();

  for (const TPlaced& P : Placed) {
    const std::optional<TVector2> At = ProjectToWindow(View, Width, Height, P.At);
    TMarker M;
    M.Name = P.Name;
    // A point that does not project stays in the list, with Visible false and X and Y at 0.
    M.Visible = At.has_value();
    if (At) {
      M.X = At->X;
      M.Y = At->Y;
    }
    Markers.push_back(std::move(M));
  }
  return Markers;
}

} // namespace vyr
