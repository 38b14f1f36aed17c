#include "model/model_block_reader.h"

#include "model/block_protocol.h"
#include "model/helper_block_reader.h"
#include "model/material_block_reader.h"
#include "model/mesh_block_reader.h"
#include "model/post_load.h"
#include "platform/number_conversion.h"

namespace vyr {

void ReadModelBlock(TDrovanVyrModel& Model, TLoadState& State) {
  const TTokenList& Tokens = State.Tokens;
  const int32_t StartLine = State.LineIndex;
  Model.Name = StripQuotes(Tokens[1]);
  const bool Closed = ReadBlockBody(State, StartLine, "END_OF_MODEL Missing", [&] {
    if (IsKeyword("export_version", Tokens)) {
      Model.ExportVersion = StrToInt(Tokens[1]);
    } else if (IsKeyword("source_file", Tokens)) {
      Model.SourceFile = Tokens.Count() > 1 ? StripQuotes(Tokens[1]) : std::string();
    } else if (IsKeyword("material", Tokens)) {
      ReadMaterialBlock(*Model.AddMaterial(), State);
    } else if (IsKeyword("mesh", Tokens) || IsKeyword("ANIMATED_MESH", Tokens)) {
      ReadMeshBlock(*Model.AddMesh(), State);
    } else if (IsKeyword("HELPER", Tokens)) {
      ReadHelperBlock(*Model.AddHelper(), State);
    } else if (IsKeyword("MATERIAL_TABLE", Tokens)) {
      Model.MaterialTable = std::make_unique<TDrovanVyrMaterialTable>();
      ReadMaterialTableBlock(*Model.MaterialTable, State);
    } else if (IsKeyword("MATERIAL_LIST", Tokens) || IsKeyword("END_OF_MATERIAL_LIST", Tokens)) {
      // Only frames the materials.
    } else if (IsKeyword("END_OF_MODEL", Tokens)) {
      return TBlockLine::Closed;
    } else if (IsKeyword("MODEL", Tokens)) {
      return TBlockLine::Unclosed;
    }
    return TBlockLine::Next;
  });
  if (Closed && !State.Stop) CompleteModel(Model, State.LayerImages);
}

} // namespace vyr
