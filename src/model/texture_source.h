#pragma once
// Where the texture layers of a document get their images: in the viewer and vyr-info, the
// texture registry; in tests, whatever the test gives. The model knows only this seam.

#include "model/texture_handle.h"

#include <cstdint>
#include <string>

namespace vyr {

class TModelTextureSource {
public:
  virtual ~TModelTextureSource() = default;

  // A hold on the texture that holds the image named FileName (relative to the executable's
  // folder), counting the caller as one more holder; an empty handle when the image cannot be
  // read.
  virtual TTextureHandle LoadTextureImage(const std::string& FileName) = 0;
  // Counts one more holder of the texture whose id is Id, which a handle holds. Only handles call
  // it.
  virtual void HoldTexture(uint32_t Id) = 0;
  // Counts off the holder of the handle whose id is Id; the last one frees the texture. Only
  // handles call it.
  virtual void ReleaseTexture(uint32_t Id) = 0;
};

} // namespace vyr
