/*
 * Computes the digest that ties kept models to a glTF's geometry, and decodes base64 data URIs.
 * Both work on data in memory and keep no state.
 */
#include "import/gltf_extras_format.h"

#include <cstdint>
#include <cstdio>

namespace vyr {

namespace {

int Base64Value(char C) {
  if (C >= 'A' && C <= 'Z') return C - 'A';
  if (C >= 'a' && C <= 'z') return C - 'a' + 26;
  if (C >= '0' && C <= '9') return C - '0' + 52;
  if (C == '+') return 62;
  if (C == '/') return 63;
  return -1;
}

} // namespace

std::string GeometryCheck(const TJson& Gltf) {
  // 64-bit FNV-1a of the two as JSON text.
  uint64_t Hash = 14695981039346656037ull;
  for (const char* Key : {"meshes", "accessors"}) {
    // A missing key hashes like an empty array. The dump follows the order of the keys, so
    // reordered members change the digest too.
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

std::optional<std::string> DataUriBytes(std::string_view Uri) {
  constexpr std::string_view Marker = ";base64,";
  const std::size_t At = Uri.find(Marker);
  if (Uri.substr(0, 5) != "data:" || At == std::string_view::npos) return std::nullopt;
  std::string_view Text = Uri.substr(At + Marker.size());
  while (!Text.empty() && Text.back() == '=')
    Text.remove_suffix(1);
  // One character left over holds 6 bits, too few for a byte; two give one byte and three give
  // two.
  if (Text.size() % 4 == 1) return std::nullopt;
  std::string Bytes;
  Bytes.reserve(Text.size() / 4 * 3 + 2);
  uint32_t Bits = 0;
  int Count = 0;
  for (const char C : Text) {
    const int V = Base64Value(C);
    if (V < 0) return std::nullopt;
    Bits = (Bits << 6) | static_cast<uint32_t>(V);
    Count += 6;
    // "TWE=" loses its '=' and brings 18 bits: two bytes, "Ma", and 2 spare bits that are dropped.
    if (Count >= 8) {
      Count -= 8;
      Bytes += static_cast<char>((Bits >> Count) & 0xFF);
    }
  }
  return Bytes;
}

} // namespace vyr
