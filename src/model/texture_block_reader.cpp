#include "model/texture_block_reader.h"

#include "model/block_protocol.h"
#include "platform/ascii_text.h"
#include "platform/number_conversion.h"

namespace vyr {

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

uint8_t ParseWrapMode(std::string_view Text) {
  if (Text == "WRAP") return 1;
  if (Text == "CLAMP") return 2;
  return 0;
}

void ParseWrapLine(uint8_t& WrapU, uint8_t& WrapV, uint8_t& WrapW, const TTokenList& Tokens) {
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

uint8_t ParseTextureMode(std::string_view Text) {
  static constexpr std::string_view Modes[] = {"REPLACE", "BLEND",   "DECAL",   "MODULATE",
                                               "ADD",     "COMBINE", "DOT3BUMP"};
  for (std::size_t I = 0; I < std::size(Modes); ++I)
    if (Text == Modes[I]) return static_cast<uint8_t>(I + 1);
  return 0;
}

uint8_t ParseTexGenMode(std::string_view Text) {
  static constexpr std::string_view Modes[] = {"OBJECT_LINEAR", "EYE_LINEAR", "SPHERE_MAP",
                                               "REFLECTION_MAP", "NORMAL_MAP"};
  for (std::size_t I = 0; I < std::size(Modes); ++I)
    if (Text == Modes[I]) return static_cast<uint8_t>(I + 1);
  return 0;
}

uint32_t ParseFilter(std::string_view Text, bool IsMin) {
  static constexpr struct {
    std::string_view Name;
    uint32_t Filter;
  } Filters[] = {{"NEAREST", GLNearest},
                 {"LINEAR", GLLinear},
                 {"NEAREST_MIPMAP_NEAREST", GLNearestMipmapNearest},
                 {"LINEAR_MIPMAP_NEAREST", GLLinearMipmapNearest},
                 {"NEAREST_MIPMAP_LINEAR", GLNearestMipmapLinear},
                 {"LINEAR_MIPMAP_LINEAR", GLLinearMipmapLinear}};
  for (const auto& F : Filters)
    if (Text == F.Name) return F.Filter;
  return IsMin ? GLLinearMipmapLinear : GLLinear;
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
  const TTokenList& Tokens = State.Tokens;
  const int32_t StartLine = State.LineIndex;
  Layer.Index = static_cast<uint16_t>(StrToInt(Tokens[1]));
  // Two fixed lines, whatever they hold: the file line (its token 1), then the wrap line.
  TokenizeLine(State.Lines[++State.LineIndex], State.Tokens);
  Layer.FileName = NormaliseTextureFileName(Tokens[1]);
  TokenizeLine(State.Lines[++State.LineIndex], State.Tokens);
  ParseWrapLine(Layer.WrapU, Layer.WrapV, Layer.WrapW, Tokens);

  ReadBlockBody(State, StartLine, "END_OF_TEXTURE Missing", [&] {
    if (IsKeyword("ALPHA_MODE", Tokens))
      Layer.AlphaMode = static_cast<uint8_t>(StrToInt(Tokens[1]));
    else if (IsKeyword("MODE", Tokens))
      Layer.Mode = ParseTextureMode(UpperToken(Tokens, 1));
    else if (IsKeyword("MIPMAP_OFF", Tokens))
      Layer.Mipmap = false;
    else if (IsKeyword("MIPMAP_ON", Tokens))
      Layer.Mipmap = true;
    else if (IsKeyword("CUBEMAP", Tokens))
      Layer.CubeMap = true;
    else if (IsKeyword("MUTABLE", Tokens))
      Layer.Mutable = true;
    else if (IsKeyword("IMMUTABLE", Tokens))
      Layer.Mutable = false;
    else if (IsKeyword("TEX_GEN_S", Tokens))
      Layer.TexGenS = ParseTexGenMode(UpperToken(Tokens, 1));
    else if (IsKeyword("TEX_GEN_T", Tokens))
      Layer.TexGenT = ParseTexGenMode(UpperToken(Tokens, 1));
    else if (IsKeyword("TEX_GEN_R", Tokens))
      Layer.TexGenR = ParseTexGenMode(UpperToken(Tokens, 1));
    else if (IsKeyword("TEX_GEN_Q", Tokens))
      Layer.TexGenQ = ParseTexGenMode(UpperToken(Tokens, 1));
    else if (IsKeyword("TEX_GEN_S_KOEF", Tokens))
      Layer.TexGenKoefS = SingleOf(Tokens[1]);
    else if (IsKeyword("TEX_GEN_T_KOEF", Tokens))
      Layer.TexGenKoefT = SingleOf(Tokens[1]);
    else if (IsKeyword("TEX_GEN_R_KOEF", Tokens))
      Layer.TexGenKoefR = SingleOf(Tokens[1]);
    else if (IsKeyword("TEX_GEN_Q_KOEF", Tokens))
      Layer.TexGenKoefQ = SingleOf(Tokens[1]);
    else if (IsKeyword("MIN_FILTER", Tokens))
      Layer.MinFilter = ParseFilter(UpperToken(Tokens, 1), true);
    else if (IsKeyword("MAG_FILTER", Tokens))
      Layer.MagFilter = ParseFilter(UpperToken(Tokens, 1), false);
    else if (IsKeyword("END_OF_TEXTURE", Tokens))
      return TBlockLine::Closed;
    else if (IsKeyword("TEXTURE", Tokens))
      return TBlockLine::Unclosed;
    return TBlockLine::Next;
  });
}

} // namespace vyr
