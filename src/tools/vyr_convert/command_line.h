#pragma once
// The command line of vyr-convert: options, then INPUT and OUTPUT.

#include "platform/command_line_scanner.h"

#include <optional>
#include <string>
#include <vector>

namespace vyr {

inline constexpr int ConvertedStatus = DoneStatus;
inline constexpr int InputNotReadStatus = NotLoadedStatus;
inline constexpr int OutputNotWrittenStatus = FailedStatus;

struct TConvertOptions {
  std::string Input;
  std::string Output;
  std::optional<char> Up; // 'y' or 'z', for inputs that do not say
  float Scale = 1;
  bool FlipV = false;
  std::string TextureFolder; // where copied images go; empty: beside the output
  bool ListFormats = false;
  bool Version = false;
  bool Help = false;
};

struct TConvertCommandLine {
  TConvertOptions Options;
  std::string Error; // not empty: a usage error, and what was wrong
};

TConvertCommandLine ParseConvertCommandLine(const std::vector<std::string>& Args);

std::string ConvertUsage();

} // namespace vyr
