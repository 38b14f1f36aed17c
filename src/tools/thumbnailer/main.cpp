// vyr-thumbnailer: a file manager's thumbnail of a Vyr model.

#include "app/thumbnail.h"
#include "platform/runtime_folder.h"
#include "tools/thumbnailer/command_line.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  vyr::EnsureRuntimeFolder();
  // With an argc of 0 there is no program name to skip, and argv + 1 would lie past the end of the
  // range.
  const vyr::TThumbnailerLine Line =
      vyr::ParseThumbnailerLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
  // Tested before Help and Version, so a line with an error is reported even when it also asks for
  // one of them.
  if (!Line.Error.empty()) {
    std::fprintf(stderr, "vyr-thumbnailer: %s; try --help\n", Line.Error.c_str());
    return vyr::UsageStatus;
  }
  if (Line.Help) {
    std::fputs(vyr::ThumbnailerUsage().c_str(), stdout);
    return vyr::DoneStatus;
  }
  if (Line.Version) {
    std::printf("vyr-thumbnailer %s\n", VYR_VERSION);
    return vyr::DoneStatus;
  }
  int QtArgc = 1;
  // Holds the program name alone, which keeps this program's own options away from Qt; the list
  // ends with a null pointer as argv does.
  char* QtArgv[] = {argc > 0 ? argv[0] : const_cast<char*>("vyr-thumbnailer"), nullptr};
  return vyr::WriteThumbnail(
      {Line.Input, Line.Output, Line.Size, Line.Background, !Line.BackgroundGiven}, QtArgc, QtArgv);
}
