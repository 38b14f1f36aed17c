/*
 * Turns the viewer's arguments into a TCommandLine, or into the reason they are wrong.
 * ParseCommandLine scans them against the table of option rows, whose callbacks write into the
 * line and into a TSeen; CheckMode then picks the run mode and refuses options that do not go
 * together. UsageText prints its option list from the same table, so a new row appears in both.
 */
#include "app/command_line.h"

#include "platform/command_line_scanner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string_view>
#include <system_error>

namespace vyr {

namespace {

// Larger surfaces than this are refused by GL implementations anyway.
constexpr int MaxSide = 16384;
constexpr int MaxSupersample = 8;
// The screenshot's size when none is given: the window's own client area.
constexpr int DefaultWidth = 860, DefaultHeight = 656;

// True only when the number takes up the whole text: from_chars stops at the first character that
// does not fit, so "12px" leaves Ptr at the "p" and fails. Value may have been written even then,
// here with 12. Leading spaces and a plus sign are refused as well.
template <typename T> bool ParseWhole(std::string_view Text, T& Value) {
  if (Text.empty()) return false;
  const char* End = Text.data() + Text.size();
  const auto [Ptr, Ec] = std::from_chars(Text.data(), End, Value);
  return Ec == std::errc() && Ptr == End;
}

// from_chars reads "inf" and "nan" as floats, hence the check for a finite number; negative angles
// pass.
bool ParseAngle(const std::string& Text, float& Angle) {
  return ParseWhole(Text, Angle) && std::isfinite(Angle);
}

// "WxH", both sides from 1 to MaxSide.
bool ParseSize(const std::string& Text, int& Width, int& Height) {
  const std::size_t X = Text.find('x');
  if (X == std::string::npos) return false;
  const std::string_view Whole(Text);
  // Parsed into locals, so that Width and Height change only when both sides are good.
  int W = 0, H = 0;
  // The split is at the first x: "800x600x2" leaves "600x2" for the height, which fails, and
  // "800x" leaves an empty text, which fails too.
  if (!ParseWhole(Whole.substr(0, X), W) || !ParseWhole(Whole.substr(X + 1), H)) return false;
  if (W < 1 || H < 1 || W > MaxSide || H > MaxSide) return false;
  Width = W;
  Height = H;
  return true;
}

bool ParseSupersample(const std::string& Text, int& Factor) {
  return ParseWhole(Text, Factor) && Factor >= 1 && Factor <= MaxSupersample;
}

// Colour keeps its default when the text names no colour.
bool ParseBackground(const std::string& Text, TRgb& Colour) {
  const std::optional<TRgb> Parsed = ParseColour(Text);
  if (Parsed) Colour = *Parsed;
  return Parsed.has_value();
}

bool ParseUp(const std::string& Text, TUpAxis& Up) {
  const std::optional<TUpAxis> Parsed = ParseUpAxis(Text);
  if (Parsed) Up = *Parsed;
  return Parsed.has_value();
}

// Zero is refused because Frames == 0 stands for an option not given, which CheckMode relies on.
bool ParseFrames(const std::string& Text, int& Frames) {
  return ParseWhole(Text, Frames) && Frames > 0;
}

// What the line said besides its fields, for the checks after it has been read.
struct TSeen {
  // Whether an option was given cannot be read from its field: "--angle 0" and "--supersample 1"
  // equal the defaults, yet still need --screenshot.
  bool Help = false, Version = false, Screenshot = false;
  bool Angle = false, Size = false, Supersample = false, File = false;
};

// The callbacks hold references to Line and Seen, so both must outlive the rows.
std::vector<TOptionRow> ViewerOptionRows(TCommandLine& Line, TSeen& Seen) {
  return {
      {.Names = {"--watch"},
       .Help = "reload the file when it changes on disk, keeping the view",
       .Take = SetsFlag(Line.Watch)},
      {.Names = {"--textures"},
       .Value = "DIR",
       .Help = "look texture names up below DIR too, after the executable's\n"
               "folder and before the model's folder and its parents",
       .Take = AddsValue(Line.TextureRoots),
       .EmptyIsMissing = true},
      {.Names = {"--background"},
       .Value = "COLOR",
       .Help = "the colour behind the models: blue (the viewer's own), grey,\n"
               "black, white, or #rrggbb",
       .Take =
           [&Line](const std::string& V) {
             // One result serves twice: it records that a colour was given and tells the scanner
             // whether the value was good.
             return Line.BackgroundGiven = ParseBackground(V, Line.Background);
           },
       .Takes = "blue, grey, black, white or #rrggbb",
       .EmptyIsMissing = true},
      {.Names = {"--up"},
       .Value = "y|z",
       .Help = "the file's axis that points up (default z)",
       .Take = [&Line](const std::string& V) { return Line.UpGiven = ParseUp(V, Line.Up); },
       .Takes = "y or z",
       .EmptyIsMissing = true},
      {.Names = {"--frames"},
       .Value = "N",
       .Help = "run the window for N frames, then print the frame rate and quit",
       .Take = [&Line](const std::string& V) { return ParseFrames(V, Line.Frames); },
       .Takes = "a positive number of frames",
       .EmptyIsMissing = true},
      {.Names = {"--screenshot"},
       .Value = "OUT.png",
       .Help = "draw one frame and write it as PNG, without waiting for anyone:\n"
               "no file dialog, messages on standard error. Exit status 0 when\n"
               "the model loaded, 1 when it did not, 2 on an error.",
       .Take =
           [&Line, &Seen](const std::string& V) {
             // Any name is accepted here; whether the file can be written shows only when the
             // picture is saved.
             Line.ScreenshotFile = V;
             return Seen.Screenshot = true;
           },
       .EmptyIsMissing = true},
      {.Names = {"--angle"},
       .Value = "DEG",
       .Help = "the turn of the model in that frame (default 0)",
       .Take =
           [&Line, &Seen](const std::string& V) {
             Seen.Angle = true;
             return ParseAngle(V, Line.Angle);
           },
       .Takes = "a number of degrees",
       .EmptyIsMissing = true},
      {.Names = {"--size"},
       .Value = "WxH",
       .Help = "the size of the picture, the part of the window that is drawn\n"
               "(default: the window's own size)",
       .Take =
           [&Line, &Seen](const std::string& V) {
             Seen.Size = true;
             return ParseSize(V, Line.Width, Line.Height);
           },
       .Takes = "WIDTHxHEIGHT, each from 1 to " + std::to_string(MaxSide),
       .EmptyIsMissing = true},
      {.Names = {"--supersample"},
       .Value = "N",
       .Help = "draw the frame N times as wide and high and filter it down:\n"
               "smooth edges (default 1; the overlay keeps its size)",
       .Take =
           [&Line, &Seen](const std::string& V) {
             Seen.Supersample = true;
             return ParseSupersample(V, Line.Supersample);
           },
       .Takes = "a whole number from 1 to " + std::to_string(MaxSupersample),
       .EmptyIsMissing = true},
      {.Names = {"--help"}, .Help = "this text", .Take = SetsFlag(Seen.Help), .Hidden = "-h"},
      {.Names = {"--version"}, .Help = "the version", .Take = SetsFlag(Seen.Version)},
  };
}

// The run mode, and the options that do not go with it.
std::string CheckMode(TCommandLine& Line, const TSeen& Seen) {
  // Help wins over the version, and both win over a screenshot, so "--help --watch --screenshot
  // a.png" shows the help without complaint.
  if (Seen.Help) {
    Line.Mode = TRunMode::Help;
  } else if (Seen.Version) {
    Line.Mode = TRunMode::Version;
  } else if (Seen.Screenshot) {
    Line.Mode = TRunMode::Screenshot;
    if (Line.Frames != 0) return "--frames does not go with --screenshot";
    if (Line.Watch) return "--watch does not go with --screenshot";
    // The larger side decides, since both are multiplied by the same factor; a side left at 0
    // counts with its default. 4096x1024 at 4 gives 16384 and passes, 5000x1000 at 4 gives 20000
    // and is refused.
    const int Larger = std::max(Line.Width > 0 ? Line.Width : DefaultWidth,
                                Line.Height > 0 ? Line.Height : DefaultHeight);
    if (static_cast<long>(Larger) * Line.Supersample > MaxSide)
      return "--supersample " + std::to_string(Line.Supersample) + " draws more than " +
             std::to_string(MaxSide) + " pixels a side";
  } else if (Seen.Angle || Seen.Size || Seen.Supersample) {
    // Names one option even when several were given, in this fixed order rather than that of the
    // line.
    return std::string(Seen.Angle  ? "--angle"
                       : Seen.Size ? "--size"
                                   : "--supersample") +
           " needs --screenshot";
  }
  // Without any of these options Mode keeps its default, the window.
  return "";
}

} // namespace

std::optional<TUpAxis> ParseUpAxis(const std::string& Text) {
  if (Text == "y" || Text == "Y") return TUpAxis::Y;
  if (Text == "z" || Text == "Z") return TUpAxis::Z;
  return std::nullopt;
}

TCommandLine ParseCommandLine(const std::vector<std::string>& Args) {
  TCommandLine Line;
  TSeen Seen;
  // An empty string means no error, both from the scan and from the callback that takes the model
  // file.
  Line.Error =
      ScanCommandLine(Args, {ViewerOptionRows(Line, Seen), [&Line, &Seen](const std::string& File) {
                               // A flag of its own, so that the count does not depend on what the
                               // first name contained.
                               if (Seen.File) return "only one model file can be given";
                               Line.File = File;
                               Seen.File = true;
                               return "";
                             }});
  // Checked only after a clean scan, so the scan's error is not overwritten. Mode is then still
  // Window, so callers must look at Error before Mode.
  if (Line.Error.empty()) Line.Error = CheckMode(Line, Seen);
  return Line;
}

std::string UsageText() {
  // The rows need something to refer to; nothing is parsed into these two.
  TCommandLine UnusedLine;
  TSeen UnusedSeen;
  return "Usage: vyr-viewer [FILE]\n"
         "       vyr-viewer [--watch] [--textures DIR]... [--background COLOR] [--up y|z]\n"
         "                  [--frames N] [FILE]\n"
         "       vyr-viewer --screenshot OUT.png [--angle DEG] [--size WxH] [--supersample N]\n"
         "                  [--textures DIR]... [--background COLOR] [--up y|z] [FILE]\n"
         "       vyr-viewer --help | --version\n"
         "\n"
         "Shows a model in the Vyr text format turning on a turntable. Without FILE the viewer\n"
         "asks for one; a click in the window opens another. Drag to turn and tilt, the wheel\n"
         "to zoom, the right or middle button to pan; H or F1 in the window lists the keys.\n"
         "Models in the other formats that vyr-convert reads open too, converted in memory.\n"
         "\n" +
         OptionHelp(ViewerOptionRows(UnusedLine, UnusedSeen), 24);
}

} // namespace vyr
