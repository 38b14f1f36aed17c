#pragma once
// fntgen's command line:
//   fntgen --font FILE.ttf --points N --dpi N --out OUT.fnt [--first-last RANGES] [--oblique]
// RANGES lists codes and code ranges, e.g. "33-126,160-255" (the default).

#include "platform/command_line_scanner.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vyr::fntgen {

struct TOptions {
  std::string FontFile;
  std::string OutFile;
  uint32_t Points = 0;
  uint32_t Dpi = 0;
  std::vector<std::pair<uint16_t, uint16_t>> Ranges{{33, 126}, {160, 255}};
  bool Oblique = false;
  bool Help = false;
  bool Version = false;
};

// False with Error set for a usage error.
bool ParseCommandLine(const std::vector<std::string>& Args, TOptions& Options, std::string& Error);

// Pixels per em for a size in points on a screen of Dpi dots per inch, rounded to the nearest.
uint32_t PixelsPerEm(uint32_t Points, uint32_t Dpi);

std::string UsageText();

} // namespace vyr::fntgen
