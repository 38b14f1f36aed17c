#pragma once
// The registry of named OpenGL textures. Textures are shared by name and counted: every holder
// hands its texture back once, and the last release deletes the OpenGL texture.

#include <GL/gl.h>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace vyr {

class TOGL_Texture {
public:
  // Makes no GL call: the OpenGL texture is made by the first upload.
  explicit TOGL_Texture(uint32_t AIndex) : Index(AIndex) {}
  ~TOGL_Texture();
  TOGL_Texture(const TOGL_Texture&) = delete;
  TOGL_Texture& operator=(const TOGL_Texture&) = delete;

  void Bind(GLenum Target) const;
  // Loads the pixels (unsigned bytes) with a full mipmap chain; a second upload replaces the
  // image of the same OpenGL texture.
  void UploadImage(int32_t AWidth, int32_t AHeight, GLenum Format, GLint InternalFormat,
                   const uint8_t* Pixels, GLenum Target);

  uint32_t GetIndex() const { return Index; }
  uint32_t GetTextureID() const { return TextureID; }
  int32_t GetWidth() const { return Width; }
  int32_t GetHeight() const { return Height; }

  // A pixel-aligned overlay of AWidth by AHeight, origin at the bottom left; End2D restores the
  // matrices and attributes and switches depth testing back on. Neither touches the texture.
  void Begin2D(int32_t AWidth, int32_t AHeight) const;
  void End2D() const;

  uint32_t Index;
  uint32_t TextureID = 0;
  int32_t Width = 0;
  int32_t Height = 0;
};

// One slot of the registry. A released slot keeps its Name and Unique until it is filled again.
struct TTSItem {
  std::string Name;
  uint32_t RefCount = 0;
  bool Unique = false; // private: never found by name
  std::unique_ptr<TOGL_Texture> Texture;
};

class TOGL_TextureSystem {
public:
  TOGL_TextureSystem() = default;
  ~TOGL_TextureSystem();
  TOGL_TextureSystem(const TOGL_TextureSystem&) = delete;
  TOGL_TextureSystem& operator=(const TOGL_TextureSystem&) = delete;

  // Slot of a live shared texture whose name matches ignoring the case of A to Z, or -1.
  int32_t FindByName(const std::string& Name) const;
  // First slot with no texture and no holder, or -1.
  int32_t FindFreeSlot() const;
  // A texture for Name, shared or new, with the caller counted as a holder. Never none.
  TOGL_Texture* GetTexture(const std::string& Name, bool Unique);
  // Counts one more holder of the live texture in slot Index; ignored for a slot beyond the table
  // or one without a texture.
  void HoldTexture(uint32_t Index);
  // Counts one holder off and frees the texture with the last one. Ignored for a slot beyond the
  // table or one that has no holder.
  void ReleaseTexture(TOGL_Texture* Texture);

  // Grows by one slot only when no slot is free; never shrinks, so slots never change number.
  // Read it; only the registry's functions change it, since they keep the two indexes below.
  std::vector<TTSItem> Items;

private:
  // The slot of every live shared texture, by its name in lower case; and the free slots in
  // order, so that the lowest is reused first.
  std::unordered_map<std::string, uint32_t> SharedByName;
  std::set<uint32_t> FreeSlots;
};

// The process's registry, living from start to end of the process. A viewer window keeps one of
// its own: the OpenGL names that a registry holds belong to one context.
extern TOGL_TextureSystem TextureSystem;

} // namespace vyr
