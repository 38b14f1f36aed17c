// The main window's measuring: while it is on, a click picks the point of the surface under the
// pointer, through the depth buffer, and two points give their distance in the file's units.

#include "app/frm_main.h"
#include "model/vyr_file.h"
#include "render/gl_interface.h"
#include "render/ogl_helper.h"
#include "render/window_projection.h"

#include <cmath>
#include <cstdio>

namespace vyr {

namespace {

// A difference of drawing space in the file's units, Z up.
TVector3 FileDelta(TVector3 From, TVector3 To, float Scale) {
  const TVector3 D = SubtractVector3(To, From);
  // Plus zero: a difference of nothing reads 0, not -0.
  return Vector3(D.X * Scale + 0.0f, -D.Z * Scale + 0.0f, D.Y * Scale + 0.0f);
}

} // namespace

// A turning model would turn away under the pointer: measuring stops the turntable.
void TFrmMain::ToggleMeasuring() {
  View.Measuring = !View.Measuring;
  Measure.Points.clear();
  if (View.Measuring) View.Paused = true;
  RequestFrame();
}

// A third click starts the next measurement.
void TFrmMain::MeasureAt(QPoint At) {
  const std::optional<TVector3> Point = PickSurfaceAt(At);
  if (!Point) {
    ShowNotice("no model under the pointer");
    return;
  }
  if (Measure.Points.size() == 2) Measure.Points.clear();
  Measure.Points.push_back(*Point);
  if (Measure.Points.size() == 2) {
    std::fprintf(stderr, "%s: %s\n", Options.ProgramName.c_str(), MeasureLine().c_str());
    std::fflush(stderr);
  }
  RequestFrame();
}

// The models alone, drawn again into the back buffer, give the depth under At; the next frame
// draws over them.
std::optional<TVector3> TFrmMain::PickSurfaceAt(QPoint At) {
  if (ModelFile == nullptr || !ModelFile->Loaded || !GLReady()) return std::nullopt;
  GL().glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  GL().glLoadIdentity();
  DrawModels(true);
  const qreal Ratio = devicePixelRatio();
  const int X = static_cast<int>(std::floor(At.x() * Ratio));
  const int Y = GLHelper->Height - 1 - static_cast<int>(std::floor(At.y() * Ratio));
  const std::optional<TVector3> Point = PickSurface(X, Y, GLHelper->Width, GLHelper->Height);
  RequestFrame();
  return Point;
}

TVector3 TFrmMain::MeasuredDelta() const {
  if (Measure.Points.size() < 2) return Vector3(0, 0, 0);
  const float Scale = ModelFile != nullptr ? ModelFile->Scale : 1.0f;
  return FileDelta(Measure.Points[0], Measure.Points[1], Scale);
}

double TFrmMain::MeasuredLength() const {
  const TVector3 D = MeasuredDelta();
  return std::sqrt(static_cast<double>(D.X) * D.X + static_cast<double>(D.Y) * D.Y +
                   static_cast<double>(D.Z) * D.Z);
}

std::string TFrmMain::MeasureLine() const {
  if (Measure.Points.empty()) return "measuring: click two points on the model (Esc: done)";
  if (Measure.Points.size() == 1) return "measuring: click the second point";
  const TVector3 D = MeasuredDelta();
  char Text[160];
  std::snprintf(Text, sizeof Text, "distance %.6g (dx %.6g, dy %.6g, dz %.6g)", MeasuredLength(),
                D.X, D.Y, D.Z);
  return Text;
}

} // namespace vyr
