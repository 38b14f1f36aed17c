#pragma once
// The one scanner of the viewer's and the tools' command lines. Each program lists its options
// as rows; the same rows read the line and write the options part of its --help.

#include "platform/exit_status.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vyr {

// Takes an option's value (empty for a flag); false for a value that it does not take.
using TOptionTake = std::function<bool(const std::string& Value)>;

// The usual takes: a flag set, a value kept, a value added to the list.
TOptionTake SetsFlag(bool& Flag);
TOptionTake KeepsValue(std::string& Field);
TOptionTake AddsValue(std::vector<std::string>& List);

struct TOptionRow {
  std::vector<std::string_view> Names = {}; // the spellings, shown in this order joined by ", "
  std::string_view Value = {};              // the value's name in the help; empty for a flag
  std::string Help = {};                    // later lines start at the column; empty: not listed
  TOptionTake Take = {};
  std::string_view Hidden = {};       // one more spelling, accepted but not shown
  std::string_view Needs = "a value"; // "--size needs a value" when the value is missing
  std::string Takes = {};             // "--size takes TAKES, not 'V'" when Take refuses V
  bool EmptyIsMissing = false;        // an empty value counts as none
  bool EndsLine = false;              // nothing after it is read (--help, --version)
};

struct TCommandLineRules {
  std::vector<TOptionRow> Options;
  // Takes an argument that is not an option: "" when taken, else the usage error.
  std::function<std::string(const std::string& Arg)> Positional;
};

// The first usage error of Args (the arguments after the program name), "" for none. An
// argument of two or more characters starting with '-' is an option, up to "--"; the value of
// an option is the next argument, whatever it starts with. Scanning stops at the first error.
std::string ScanCommandLine(const std::vector<std::string>& Args, const TCommandLineRules& Rules);

// The listed options, one line each ("  NAMES VALUE", then its help from Column on).
std::string OptionHelp(const std::vector<TOptionRow>& Options, std::size_t Column);

// "PROGRAM: WHY" and the hint to ask for the help on standard error; returns UsageStatus.
int ReportUsageError(std::string_view Program, const std::string& Why);

} // namespace vyr
