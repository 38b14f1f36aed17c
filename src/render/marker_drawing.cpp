#include "render/marker_drawing.h"

#include "render/gl_interface.h"

#include <array>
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
  const TVector3 T = SubtractVector3(GetTranslation(Pivot), Center);
  const float X = T.X * InvScale, Y = T.Z * InvScale, Z = -T.Y * InvScale;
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
    if (!Seen.insert({Bone->Name, {P.X, P.Y, P.Z}}).second) continue;
    Out.push_back({Bone->Name, P});
  }
}

std::vector<TPlaced> CollectMarkers(const TDrovanVyrFile& File) {
  std::vector<TPlaced> Out;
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

// Column-major 4x4 times (x, y, z, 1).
std::array<float, 4> Transform(const GLfloat* M, const std::array<float, 4>& V) {
  std::array<float, 4> R{};
  for (int Row = 0; Row < 4; ++Row)
    R[Row] = M[Row] * V[0] + M[4 + Row] * V[1] + M[8 + Row] * V[2] + M[12 + Row] * V[3];
  return R;
}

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
  GLfloat ModelView[16] = {}, Projection[16] = {};
  G.glGetFloatv(GL_MODELVIEW_MATRIX, ModelView);
  G.glGetFloatv(GL_PROJECTION_MATRIX, Projection);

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
    const auto Eye = Transform(ModelView, {P.At.X, P.At.Y, P.At.Z, 1});
    const auto Clip = Transform(Projection, Eye);
    TMarker M;
    M.Name = P.Name;
    M.Visible = Clip[3] > 0;
    if (M.Visible) {
      M.X = (Clip[0] / Clip[3] + 1) / 2 * static_cast<float>(Width);
      M.Y = (Clip[1] / Clip[3] + 1) / 2 * static_cast<float>(Height);
    }
    Markers.push_back(std::move(M));
  }
  return Markers;
}

} // namespace vyr
