#pragma once
// How vyr-info's load of one file ended, and what each texture layer got: what both reports
// (JSON and tree) are written from.

#include "model/vyr_file.h"

#include <cstdint>
#include <string>

namespace vyr {

enum class TLoadOutcome { Loaded, NotOpened, Binary, Stopped, Error };

struct TFileReport {
  std::string Path;
  TLoadOutcome Outcome = TLoadOutcome::Loaded;
  std::string Reason; // NotOpened: the system's text
  std::string Error;  // Error: the exception's message
  const TDrovanVyrFile* Document = nullptr;
};

// Loads Path into Document as the viewer would and says how it went.
TFileReport LoadForReport(const std::string& Path, TDrovanVyrFile& Document);

// The exit status for one outcome: 0 loaded, 1 refused or stopped, 2 error.
int ExitStatusOf(TLoadOutcome Outcome);

// The image a texture layer holds: found and uploaded, with its size.
struct TLayerImage {
  bool Loaded = false;
  int32_t Width = 0;
  int32_t Height = 0;
};
TLayerImage LayerImageOf(const TDrovanVyrTexture& Layer);

} // namespace vyr
