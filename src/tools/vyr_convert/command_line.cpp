/*
 * Parses vyr-convert's command line into a TConvertCommandLine and writes its usage text. Small
 * parsers check one value each and store it; the option rows tie them to the fields of one
 * TConvertOptions, and the same rows supply the help. ParseConvertCommandLine runs the scan and
 * then checks the number of files, unless an error or an option that only prints something has
 * already settled the matter. Error has to be empty before the options are used.
 */
#include "tools/vyr_convert/command_line.h"

#include "import/formats.h"

#include <cmath>
#include <cstdlib>

namespace vyr {

namespace {

// Exact, lower-case words only: "Bind" is refused, and BindPose then keeps its value.
bool ParsePose(const std::string& Text, bool& BindPose) {
  if (Text != "first" && Text != "bind") return false;
  BindPose = Text == "bind";
  return true;
}

bool ParseUp(const std::string& Text, std::optional<char>& Up) {
  if (Text != "y" && Text != "z" && Text != "Y" && Text != "Z") return false;
  // Setting bit 0x20 makes an ASCII letter lower case: 'Y' is 0x59 and becomes 0x79, 'y', while a
  // lower-case letter has the bit already. Later code thus sees only 'y' or 'z'.
  Up = static_cast<char>(Text[0] | 0x20);
  return true;
}

// The whole of Text as a finite number above 0.
bool ParsePositive(const std::string& Text, double& Value) {
  if (Text.empty()) return false;
  char* End = nullptr;
  // strtod stops at the first character it cannot use, so "2x" leaves End at the 'x' and is
  // refused, while "1e3" is read whole as 1000. It also takes "inf" and "nan" and turns 1e999 into
  // infinity, which is why the result must be finite.
  Value = std::strtod(Text.c_str(), &End);
  return *End == '\0' && std::isfinite(Value) && Value > 0;
}

bool ParseScale(const std::string& Text, float& Scale) {
  double V = 0;
  if (!ParsePositive(Text, V)) return false;
  Scale = static_cast<float>(V);
  // Checked again after narrowing, as a good double may not fit a float: 1e39 becomes infinity and
  // 1e-50 becomes 0. Scale is already overwritten by then, even when the value is refused.
  return std::isfinite(Scale) && Scale > 0;
}

// At most about eleven days: a limit that the clock arithmetic holds.
bool ParseSeconds(const std::string& Text, double& Seconds) {
  // The limit itself is allowed: 1e6 passes and 1000001 does not.
  return ParsePositive(Text, Seconds) && Seconds <= 1e6;
}

bool ParseMegabytes(const std::string& Text, uint64_t& Megabytes) {
  // Nine digits give at most 999999999, so stoull cannot overflow and throw. Allowing digits only
  // also keeps out "-1", which stoull would wrap to a huge number.
  if (Text.empty() || Text.size() > 9 || Text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  Megabytes = std::stoull(Text);
  // Refuses zero however it is written, such as "000".
  return Megabytes > 0;
}

// One row per option, in the order --help lists them.
std::vector<TOptionRow> ConvertOptionRows(TConvertOptions& O) {
  // The Take functions hold references into O, so the rows must not be used after O is gone. The
  // defaults named in the help are plain text: changing DefaultTimeoutSeconds or
  // DefaultMaxMemoryMB means changing the words here too.
  return {
      {.Names = {"--up"},
       .Value = "y|z",
       .Help = "the up axis of an input that does not say (default y)",
       .Take = [&O](const std::string& V) { return ParseUp(V, O.Up); },
       .Needs = "y or z",
       .Takes = "y or z"},
      {.Names = {"--scale"},
       .Value = "F",
       .Help = "multiplies every position by F",
       .Take = [&O](const std::string& V) { return ParseScale(V, O.Scale); },
       .Needs = "a number",
       .Takes = "a number above 0"},
      {.Names = {"--flip-v"},
       .Help = "turns texture coordinates v into 1 - v",
       .Take = SetsFlag(O.FlipV)},
      {.Names = {"--pose"},
       .Value = "first|bind",
       .Help = "an animated input's pose: the first keyframe of its first animation\n"
               "(default), or the bind pose",
       .Take = [&O](const std::string& V) { return ParsePose(V, O.BindPose); },
       .Needs = "first or bind",
       .Takes = "first or bind"},
      {.Names = {"--textures"},
       .Value = "DIR",
       .Help = "where copied images go (default: OUTPUT's name with _textures)",
       .Take = KeepsValue(O.TextureFolder),
       .Needs = "a folder",
       .EmptyIsMissing = true},
      {.Names = {"--search"},
       .Value = "DIR",
       .Help = "reads images below DIR too (repeatable); else only below INPUT's\n"
               "folder and its parent",
       .Take = AddsValue(O.Search),
       .Needs = "a folder",
       .EmptyIsMissing = true},
      {.Names = {"--timeout"},
       .Value = "S",
       .Help = "stops an import that takes more than S seconds (default 30)",
       .Take = [&O](const std::string& V) { return ParseSeconds(V, O.TimeoutSeconds); },
       .Needs = "a number of seconds",
       .Takes = "a number of seconds above 0"},
      {.Names = {"--max-memory"},
       .Value = "MB",
       .Help = "stops an import that takes more than MB megabytes of address\n"
               "space (default 4096)",
       .Take = [&O](const std::string& V) { return ParseMegabytes(V, O.MaxMemoryMB); },
       .Needs = "a number of megabytes",
       .Takes = "a whole number of megabytes above 0"},
      {.Names = {"--list-formats"},
       .Help = "the formats read and written",
       .Take = SetsFlag(O.ListFormats)},
      {.Names = {"--version"}, .Help = "the version", .Take = SetsFlag(O.Version)},
      {.Names = {"--help"}, .Help = "this text", .Take = SetsFlag(O.Help), .Hidden = "-h"},
  };
}

} // namespace

TConvertCommandLine ParseConvertCommandLine(const std::vector<std::string>& Args) {
  TConvertCommandLine Result;
  // O refers to the options inside Result, so what the rows store is already in the value
  // returned.
  TConvertOptions& O = Result.Options;
  std::vector<std::string> Files;
  Result.Error = ScanCommandLine(Args, {ConvertOptionRows(O), [&Files](const std::string& File) {
                                          Files.push_back(File);
                                          return std::string();
                                        }});
  // Options that only print something need no files; Input and Output stay empty for them.
  if (!Result.Error.empty() || O.Help || O.Version || O.ListFormats) return Result;
  if (Files.size() != 2) {
    // None or one file gives the first message, three or more the second.
    Result.Error = Files.size() < 2 ? "INPUT and OUTPUT needed" : "too many files";
    return Result;
  }
  O.Input = Files[0];
  O.Output = Files[1];
  return Result;
}

std::string ConvertUsage() {
  // Only gives the rows something to refer to; its values are not printed.
  TConvertOptions Unused;
  return "usage: vyr-convert [options] INPUT OUTPUT\n"
         "  Converts a model between the Vyr text format (.txt) and the common formats.\n"
         "  Into Vyr when OUTPUT ends in .txt; out of Vyr to " +
         WrittenExtensions() +
         "\n"
         "  when INPUT ends in .txt.\n" +
         OptionHelp(ConvertOptionRows(Unused), 18) +
         "exit status: 0 converted, 1 input not read, 2 output not written, " +
         std::to_string(UsageStatus) + " usage error\n";
}

} // namespace vyr
