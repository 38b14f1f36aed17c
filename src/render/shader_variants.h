#pragma once
// The per-pixel program and its lean variants: the same sources compiled with switches that leave
// out what a mesh does not need (fewer values interpolated per fragment), each drawing exactly the
// pixels of the full program. A variant is made the first time a mesh needs it, once per context.

#include "render/glsl_shader.h"

#include <array>
#include <cstddef>
#include <memory>

namespace vyr {

// What the drawing of one mesh needs of the per-pixel program.
struct TShaderNeeds {
  bool Lit = true;             // false: the mesh has no normals and is drawn unlit
  bool Textured = true;        // false: no layers, unit 0 holds the white pixel
  bool PositionalLight = true; // false: light 0 is directional
};

// The #define lines that leave out what Needs does not ask for.
std::string ShaderSwitches(const TShaderNeeds& Needs);

class TShaderVariants {
public:
  // Full is the program read from the files, in use while the model is drawn; it must outlive
  // this.
  explicit TShaderVariants(TGLSL_Program& Full);
  TShaderVariants(const TShaderVariants&) = delete;
  TShaderVariants& operator=(const TShaderVariants&) = delete;

  // Puts in use the program for Needs: its variant, or the full program told whether the mesh is
  // unlit where the variant is off or did not link.
  void Use(const TShaderNeeds& Needs);
  // The full program in use again, for lit meshes, as before the first Use.
  void Finish();

  bool Lean = true; // false: the full program for every mesh
  TGLSL_Program& Full;

private:
  TGLSL_Program* Variant(const TShaderNeeds& Needs);

  static constexpr std::size_t Kinds = 8;
  std::array<std::unique_ptr<TGLSL_Program>, Kinds> Made;
  std::array<bool, Kinds> Tried{};
  bool FullLinked = false;
  TGLSL_Program* Current = nullptr; // nullptr: the full program as the drawing found it
  bool FullUnlit = false;
};

} // namespace vyr
