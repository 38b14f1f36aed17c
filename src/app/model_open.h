#pragma once
// What a path opens as in the viewer. A Vyr file is loaded as it is; a model of another format
// that the import reads is converted first by the helper program beside the executable, in a
// process of its own, and its converted text is loaded from memory with its images as the file
// that vyr-convert would write beside it loads: the same document, the same picture. A crash or
// a hang of the import ends the helper, never the viewer.

#include "import/foreign_model.h"
#include "model/load_outcome.h"
#include "render/texture_image_loader.h"

#include <optional>
#include <string>

namespace vyr {

struct TModelOpen {
  std::string Path;                      // the file opened
  std::optional<TForeignModel> Imported; // its import, for another format
  double ImportSeconds = 0;              // counted in the load's time
  bool Failed() const { return Imported && !Imported->Failure.empty(); }
};

// Path as it opens: imported when Imports and its extension is one that the import reads.
TModelOpen OpenModel(const std::string& Path, bool Imports);

// Loads what Open holds into Document, its images through Source, which begins its load here.
TLoadResult LoadOpenedModel(const TModelOpen& Open, TDrovanVyrFile& Document,
                            TRegistryTextureSource& Source);

// The path of the helper program: vyr-import beside the executable.
std::string ImportHelperPath();

} // namespace vyr
