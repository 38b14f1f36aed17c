#include "model/material_block_reader.h"

#include "model/block_protocol.h"
#include "model/texture_block_reader.h"
#include "platform/number_conversion.h"

namespace vyr {

void ReadMaterialBlock(TDrovanVyrMaterial& Material, TLoadState& State) {
  const TTokenList& Tokens = State.Tokens;
  const int32_t StartLine = State.LineIndex;
  Material.Index = static_cast<uint16_t>(StrToInt(Tokens[1]));
  Material.Name = StripQuotes(Tokens[2]);
  ReadBlockBody(State, StartLine, "END_OF_MATERIAL Missing", [&] {
    if (IsKeyword("DIFFUSE_COLOR", Tokens)) {
      Material.DiffuseColor = {StrToFloat(Tokens[1]), StrToFloat(Tokens[2]), StrToFloat(Tokens[3])};
    } else if (IsKeyword("END_OF_MATERIAL", Tokens)) {
      return TBlockLine::Closed;
    } else if (IsKeyword("MATERIAL", Tokens)) {
      return TBlockLine::Unclosed;
    } else if (IsKeyword("texture", Tokens)) {
      ReadTextureBlock(*Material.AddTexture(), State);
    }
    return TBlockLine::Next;
  });
}

void ReadMaterialTableBlock(TDrovanVyrMaterialTable& Table, TLoadState& State) {
  const TTokenList& Tokens = State.Tokens;
  const int32_t StartLine = State.LineIndex;
  ReadBlockBody(State, StartLine, "END_OF_MATERIAL_TABLE Missing", [&] {
    if (IsKeyword("MESH", Tokens)) {
      // MESH <mesh> <any word> <material>
      const uint16_t MeshIndex = static_cast<uint16_t>(StrToInt(Tokens[1]));
      const uint16_t MaterialIndex = static_cast<uint16_t>(StrToInt(Tokens[3]));
      Table.Entries.push_back({MeshIndex, MaterialIndex});
    } else if (IsKeyword("END_OF_MATERIAL_TABLE", Tokens)) {
      return TBlockLine::Closed;
    } else if (IsKeyword("MATERIAL_TABLE", Tokens)) {
      return TBlockLine::Unclosed;
    }
    return TBlockLine::Next;
  });
}

} // namespace vyr
