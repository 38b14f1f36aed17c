#include "model/model_block_reader.h"

#include "model/block_protocol.h"
#include "platform/number_conversion.h"

namespace vyr {

void ReadModelBlock(TDrovanVyrModel& Model, int32_t& LineIndex, const TLineList& Lines, bool& Stop,
                    TTokenList& Tokens) {
  const int32_t StartLine = LineIndex;
  Model.Name = StripQuotes(Tokens[1]);
  ReadBlockBody(StartLine, LineIndex, Lines, Stop, Tokens, "END_OF_MODEL Missing", [&] {
    if (IsKeyword("export_version", Tokens)) {
      Model.ExportVersion = StrToInt(Tokens[1]);
    } else if (IsKeyword("source_file", Tokens)) {
      Model.SourceFile = Tokens.Count() > 1 ? StripQuotes(Tokens[1]) : std::string();
    } else if (IsKeyword("material", Tokens) || IsKeyword("mesh", Tokens) ||
               IsKeyword("ANIMATED_MESH", Tokens) || IsKeyword("HELPER", Tokens) ||
               IsKeyword("MATERIAL_TABLE", Tokens)) {
      // Nested blocks: their readers are not part of the loader yet, so their lines are
      // passed over like any other line.
    } else if (IsKeyword("MATERIAL_LIST", Tokens) || IsKeyword("END_OF_MATERIAL_LIST", Tokens)) {
      // Only frames the materials.
    } else if (IsKeyword("END_OF_MODEL", Tokens)) {
      return TBlockLine::Closed;
    } else if (IsKeyword("MODEL", Tokens)) {
      return TBlockLine::Unclosed;
    }
    return TBlockLine::Next;
  });
}

} // namespace vyr
