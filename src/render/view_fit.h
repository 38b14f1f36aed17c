#pragma once
// How far the eye must stand to see the whole document: the sphere about the turntable's axis
// that every drawn vertex lies in, and the distances that frame it.

#include "model/vyr_file.h"

#include <optional>

namespace vyr {

// The box in drawing space about the vertices below; Empty when there are none.
struct TDrawnBounds {
  TVector3 Min, Max;
  bool Empty = true;
};

// How far every vertex of every mesh with groups reaches, placed and scaled as drawn: the radius
// of the sphere about the origin of drawing space (where the turntable turns) that holds them, 0
// for none, and their box.
struct TDrawnExtent {
  float Radius = 0;
  TDrawnBounds Bounds;
};
TDrawnExtent DocumentExtent(const TDrovanVyrFile& File);

// The eye distance at which a sphere of Radius about the origin fits inside the view, both ways
// and with a margin of 5 %,
// for a vertical field of view FovY (degrees) and an aspect ratio width / height, and lies
// wholly beyond the near plane. Whatever the turn or the tilt, the sphere stays the same.
float FitDistance(float Radius, double FovY, double Aspect, double Near);

struct TShapeFit {
  float Distance = 0;
  TVector2 Pan;
};
// The camera's distance and pan at which the vertices of File, seen with a tilt and a turn (in
// degrees, as TCamera applies them), fill Fill of the picture's width or height, whichever they
// reach first, centred: the box of what is seen, not a sphere about it, so that a tall thin model
// fills the picture as well as a cube does. None when nothing is drawn.
std::optional<TShapeFit> FitShape(const TDrovanVyrFile& File, float TiltDegrees, float TurnDegrees,
                                  double FovY, double Aspect, double Near, double Fill);

struct TZoomRange {
  float Nearest = 0;  // the sphere touches the near plane (or Distance, when nearer)
  float Farthest = 0; // the sphere still spans about a sixteenth of the view's height
};
TZoomRange ZoomRange(float Radius, float Distance, double FovY, double Near);

} // namespace vyr
