#pragma once
// A small triad of the file's axes in the bottom right corner, turned as the camera turns the
// models: X red, Y green, Z blue.

#include "render/camera.h"

namespace vyr {

// In a square of Size pixels inside a viewport Width by Height; the viewport, the matrices and
// the state are as they were afterwards.
void DrawAxesTriad(const TCamera& Camera, int Width, int Height, int Size);

} // namespace vyr
