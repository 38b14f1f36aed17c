/*
 * Converts between single bytes and the one- or two-byte UTF-8 forms of U+0000 to U+00FF, each
 * direction undoing the other.
 */
#include "platform/latin1_text.h"

namespace vyr {

std::string Latin1AsUtf8(std::string_view Bytes) {
  std::string Out;
  Out.reserve(Bytes.size());
  for (const char Ch : Bytes) {
    const unsigned char C = static_cast<unsigned char>(Ch);
    if (C < 0x80) {
      Out += Ch;
    } else {
      // 0xE9 becomes 0xC3 (0xC0 | 3), then 0xA9 (0x80 | 0x29).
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

} // namespace vyr
