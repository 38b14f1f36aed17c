/*
 * Ties a table of option rows to the fields of a TOptions, so that the same rows drive both
 * parsing and the help text. ParseCommandLine hands the rows to ScanCommandLine and then checks
 * that the needed options were given. Numeric values pass through ParseNumber, whose limits make
 * the later narrowing and arithmetic fit.
 */
#include "tools/fntgen/command_line.h"

#include <charconv>
#include <string>
#include <string_view>

namespace vyr::fntgen {

namespace {

// The largest code a glyph can have; 65535 is kept for records outside the lookup.
constexpr uint32_t LargestCode = 65534;
constexpr uint32_t LargestNumber = 100000;

// from_chars skips no spaces and takes no sign here, and it fails on empty text or overflow. Ptr
// == End refuses trailing characters such as "12x". Value may have changed even when the result is
// false.
bool ParseNumber(std::string_view Text, uint32_t Largest, uint32_t& Value) {
  const char* End = Text.data() + Text.size();
  const auto [Ptr, Ec] = std::from_chars(Text.data(), End, Value);
  return Ec == std::errc() && Ptr == End && Value <= Largest;
}

bool ParseRange(std::string_view Text, std::pair<uint16_t, uint16_t>& Range) {
  const std::size_t Dash = Text.find('-');
  uint32_t First = 0;
  uint32_t Last = 0;
  // Without a dash, Dash is npos and substr takes the whole text. "-5" fails here because the part
  // before the dash is empty.
  if (!ParseNumber(Text.substr(0, Dash), LargestCode, First)) return false;
  // A single code is a range of one: "65" gives 65 to 65. "33-" and "1-2-3" are refused by the
  // parse of the part after the first dash.
  Last = First;
  if (Dash != std::string_view::npos && !ParseNumber(Text.substr(Dash + 1), LargestCode, Last))
    return false;
  if (Last < First) return false;
  // The casts lose nothing, as both values are at most LargestCode.
  Range = {static_cast<uint16_t>(First), static_cast<uint16_t>(Last)};
  return true;
}

bool ParseRanges(std::string_view Text, std::vector<std::pair<uint16_t, uint16_t>>& Ranges) {
  // Drops the default ranges, so the list given replaces them instead of adding to them.
  Ranges.clear();
  while (true) {
    const std::size_t Comma = Text.find(',');
    std::pair<uint16_t, uint16_t> Range;
    if (!ParseRange(Text.substr(0, Comma), Range)) return false;
    Ranges.push_back(Range);
    // The piece without a comma is the last. A trailing comma, as in "33,", leaves an empty piece
    // that ParseRange refuses.
    if (Comma == std::string_view::npos) return true;
    Text.remove_prefix(Comma + 1);
  }
}

bool ParseCount(const std::string& Text, uint32_t& Value) {
  // Zero is refused because ParseCommandLine reads 0 as an option that was not given.
  return ParseNumber(Text, LargestNumber, Value) && Value > 0;
}

const std::string CountTakes = "a whole number from 1 to " + std::to_string(LargestNumber);

// One row per option, in the order --help lists them.
std::vector<TOptionRow> FntgenOptionRows(TOptions& O) {
  // The lambdas hold O by reference, so it must outlive the rows.
  return {
      // --font and --out are in the synopsis, not listed.
      {.Names = {"--font"},
       .Value = "FILE.ttf",
       .Take = KeepsValue(O.FontFile),
       .EmptyIsMissing = true},
      {.Names = {"--out"},
       .Value = "OUT.fnt",
       .Take = KeepsValue(O.OutFile),
       .EmptyIsMissing = true},
      {.Names = {"--points"},
       .Value = "N",
       .Help = "size in points",
       .Take = [&O](const std::string& V) { return ParseCount(V, O.Points); },
       .Takes = CountTakes},
      {.Names = {"--dpi"},
       .Value = "N",
       .Help = "dots per inch of the screen (96 for the usual desktop)",
       .Take = [&O](const std::string& V) { return ParseCount(V, O.Dpi); },
       .Takes = CountTakes},
      {.Names = {"--first-last"},
       .Value = "R",
       .Help = "codes to include, e.g. 33-126,160-255 (the default); the space\n"
               "is not a glyph: its advance is the font's space width",
       .Take = [&O](const std::string& V) { return ParseRanges(V, O.Ranges); },
       .Takes = "codes up to " + std::to_string(LargestCode) +
                " and ranges of them, e.g. 33-126,160-255"},
      {.Names = {"--oblique"},
       .Help = "slant the glyphs, for a family that has no italic face",
       .Take = SetsFlag(O.Oblique)},
      {.Names = {"--help"}, .Take = SetsFlag(O.Help), .Hidden = "-h", .EndsLine = true},
      {.Names = {"--version"}, .Take = SetsFlag(O.Version), .EndsLine = true},
  };
}

} // namespace

bool ParseCommandLine(const std::vector<std::string>& Args, TOptions& Options, std::string& Error) {
  // The reset must come before the scan, which writes into these fields through the rows.
  Options = TOptions{};
  Error = ScanCommandLine(Args, {FntgenOptionRows(Options), [](const std::string& Arg) {
                                   return "unknown argument '" + Arg + "'";
                                 }});
  if (!Error.empty()) return false;
  // Help and version requests succeed without the otherwise needed options, so this test precedes
  // theirs.
  if (Options.Help || Options.Version) return true;
  if (Options.FontFile.empty() || Options.OutFile.empty() || Options.Points == 0 ||
      Options.Dpi == 0) {
    Error = "--font, --points, --dpi and --out are needed";
    return false;
  }
  return true;
}

uint32_t PixelsPerEm(uint32_t Points, uint32_t Dpi) {
  // A point is 1/72 inch, and adding half the divisor rounds to nearest: 11 points at 96 dpi give
  // (1056 + 36) / 72 = 15. The product is 64-bit because the largest inputs give 10,000,000,000.
  return static_cast<uint32_t>((uint64_t{Points} * Dpi + 36) / 72);
}

std::string UsageText() {
  // The rows need a TOptions to refer to, even though only their texts matter for the help.
  TOptions Unused;
  return "usage: fntgen --font FILE.ttf --points N --dpi N --out OUT.fnt\n"
         "              [--first-last RANGES] [--oblique]\n"
         "       fntgen --help | --version\n"
         "Builds a bitmap font file from a TrueType font: white glyphs with their coverage in\n"
         "alpha, one cell per glyph as tall as the line.\n" +
         OptionHelp(FntgenOptionRows(Unused), 20);
}

} // namespace vyr::fntgen
