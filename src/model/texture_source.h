#pragma once
// Where the texture layers of a document get their images: in the viewer and vyr-info, the
// texture registry; in tests, whatever the test gives. The model knows only this seam.

#include <cstdint>
#include <string>

namespace vyr {

class TOGL_Texture;

class TModelTextureSource {
public:
  virtual ~TModelTextureSource() = default;

  // The registry texture that holds the image named FileName (relative to the executable's
  // folder), counting the caller as one more holder; none when the image cannot be read.
  virtual TOGL_Texture* LoadTextureImage(const std::string& FileName) = 0;
  // Counts one holder off; the last one frees the texture.
  virtual void ReleaseTexture(TOGL_Texture* Texture) = 0;

  virtual uint32_t GetTextureID(const TOGL_Texture& Texture) const = 0;
  virtual int32_t GetWidth(const TOGL_Texture& Texture) const = 0;
  virtual int32_t GetHeight(const TOGL_Texture& Texture) const = 0;
};

} // namespace vyr
