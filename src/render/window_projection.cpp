/*
 * Carries points between drawing space and window pixels with the arithmetic of the fixed-function
 * pipeline, in double: projection times model view, the divide by w, then the map from -1..1 onto
 * the viewport. The way back inverts the same product. Picking feeds that way back with a depth
 * read from the framebuffer and with the context's current matrices, so it has to run while the
 * matrices that drew the picture are still loaded.
 */
#include "render/window_projection.h"

#include "render/gl_interface.h"

#include <array>
#include <cmath>
#include <utility>

namespace vyr {

namespace {

using TColumnVector = std::array<double, 4>;
using TMatrixD = std::array<double, 16>; // column-major, as GL's

TColumnVector Transform(const TMatrixD& M, const TColumnVector& V) {
  TColumnVector R{};
  for (int Row = 0; Row < 4; ++Row)
    R[Row] = M[Row] * V[0] + M[4 + Row] * V[1] + M[8 + Row] * V[2] + M[12 + Row] * V[3];
  return R;
}

// B acts first on a column vector, so Projection goes in as A and ModelView as B; swapped, the
// product would be another transform.
TMatrixD Multiply(const TMatrixD& A, const TMatrixD& B) {
  TMatrixD R{};
  for (int Col = 0; Col < 4; ++Col)
    for (int Row = 0; Row < 4; ++Row)
      for (int K = 0; K < 4; ++K)
        R[4 * Col + Row] += A[4 * K + Row] * B[4 * Col + K];
  return R;
}

TMatrixD Widened(const TMatrix4& M) {
  TMatrixD R{};
  for (int I = 0; I < 16; ++I)
    R[I] = M[I];
  return R;
}

// Gauss-Jordan elimination with partial pivoting; none for a singular matrix.
std::optional<TMatrixD> Inverse(TMatrixD M) {
  // R starts as the identity (elements 0, 5, 10 and 15) and takes every row step that M takes;
  // once M has become the identity, R holds the inverse.
  TMatrixD R{};
  for (int I = 0; I < 4; ++I)
    R[5 * I] = 1;
  const auto At = [](TMatrixD& X, int Row, int Col) -> double& { return X[4 * Col + Row]; };
  for (int Col = 0; Col < 4; ++Col) {
    int Pivot = Col;
    for (int Row = Col + 1; Row < 4; ++Row)
      if (std::fabs(At(M, Row, Col)) > std::fabs(At(M, Pivot, Col))) Pivot = Row;
    // Written as a negated comparison so that a NaN pivot is refused along with a zero one.
    if (!(std::fabs(At(M, Pivot, Col)) > 1e-300)) return std::nullopt;
    for (int C = 0; C < 4; ++C) {
      std::swap(At(M, Col, C), At(M, Pivot, C));
      std::swap(At(R, Col, C), At(R, Pivot, C));
    }
    // Copied first, since the loop overwrites the pivot itself when C reaches Col; Factor below is
    // copied for the same reason.
    const double Divisor = At(M, Col, Col);
    for (int C = 0; C < 4; ++C) {
      At(M, Col, C) /= Divisor;
      At(R, Col, C) /= Divisor;
    }
    for (int Row = 0; Row < 4; ++Row) {
      if (Row == Col) continue;
      const double Factor = At(M, Row, Col);
      for (int C = 0; C < 4; ++C) {
        At(M, Row, C) -= Factor * At(M, Col, C);
        At(R, Row, C) -= Factor * At(R, Col, C);
      }
    }
  }
  return R;
}

} // namespace

TViewMatrices CurrentViewMatrices() {
  TViewMatrices M;
  GL().glGetFloatv(GL_MODELVIEW_MATRIX, M.ModelView.data());
  GL().glGetFloatv(GL_PROJECTION_MATRIX, M.Projection.data());
  return M;
}

std::optional<TVector2> ProjectToWindow(const TViewMatrices& M, int Width, int Height, TVector3 P) {
  const TColumnVector Clip =
      Transform(Multiply(Widened(M.Projection), Widened(M.ModelView)), {P.X, P.Y, P.Z, 1});
  // A w of zero or less would divide by zero or mirror the point through the eye. Past this, x / w
  // = 0.5 in a window 800 wide lands at (0.5 + 1) / 2 * 800 = 600.
  if (!(Clip[3] > 0)) return std::nullopt;
  return Vector2(static_cast<float>((Clip[0] / Clip[3] + 1) / 2 * Width),
                 static_cast<float>((Clip[1] / Clip[3] + 1) / 2 * Height));
}

std::optional<TVector3> UnprojectFromWindow(const TViewMatrices& M, int Width, int Height, float X,
                                            float Y, float Depth) {
  if (Width <= 0 || Height <= 0) return std::nullopt;
  const std::optional<TMatrixD> Back =
      Inverse(Multiply(Widened(M.Projection), Widened(M.ModelView)));
  if (!Back) return std::nullopt;
  // The reverse of ProjectToWindow's map: X = 600 of 800 gives 2 * 600 / 800 - 1 = 0.5. Depth goes
  // from 0..1 to -1..1 likewise, which presumes GL's default depth range.
  const TColumnVector P =
      Transform(*Back, {2.0 * X / Width - 1, 2.0 * Y / Height - 1, 2.0 * Depth - 1, 1});
  if (P[3] == 0) return std::nullopt;
  return Vector3(static_cast<float>(P[0] / P[3]), static_cast<float>(P[1] / P[3]),
                 static_cast<float>(P[2] / P[3]));
}

std::optional<TVector3> PickSurface(int X, int Y, int Width, int Height) {
  if (X < 0 || Y < 0 || X >= Width || Y >= Height) return std::nullopt;
  TGLInterface& G = GL();
  // Starts as background, so a read that fails and writes nothing counts as no hit.
  GLfloat Depth = 1;
  G.glFinish();
  G.glPixelStorei(GL_PACK_ALIGNMENT, 1);
  G.glReadPixels(X, Y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &Depth);
  // The cleared depth: the background.
  if (!(Depth < 1)) return std::nullopt;
  // The pixel's centre.
  return UnprojectFromWindow(CurrentViewMatrices(), Width, Height, static_cast<float>(X) + 0.5f,
                             static_cast<float>(Y) + 0.5f, Depth);
}

} // namespace vyr
