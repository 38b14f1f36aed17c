#pragma once
// vyr-info's command line: options, then one or more model files.

#include "platform/command_line_scanner.h"

#include <string>
#include <vector>

namespace vyr {

struct TInfoOptions {
  bool Json = false, Full = false, Help = false, Version = false;
  std::vector<std::string> TextureRoots; // --textures, in the order given
  std::vector<std::string> Files;
};

struct TInfoCommandLine {
  TInfoOptions Options;
  std::string Error; // not empty: a usage error, and what was wrong
};

TInfoCommandLine ParseInfoCommandLine(const std::vector<std::string>& Args);

std::string InfoUsage();

} // namespace vyr
