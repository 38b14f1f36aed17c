/*
 * Converts to RGBA8888 first, so that the loops can step four bytes a pixel with alpha last, then
 * fills each output pixel from its own block. A Factor of 1 or less returns the converted picture
 * at full size.
 */
#include "app/picture_downsample.h"

#include <cstdint>

namespace vyr {

QImage Downsampled(const QImage& Picture, int Factor) {
  const QImage In = Picture.convertToFormat(QImage::Format_RGBA8888);
  if (Factor <= 1) return In;
  QImage Out(In.width() / Factor, In.height() / Factor, QImage::Format_RGBA8888);
  const uint64_t Count = static_cast<uint64_t>(Factor) * static_cast<uint64_t>(Factor);
  for (int Y = 0; Y < Out.height(); ++Y) {
    uchar* Row = Out.scanLine(Y);
    for (int X = 0; X < Out.width(); ++X) {
      // Colour sums weighted by alpha, and the alpha's own sum.
      uint64_t Sum[3] = {}, Alpha = 0;
      for (int BY = 0; BY < Factor; ++BY) {
        const uchar* P = In.constScanLine(Y * Factor + BY) + 4 * X * Factor;
        for (int BX = 0; BX < Factor; ++BX, P += 4) {
          for (int C = 0; C < 3; ++C)
            Sum[C] += static_cast<uint64_t>(P[C]) * P[3];
          Alpha += P[3];
        }
      }
      uchar* Q = Row + 4 * X;
      for (int C = 0; C < 3; ++C)
        Q[C] = Alpha == 0 ? 0 : static_cast<uchar>((Sum[C] + Alpha / 2) / Alpha);
      Q[3] = static_cast<uchar>((Alpha + Count / 2) / Count);
    }
  }
  return Out;
}

} // namespace vyr
