#pragma once
// A texture source for tests and benchmarks whose layers hold textures that the caller uploads
// and frees itself: it loads nothing and hands out holds that free nothing.

#include "model/texture_source.h"
#include "render/texture_system.h"

#include <cstdint>
#include <string>

namespace vyr::test {

class TFixedTextures : public TModelTextureSource {
public:
  TTextureHandle LoadTextureImage(const std::string&) override { return {}; }
  void HoldTexture(uint32_t) override {}
  void ReleaseTexture(uint32_t) override {}
  // A hold on a texture of the registry, with its name and size.
  TTextureHandle Hold(const TOGL_Texture& Texture) {
    return TTextureHandle(*this, Texture.GetIndex(), Texture.GetTextureID(), Texture.GetWidth(),
                          Texture.GetHeight());
  }
  // A hold on a bare GL name of a 1 x 1 image.
  TTextureHandle Hold(uint32_t GLName) { return TTextureHandle(*this, 0, GLName, 1, 1); }
};

} // namespace vyr::test
