/*
 * Reads a background colour from "#rrggbb" or a name, and steps from one listed colour to the
 * next. One table serves both the names and the stepping, so its order is the order of the cycle
 * and its first entry the fallback.
 */
#include "app/background_colour.h"

#include "platform/ascii_text.h"

namespace vyr {

namespace {

int HexValue(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}

std::optional<TRgb> ParseHex(const std::string& Text) {
  if (Text.size() != 7 || Text[0] != '#') return std::nullopt;
  uint8_t Channels[3];
  for (int I = 0; I < 3; ++I) {
    // "#0a80ff" gives 10, 128 and 255. The length test above keeps both indexes within the text,
    // the last being 6.
    const int High = HexValue(Text[1 + 2 * I]), Low = HexValue(Text[2 + 2 * I]);
    if (High < 0 || Low < 0) return std::nullopt;
    Channels[I] = static_cast<uint8_t>(High * 16 + Low);
  }
  return TRgb{Channels[0], Channels[1], Channels[2]};
}

} // namespace

const std::vector<TNamedColour>& BackgroundColours() {
  static const std::vector<TNamedColour> Colours = {
      {"blue", TRgb{}},
      {"grey", TRgb{128, 128, 128}},
      {"black", TRgb{0, 0, 0}},
      {"white", TRgb{255, 255, 255}},
  };
  return Colours;
}

std::optional<TRgb> ParseColour(const std::string& Text) {
  if (!Text.empty() && Text[0] == '#') return ParseHex(Text);
  std::string Name = AsciiLowerCase(Text);
  // The table holds one spelling, so "Gray" is found as "grey".
  if (Name == "gray") Name = "grey";
  for (const TNamedColour& C : BackgroundColours())
    if (Name == C.Name) return C.Colour;
  return std::nullopt;
}

TRgb NextBackground(TRgb Current) {
  const std::vector<TNamedColour>& Colours = BackgroundColours();
  // The last entry wraps to the first: (3 + 1) % 4 = 0. Matching is by value, so "#808080" steps
  // on from grey, while a colour outside the table goes to the first entry.
  for (std::size_t I = 0; I < Colours.size(); ++I)
    if (Colours[I].Colour == Current) return Colours[(I + 1) % Colours.size()].Colour;
  return Colours.front().Colour;
}

} // namespace vyr
