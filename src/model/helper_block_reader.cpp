#include "model/helper_block_reader.h"

#include "model/block_protocol.h"
#include "platform/ascii_text.h"
#include "platform/number_conversion.h"

namespace vyr {

void ReadPivotLine(TLoadState& State, TMatrix4& Target) {
  const TTokenList& Tokens = State.Tokens;
  int32_t First = 1;
  if (Tokens.Count() == 1) {
    TokenizeLine(State.Lines[++State.LineIndex], State.Tokens);
    First = 0;
  }
  // Number k is row k / 4, column k % 4; the matrix is column-major.
  for (int32_t K = 0; K < 16; ++K)
    Target[static_cast<std::size_t>(4 * (K % 4) + K / 4)] =
        static_cast<float>(StrToFloat(Tokens[First + K]));
}

void ReadBoneBlock(TDrovanVyrBonePivot& Bone, TLoadState& State) {
  const TTokenList& Tokens = State.Tokens;
  const int32_t StartLine = State.LineIndex;
  Bone.Name = StripQuotes(Tokens[1]);
  ReadBlockBody(State, StartLine, "END_OF_PARENT or END_OF_BONE Missing", [&] {
    if (IsKeyword("PIVOT", Tokens))
      ReadPivotLine(State, Bone.Pivot);
    else if (IsKeyword("END_OF_PARENT", Tokens) || IsKeyword("END_OF_BONE", Tokens))
      return TBlockLine::Closed;
    else if (IsKeyword("PARENT", Tokens) || IsKeyword("BONE", Tokens))
      return TBlockLine::Unclosed;
    return TBlockLine::Next;
  });
}

void ReadLinkInfoBlock(TDrovanVyrLinkInfo& LinkInfo, TLoadState& State) {
  const TTokenList& Tokens = State.Tokens;
  const int32_t StartLine = State.LineIndex;
  // The kind word: token 2 of the LINKINFO line, or token 1 of the next line after a bare one.
  if (Tokens.Count() == 1) {
    TokenizeLine(State.Lines[++State.LineIndex], State.Tokens);
    LinkInfo.Skin = SameTextAscii(Tokens[1], "SKIN");
  } else {
    LinkInfo.Skin = SameTextAscii(Tokens[2], "SKIN");
  }
  ReadBlockBody(State, StartLine, "END_OF_LINKINFO Missing", [&] {
    if (IsKeyword("BONES", Tokens) || IsKeyword("END_OF_BONES", Tokens)) {
      // brackets of the bone list
    } else if (IsKeyword("PARENT", Tokens) || IsKeyword("BONE", Tokens)) {
      ReadBoneBlock(*LinkInfo.AddBonePivot(), State);
    } else if (IsKeyword("END_OF_LINKINFO", Tokens)) {
      return TBlockLine::Closed;
    } else if (IsKeyword("LINKINFO", Tokens)) {
      return TBlockLine::Unclosed;
    }
    return TBlockLine::Next;
  });
}

void ReadHelperBlock(TDrovanVyrHelper& Helper, TLoadState& State) {
  const TTokenList& Tokens = State.Tokens;
  const int32_t StartLine = State.LineIndex;
  Helper.Name = StripQuotes(Tokens[1]);
  ReadBlockBody(State, StartLine, "END_OF_HELPER Missing", [&] {
    if (IsKeyword("PIVOT", Tokens)) {
      ReadPivotLine(State, Helper.Pivot);
    } else if (IsKeyword("LINKINFO", Tokens)) {
      Helper.LinkInfo = std::make_unique<TDrovanVyrLinkInfo>(&Helper);
      ReadLinkInfoBlock(*Helper.LinkInfo, State);
    } else if (IsKeyword("TYPE", Tokens)) {
      // the helper's kind; nothing reads it
    } else if (IsKeyword("END_OF_HELPER", Tokens)) {
      return TBlockLine::Closed;
    } else if (IsKeyword("HELPER", Tokens)) {
      return TBlockLine::Unclosed;
    }
    return TBlockLine::Next;
  });
}

} // namespace vyr
