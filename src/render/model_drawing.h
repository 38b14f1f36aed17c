#pragma once
// Drawing a loaded document in immediate mode: opaque meshes first, then blended ones, the layers
// of each mesh's material on consecutive texture units.

#include "model/vyr_file.h"
#include "render/glsl_shader.h"

#include <cstdint>

namespace vyr {

// Program, when given, is the per-pixel program in use: it is told which meshes are unlit.
void Draw(const TDrovanVyrFile& File, TGLSL_Program* Program = nullptr);
void DrawMesh(const TDrovanVyrFile& File, const TDrovanVyrModel& Model, const TDrovanVyrMesh& Mesh);

// GL_TEXTURE0 + Index for 0..31, GL_TEXTURE0 above.
uint32_t TextureUnit(uint16_t Index);
uint32_t TexEnvModeToGL(uint8_t Code);
// 0 for no generation.
uint32_t TexGenModeToGL(uint8_t Code);

} // namespace vyr
