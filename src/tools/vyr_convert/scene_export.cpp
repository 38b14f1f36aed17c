#include "tools/vyr_convert/scene_export.h"

#include "import/formats.h"
#include "tools/vyr_convert/checked_io_system.h"
#include "tools/vyr_convert/gltf_output.h"

#include <assimp/Exporter.hpp>
#include <assimp/IOStream.hpp>
#include <assimp/postprocess.h>
#include <memory>

namespace vyr {

unsigned ExportSteps(const TFormatRow& Format) {
  return Format.KeepsNodes ? 0u : unsigned{aiProcess_PreTransformVertices};
}

namespace {

// glTF and GLB are finished in memory, then written here.
// A failure is left in Reason, or in Files when a file cannot be written.
void WriteGltf(const aiScene& Scene, const std::string& Output, bool Binary,
               const TGltfExtras& Extras, std::shared_ptr<TOutputFiles> Files,
               std::vector<std::string>& Warnings, std::string& Reason) {
  TFilesInMemory Finished;
  if (!GltfFiles(Scene, Output, Binary, &Extras, Finished, Warnings, Reason)) return;
  TCheckedIOSystem System(std::move(Files));
  for (const auto& [Path, Bytes] : Finished) {
    Assimp::IOStream* Stream = System.Open(Path.c_str(), "wb");
    if (Stream == nullptr) return;
    Stream->Write(Bytes.data(), 1, Bytes.size());
    System.Close(Stream);
  }
}

} // namespace

bool ExportScene(const aiScene& Scene, const std::string& Output, const TGltfExtras& Extras,
                 std::vector<std::string>& Warnings, std::string& Error) {
  // Only formats that are written reach here.
  const TFormatRow& Format = *WrittenFormat(ExtensionOf(Output));
  const auto Files = std::make_shared<TOutputFiles>();
  std::string Reason;
  if (Format.Images == TExportImages::Embedded) {
    WriteGltf(Scene, Output, Format.Extension == "glb", Extras, Files, Warnings, Reason);
  } else {
    Assimp::Exporter Exporter;
    Exporter.SetIOHandler(new TCheckedIOSystem(Files));
    if (Exporter.Export(&Scene, std::string(Format.ExporterId).c_str(), Output,
                        ExportSteps(Format)) != AI_SUCCESS)
      Reason = Exporter.GetErrorString();
  }
  if (Reason.empty() && Files->Commit(Output)) return true;
  Files->Discard();
  // Our own reason first: it names the file that failed when it is one beside the output.
  if (!Files->Failure.empty()) {
    const std::string Own = Output + ": ";
    Reason = Files->Failure.rfind(Own, 0) == 0 ? Files->Failure.substr(Own.size()) : Files->Failure;
  }
  Error = Output + ": not written: " + Reason;
  return false;
}

} // namespace vyr
