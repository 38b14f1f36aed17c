#pragma once
// The command line of vyr-convert: options, then INPUT and OUTPUT.

#include "import/import_child.h"
#include "platform/command_line_scanner.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vyr {

struct TConvertOptions {
  std::string Input;
  std::string Output;
  std::optional<char> Up; // 'y' or 'z', for inputs that do not say
  float Scale = 1;
  bool FlipV = false;
  bool BindPose = false;           // an animated input in its bind pose, not its first keyframe
  std::string TextureFolder;       // where copied images go; empty: beside the output
  std::vector<std::string> Search; // --search, in the order given
  double TimeoutSeconds = DefaultTimeoutSeconds;
  uint64_t MaxMemoryMB = DefaultMaxMemoryMB;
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
