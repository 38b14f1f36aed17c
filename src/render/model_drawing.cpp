/*
 * Draws a document in two walks over its models, opaque meshes first and blended ones second. Draw
 * sets lighting and blending around the passes; within a pass each mesh has its texture layers
 * bound, its groups sent and its layers unbound. A TGroupSender decides how the vertices reach GL,
 * and the immediate one converts a vertex for each index. The steps share GL state: the lighting
 * flag is carried across meshes and passes, and each drawn mesh leaves unit 0 active, texturing on
 * and the colour white for the next.
 */
#include "render/model_drawing.h"

#include "model/mesh_block_reader.h"
#include "model/post_load.h"
#include "render/gl_interface.h"

#include <algorithm>
#include <cstddef>

namespace vyr {

namespace {

constexpr int PositionSlot = 1;
constexpr int TexCoordSlot = 2;
constexpr int NormalSlot = 3;
constexpr std::size_t NormalCountByte = 3;
constexpr uint16_t MaxTextureUnits = 32;

// What a missing vertex reads as: the origin, with zero texture coordinates and normal. Sending
// it in place of the vertex keeps the group's primitives in step for every other vertex.
constexpr long double MissingVertex[3] = {0, 0, 0};

// A reference at or past the number of materials gives null, which the callers treat as a mesh
// without layers.
const TDrovanVyrMaterial* MeshMaterial(const TDrovanVyrModel& Model, const TDrovanVyrMesh& Mesh) {
  if (Mesh.MaterialRef >= Model.Materials.size()) return nullptr;
  return Model.Materials[Mesh.MaterialRef].get();
}

void SetTexGen(TGLInterface& G, TTexGenMode Code, float Koef, GLenum Coord, GLenum Cap) {
  const GLenum Mode = TexGenModeToGL(Code);
  if (Mode == 0) return;
  G.glTexGeni(Coord, GL_TEXTURE_GEN_MODE, static_cast<GLint>(Mode));
  // The coordinate generated is Koef * (x + y + z): a Koef of 0.5 at (2, 4, 6) gives 6. GL
  // multiplies an eye plane by the inverse of the model view matrix current at this call, so the
  // result depends on the model's placement being multiplied in beforehand.
  const GLfloat Plane[4] = {Koef, Koef, Koef, 0};
  if (Mode == GL_EYE_LINEAR) G.glTexGenfv(Coord, GL_EYE_PLANE, Plane);
  if (Mode == GL_OBJECT_LINEAR) G.glTexGenfv(Coord, GL_OBJECT_PLANE, Plane);
  G.glEnable(Cap);
}

void BindLayers(TGLInterface& G, const TDrovanVyrMaterial& Material, const TDrovanVyrMesh& Mesh) {
  for (std::size_t I = 0; I < Material.Textures.size(); ++I) {
    const TDrovanVyrTexture& Layer = *Material.Textures[I];
    G.glActiveTextureARB(LayerUnit(I));
    G.glEnable(GL_TEXTURE_2D);
    const uint32_t Texture = MaterialTextureID(Material, static_cast<uint16_t>(I));
    // A layer with texture 0 gives the whole mesh its DefaultColor: the colour stays current while
    // the groups are sent, and DrawMeshWith sets white again afterwards.
    if (Texture == 0)
      G.glColor3f(static_cast<GLfloat>(Mesh.DefaultColor.X),
                  static_cast<GLfloat>(Mesh.DefaultColor.Y),
                  static_cast<GLfloat>(Mesh.DefaultColor.Z));
    G.glBindTexture(GL_TEXTURE_2D, Texture);
    G.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE,
                static_cast<GLint>(TexEnvModeToGL(Layer.Mode)));
    SetTexGen(G, Layer.TexGenS, Layer.TexGenKoefS, GL_S, GL_TEXTURE_GEN_S);
    SetTexGen(G, Layer.TexGenT, Layer.TexGenKoefT, GL_T, GL_TEXTURE_GEN_T);
  }
}

void UnbindLayers(TGLInterface& G, const TDrovanVyrMaterial& Material) {
  for (std::size_t I = 0; I < Material.Textures.size(); ++I) {
    const TDrovanVyrTexture& Layer = *Material.Textures[I];
    G.glActiveTextureARB(LayerUnit(I));
    G.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // By position, not by unit: layers past the last unit switch unit 0 off too; the mesh's
    // last step switches it on again.
    if (I > 0) G.glDisable(GL_TEXTURE_2D);
    if (TexGenModeToGL(Layer.TexGenS) != 0) G.glDisable(GL_TEXTURE_GEN_S);
    if (TexGenModeToGL(Layer.TexGenT) != 0) G.glDisable(GL_TEXTURE_GEN_T);
  }
}

// Values 0..2 of a slot of vertex I, zeros for what was never read and for a vertex the mesh
// lacks.
void ReadSlot(const TDrovanVyrVertexStore& Vertices, std::size_t I, bool Present, int Slot,
              long double Out[3]) {
  if (!Present) {
    std::copy_n(MissingVertex, 3, Out);
    return;
  }
  Vertices.Read3(I, Slot, Out);
}

class TImmediateSender : public TGroupSender {
public:
  void SendGroups(const TDrovanVyrMesh& Mesh, float Scale, std::size_t Layers) override {
    SendGroupsImmediate(Mesh, Scale, Layers);
  }
};

// Lighting follows the mesh: meshes without normals are drawn unlit.
void SwitchLighting(TGLInterface& G, const TDrovanVyrMesh& Mesh, bool& LightingOff) {
  if (!HasNormals(Mesh)) {
    G.glDisable(GL_LIGHTING);
    G.glDisable(GL_LIGHT0);
    // Remembered beyond this mesh, so that the next mesh with normals switches lighting on again
    // and a run of lit meshes makes no calls.
    LightingOff = true;
  } else if (LightingOff) {
    G.glEnable(GL_LIGHTING);
    G.glEnable(GL_LIGHT0);
    LightingOff = false;
  }
}

// Light 0 as the state holds it: w is 0 for a directional light.
bool LightIsPositional(TGLInterface& G) {
  GLfloat Position[4] = {0, 0, 0, 0};
  G.glGetLightfv(GL_LIGHT0, GL_POSITION, Position);
  return Position[3] != 0;
}

void DrawMeshWith(const TDrovanVyrFile& File, const TDrovanVyrModel& Model,
                  const TDrovanVyrMesh& Mesh, TGroupSender& Sender);

void DrawPass(TGLInterface& G, const TDrovanVyrFile& File, bool Blended, float InvScale,
              bool& LightingOff, TGroupSender& Sender, TShaderVariants* Shaders,
              bool PositionalLight) {
  for (const auto& Model : File.Models) {
    G.glPushMatrix();
    const TMatrix4 Placement = ScaleTranslation(Model->Placement, InvScale);
    G.glMultMatrixf(Placement.data());
    for (const auto& Mesh : Model->Meshes) {
      // Meshes keep the document's order within a pass; nothing is sorted by depth, so that order
      // decides how overlapping blended meshes mix.
      if (Mesh->HasAlpha != Blended) continue;
      SwitchLighting(G, *Mesh, LightingOff);
      // A mesh that sends nothing is left out, so that no shader variant is made or switched to
      // for it.
      if (Shaders != nullptr && IsDrawn(*Mesh)) {
        const TDrovanVyrMaterial* Material = MeshMaterial(*Model, *Mesh);
        Shaders->Use({.Lit = HasNormals(*Mesh),
                      .Textured = Material != nullptr && !Material->Textures.empty(),
                      .PositionalLight = PositionalLight});
      }
      DrawMeshWith(File, *Model, *Mesh, Sender);
    }
    G.glPopMatrix();
  }
}

} // namespace

uint32_t TextureUnit(uint16_t Index) {
  return Index < MaxTextureUnits ? GL_TEXTURE0 + Index : GL_TEXTURE0;
}

uint32_t TexEnvModeToGL(TTextureMode Code) {
  switch (Code) {
  case TTextureMode::Replace:
    return GL_REPLACE;
  case TTextureMode::Blend:
    return GL_BLEND;
  case TTextureMode::Decal:
    return GL_DECAL;
  case TTextureMode::Add:
    return GL_ADD;
  case TTextureMode::Combine:
    return GL_COMBINE;
  default: // modulate, dot3 bump and every other word
    return GL_MODULATE;
  }
}

uint32_t TexGenModeToGL(TTexGenMode Code) {
  switch (Code) {
  case TTexGenMode::ObjectLinear:
    return GL_OBJECT_LINEAR;
  case TTexGenMode::EyeLinear:
    return GL_EYE_LINEAR;
  case TTexGenMode::SphereMap:
    return GL_SPHERE_MAP;
  default: // reflection map, normal map and the rest generate nothing
    return 0;
  }
}

namespace {

void DrawMeshWith(const TDrovanVyrFile& File, const TDrovanVyrModel& Model,
                  const TDrovanVyrMesh& Mesh, TGroupSender& Sender) {
  // Leaves before any GL call, so a skipped mesh has no state to restore.
  if (!IsDrawn(Mesh)) return;
  TGLInterface& G = GL();
  const TDrovanVyrMaterial* Material = MeshMaterial(Model, Mesh);
  const std::size_t Layers = Material != nullptr ? Material->Textures.size() : 0;
  if (Layers == 0) {
    // White and untextured; the mesh's DefaultColor is not used here.
    G.glColor3f(1, 1, 1);
    // Binds on the active unit, which is unit 0 because the mesh drawn before left it so.
    G.glBindTexture(GL_TEXTURE_2D, 0);
  } else {
    BindLayers(G, *Material, Mesh);
  }
  G.glActiveTextureARB(GL_TEXTURE0);
  Sender.SendGroups(Mesh, File.Scale, Layers);
  if (Layers > 0) UnbindLayers(G, *Material);
  // UnbindLayers ends on the last layer's unit; without this step texturing would be switched on
  // there instead of on unit 0.
  G.glActiveTextureARB(GL_TEXTURE0);
  G.glEnable(GL_TEXTURE_2D);
  G.glColor3f(1, 1, 1);
}

} // namespace

bool IsDrawn(const TDrovanVyrMesh& Mesh) {
  return !Mesh.Groups.empty() && !Mesh.Vertices.Empty();
}

bool HasNormals(const TDrovanVyrMesh& Mesh) {
  // This byte alone decides; the normals in the vertex store are not looked at.
  return Mesh.FixedVertexAttribs[NormalCountByte] != 0;
}

uint32_t LayerUnit(std::size_t Layer) {
  // Limited before narrowing to 16 bits: layer 65537 would wrap to 1 and take unit 1, while
  // limited to 65535 it is past the last unit and takes unit 0.
  return TextureUnit(static_cast<uint16_t>(std::min<std::size_t>(Layer, 0xFFFF)));
}

TDrawnVertex DrawnVertex(const TDrovanVyrMesh& Mesh, std::size_t Index, float Scale) {
  const TDrovanVyrVertexStore& Vertices = Mesh.Vertices;
  const bool Present = Index < Vertices.Length();
  // Dividing in long double leaves the cast to GLfloat as the one rounding to Single. Scale must
  // not be 0.
  const long double S = Scale;
  long double P[3], T[3], N[3];
  // Zero-filled, so the normal of a mesh without normals is defined.
  TDrawnVertex V{};
  ReadSlot(Vertices, Index, Present, TexCoordSlot, T);
  V.TexCoord[0] = static_cast<GLfloat>(T[0]);
  V.TexCoord[1] = static_cast<GLfloat>(T[1]);
  // Model space has Z up, drawing space Y up.
  if (HasNormals(Mesh)) {
    ReadSlot(Vertices, Index, Present, NormalSlot, N);
    V.Normal[0] = static_cast<GLfloat>(N[0]);
    V.Normal[1] = static_cast<GLfloat>(N[2]);
    V.Normal[2] = static_cast<GLfloat>(-N[1]);
  }
  ReadSlot(Vertices, Index, Present, PositionSlot, P);
  // A position of (100, 200, 300) at scale 10 becomes (10, 30, -20).
  V.Position[0] = static_cast<GLfloat>(P[0] / S);
  V.Position[1] = static_cast<GLfloat>(P[2] / S);
  V.Position[2] = static_cast<GLfloat>(-P[1] / S);
  return V;
}

void SendGroupsImmediate(const TDrovanVyrMesh& Mesh, float Scale, std::size_t Layers) {
  TGLInterface& G = GL();
  const bool Normals = HasNormals(Mesh);
  for (const auto& Group : Mesh.Groups) {
    G.glBegin(PrimitiveGLMode(Group->PrimitiveType));
    for (const uint16_t Index : Group->Indices) {
      const TDrawnVertex V = DrawnVertex(Mesh, Index, Scale);
      // Coordinates and normal go before glVertex3f, which emits the vertex with whatever is
      // current. Layers that fall back to unit 0 send it the same pair again, which changes
      // nothing.
      if (Layers == 0)
        G.glTexCoord2f(V.TexCoord[0], V.TexCoord[1]);
      else
        for (std::size_t K = 0; K < Layers; ++K)
          G.glMultiTexCoord2f(LayerUnit(K), V.TexCoord[0], V.TexCoord[1]);
      if (Normals) G.glNormal3f(V.Normal[0], V.Normal[1], V.Normal[2]);
      G.glVertex3f(V.Position[0], V.Position[1], V.Position[2]);
    }
    G.glEnd();
  }
}

// Uses the matrix, lighting and blending as they stand in GL; only Draw sets those up.
void DrawMesh(const TDrovanVyrFile& File, const TDrovanVyrModel& Model,
              const TDrovanVyrMesh& Mesh) {
  TImmediateSender Immediate;
  DrawMeshWith(File, Model, Mesh, Immediate);
}

void Draw(const TDrovanVyrFile& File, TShaderVariants* Shaders) {
  TImmediateSender Immediate;
  Draw(File, Immediate, Shaders);
}

void Draw(const TDrovanVyrFile& File, TGroupSender& Sender, TShaderVariants* Shaders) {
  TGLInterface& G = GL();
  // Light 0 and the material keep their initial values; the material does not follow the colour.
  G.glEnable(GL_LIGHTING);
  G.glEnable(GL_LIGHT0);
  // Positions are divided by the scale; matrices take its reciprocal as a Single.
  const float InvScale = 1.0f / File.Scale;
  // False matches the lighting just enabled; SwitchLighting relies on the two agreeing.
  bool LightingOff = false;
  // Asked once for both passes, and only with shaders, since fixed-function lighting reads the
  // light itself.
  const bool PositionalLight = Shaders != nullptr && LightIsPositional(G);
  DrawPass(G, File, false, InvScale, LightingOff, Sender, Shaders, PositionalLight);
  // Blending starts after the opaque pass, so that blended meshes mix with the opaque ones already
  // in the frame.
  G.glEnable(GL_BLEND);
  G.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  DrawPass(G, File, true, InvScale, LightingOff, Sender, Shaders, PositionalLight);
  G.glDisable(GL_BLEND);
  // If the last mesh was unlit, SwitchLighting has already switched both off.
  if (!LightingOff) {
    G.glDisable(GL_LIGHTING);
    G.glDisable(GL_LIGHT0);
  }
  if (Shaders != nullptr) Shaders->Finish();
  G.glEnable(GL_TEXTURE_2D);
  G.glBindTexture(GL_TEXTURE_2D, 0);
  G.glColor3f(1, 1, 1);
}

} // namespace vyr
