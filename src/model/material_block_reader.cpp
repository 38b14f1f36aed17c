/*
 * Reads a material and the table that pairs meshes with materials. Each reader hands ReadBlockBody
 * a callback that looks at the tokens of the line in hand and answers whether the block closed,
 * was left unclosed or goes on. Nested texture blocks advance the same State.
 */
#include "model/material_block_reader.h"

#include "model/block_protocol.h"
#include "model/texture_block_reader.h"
#include "model/vyr_vocabulary.h"
#include "platform/number_conversion.h"

namespace vyr {

void ReadMaterialBlock(TDrovanVyrMaterial& Material, TLoadState& State) {
  const TTokenList& Tokens = State.Tokens;
  const int32_t StartLine = State.LineIndex;
  // The cast keeps the low 16 bits: 65536 becomes 0 and -1 becomes 65535.
  Material.Index = static_cast<uint16_t>(StrToInt(Tokens[1]));
  Material.Name = StripQuotes(Tokens[2]);
  ReadBlockBody(State, StartLine, MissingMessage(TKeyword::EndOfMaterial), [&] {
    if (IsKeyword(TKeyword::DiffuseColor, Tokens)) {
      Material.DiffuseColor = {StrToFloat(Tokens[1]), StrToFloat(Tokens[2]), StrToFloat(Tokens[3])};
    } else if (IsKeyword(TKeyword::EndOfMaterial, Tokens)) {
      return TBlockLine::Closed;
    } else if (IsKeyword(TKeyword::Material, Tokens)) {
      return TBlockLine::Unclosed;
    } else if (IsKeyword(TKeyword::Texture, Tokens)) {
      // The layer joins the material before its block is read, so file order sets its position.
      ReadTextureBlock(*Material.AddTexture(), State);
    }
    return TBlockLine::Next;
  });
}

void ReadMaterialTableBlock(TDrovanVyrMaterialTable& Table, TLoadState& State) {
  const TTokenList& Tokens = State.Tokens;
  const int32_t StartLine = State.LineIndex;
  ReadBlockBody(State, StartLine, MissingMessage(TKeyword::EndOfMaterialTable), [&] {
    if (IsKeyword(TKeyword::Mesh, Tokens)) {
      // MESH <mesh> <any word> <material>
      const uint16_t MeshIndex = static_cast<uint16_t>(StrToInt(Tokens[1]));
      const uint16_t MaterialIndex = static_cast<uint16_t>(StrToInt(Tokens[3]));
      // Entries keep file order and repeats; a line with 2 and 5 as its numbers appends {2, 5}.
      Table.Entries.push_back({MeshIndex, MaterialIndex});
    } else if (IsKeyword(TKeyword::EndOfMaterialTable, Tokens)) {
      return TBlockLine::Closed;
    } else if (IsKeyword(TKeyword::MaterialTable, Tokens)) {
      return TBlockLine::Unclosed;
    }
    return TBlockLine::Next;
  });
}

} // namespace vyr
