// vyr-info: loads model files as the viewer does, without a window, and prints what was read or
// why the load did not succeed.

#include "platform/files.h"
#include "render/texture_image_loader.h"
#include "tools/vyr_info/json_report.h"
#include "tools/vyr_info/load_outcome.h"
#include "tools/vyr_info/tree_report.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int UsageStatus = 64;
constexpr int NotWrittenStatus = 2;

void PrintUsage(std::FILE* To) {
  std::fputs("usage: vyr-info [--json] [--full] [--textures DIR]... FILE...\n"
             "       vyr-info --help | --version\n"
             "  Loads each model file as the viewer does and prints what it holds.\n"
             "  --json          a JSON object for one file, an array of them for several\n"
             "  --full          every vertex, weight and index as well\n"
             "  --textures DIR  a further folder that texture names are relative to; images\n"
             "                  are looked for below the executables' folder, then below each\n"
             "                  DIR, then below the model's folder and each of its parents\n"
             "exit status: 0 all loaded, 1 a load refused or stopped, 2 an error raised or\n"
             "the report not written, 64 usage error\n",
             To);
}

} // namespace

int main(int argc, char** argv) {
  bool Json = false, Full = false, OptionsDone = false;
  std::vector<std::string> TextureRoots;
  std::vector<std::string> Files;
  for (int I = 1; I < argc; ++I) {
    const char* A = argv[I];
    if (!OptionsDone && std::strcmp(A, "--") == 0)
      OptionsDone = true;
    else if (!OptionsDone && std::strcmp(A, "--json") == 0)
      Json = true;
    else if (!OptionsDone && std::strcmp(A, "--full") == 0)
      Full = true;
    else if (!OptionsDone && std::strcmp(A, "--textures") == 0) {
      if (I + 1 >= argc) {
        std::fputs("vyr-info: --textures needs a folder\ntry 'vyr-info --help'\n", stderr);
        return UsageStatus;
      }
      TextureRoots.emplace_back(argv[++I]);
    } else if (!OptionsDone && (std::strcmp(A, "--help") == 0 || std::strcmp(A, "-h") == 0)) {
      PrintUsage(stdout);
      return 0;
    } else if (!OptionsDone && std::strcmp(A, "--version") == 0) {
      std::printf("vyr-info %s\n", VYR_VERSION);
      return 0;
    } else if (!OptionsDone && A[0] == '-' && A[1] != '\0') {
      std::fprintf(stderr, "vyr-info: unknown option '%s'\ntry 'vyr-info --help'\n", A);
      return UsageStatus;
    } else
      Files.emplace_back(A);
  }
  if (Files.empty()) {
    std::fputs("vyr-info: no model file given\ntry 'vyr-info --help'\n", stderr);
    return UsageStatus;
  }

  // No GL context here: the registry uploads to the null GL interface, which keeps the sizes.
  vyr::TRegistryTextureSource Textures(vyr::ViewerTextureRoots(TextureRoots));
  // Several files in JSON make one array of their objects.
  const bool JsonArray = Json && Files.size() > 1;
  if (JsonArray) std::fputs("[\n", stdout);
  int Status = 0;
  for (std::size_t I = 0; I < Files.size(); ++I) {
    const std::string& Path = Files[I];
    vyr::TDrovanVyrFile Document(&Textures);
    Textures.BeginLoad(Path);
    vyr::TFileReport Report = vyr::LoadForReport(Path, Document);
    Report.ImagePaths = Textures.FoundAt;
    vyr::TReportOutput Out(stdout);
    if (Json)
      vyr::WriteJsonReport(Report, Full, Out);
    else
      vyr::WriteTreeReport(Report, Full, Out);
    if (JsonArray && I + 1 < Files.size()) {
      Out.Text.pop_back(); // the object's line break comes after the comma
      Out.Text += ",\n";
    }
    Out.Flush();
    Status = std::max(Status, vyr::ExitStatusOf(Report.Outcome));
  }
  if (JsonArray) std::fputs("]\n", stdout);
  // A report that did not reach its reader (a full disk, a closed pipe) is no success.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "vyr-info: the report was not written: %s\n", std::strerror(errno));
    return NotWrittenStatus;
  }
  return Status;
}
