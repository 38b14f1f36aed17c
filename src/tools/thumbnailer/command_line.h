#pragma once
// vyr-thumbnailer's command line: -s SIZE INPUT OUTPUT, as file managers' thumbnailer entries
// give it. INPUT may be a path or a file:// URI.

#include "app/background_colour.h"
#include "platform/command_line_scanner.h"

#include <string>
#include <vector>

namespace vyr {

struct TThumbnailerLine {
  bool Help = false, Version = false;
  int Size = 0;
  TRgb Background;
  bool BackgroundGiven = false; // an opaque background, in place of a transparent one
  std::string Input, Output;
  std::string Error; // why the line is a usage error; empty when it is not
};

// Args without the program name.
TThumbnailerLine ParseThumbnailerLine(const std::vector<std::string>& Args);

// The local path of a file:// URI (percent escapes decoded); other text as it is. Empty for a
// URI of another scheme or host, or with a broken escape or an escaped NUL.
std::string LocalPathOf(const std::string& InputOrUri);

std::string ThumbnailerUsage();

} // namespace vyr
