#pragma once
// How vyr-info's load of one file ended, and what each texture layer got: what both reports
// (JSON and tree) are written from.

#include "model/load_outcome.h"
#include "model/vyr_file.h"

#include <cstdint>
#include <map>
#include <string>

namespace vyr {

struct TFileReport {
  std::string Path;
  TLoadOutcome Outcome = TLoadOutcome::Loaded;
  std::string Reason;     // NotOpened: the system's text
  std::string Error;      // Error: the exception's message
  int32_t ErrorLine = -1; // Error: the line being read, from 0; -1 for none
  const TDrovanVyrFile* Document = nullptr;
  std::map<std::string, std::string> ImagePaths; // where each texture name's image was found
};

// Loads Path into Document as the viewer would and says how it went.
TFileReport LoadForReport(const std::string& Path, TDrovanVyrFile& Document);

// The outcome as the model's words take it.
TLoadResult ResultOf(const TFileReport& Report);

// The image a texture layer holds: found and uploaded, with its size.
struct TLayerImage {
  bool Loaded = false;
  int32_t Width = 0;
  int32_t Height = 0;
};
TLayerImage LayerImageOf(const TDrovanVyrTexture& Layer);

} // namespace vyr
