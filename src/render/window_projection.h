#pragma once
// Between drawing space and the window's pixels under the model view and projection of a frame:
// where a point lands on screen, and which point of a surface lies under a pixel.

#include "support/maths.h"

#include <optional>

namespace vyr {

struct TViewMatrices {
  TMatrix4 ModelView{}, Projection{};
};

// The current model view and projection matrices.
TViewMatrices CurrentViewMatrices();

// Window pixels of P, origin at the bottom left, in a viewport Width by Height; none behind the
// eye.
std::optional<TVector2> ProjectToWindow(const TViewMatrices& M, int Width, int Height, TVector3 P);

// The point of drawing space at window position X, Y (origin at the bottom left) and Depth (0 at
// the near plane, 1 at the far one); none where the matrices cannot be inverted.
std::optional<TVector3> UnprojectFromWindow(const TViewMatrices& M, int Width, int Height, float X,
                                            float Y, float Depth);

// The point of what the current frame drew at pixel X, Y (origin at the bottom left), read
// through the depth buffer under the current matrices; none where nothing was drawn.
std::optional<TVector3> PickSurface(int X, int Y, int Width, int Height);

} // namespace vyr
