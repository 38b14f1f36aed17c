/*
 * Reads one texture layer out of the load state. ReadTextureBlock takes the index from the opening
 * line, which is already tokenized, then two lines by position, then keyword lines in whatever
 * order until the block ends. Mode, wrap and filter names are upper-cased and looked up in tables,
 * with a fallback value for a name that is not found. LineIndex and Tokens move forward in the
 * state itself, so the caller finds them advanced.
 */
#include "model/texture_block_reader.h"

#include "model/block_protocol.h"
#include "model/vyr_vocabulary.h"
#include "platform/ascii_text.h"
#include "platform/number_conversion.h"

namespace vyr {

// Slashes are turned first so that mixed pairs collapse too: Maps//Wall.TGA becomes maps\wall.tga.
// Each pair is halved once, so four in a row leave two, and a single one at the end stays.
std::string NormaliseTextureFileName(std::string_view Name) {
  std::string Slashed(Name);
  for (char& C : Slashed)
    if (C == '/') C = '\\';
  std::string Single;
  for (std::size_t I = 0; I < Slashed.size(); ++I) {
    Single.push_back(Slashed[I]);
    if (Slashed[I] == '\\' && I + 1 < Slashed.size() && Slashed[I + 1] == '\\') ++I;
  }
  return StripQuotes(AsciiLowerCase(Single));
}

TWrapMode ParseWrapMode(std::string_view Text) {
  return CodeOfName(WrapModeNames, Text, TWrapMode::Other);
}

// The first letter alone picks the axis, so tokens may come in any order. Of two tokens for one
// axis the later wins, and an axis without a token keeps the value it had.
void ParseWrapLine(TWrapMode& WrapU, TWrapMode& WrapV, TWrapMode& WrapW, const TTokenList& Tokens) {
  for (int32_t I = 0; I < Tokens.Count(); ++I) {
    const std::string Token = AsciiUpperCase(Tokens[I]);
    // U_CLAMP, V_WRAP ...: the axis letter, one character, then the mode.
    const std::string_view Mode = Token.size() > 2 ? std::string_view(Token).substr(2) : "";
    switch (Token[0]) {
    case 'U':
      WrapU = ParseWrapMode(Mode);
      break;
    case 'V':
      WrapV = ParseWrapMode(Mode);
      break;
    case 'W':
      WrapW = ParseWrapMode(Mode);
      break;
    default:
      break;
    }
  }
}

TTextureMode ParseTextureMode(std::string_view Text) {
  return CodeOfName(TextureModeNames, Text, TTextureMode::Unnamed);
}

TTexGenMode ParseTexGenMode(std::string_view Text) {
  return CodeOfName(TexGenModeNames, Text, TTexGenMode::None);
}

// OpenGL has mipmap filters for minification only, so the fallback for magnification is plain
// linear.
uint32_t ParseFilter(std::string_view Text, bool IsMin) {
  return CodeOfName(FilterNames, Text, IsMin ? GLLinearMipmapLinear : GLLinear);
}

namespace {
std::string UpperToken(const TTokenList& Tokens, int32_t Index) {
  return AsciiUpperCase(Tokens[Index]);
}
float SingleOf(std::string_view Token) {
  return static_cast<float>(StrToFloat(Token));
}
} // namespace

void ReadTextureBlock(TDrovanVyrTexture& Layer, TLoadState& State) {
  // A reference, not a copy: each TokenizeLine below refills State.Tokens, and this name then
  // shows the new line.
  const TTokenList& Tokens = State.Tokens;
  // Kept before LineIndex moves, so that the block body can still be tied to its opening line.
  const int32_t StartLine = State.LineIndex;
  Layer.Index = static_cast<uint16_t>(StrToInt(Tokens[1]));
  // Two fixed lines, whatever they hold: the file line (its token 1), then the wrap line.
  TokenizeLine(State.Lines[++State.LineIndex], State.Tokens);
  Layer.FileName = NormaliseTextureFileName(Tokens[1]);
  TokenizeLine(State.Lines[++State.LineIndex], State.Tokens);
  ParseWrapLine(Layer.WrapU, Layer.WrapV, Layer.WrapW, Tokens);

  // Keywords are compared whole, so the order of the tests does not matter. Lines with other
  // keywords change nothing, a repeated setting overwrites the earlier one, and another texture
  // line before the closing one reports the block as unclosed.
  ReadBlockBody(State, StartLine, MissingMessage(TKeyword::EndOfTexture), [&] {
    if (IsKeyword(TKeyword::AlphaMode, Tokens))
      Layer.AlphaMode = static_cast<uint8_t>(StrToInt(Tokens[1]));
    else if (IsKeyword(TKeyword::Mode, Tokens))
      Layer.Mode = ParseTextureMode(UpperToken(Tokens, 1));
    else if (IsKeyword(TKeyword::MipmapOff, Tokens))
      Layer.Mipmap = false;
    else if (IsKeyword(TKeyword::MipmapOn, Tokens))
      Layer.Mipmap = true;
    else if (IsKeyword(TKeyword::CubeMap, Tokens))
      Layer.CubeMap = true;
    else if (IsKeyword(TKeyword::Mutable, Tokens))
      Layer.Mutable = true;
    else if (IsKeyword(TKeyword::Immutable, Tokens))
      Layer.Mutable = false;
    else if (IsKeyword(TKeyword::TexGenS, Tokens))
      Layer.TexGenS = ParseTexGenMode(UpperToken(Tokens, 1));
    else if (IsKeyword(TKeyword::TexGenT, Tokens))
      Layer.TexGenT = ParseTexGenMode(UpperToken(Tokens, 1));
    else if (IsKeyword(TKeyword::TexGenR, Tokens))
      Layer.TexGenR = ParseTexGenMode(UpperToken(Tokens, 1));
    else if (IsKeyword(TKeyword::TexGenQ, Tokens))
      Layer.TexGenQ = ParseTexGenMode(UpperToken(Tokens, 1));
    else if (IsKeyword(TKeyword::TexGenSKoef, Tokens))
      Layer.TexGenKoefS = SingleOf(Tokens[1]);
    else if (IsKeyword(TKeyword::TexGenTKoef, Tokens))
      Layer.TexGenKoefT = SingleOf(Tokens[1]);
    else if (IsKeyword(TKeyword::TexGenRKoef, Tokens))
      Layer.TexGenKoefR = SingleOf(Tokens[1]);
    else if (IsKeyword(TKeyword::TexGenQKoef, Tokens))
      Layer.TexGenKoefQ = SingleOf(Tokens[1]);
    else if (IsKeyword(TKeyword::MinFilter, Tokens))
      Layer.MinFilter = ParseFilter(UpperToken(Tokens, 1), true);
    else if (IsKeyword(TKeyword::MagFilter, Tokens))
      Layer.MagFilter = ParseFilter(UpperToken(Tokens, 1), false);
    else if (IsKeyword(TKeyword::EndOfTexture, Tokens))
      return TBlockLine::Closed;
    else if (IsKeyword(TKeyword::Texture, Tokens))
      return TBlockLine::Unclosed;
    return TBlockLine::Next;
  });
}

} // namespace vyr
