#pragma once
// Drawing a loaded document in immediate mode: opaque meshes first, then blended ones, the layers
// of each mesh's material on consecutive texture units.

#include "model/vyr_file.h"
#include "render/shader_variants.h"

#include <cstddef>
#include <cstdint>

namespace vyr {

// A vertex as drawing sends it: texture coordinates, the normal and the position turned to Y up,
// the position divided by the scale, all rounded to Single.
struct TDrawnVertex {
  float TexCoord[2];
  float Normal[3];
  float Position[3];
};
// Vertex Index of Mesh; a vertex that the mesh lacks is sent as zeros at the origin.
TDrawnVertex DrawnVertex(const TDrovanVyrMesh& Mesh, std::size_t Index, float Scale);
bool HasNormals(const TDrovanVyrMesh& Mesh);
// The mesh has groups and vertices: something to draw.
bool IsDrawn(const TDrovanVyrMesh& Mesh);

// How the groups of a mesh reach GL, once its material is bound. Layers is the number of texture
// layers: 0 sends one set of texture coordinates, more the same pair to every layer's unit.
class TGroupSender {
public:
  virtual ~TGroupSender() = default;
  virtual void SendGroups(const TDrovanVyrMesh& Mesh, float Scale, std::size_t Layers) = 0;
};

// The groups of Mesh in immediate mode.
void SendGroupsImmediate(const TDrovanVyrMesh& Mesh, float Scale, std::size_t Layers);

// Draw and DrawMesh send the vertices in immediate mode, or through Sender.
// Shaders, when given, hold the per-pixel program in use: each mesh is drawn with what it needs
// of it (unlit or lit, textured or not, by a positional light or not), and the full program is
// in use again after.
void Draw(const TDrovanVyrFile& File, TShaderVariants* Shaders = nullptr);
void Draw(const TDrovanVyrFile& File, TGroupSender& Sender, TShaderVariants* Shaders = nullptr);
void DrawMesh(const TDrovanVyrFile& File, const TDrovanVyrModel& Model, const TDrovanVyrMesh& Mesh);

// GL_TEXTURE0 + Index for 0..31, GL_TEXTURE0 above; the unit of layer Layer.
uint32_t LayerUnit(std::size_t Layer);
uint32_t TextureUnit(uint16_t Index);
uint32_t TexEnvModeToGL(TTextureMode Code);
// 0 for no generation.
uint32_t TexGenModeToGL(TTexGenMode Code);

} // namespace vyr
