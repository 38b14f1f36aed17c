// vyr-info: loads model files as the viewer does, without a window, and prints what was read or
// why the load did not succeed.

#include "model/load_outcome.h"
#include "platform/files.h"
#include "platform/kept_until_exit.h"
#include "render/texture_image_loader.h"
#include "report/json_report.h"
#include "report/tree_report.h"
#include "tools/vyr_info/command_line.h"
#include "tools/vyr_info/terminal_progress.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The report of each file on standard output; the exit status of them all.
int ReportFiles(const vyr::TInfoOptions& Options) {
  const bool Json = Options.Json, Full = Options.Full;
  const std::vector<std::string>& Files = Options.Files;
  // No GL context here: the registry uploads to the null GL interface, which keeps the sizes.
  auto Registry =
      std::make_unique<vyr::TRegistryTextureSource>(vyr::ViewerTextureRoots(Options.TextureRoots));
  vyr::TRegistryTextureSource& Textures = *Registry;
  // Several files in JSON make one array of their objects.
  const bool JsonArray = Json && Files.size() > 1;
  if (JsonArray) std::fputs("[\n", stdout);
  int Status = vyr::DoneStatus;
  for (std::size_t I = 0; I < Files.size(); ++I) {
    const std::string& Path = Files[I];
    auto Kept = std::make_unique<vyr::TDrovanVyrFile>(&Textures);
    vyr::TDrovanVyrFile& Document = *Kept;
    Textures.BeginLoad(Path);
    vyr::TLoadProgress Progress;
    Document.Progress = &Progress;
    vyr::TLoadResult Result;
    {
      const vyr::TTerminalProgress Shown(Path, Progress, STDERR_FILENO);
      Result = vyr::LoadDocument(Path, Document);
    }
    Document.Progress = nullptr; // the document may outlive this load's progress
    vyr::TReportOutput Out(stdout);
    if (Json)
      vyr::WriteJsonReport(Path, Result, Document, Textures.FoundAt, Full, Out);
    else
      vyr::WriteTreeReport(Path, Result, Document, Textures.FoundAt, Full, Out);
    if (JsonArray && I + 1 < Files.size()) {
      Out.Text.pop_back(); // the object's line break comes after the comma
      Out.Text += ",\n";
    }
    Out.Flush();
    Status = std::max(Status, vyr::ExitStatusOf(Result.Outcome));
    // The last document is not freed: the process ends next. Its layers hold the registry's
    // textures, so the registry stays as well.
    if (I + 1 == Files.size()) vyr::KeepUntilExit(std::move(Kept));
  }
  vyr::KeepUntilExit(std::move(Registry));
  if (JsonArray) std::fputs("]\n", stdout);
  // A report that did not reach its reader (a full disk, a closed pipe) is no success.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "vyr-info: the report was not written: %s\n", std::strerror(errno));
    return vyr::FailedStatus;
  }
  return Status;
}

} // namespace

int main(int argc, char** argv) {
  const vyr::TInfoCommandLine Line =
      vyr::ParseInfoCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
  if (!Line.Error.empty()) return vyr::ReportUsageError("vyr-info", Line.Error);
  if (Line.Options.Help) {
    std::fputs(vyr::InfoUsage().c_str(), stdout);
    return vyr::DoneStatus;
  }
  if (Line.Options.Version) {
    std::printf("vyr-info %s\n", VYR_VERSION);
    return vyr::DoneStatus;
  }
  return ReportFiles(Line.Options);
}
