/*
 * Turns the thumbnailer's arguments into a TThumbnailerLine and writes its help text. Both use the
 * same option rows, whose Take functions store straight into the line they were built for.
 * ParseThumbnailerLine scans the options first, then checks that a size and two files were given,
 * and last turns the input into a local path. What goes wrong ends up in Line.Error, so a caller
 * has to look there before using the other fields.
 */
#include "tools/thumbnailer/command_line.h"

#include <charconv>
#include <optional>
#include <string_view>

namespace vyr {

namespace {

// Larger than any cache's size (the largest is 1024) and still quick to draw.
constexpr int MaxSize = 4096;

// The whole text has to be the number: "128px" stops before End, and a leading space or '+' is
// refused. Size can be changed even when the result is false, as 5000 is stored before the range
// check.
bool ParseSize(std::string_view Text, int& Size) {
  if (Text.empty()) return false;
  const char* End = Text.data() + Text.size();
  const auto [Ptr, Ec] = std::from_chars(Text.data(), End, Size);
  return Ec == std::errc() && Ptr == End && Size >= 1 && Size <= MaxSize;
}

// The value of one hex digit in either case, or -1, which LocalPathOf takes as a broken escape.
int HexDigit(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}

// "scheme://" at the start, the scheme a letter and then letters, digits, '+', '-' or '.'.
bool StartsWithScheme(const std::string& Text) {
  const std::size_t End = Text.find("://");
  if (End == std::string::npos || End == 0) return false;
  const auto Letter = [](char C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z'); };
  if (!Letter(Text[0])) return false;
  for (std::size_t I = 1; I < End; ++I) {
    const char C = Text[I];
    if (!Letter(C) && !(C >= '0' && C <= '9') && C != '+' && C != '-' && C != '.') return false;
  }
  return true;
}

// One row per option, in the order --help lists them.
std::vector<TOptionRow> ThumbnailerOptionRows(TThumbnailerLine& Line) {
  return {
      {.Names = {"-s", "--size"},
       .Value = "SIZE",
       .Help = "the width and height of the picture, 1 to " + std::to_string(MaxSize) + " pixels",
       .Take = [&Line](const std::string& V) { return ParseSize(V, Line.Size); },
       .Takes = "a size in pixels from 1 to " + std::to_string(MaxSize)},
      {.Names = {"--background"},
       .Value = "COLOR",
       .Help = "an opaque background of this colour in place of a transparent\n"
               "one: blue (the viewer's own), grey, black, white, or #rrggbb",
       .Take =
           [&Line](const std::string& V) {
             const std::optional<TRgb> Colour = ParseColour(V);
             // A colour that does not parse leaves Background as it was and BackgroundGiven false.
             if (Colour) Line.Background = *Colour;
             Line.BackgroundGiven = Colour.has_value();
             return Colour.has_value();
           },
       .Takes = "blue, grey, black, white or #rrggbb",
       .EmptyIsMissing = true},
      {.Names = {"-h", "--help"}, .Help = "this text", .Take = SetsFlag(Line.Help)},
      {.Names = {"--version"}, .Help = "the version", .Take = SetsFlag(Line.Version)},
  };
}

} // namespace

std::string LocalPathOf(const std::string& InputOrUri) {
  constexpr std::string_view Scheme = "file://";
  // A plain path is not decoded, so a file named "50%20.txt" keeps its name.
  if (!StartsWithScheme(InputOrUri)) return InputOrUri;
  if (InputOrUri.compare(0, Scheme.size(), Scheme) != 0) return {};
  std::string_view Rest = std::string_view(InputOrUri).substr(Scheme.size());
  // file:///path or file://localhost/path
  if (Rest.substr(0, 9) == "localhost") Rest.remove_prefix(9);
  if (Rest.empty() || Rest[0] != '/') return {};
  std::string Path;
  for (std::size_t I = 0; I < Rest.size(); ++I) {
    if (Rest[I] != '%') {
      Path += Rest[I];
      continue;
    }
    // Both digits must lie inside the text, so an escape cut short, such as "%4" at the end, gives
    // -1. For "%20" High is 2 and Low is 0, which makes 32, a space; the I += 2 below and the
    // loop's own step then pass all three characters.
    const int High = I + 2 < Rest.size() ? HexDigit(Rest[I + 1]) : -1;
    const int Low = I + 2 < Rest.size() ? HexDigit(Rest[I + 2]) : -1;
    // A NUL would end the path early, naming another file.
    if (High < 0 || Low < 0 || High + Low == 0) return {};
    Path += static_cast<char>(High * 16 + Low);
    I += 2;
  }
  return Path;
}

TThumbnailerLine ParseThumbnailerLine(const std::vector<std::string>& Args) {
  TThumbnailerLine Line;
  std::vector<std::string> Files;
  // Files are only collected here and counted later, so that --help and --version need neither
  // files nor a size.
  Line.Error = ScanCommandLine(Args, {ThumbnailerOptionRows(Line), [&Files](const std::string& F) {
                                        Files.push_back(F);
                                        return std::string();
                                      }});
  if (Line.Help || Line.Version || !Line.Error.empty()) return Line;
  // 0 stands for a missing -s, as ParseSize accepts nothing below 1.
  if (Line.Size == 0)
    Line.Error = "-s SIZE is needed";
  else if (Files.size() != 2)
    Line.Error = "give the model file and the picture to write";
  if (!Line.Error.empty()) return Line;
  // Only the input may be a URI; Output is kept exactly as given.
  Line.Input = LocalPathOf(Files[0]);
  Line.Output = Files[1];
  if (Line.Input.empty()) Line.Error = "'" + Files[0] + "' is not a local file";
  return Line;
}

std::string ThumbnailerUsage() {
  // The rows need a line to refer to, even when they serve only for their help text.
  TThumbnailerLine Unused;
  return "Usage: vyr-thumbnailer -s SIZE [--background COLOR] INPUT OUTPUT\n"
         "       vyr-thumbnailer --help | --version\n"
         "\n"
         "Writes a SIZE x SIZE PNG picture of the Vyr model INPUT (a path or a file:// URI) to\n"
         "OUTPUT, for file managers: the model at a three-quarter view on the viewer's blue\n"
         "background (or --background's), drawn offscreen. Exit status 0 written, 1 the model\n"
         "did not load or has no triangle to draw (nothing is written), 2 on an error (an\n"
         "output that is not a regular file included; an old output is kept), " +
         std::to_string(UsageStatus) + " for a usage error.\n\n" +
         OptionHelp(ThumbnailerOptionRows(Unused), 22);
}

} // namespace vyr
