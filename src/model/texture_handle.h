#pragma once
// One hold on a texture of a texture source, with what drawing and reports read of it: its OpenGL
// name and size as they were at load. The hold goes back to its source when the handle dies or is
// overwritten; moving hands it on, and a handle cannot be copied.

#include <cstdint>

namespace vyr {

class TModelTextureSource;

class TTextureHandle {
public:
  TTextureHandle() = default;
  // Id is the source's own name for the texture, handed back to it on release.
  TTextureHandle(TModelTextureSource& ASource, uint32_t AId, uint32_t AGLName, int32_t AWidth,
                 int32_t AHeight)
      : Source(&ASource), Id(AId), GLName(AGLName), Width(AWidth), Height(AHeight) {}
  ~TTextureHandle() { Release(); }
  TTextureHandle(TTextureHandle&& Other) noexcept;
  TTextureHandle& operator=(TTextureHandle&& Other) noexcept;
  TTextureHandle(const TTextureHandle&) = delete;
  TTextureHandle& operator=(const TTextureHandle&) = delete;

  // Hands the hold back now; the handle is then empty.
  void Release();
  // A further hold on the same texture, counted by its source; empty for an empty handle.
  TTextureHandle Share() const;

  bool Held() const { return Source != nullptr; }
  const TModelTextureSource* GetSource() const { return Source; }
  uint32_t GetId() const { return Id; }
  // 0 and a size of 0 by 0 for an empty handle.
  uint32_t GetGLName() const { return GLName; }
  int32_t GetWidth() const { return Width; }
  int32_t GetHeight() const { return Height; }

private:
  TModelTextureSource* Source = nullptr;
  uint32_t Id = 0;
  uint32_t GLName = 0;
  int32_t Width = 0;
  int32_t Height = 0;
};

} // namespace vyr
