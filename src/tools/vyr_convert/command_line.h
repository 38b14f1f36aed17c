#pragma once
// The command line of vyr-convert: options, then INPUT and OUTPUT.

#include "platform/command_line_scanner.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vyr {

inline constexpr int ConvertedStatus = DoneStatus;
inline constexpr int InputNotReadStatus = NotLoadedStatus;
inline constexpr int OutputNotWrittenStatus = FailedStatus;

// The import's limits. Its time is wall-clock time: a model of two million triangles converts in
// about 7 s. Its memory is address space, which an import takes at about twenty times the
// input's size (760 MB for a 38 MB PLY of two million triangles): 4 GiB holds inputs of about
// 200 MB and stops a bomb before a desktop of 8 GiB starts to swap.
inline constexpr double DefaultTimeoutSeconds = 30;
inline constexpr uint64_t DefaultMaxMemoryMB = 4096;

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
