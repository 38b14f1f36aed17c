#include "model/helper_block_reader.h"

#include "model/block_protocol.h"
#include "platform/ascii_text.h"
#include "platform/number_conversion.h"

namespace vyr {

void ReadPivotLine(TTokenList& Tokens, int32_t& LineIndex, const TLineList& Lines,
                   TMatrix4& Target) {
  int32_t First = 1;
  if (Tokens.Count() == 1) {
    TokenizeLine(Lines[++LineIndex], Tokens);
    First = 0;
  }
  // Number k is row k / 4, column k % 4; the matrix is column-major.
  for (int32_t K = 0; K < 16; ++K)
    Target[static_cast<std::size_t>(4 * (K % 4) + K / 4)] =
        static_cast<float>(StrToFloat(Tokens[First + K]));
}

void ReadBoneBlock(TDrovanVyrBonePivot& Bone, int32_t& LineIndex, const TLineList& Lines,
                   bool& Stop, TTokenList& Tokens) {
  const int32_t StartLine = LineIndex;
  Bone.Name = StripQuotes(Tokens[1]);
  ReadBlockBody(StartLine, LineIndex, Lines, Stop, Tokens, "END_OF_PARENT or END_OF_BONE Missing",
                [&] {
                  if (IsKeyword("PIVOT", Tokens))
                    ReadPivotLine(Tokens, LineIndex, Lines, Bone.Pivot);
                  else if (IsKeyword("END_OF_PARENT", Tokens) || IsKeyword("END_OF_BONE", Tokens))
                    return TBlockLine::Closed;
                  else if (IsKeyword("PARENT", Tokens) || IsKeyword("BONE", Tokens))
                    return TBlockLine::Unclosed;
                  return TBlockLine::Next;
                });
}

void ReadLinkInfoBlock(TDrovanVyrLinkInfo& LinkInfo, int32_t& LineIndex, const TLineList& Lines,
                       bool& Stop, TTokenList& Tokens) {
  const int32_t StartLine = LineIndex;
  // The kind word: token 2 of the LINKINFO line, or token 1 of the next line after a bare one.
  if (Tokens.Count() == 1) {
    TokenizeLine(Lines[++LineIndex], Tokens);
    LinkInfo.Skin = SameTextAscii(Tokens[1], "SKIN");
  } else {
    LinkInfo.Skin = SameTextAscii(Tokens[2], "SKIN");
  }
  ReadBlockBody(StartLine, LineIndex, Lines, Stop, Tokens, "END_OF_LINKINFO Missing", [&] {
    if (IsKeyword("BONES", Tokens) || IsKeyword("END_OF_BONES", Tokens)) {
      // brackets of the bone list
    } else if (IsKeyword("PARENT", Tokens) || IsKeyword("BONE", Tokens)) {
      ReadBoneBlock(*LinkInfo.AddBonePivot(), LineIndex, Lines, Stop, Tokens);
    } else if (IsKeyword("END_OF_LINKINFO", Tokens)) {
      return TBlockLine::Closed;
    } else if (IsKeyword("LINKINFO", Tokens)) {
      return TBlockLine::Unclosed;
    }
    return TBlockLine::Next;
  });
}

void ReadHelperBlock(TDrovanVyrHelper& Helper, int32_t& LineIndex, const TLineList& Lines,
                     bool& Stop, TTokenList& Tokens) {
  const int32_t StartLine = LineIndex;
  Helper.Name = StripQuotes(Tokens[1]);
  ReadBlockBody(StartLine, LineIndex, Lines, Stop, Tokens, "END_OF_HELPER Missing", [&] {
    if (IsKeyword("PIVOT", Tokens)) {
      ReadPivotLine(Tokens, LineIndex, Lines, Helper.Pivot);
    } else if (IsKeyword("LINKINFO", Tokens)) {
      Helper.LinkInfo = std::make_unique<TDrovanVyrLinkInfo>(&Helper);
      ReadLinkInfoBlock(*Helper.LinkInfo, LineIndex, Lines, Stop, Tokens);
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
