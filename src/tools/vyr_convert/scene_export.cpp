#include "tools/vyr_convert/scene_export.h"

#include "import/formats.h"
#include "tools/vyr_convert/checked_io_system.h"

#include <assimp/Exporter.hpp>
#include <assimp/postprocess.h>
#include <memory>

namespace vyr {

unsigned ExportSteps(const TFormatRow& Format) {
  return Format.KeepsNodes ? 0u : unsigned{aiProcess_PreTransformVertices};
}

bool ExportScene(const aiScene& Scene, const std::string& Output, std::string& Error) {
  // Only formats that are written reach here.
  const TFormatRow& Format = *WrittenFormat(ExtensionOf(Output));
  const auto Files = std::make_shared<TOutputFiles>();
  std::string Reason;
  {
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
