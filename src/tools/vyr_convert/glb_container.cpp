/*
 * Builds a GLB file in memory: a 12-byte header, a JSON chunk and, when there is data, a binary
 * chunk, both padded to four bytes.
 */
#include "tools/vyr_convert/glb_container.h"

#include <cstdint>
#include <string_view>

namespace vyr {

namespace {

void PadTo4(std::string& Bytes, char With) {
  // The outer remainder makes a full multiple add nothing: 5 bytes get 3 more, 8 get none.
  Bytes.append((4 - Bytes.size() % 4) % 4, With);
}

void AppendWord(std::string& Out, uint32_t Word) {
  // Lowest byte first on any machine: 2 becomes 02 00 00 00.
  for (int Shift = 0; Shift < 32; Shift += 8)
    Out += static_cast<char>((Word >> Shift) & 0xFF);
}

void AppendChunk(std::string& Out, std::string_view Type, const std::string& Data) {
  AppendWord(Out, static_cast<uint32_t>(Data.size()));
  Out.append(Type);
  Out.append(Data);
}

} // namespace

std::optional<std::string> PackGlb(TJson& Gltf, std::string Buffer) {
  if (Buffer.empty()) {
    Gltf.erase("buffers");
  } else {
    // The GLB's own buffer has no URI.
    Gltf["buffers"] = TJson::array({{{"byteLength", Buffer.size()}}});
  }
  // Invalid UTF-8 is replaced instead of making dump throw.
  std::string Json = Gltf.dump(-1, ' ', false, TJson::error_handler_t::replace);
  PadTo4(Json, ' ');
  PadTo4(Buffer, '\0');
  const std::size_t Length = 12 + 8 + Json.size() + (Buffer.empty() ? 0 : 8 + Buffer.size());
  if (Length > UINT32_MAX) return std::nullopt;
  std::string Out;
  Out.reserve(Length);
  Out.append("glTF");
  AppendWord(Out, 2);
  AppendWord(Out, static_cast<uint32_t>(Length));
  AppendChunk(Out, "JSON", Json);
  // The explicit length keeps the NUL that belongs to the type.
  if (!Buffer.empty()) AppendChunk(Out, std::string_view("BIN\0", 4), Buffer);
  return Out;
}

} // namespace vyr
