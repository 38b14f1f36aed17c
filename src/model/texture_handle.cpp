/*
 * Passes one counted hold from handle to handle. A non-null Source marks a hold, so a move empties
 * the giver and the hold is returned once.
 */
#include "model/texture_handle.h"

#include "model/texture_source.h"

#include <utility>

namespace vyr {

TTextureHandle::TTextureHandle(TTextureHandle&& Other) noexcept
    : Source(std::exchange(Other.Source, nullptr)), Id(std::exchange(Other.Id, 0)),
      GLName(std::exchange(Other.GLName, 0)), Width(std::exchange(Other.Width, 0)),
      Height(std::exchange(Other.Height, 0)) {}

TTextureHandle& TTextureHandle::operator=(TTextureHandle&& Other) noexcept {
  // Without this a self-move would release the hold it is meant to keep.
  if (this == &Other) return *this;
  Release();
  Source = std::exchange(Other.Source, nullptr);
  Id = std::exchange(Other.Id, 0);
  GLName = std::exchange(Other.GLName, 0);
  Width = std::exchange(Other.Width, 0);
  Height = std::exchange(Other.Height, 0);
  return *this;
}

TTextureHandle TTextureHandle::Share() const {
  if (Source == nullptr) return {};
  Source->HoldTexture(Id);
  return TTextureHandle(*Source, Id, GLName, Width, Height);
}

void TTextureHandle::Release() {
  // Source is cleared before the call, but Id only after it, because the call needs it.
  TModelTextureSource* Holder = std::exchange(Source, nullptr);
  if (Holder != nullptr) Holder->ReleaseTexture(Id);
  Id = 0;
  GLName = 0;
  Width = 0;
  Height = 0;
}

} // namespace vyr
