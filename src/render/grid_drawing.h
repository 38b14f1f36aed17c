#pragma once
// A grid on the floor under the models: the plane through their lowest point along the up axis,
// lines a power of ten of the file's units apart, fading out away from the middle.

#include "render/camera.h"
#include "render/view_fit.h"

namespace vyr {

struct TGridPlan {
  float Height = 0;   // of the plane, in the upright space the camera turns (Y up)
  float Spacing = 0;  // between lines, in drawing units; 0: no grid
  float FileStep = 0; // the same in the file's units: a power of ten
  int Lines = 0;      // on each side of the middle line
};

// The grid under Bounds (drawing space) with Up up, for a document drawn Scale times smaller
// than the file's units: from 4 to 40 lines across the models' largest extent, reaching twice
// as far from the turntable's axis as the models do.
TGridPlan PlanGrid(const TDrawnBounds& Bounds, TUpAxis Up, float Scale);

// Under the current model view (drawing space), blended over the frame, hidden behind what was
// drawn nearer.
void DrawGrid(const TGridPlan& Plan, TUpAxis Up);

} // namespace vyr
