#include "tools/fntgen/command_line.h"

#include <charconv>
#include <string_view>

namespace vyr::fntgen {

namespace {

// The largest code a glyph can have; 65535 is kept for records outside the lookup.
constexpr uint32_t LargestCode = 65534;
constexpr uint32_t LargestNumber = 100000;

bool ParseNumber(std::string_view Text, uint32_t Largest, uint32_t& Value) {
  const char* End = Text.data() + Text.size();
  const auto [Ptr, Ec] = std::from_chars(Text.data(), End, Value);
  return Ec == std::errc() && Ptr == End && Value <= Largest;
}

bool ParseRange(std::string_view Text, std::pair<uint16_t, uint16_t>& Range) {
  const std::size_t Dash = Text.find('-');
  uint32_t First = 0;
  uint32_t Last = 0;
  if (!ParseNumber(Text.substr(0, Dash), LargestCode, First)) return false;
  Last = First;
  if (Dash != std::string_view::npos && !ParseNumber(Text.substr(Dash + 1), LargestCode, Last))
    return false;
  if (Last < First) return false;
  Range = {static_cast<uint16_t>(First), static_cast<uint16_t>(Last)};
  return true;
}

bool ParseRanges(std::string_view Text, std::vector<std::pair<uint16_t, uint16_t>>& Ranges) {
  Ranges.clear();
  while (true) {
    const std::size_t Comma = Text.find(',');
    std::pair<uint16_t, uint16_t> Range;
    if (!ParseRange(Text.substr(0, Comma), Range)) return false;
    Ranges.push_back(Range);
    if (Comma == std::string_view::npos) return true;
    Text.remove_prefix(Comma + 1);
  }
}

bool ParseValueOption(const std::string& Name, const std::string& Value, TOptions& Options) {
  if (Name == "--font")
    Options.FontFile = Value;
  else if (Name == "--out")
    Options.OutFile = Value;
  else if (Name == "--points")
    return ParseNumber(Value, LargestNumber, Options.Points) && Options.Points > 0;
  else if (Name == "--dpi")
    return ParseNumber(Value, LargestNumber, Options.Dpi) && Options.Dpi > 0;
  else if (Name == "--first-last")
    return ParseRanges(Value, Options.Ranges);
  else
    return false;
  return !Value.empty();
}

} // namespace

bool ParseCommandLine(const std::vector<std::string>& Args, TOptions& Options, std::string& Error) {
  Options = TOptions{};
  for (std::size_t I = 0; I < Args.size(); ++I) {
    const std::string& Arg = Args[I];
    if (Arg == "--help" || Arg == "-h") {
      Options.Help = true;
      return true;
    }
    if (Arg == "--version") {
      Options.Version = true;
      return true;
    }
    if (Arg == "--oblique") {
      Options.Oblique = true;
      continue;
    }
    if (Arg != "--font" && Arg != "--out" && Arg != "--points" && Arg != "--dpi" &&
        Arg != "--first-last") {
      Error = "unknown argument '" + Arg + "'";
      return false;
    }
    if (I + 1 == Args.size()) {
      Error = Arg + " needs a value";
      return false;
    }
    if (!ParseValueOption(Arg, Args[++I], Options)) {
      Error = "bad value '" + Args[I] + "' for " + Arg;
      return false;
    }
  }
  if (Options.FontFile.empty() || Options.OutFile.empty() || Options.Points == 0 ||
      Options.Dpi == 0) {
    Error = "--font, --points, --dpi and --out are needed";
    return false;
  }
  return true;
}

uint32_t PixelsPerEm(uint32_t Points, uint32_t Dpi) {
  return static_cast<uint32_t>((uint64_t{Points} * Dpi + 36) / 72);
}

std::string UsageText() {
  return "usage: fntgen --font FILE.ttf --points N --dpi N --out OUT.fnt\n"
         "              [--first-last RANGES] [--oblique]\n"
         "       fntgen --help | --version\n"
         "Builds a bitmap font file from a TrueType font: white glyphs with their coverage in\n"
         "alpha, one cell per glyph as tall as the line.\n"
         "  --points N        size in points\n"
         "  --dpi N           dots per inch of the screen (96 for the usual desktop)\n"
         "  --first-last R    codes to include, e.g. 33-126,160-255 (the default); the space\n"
         "                    is not a glyph: its advance is the font's space width\n"
         "  --oblique         slant the glyphs, for a family that has no italic face\n";
}

} // namespace vyr::fntgen
