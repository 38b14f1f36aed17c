#include "tools/vyr_convert/gltf_extras.h"

#include <cstdint>
#include <cstdio>

namespace vyr {

std::string GeometryCheck(const TJson& Gltf) {
  // 64-bit FNV-1a of the two as JSON text.
  uint64_t Hash = 14695981039346656037ull;
  for (const char* Key : {"meshes", "accessors"}) {
    const std::string Text = Gltf.contains(Key) ? Gltf[Key].dump() : "[]";
    for (const char C : Text) {
      Hash ^= static_cast<unsigned char>(C);
      Hash *= 1099511628211ull;
    }
  }
  char Hex[17];
  std::snprintf(Hex, sizeof Hex, "%016llx", static_cast<unsigned long long>(Hash));
  return Hex;
}

std::string Latin1AsUtf8(std::string_view Bytes) {
  std::string Out;
  Out.reserve(Bytes.size());
  for (const char Ch : Bytes) {
    const unsigned char C = static_cast<unsigned char>(Ch);
    if (C < 0x80) {
      Out += Ch;
    } else {
      Out += static_cast<char>(0xC0 | (C >> 6));
      Out += static_cast<char>(0x80 | (C & 0x3F));
    }
  }
  return Out;
}

std::optional<std::string> Utf8AsLatin1(std::string_view Text) {
  std::string Out;
  Out.reserve(Text.size());
  for (std::size_t I = 0; I < Text.size(); ++I) {
    const unsigned char C = static_cast<unsigned char>(Text[I]);
    if (C < 0x80) {
      Out += static_cast<char>(C);
      continue;
    }
    // Only the two-byte forms of 0x80 to 0xFF: 0xC2 and 0xC3 lead them.
    if ((C != 0xC2 && C != 0xC3) || I + 1 >= Text.size() ||
        (static_cast<unsigned char>(Text[I + 1]) >> 6) != 2)
      return std::nullopt;
    Out += static_cast<char>(((C & 0x03) << 6) | (static_cast<unsigned char>(Text[++I]) & 0x3F));
  }
  return Out;
}

void AddExtras(TJson& Gltf, const TGltfExtras& Extras, const std::vector<int>& ImageOfTexture) {
  TJson Layers = TJson::array();
  for (const int Image : Extras.LayerImages)
    Layers.push_back(Image >= 0 && static_cast<std::size_t>(Image) < ImageOfTexture.size()
                         ? ImageOfTexture[static_cast<std::size_t>(Image)]
                         : -1);
  Gltf["extras"][std::string(ExtrasKey)] = {{"version", ExtrasVersion},
                                            {"geometry", GeometryCheck(Gltf)},
                                            {"layer_images", std::move(Layers)},
                                            {"models", Latin1AsUtf8(Extras.Models)}};
}

} // namespace vyr
