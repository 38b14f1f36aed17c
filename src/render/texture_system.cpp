/*
 * Keeps OpenGL textures in numbered slots and counts their holders. GetTexture finds a shared
 * texture by name, ignoring the case of A to Z, or fills a slot with an empty one that UploadImage
 * then gives its image; the release of the last hold deletes the texture and frees the slot for
 * reuse. SharedByName and FreeSlots mirror Items and have to change with it.
 */
#include "render/texture_system.h"

#include "platform/ascii_text.h"
#include "render/gl_interface.h"

namespace vyr {

TOGL_TextureSystem TextureSystem;

namespace {
// Every attribute group of OpenGL 1.x; the system header's value sets all 32 bits.
constexpr GLbitfield AllAttribBits = 0x000FFFFF;
} // namespace

TOGL_Texture::~TOGL_Texture() {
  if (TextureID != 0) GL().glDeleteTextures(1, &TextureID);
}

void TOGL_Texture::Bind(GLenum Target) const {
  GL().glBindTexture(Target, TextureID);
}

void TOGL_Texture::UploadImage(int32_t AWidth, int32_t AHeight, GLenum Format, GLint InternalFormat,
                               const uint8_t* Pixels, GLenum Target) {
  TGLInterface& G = GL();
  // The GL name is made once and kept, so a later upload changes the image under the name that
  // handles already carry.
  if (TextureID == 0) G.glGenTextures(1, &TextureID);
  G.glBindTexture(Target, TextureID);
  G.glTexParameteri(Target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  G.glTexParameteri(Target, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  // Rows must be padded as the unpack alignment says, 4 bytes by default, which is how FreeImage
  // pads them: 5 pixels of 24 bits take 16 bytes, not 15.
  G.gluBuild2DMipmaps(Target, InternalFormat, AWidth, AHeight, Format, GL_UNSIGNED_BYTE, Pixels);
  G.glBindTexture(Target, 0);
  Width = AWidth;
  Height = AHeight;
}

void TOGL_Texture::Begin2D(int32_t AWidth, int32_t AHeight) const {
  TGLInterface& G = GL();
  // Depth testing goes off before the push, so the pop keeps it off and End2D turns it on.
  G.glDisable(GL_DEPTH_TEST);
  G.glPushAttrib(AllAttribBits);
  G.glMatrixMode(GL_PROJECTION);
  G.glPushMatrix();
  G.glLoadIdentity();
  G.glOrtho(0, AWidth, 0, AHeight, -1, 1);
  G.glMatrixMode(GL_MODELVIEW);
  G.glPushMatrix();
  G.glLoadIdentity();
}

// Undoes Begin2D in reverse, so the modelview matrix has to be current on entry. glPopAttrib
// brings back the matrix mode from before Begin2D, hence the modelview mode is set again after it.
void TOGL_Texture::End2D() const {
  TGLInterface& G = GL();
  G.glPopMatrix();
  G.glMatrixMode(GL_PROJECTION);
  G.glPopMatrix();
  G.glPopAttrib();
  G.glMatrixMode(GL_MODELVIEW);
  G.glEnable(GL_DEPTH_TEST);
}

TOGL_TextureSystem::~TOGL_TextureSystem() {
  for (TTSItem& Item : Items)
    if (Item.RefCount != 0 && Item.Texture) Item.Texture.reset();
  Items.clear();
}

int32_t TOGL_TextureSystem::FindByName(const std::string& Name) const {
  const auto Found = SharedByName.find(AsciiLowerCase(Name));
  return Found == SharedByName.end() ? -1 : static_cast<int32_t>(Found->second);
}

int32_t TOGL_TextureSystem::FindFreeSlot() const {
  return FreeSlots.empty() ? -1 : static_cast<int32_t>(*FreeSlots.begin());
}

TOGL_Texture* TOGL_TextureSystem::GetTexture(const std::string& Name, bool Unique) {
  if (!Unique) {
    const int32_t Found = FindByName(Name);
    if (Found >= 0) {
      TTSItem& Item = Items[static_cast<std::size_t>(Found)];
      ++Item.RefCount;
      return Item.Texture.get();
    }
  }
  int32_t Slot = FindFreeSlot();
  if (Slot < 0) {
    Items.emplace_back();
    Slot = static_cast<int32_t>(Items.size() - 1);
  } else {
    FreeSlots.erase(FreeSlots.begin());
  }
  const uint32_t Index = static_cast<uint32_t>(Slot);
  // Taken only after emplace_back, which may move the items.
  TTSItem& Item = Items[Index];
  Item.RefCount = 1;
  Item.Name = Name;
  Item.Texture = std::make_unique<TOGL_Texture>(Index);
  Item.Unique = Unique;
  if (!Unique) SharedByName.emplace(AsciiLowerCase(Name), Index);
  return Item.Texture.get();
}

void TOGL_TextureSystem::HoldTexture(uint32_t Index) {
  if (Index < Items.size() && Items[Index].Texture) ++Items[Index].RefCount;
}

void TOGL_TextureSystem::ReleaseTexture(TOGL_Texture* Texture) {
  if (Texture == nullptr) return;
  const uint32_t Index = Texture->GetIndex();
  if (Index >= Items.size()) return;
  TTSItem& Item = Items[Index];
  if (Item.RefCount == 0) return;
  --Item.RefCount;
  if (Item.RefCount > 0) return;
  Item.Texture.reset();
  // A unique texture may bear the name of a shared one, whose entry must stay.
  if (!Item.Unique) SharedByName.erase(AsciiLowerCase(Item.Name));
  FreeSlots.insert(Index);
}

} // namespace vyr
