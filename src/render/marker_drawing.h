#pragma once
// Helpers and bone pivots drawn as small crosses over the picture; their labels are written by
// the caller, which has the font, at the window positions given back.

#include "model/vyr_file.h"

#include <string>
#include <vector>

namespace vyr {

struct TMarker {
  std::string Name;
  float X = 0, Y = 0;   // window pixels, origin at the bottom left
  bool Visible = false; // in front of the eye
};

// Draws a cross at every helper and bone pivot of File under the current model view and
// projection (a viewport of Width by Height pixels) and says where each one landed. Bone pivots
// that several meshes share are drawn once.
std::vector<TMarker> DrawMarkers(const TDrovanVyrFile& File, int Width, int Height);

} // namespace vyr
