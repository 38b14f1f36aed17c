// vyr-convert: brings models in from the formats that the Open Asset Import Library reads, and
// takes Vyr models out to glTF 2.0, OBJ, PLY and STL.

#include "import/formats.h"
#include "import/image_search.h"
#include "import/import_child.h"
#include "import/progress.h"
#include "import/texture_folder.h"
#include "model/load_outcome.h"
#include "model/vyr_file.h"
#include "model/vyr_writer.h"
#include "platform/atomic_file.h"
#include "platform/files.h"
#include "platform/kept_until_exit.h"
#include "tools/vyr_convert/command_line.h"
#include "tools/vyr_convert/scene_export.h"
#include "tools/vyr_convert/vyr_to_scene.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <malloc.h>
#include <memory>
#include <set>
#include <unistd.h>

namespace fs = std::filesystem;

namespace vyr {
namespace {

int Fail(int Status, const std::string& Message) {
  std::fprintf(stderr, "vyr-convert: %s\n", Message.c_str());
  return Status;
}

// Each warning once: materials that share a missing image say the same.
void PrintWarnings(const std::vector<std::string>& Warnings) {
  std::set<std::string> Said;
  for (const std::string& W : Warnings)
    if (Said.insert(W).second) std::fprintf(stderr, "vyr-convert: warning: %s\n", W.c_str());
}

std::string FolderOf(const std::string& Path) {
  const std::string Folder = fs::path(Path).parent_path().string();
  return Folder.empty() ? "." : Folder;
}

// Checked before any work, so that nothing is written beside an output that cannot be.
bool OutputWritable(const std::string& Output, std::string& Error) {
  const std::string Folder = FolderOf(Output);
  std::error_code E;
  if (!fs::is_directory(Folder, E)) {
    Error = Output + ": cannot be written: " + Folder +
            (fs::exists(Folder, E) ? " is not a folder" : ": no such folder");
    return false;
  }
  if (access(Folder.c_str(), W_OK) != 0) {
    Error = Output + ": cannot be written: " + SystemErrorText(errno);
    return false;
  }
  if (fs::is_directory(Output, E)) {
    Error = Output + ": cannot be written: it is a folder";
    return false;
  }
  return true;
}

std::string TextureFolderFor(const TConvertOptions& O) {
  if (!O.TextureFolder.empty()) return O.TextureFolder;
  return (fs::path(FolderOf(O.Output)) / (fs::path(O.Output).stem().string() + "_textures"))
      .string();
}

// Loads a Vyr file as the viewer does, without images; false with the line that vyr-info and the
// viewer say the failed load in.
bool LoadVyr(const std::string& Path, TDrovanVyrFile& Document, std::string& Failure) {
  const TLoadResult Result = LoadDocument(Path, Document);
  if (Result.Outcome == TLoadOutcome::Loaded) return true;
  Failure = DescribeOutcome(Path, Result, Document);
  return false;
}

int WriteText(const std::string& Output, const std::string& Text) {
  std::string Error;
  if (!WriteFileAtomically(Output, Text, Error)) return Fail(OutputNotWrittenStatus, Error);
  return ConvertedStatus;
}

// The import in a child process; then its images and the model are written here.
int IntoVyr(const TConvertOptions& O) {
  // The library would wait on a FIFO for ever and take a folder for an empty scene.
  if (const TRegularFile Input(O.Input); !Input.IsOpen())
    return Fail(InputNotReadStatus, O.Input + ": not read: " + SystemErrorText(Input.Error));
  const TTextureFolder Textures(TextureFolderFor(O), FolderOf(O.Output));
  TImportOptions Import;
  Import.Input = O.Input;
  Import.Up = O.Up;
  Import.Scale = O.Scale;
  Import.FlipV = O.FlipV;
  Import.Pose = O.BindPose ? TPose::Bind : TPose::FirstKeyframe;
  Import.Search = O.Search;
  Import.TimeoutSeconds = O.TimeoutSeconds;
  Import.MaxMemoryMB = O.MaxMemoryMB;
  const TImportResult R = ImportInChild(Import, Textures);
  PrintWarnings(R.Warnings);
  if (R.Status != ConvertedStatus) return Fail(R.Status, R.Message);
  std::vector<std::string> Created;
  std::string Error;
  if (!PlaceImages(Textures.Folder(), R.Images, Created, Error))
    return Fail(OutputNotWrittenStatus, Error);
  if (!WriteFileAtomically(O.Output, R.Text, Error)) {
    RemoveImages(Textures.Folder(), Created);
    return Fail(OutputNotWrittenStatus, Error);
  }
  const TImportCounts& C = R.Counts;
  std::printf("%s: %d meshes, %d vertices, %d triangles, %d materials, %d helpers, %d images\n",
              O.Output.c_str(), C.Meshes, C.Vertices, C.Triangles, C.Materials, C.Helpers,
              C.Images);
  return ConvertedStatus;
}

int OutOfVyr(const TConvertOptions& O, TProgress& Progress) {
  // Not freed: the process ends once it is written.
  TDrovanVyrFile& Document = KeepUntilExit(std::make_unique<TDrovanVyrFile>());
  std::string Reason;
  Progress.Report("reading", -1);
  if (!LoadVyr(O.Input, Document, Reason)) return Fail(InputNotReadStatus, Reason);
  const TFormatRow& Format = *WrittenFormat(ExtensionOf(O.Output));
  TTextureFolder Textures(TextureFolderFor(O), FolderOf(O.Output));
  TExportSettings Settings;
  Settings.InputFile = O.Input;
  std::vector<std::string> Warnings;
  Settings.ImageRoots = ConvertImageRoots(O.Input, O.Search, Warnings);
  Settings.Scale = O.Scale;
  Settings.FlipV = O.FlipV;
  Settings.Images = Format.Images;
  TExportCounts Counts;
  std::string Error;
  Progress.Report("converting", -1);
  TGltfExtras Extras;
  std::unique_ptr<aiScene> Scene =
      VyrToScene(Document, Settings, Textures, Counts, Extras.LayerImages, Warnings, Error);
  PrintWarnings(Warnings);
  if (!Scene) return Fail(OutputNotWrittenStatus, Error);
  Progress.Report("writing", -1);
  // The images first, so that a model never names one that is not there; taken back when the
  // model cannot be written.
  std::vector<std::string> Created;
  if (!PlaceImages(Textures.Folder(), Textures.Images(), Created, Error))
    return Fail(OutputNotWrittenStatus, Error);
  if (Format.Images == TExportImages::Embedded) Extras.Models = WriteVyrText(Document.Models);
  std::vector<std::string> ExportWarnings;
  const bool Written = ExportScene(*Scene, O.Output, Extras, ExportWarnings, Error);
  Progress.Finish();
  PrintWarnings(ExportWarnings);
  if (!Written) {
    RemoveImages(Textures.Folder(), Created);
    return Fail(OutputNotWrittenStatus, Error);
  }
  std::printf("%s: %d meshes, %d vertices, %d triangles, %d materials, %d nodes, %d bones, "
              "%d images\n",
              O.Output.c_str(), Counts.Meshes, Counts.Vertices, Counts.Triangles, Counts.Materials,
              Counts.Nodes, Counts.Bones, Counts.Images);
  return ConvertedStatus;
}

// Vyr to Vyr: the model as the writer puts it, texture names as they were.
int VyrToVyr(const TConvertOptions& O) {
  // Not freed: the process ends once it is written.
  TDrovanVyrFile& Document = KeepUntilExit(std::make_unique<TDrovanVyrFile>());
  std::string Reason;
  if (!LoadVyr(O.Input, Document, Reason)) return Fail(InputNotReadStatus, Reason);
  const int Status = WriteText(O.Output, WriteVyrText(Document.Models));
  if (Status == ConvertedStatus) {
    std::size_t Meshes = 0;
    for (const auto& M : Document.Models)
      Meshes += M->Meshes.size();
    std::printf("%s: %zu models, %zu meshes\n", O.Output.c_str(), Document.Models.size(), Meshes);
  }
  return Status;
}

} // namespace
} // namespace vyr

int main(int argc, char** argv) {
  using namespace vyr;
  // Memory comes zeroed: the library's glTF writer leaves part of a skin's joint buffer unset
  // and writes it out, which would otherwise put bytes of this process's memory in the file.
  mallopt(M_PERTURB, 0xFF);
  const TConvertCommandLine Line =
      ParseConvertCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  const TConvertOptions& O = Line.Options;
  if (!Line.Error.empty()) return ReportUsageError("vyr-convert", Line.Error);
  if (O.Help) {
    std::fputs(ConvertUsage().c_str(), stdout);
    return ConvertedStatus;
  }
  if (O.Version) {
    std::printf("vyr-convert %s\n", VYR_VERSION);
    return ConvertedStatus;
  }
  if (O.ListFormats) {
    std::fputs(FormatList().c_str(), stdout);
    return ConvertedStatus;
  }
  const TDirection Direction = DirectionOf(O.Input, O.Output);
  if (Direction == TDirection::Unknown)
    return ReportUsageError("vyr-convert", "OUTPUT must end in .txt, or INPUT in .txt and OUTPUT "
                                           "in " +
                                               WrittenExtensions());
  std::string Error;
  if (!OutputWritable(O.Output, Error)) return Fail(OutputNotWrittenStatus, Error);
  // A file size limit fails the write, which is then undone, rather than killing the process
  // half way.
  std::signal(SIGXFSZ, SIG_IGN);
  try {
    TProgress Progress;
    switch (Direction) {
    case TDirection::IntoVyr:
      return IntoVyr(O);
    case TDirection::OutOfVyr:
      return OutOfVyr(O, Progress);
    default:
      return VyrToVyr(O);
    }
  } catch (const std::exception& E) {
    return Fail(OutputNotWrittenStatus, E.what());
  }
}
