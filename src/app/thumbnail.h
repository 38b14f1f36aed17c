#pragma once
// Thumbnails for file managers: the model at a three-quarter view, without the overlay, drawn
// offscreen whatever the session has: a thumbnailer puts no window on anyone's screen.

#include "app/background_colour.h"

#include <string>

namespace vyr {

struct TThumbnailJob {
  std::string Input;  // the model file
  std::string Output; // the PNG written
  int Size = 0;       // width and height of the picture
  TRgb Background;
  bool Transparent = true; // else on Background
};

// 0 when the picture was written, 1 when the model did not load or has no triangle to draw
// (nothing is written: a picture of the empty background is no thumbnail), 2 on an error, whose
// message is on standard error.
int WriteThumbnail(const TThumbnailJob& Job, int& QtArgc, char** QtArgv);

} // namespace vyr
