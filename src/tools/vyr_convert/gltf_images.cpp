/*
 * Replaces placeholder image URIs in a glTF's JSON with the bytes of the scene's textures.
 * EmbeddedImageReference makes a placeholder from a texture index and ImageOf turns it back into
 * that index. EmbedImages first fills the entries that hold placeholders, then appends entries for
 * textures still without one, and returns where each texture ended up. Embed stores the bytes
 * either as a base64 URI or in the caller's buffer.
 */
#include "tools/vyr_convert/gltf_images.h"

#include <charconv>
#include <string_view>

namespace vyr {

namespace {

constexpr std::string_view Prefix = "vyr-embedded-image-";

// The index of the scene's image that Uri refers to, or -1.
int ImageOf(const TJson& Uri, const aiScene& Scene) {
  if (!Uri.is_string()) return -1;
  const std::string& Text = Uri.get_ref<const std::string&>();
  if (Text.compare(0, Prefix.size(), Prefix) != 0) return -1;
  unsigned Index = 0;
  const char* End = Text.data() + Text.size();
  // The rest of the text must be a number and nothing more: "vyr-embedded-image-3" gives 3, while
  // a trailing ".png" or an index past the scene's textures gives -1.
  const auto [Ptr, Error] = std::from_chars(Text.data() + Prefix.size(), End, Index);
  if (Error != std::errc() || Ptr != End || Index >= Scene.mNumTextures) return -1;
  return static_cast<int>(Index);
}

std::string MediaTypeOf(const aiTexture& Image) {
  return std::string_view(Image.achFormatHint) == "jpg" ? "image/jpeg" : "image/png";
}

} // namespace

std::string EmbeddedImageReference(unsigned Index) {
  return std::string(Prefix) + std::to_string(Index);
}

// Takes three bytes at a time as 24 bits and writes them as four 6-bit digits. A short last group
// is padded: "Ma" gives the digits 19, 22 and 4, then "=", so "TWE=".
std::string Base64(std::string_view Bytes) {
  static constexpr char Digits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string Out;
  Out.reserve((Bytes.size() + 2) / 3 * 4);
  for (std::size_t I = 0; I < Bytes.size(); I += 3) {
    const std::size_t Left = Bytes.size() - I;
    uint32_t Bits = static_cast<uint32_t>(static_cast<unsigned char>(Bytes[I])) << 16;
    if (Left > 1) Bits |= static_cast<uint32_t>(static_cast<unsigned char>(Bytes[I + 1])) << 8;
    if (Left > 2) Bits |= static_cast<unsigned char>(Bytes[I + 2]);
    Out += Digits[(Bits >> 18) & 63];
    Out += Digits[(Bits >> 12) & 63];
    Out += Left > 1 ? Digits[(Bits >> 6) & 63] : '=';
    Out += Left > 2 ? Digits[Bits & 63] : '=';
  }
  return Out;
}

namespace {

void Embed(TJson& Gltf, TJson& Image, const aiTexture& Texture, std::string* Buffer) {
  // For a compressed texture, the library keeps the size in bytes in mWidth.
  const std::string_view Bytes(reinterpret_cast<const char*>(Texture.pcData), Texture.mWidth);
  Image.erase("uri");
  Image["name"] = Texture.mFilename.C_Str();
  Image["mimeType"] = MediaTypeOf(Texture);
  if (Buffer == nullptr) {
    Image["uri"] = "data:" + MediaTypeOf(Texture) + ";base64," + Base64(Bytes);
    return;
  }
  // Pads to a multiple of 4 before the offset is taken: a buffer of 10 bytes grows to 12, one of
  // 12 stays.
  Buffer->append((4 - Buffer->size() % 4) % 4, '\0');
  TJson& Views = Gltf["bufferViews"];
  // The count before the push is the index of the view added next.
  Image["bufferView"] = Views.size();
  Views.push_back({{"buffer", 0}, {"byteOffset", Buffer->size()}, {"byteLength", Bytes.size()}});
  Buffer->append(Bytes);
}

} // namespace

std::vector<int> EmbedImages(TJson& Gltf, const aiScene& Scene, std::string* Buffer) {
  std::vector<int> IndexOf(Scene.mNumTextures, -1);
  if (Gltf.contains("images"))
    for (std::size_t I = 0; I < Gltf["images"].size(); ++I) {
      TJson& Image = Gltf["images"][I];
      const int T = Image.contains("uri") ? ImageOf(Image["uri"], Scene) : -1;
      if (T < 0) continue;
      Embed(Gltf, Image, *Scene.mTextures[T], Buffer);
      // If two entries refer to the same texture, both are filled and the later index is returned.
      IndexOf[static_cast<std::size_t>(T)] = static_cast<int>(I);
    }
  for (unsigned T = 0; T < Scene.mNumTextures; ++T) {
    if (IndexOf[T] >= 0) continue;
    TJson& Images = Gltf["images"];
    IndexOf[T] = static_cast<int>(Images.size());
    Images.push_back(TJson::object());
    Embed(Gltf, Images.back(), *Scene.mTextures[T], Buffer);
  }
  return IndexOf;
}

} // namespace vyr
