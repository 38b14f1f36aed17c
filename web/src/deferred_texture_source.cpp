/*
 * Hands out placeholder textures during a load and swaps them for the real ones afterwards. A
 * name's place in Requested is also its answer's place in Answers, and a handle's id is that place
 * plus one. The calls go BeginLoad, the load, Answer for the names, then Settle.
 */
#include "deferred_texture_source.h"

namespace vyr {

void TDeferredTextureSource::BeginLoad() {
  Requested.clear();
  Answers.clear();
  FoundAt.clear();
}

// The load asks once per name (its memo shares the first hold); an empty name finds nothing.
TTextureHandle TDeferredTextureSource::LoadTextureImage(const std::string& FileName) {
  Requested.push_back(FileName);
  Answers.emplace_back();
  return TTextureHandle(*this, static_cast<uint32_t>(Requested.size()), 0, 0, 0);
}

void TDeferredTextureSource::Answer(std::size_t Name, TAnswer A) {
  if (Name >= Answers.size()) return;
  // Copies the path before A is moved from below.
  if (A.Found) FoundAt[Requested[Name]] = A.FoundAt;
  Answers[Name] = std::move(A);
}

void TDeferredTextureSource::Settle(TDrovanVyrFile& Document) {
  for (const auto& Model : Document.Models)
    for (const auto& Material : Model->Materials)
      for (const auto& Layer : Material->Textures) {
        TTextureHandle& H = Layer->Texture;
        // Skips other sources' handles and those already settled.
        if (H.GetSource() != this || H.GetGLName() != 0) continue;
        const uint32_t Id = H.GetId();
        const TAnswer& A = Answers[Id - 1];
        H = A.Found ? TTextureHandle(*this, Id, Id, A.Width, A.Height) : TTextureHandle();
      }
}

} // namespace vyr
