/*
 * Picks a program for each mesh and switches only when the choice changes. Use takes a lean
 * variant, made at first need and kept, or falls back to Full; Finish must follow the last Use.
 */
#include "render/shader_variants.h"

namespace vyr {

namespace {

// An unlit mesh reads no light: one variant serves it whatever the light.
std::size_t KindOf(const TShaderNeeds& Needs) {
  // The bits form an index below 8: lit and textured under a directional light gives 1 + 2 = 3.
  return (Needs.Lit ? 1U : 0U) | (Needs.Textured ? 2U : 0U) |
         (Needs.Lit && Needs.PositionalLight ? 4U : 0U);
}

} // namespace

std::string ShaderSwitches(const TShaderNeeds& Needs) {
  std::string Switches = Needs.Lit ? "#define LIT_ONLY\n" : "#define UNLIT_ONLY\n";
  if (!Needs.Textured) Switches += "#define UNTEXTURED\n";
  if (Needs.Lit && !Needs.PositionalLight) Switches += "#define DIRECTIONAL_LIGHT\n";
  return Switches;
}

TShaderVariants::TShaderVariants(TGLSL_Program& AFull) : Full(AFull) {
  FullLinked = Full.Linked();
}

TGLSL_Program* TShaderVariants::Variant(const TShaderNeeds& Needs) {
  const std::size_t Kind = KindOf(Needs);
  if (!Tried[Kind]) {
    // Set before the attempt, so a variant that fails is not compiled again for every mesh.
    Tried[Kind] = true;
    auto Program = std::make_unique<TGLSL_Program>(Full, ShaderSwitches(Needs));
    if (Program->ErrorText.empty() && Program->Linked()) Made[Kind] = std::move(Program);
  }
  return Made[Kind].get();
}

void TShaderVariants::Use(const TShaderNeeds& Needs) {
  if (!FullLinked) {
    Full.SetUnlit(!Needs.Lit);
    return;
  }
  TGLSL_Program* Next = Lean ? Variant(Needs) : nullptr;
  if (Next == nullptr) Next = &Full;
  if (Next != (Current != nullptr ? Current : &Full)) Next->Enable();
  Current = Next;
  // Equal values mean the flag is out of date: FullUnlit false for an unlit mesh becomes true.
  if (Next == &Full && FullUnlit == Needs.Lit) {
    FullUnlit = !Needs.Lit;
    Full.SetUnlit(FullUnlit);
  }
}

void TShaderVariants::Finish() {
  if (Current != nullptr && Current != &Full) Full.Enable();
  Current = nullptr;
  if (FullUnlit) Full.SetUnlit(false);
  FullUnlit = false;
}

} // namespace vyr
