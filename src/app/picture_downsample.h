#pragma once
// Pictures drawn at several times their size, filtered down: each pixel the mean of its block,
// weighted by the block's alpha, so that a transparent background adds no colour to the edges.

#include <QImage>

namespace vyr {

// Picture (RGBA, 8 bits each, straight alpha) Factor times smaller each way, as RGBA8888; its
// sides must be whole multiples of Factor.
QImage Downsampled(const QImage& Picture, int Factor);

} // namespace vyr
