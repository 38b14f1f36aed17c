/*
 * Parses vyr-info's arguments and builds its help text from one table of option rows, so the
 * options accepted and those explained stay in step. The scanner writes flags and folders straight
 * into the options object through the rows, and file names through a callback. The check for a
 * missing file comes last, once the flags are known.
 */
#include "tools/vyr_info/command_line.h"

namespace vyr {

namespace {

// One row per option, in the order --help lists them.
std::vector<TOptionRow> InfoOptionRows(TInfoOptions& O) {
  // The rows write into O, so O must outlive them.
  return {
      {.Names = {"--json"},
       .Help = "a JSON object for one file, an array of them for several",
       .Take = SetsFlag(O.Json)},
      {.Names = {"--full"},
       .Help = "every vertex, weight and index as well",
       .Take = SetsFlag(O.Full)},
      {.Names = {"--textures"},
       .Value = "DIR",
       .Help = "a further folder that texture names are relative to; images\n"
               "are looked for below the executables' folder, then below each\n"
               "DIR, then below the model's folder and each of its parents",
       .Take = AddsValue(O.TextureRoots),
       .Needs = "a folder"},
      // In the synopsis, not listed.
      {.Names = {"--help"}, .Take = SetsFlag(O.Help), .Hidden = "-h", .EndsLine = true},
      {.Names = {"--version"}, .Take = SetsFlag(O.Version), .EndsLine = true},
  };
}

} // namespace

TInfoCommandLine ParseInfoCommandLine(const std::vector<std::string>& Args) {
  TInfoCommandLine Result;
  TInfoOptions& O = Result.Options;
  Result.Error = ScanCommandLine(Args, {InfoOptionRows(O), [&O](const std::string& File) {
                                          O.Files.push_back(File);
                                          // An empty string means the argument was accepted;
                                          // repeated names are kept, in order.
                                          return std::string();
                                        }});
  // A scan error takes precedence. "--json" alone fails here, while "--version" alone needs no
  // file.
  if (Result.Error.empty() && !O.Help && !O.Version && O.Files.empty())
    Result.Error = "no model file given";
  return Result;
}

std::string InfoUsage() {
  // The rows need an object to bind to, though only their texts are used here.
  TInfoOptions Unused;
  return "usage: vyr-info [--json] [--full] [--textures DIR]... FILE...\n"
         "       vyr-info --help | --version\n"
         "  Loads each model file as the viewer does and prints what it holds.\n" +
         OptionHelp(InfoOptionRows(Unused), 18) +
         "exit status: 0 all loaded, 1 a load refused or stopped, 2 an error raised or\n"
         "the report not written, " +
         std::to_string(UsageStatus) + " usage error\n";
}

} // namespace vyr
