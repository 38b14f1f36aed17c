/*
 * Reads one model by sending each nested block to its own reader. A child is first added to the
 * model, which gives it its back pointer, and then filled from the shared State. Completion waits
 * until the model's own end line has been read.
 */
#include "model/model_block_reader.h"

#include "model/block_protocol.h"
#include "model/helper_block_reader.h"
#include "model/material_block_reader.h"
#include "model/mesh_block_reader.h"
#include "model/post_load.h"
#include "model/vyr_vocabulary.h"
#include "platform/number_conversion.h"

namespace vyr {

void ReadModelBlock(TDrovanVyrModel& Model, TLoadState& State) {
  const TTokenList& Tokens = State.Tokens;
  const int32_t StartLine = State.LineIndex;
  Model.Name = StripQuotes(Tokens[1]);
  const bool Closed = ReadBlockBody(State, StartLine, MissingMessage(TKeyword::EndOfModel), [&] {
    if (IsKeyword(TKeyword::ExportVersion, Tokens)) {
      // This must be known before a mesh is read: the mesh reader looks it up for each vertex line
      // with tokens, and for version 5 turns v = 0.25 into 0.75.
      Model.ExportVersion = StrToInt(Tokens[1]);
    } else if (IsKeyword(TKeyword::SourceFile, Tokens)) {
      Model.SourceFile = Tokens.Count() > 1 ? StripQuotes(Tokens[1]) : std::string();
    } else if (IsKeyword(TKeyword::Material, Tokens)) {
      ReadMaterialBlock(*Model.AddMaterial(), State);
    } else if (IsKeyword(TKeyword::Mesh, Tokens) || IsKeyword(TKeyword::AnimatedMesh, Tokens)) {
      ReadMeshBlock(*Model.AddMesh(), State);
    } else if (IsKeyword(TKeyword::Helper, Tokens)) {
      ReadHelperBlock(*Model.AddHelper(), State);
    } else if (IsKeyword(TKeyword::MaterialTable, Tokens)) {
      // A later table replaces an earlier one; their entries are not merged.
      Model.MaterialTable = std::make_unique<TDrovanVyrMaterialTable>();
      ReadMaterialTableBlock(*Model.MaterialTable, State);
    } else if (IsKeyword(TKeyword::MaterialList, Tokens) ||
               IsKeyword(TKeyword::EndOfMaterialList, Tokens)) {
      // Only frames the materials.
    } else if (IsKeyword(TKeyword::EndOfModel, Tokens)) {
      return TBlockLine::Closed;
    } else if (IsKeyword(TKeyword::Model, Tokens)) {
      return TBlockLine::Unclosed;
    }
    return TBlockLine::Next;
  });
  // Stop is tested too, because a nested reader such as ReadGroupBlock can set it.
  if (Closed && !State.Stop) CompleteModel(Model, State.LayerImages);
}

} // namespace vyr
