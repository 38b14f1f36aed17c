/*
 * Fills helpers, their link info and their bone pivots from the lines of a model. ReadHelperBlock
 * passes a LINKINFO line to ReadLinkInfoBlock, which passes PARENT and BONE lines to
 * ReadBoneBlock; all three loop through ReadBlockBody with their own line handler. They share the
 * state's line index and its single token list, so each must be called while its opening line is
 * still the tokenized one. A nested reader that succeeds leaves the index on its closing line, and
 * the outer loop goes on from there.
 */
#include "model/helper_block_reader.h"

#include "model/block_protocol.h"
#include "model/vyr_vocabulary.h"
#include "platform/ascii_text.h"
#include "platform/number_conversion.h"

namespace vyr {

// Number 6, for example, is row 1, column 2 and lands in Target[9].
void ReadPivotLine(TLoadState& State, TMatrix4& Target) {
  const TTokenList& Tokens = State.Tokens;
  int32_t First = 1;
  if (Tokens.Count() == 1) {
    // Tokens refers to State.Tokens, so it now shows the new line, whose numbers start at token 0.
    // The advanced index keeps the block's loop from reading that line again.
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
  // Taken before ReadBlockBody, which overwrites the tokens of the opening line.
  Bone.Name = StripQuotes(Tokens[1]);
  // PARENT and BONE entries share this reader, so either closing keyword ends the block and either
  // opening keyword means it was cut off.
  ReadBlockBody(State, StartLine, MissingMessage(TKeyword::EndOfBone), [&] {
    if (IsKeyword(TKeyword::Pivot, Tokens))
      ReadPivotLine(State, Bone.Pivot);
    else if (IsKeyword(TKeyword::EndOfParent, Tokens) || IsKeyword(TKeyword::EndOfBone, Tokens))
      return TBlockLine::Closed;
    else if (IsKeyword(TKeyword::Parent, Tokens) || IsKeyword(TKeyword::Bone, Tokens))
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
    LinkInfo.Skin = SameTextAscii(Tokens[1], SkinKindWord);
  } else {
    LinkInfo.Skin = SameTextAscii(Tokens[2], SkinKindWord);
  }
  ReadBlockBody(State, StartLine, MissingMessage(TKeyword::EndOfLinkInfo), [&] {
    if (IsKeyword(TKeyword::Bones, Tokens) || IsKeyword(TKeyword::EndOfBones, Tokens)) {
      // brackets of the bone list
    } else if (IsKeyword(TKeyword::Parent, Tokens) || IsKeyword(TKeyword::Bone, Tokens)) {
      ReadBoneBlock(*LinkInfo.AddBonePivot(), State);
    } else if (IsKeyword(TKeyword::EndOfLinkInfo, Tokens)) {
      return TBlockLine::Closed;
    } else if (IsKeyword(TKeyword::LinkInfo, Tokens)) {
      return TBlockLine::Unclosed;
    }
    // Also returned after a bone block stopped the load: ReadBlockBody then finds State.Stop set
    // and ends without a second report.
    return TBlockLine::Next;
  });
}

void ReadHelperBlock(TDrovanVyrHelper& Helper, TLoadState& State) {
  const TTokenList& Tokens = State.Tokens;
  const int32_t StartLine = State.LineIndex;
  Helper.Name = StripQuotes(Tokens[1]);
  ReadBlockBody(State, StartLine, MissingMessage(TKeyword::EndOfHelper), [&] {
    if (IsKeyword(TKeyword::Pivot, Tokens)) {
      ReadPivotLine(State, Helper.Pivot);
    } else if (IsKeyword(TKeyword::LinkInfo, Tokens)) {
      // A further LINKINFO in the same helper replaces the earlier one.
      Helper.LinkInfo = std::make_unique<TDrovanVyrLinkInfo>(&Helper);
      ReadLinkInfoBlock(*Helper.LinkInfo, State);
    } else if (IsKeyword(TKeyword::Type, Tokens)) {
      // the helper's kind; nothing reads it
    } else if (IsKeyword(TKeyword::EndOfHelper, Tokens)) {
      return TBlockLine::Closed;
    } else if (IsKeyword(TKeyword::Helper, Tokens)) {
      return TBlockLine::Unclosed;
    }
    return TBlockLine::Next;
  });
}

} // namespace vyr
