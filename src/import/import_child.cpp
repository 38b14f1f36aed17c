/*
 * Reads a model with Assimp and converts it to Vyr text inside a child process. The parent sets
 * the limits and waits; the child reads the scene, runs the conversion and packs its outcome into
 * bytes, which the parent unpacks. A failure that the child can catch travels back in that same
 * result, while a child that ends early, or bytes that do not decode, become a failure made by the
 * parent.
 */
#include "import/import_child.h"

#include "import/formats.h"
#include "import/gltf_extras_reader.h"
#include "import/image_search.h"
#include "import/progress.h"
#include "model/vyr_file.h"
#include "model/vyr_writer.h"
#include "platform/child_process.h"

#include <assimp/Importer.hpp>
#include <assimp/ProgressHandler.hpp>
#include <assimp/postprocess.h>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace vyr {

namespace {

// Passes Assimp's progress on to Progress. Returning true lets the import go on; false would ask
// Assimp to stop.
class TImportProgress : public Assimp::ProgressHandler {
public:
  explicit TImportProgress(TProgress& AProgress) : Progress(AProgress) {}
  bool Update(float Percentage) override {
    Progress.Report("reading", Percentage);
    return true;
  }

private:
  TProgress& Progress;
};

TImportResult Failure(int Status, std::string Message) {
  TImportResult R;
  R.Status = Status;
  R.Message = std::move(Message);
  return R;
}

// The scene belongs to Importer and is gone when this returns, so whatever the result needs must
// be in R by then.
TImportResult Convert(const TImportOptions& O, TTextureFolder& Textures, TProgress& Progress) {
  Assimp::Importer Importer;
  TImportProgress Handler(Progress);
  Importer.SetProgressHandler(&Handler);
  const aiScene* Scene =
      Importer.ReadFile(O.Input, aiProcess_Triangulate | aiProcess_GenSmoothNormals |
                                     aiProcess_JoinIdenticalVertices | aiProcess_SortByPType |
                                     aiProcess_GenUVCoords | aiProcess_TransformUVCoords);
  // The importer deletes the handler it still holds when it is destroyed. Handler lives on the
  // stack, so it must be taken back first.
  Importer.SetProgressHandler(nullptr);
  if (Scene == nullptr)
    return Failure(InputNotReadStatus, O.Input + ": not read: " + Importer.GetErrorString());
  TImportResult R;
  // A glTF that vyr-convert wrote gives back the models it keeps whole.
  if (KeptModels(O.Input, O.Scale, O.FlipV, Textures, R)) return R;
  TDrovanVyrFile Document;
  TDrovanVyrModel& Model = *Document.AddModel();
  Model.Name = fs::path(O.Input).stem().string();
  Model.SourceFile = fs::path(O.Input).filename().string();
  TImportSettings Settings;
  Settings.InputFile = O.Input;
  Settings.InputFormat = ExtensionOf(O.Input);
  Settings.Up = O.Up.value_or('y');
  Settings.Scale = O.Scale;
  Settings.FlipV = O.FlipV;
  Settings.Pose = O.Pose;
  Settings.ImageRoots = WithFoldersBelow(ConvertImageRoots(O.Input, O.Search, R.Warnings));
  std::string Error;
  const bool Built =
      SceneToVyr(*Scene, Settings, Textures, Model, R.Counts, R.Warnings, Error, Progress);
  // Filled into R rather than made by Failure, so that the warnings and counts gathered so far are
  // kept.
  if (!Built) {
    R.Status = OutputNotWrittenStatus;
    R.Message = Error;
    return R;
  }
  // Written all the same, but an empty model must not pass for a converted one unsaid.
  if (R.Counts.Triangles == 0) R.Warnings.push_back("no triangles: the model is empty");
  TVyrWriteOptions Options;
  Options.SingleValues = true;
  R.Text = WriteVyrText(Document.Models, Options);
  R.Images = Textures.Images();
  return R;
}

// Turns exceptions into a failed result, so that the child can still report them. The progress
// line is ended on both paths before any message is printed after it.
TImportResult ImportScene(const TImportOptions& O, TTextureFolder& Textures) {
  TProgress Progress;
  try {
    TImportResult R = Convert(O, Textures, Progress);
    Progress.Finish();
    return R;
  } catch (const std::exception& E) {
    Progress.Finish();
    return Failure(OutputNotWrittenStatus, E.what());
  }
}

} // namespace

TImportResult ImportInChild(const TImportOptions& O, const TTextureFolder& Textures) {
  TChildLimits Limits;
  Limits.Seconds = O.TimeoutSeconds;
  // Megabytes to bytes: 4096 << 20 is 4294967296, or 4 GiB.
  Limits.MemoryBytes = O.MaxMemoryMB << 20;
  const TChildOutcome Outcome = RunInChild(
      [&] {
        // The conversion adds images to the folder object, and Textures is const, so it works on a
        // copy. Changes made in the child do not reach the parent's memory; only the encoded bytes
        // do.
        TTextureFolder Own = Textures;
        return EncodeImportResult(ImportScene(O, Own));
      },
      Limits);
  const std::string Failed = O.Input + ": the import failed (";
  if (Outcome.End != TChildEnd::Finished) {
    // A progress line that the end cut off is cleared for the line that says why.
    if (isatty(STDERR_FILENO)) std::fputs("\r\033[K", stderr);
    return Failure(OutputNotWrittenStatus, Failed + ChildEndText(Outcome, Limits) + ")");
  }
  std::optional<TImportResult> R = DecodeImportResult(Outcome.Result);
  if (!R) return Failure(OutputNotWrittenStatus, Failed + "its result came back damaged)");
  return std::move(*R);
}

} // namespace vyr
