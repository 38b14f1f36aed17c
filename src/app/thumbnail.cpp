#include "app/thumbnail.h"

#include "app/picture_run.h"
#include "model/document_stats.h"
#include "model/vyr_file.h"
#include "platform/exit_status.h"
#include "render/camera.h"
#include "render/ogl_helper.h"
#include "render/view_fit.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace vyr {

namespace {

// A quarter turn past the front, seen from above: the front, one side and the top show.
constexpr float ThumbnailAngle = 45;
constexpr float ThumbnailTilt = 25;
// The share of the picture's width or height that the model fills, whatever its shape.
constexpr double ThumbnailFill = 0.9;
// Drawn at four times the size and filtered down, up to a side of this many pixels.
constexpr int Supersample = 4;
constexpr int LargestDrawnSide = 4096;

// File managers keep what a thumbnailer writes as the file's picture: a loaded document without
// a triangle (random bytes, text without a model) would be cached as a blank success.
bool HasSomethingToDraw(const TDrovanVyrFile* File) {
  return File != nullptr && CountDocument(*File).Triangles > 0;
}

} // namespace

int WriteThumbnail(const TThumbnailJob& Job, int& QtArgc, char** QtArgv) {
  TPictureJob Picture;
  Picture.Input = Job.Input;
  Picture.Width = Picture.Height = Job.Size;
  Picture.Background = Job.Background;
  Picture.Overlay = false;
  Picture.Supersample = std::clamp(LargestDrawnSide / Job.Size, 1, Supersample);
  Picture.Transparent = Job.Transparent; // file managers draw their own background
  Picture.ProgramName = "vyr-thumbnailer";
  TPictureRun Run(Picture, QtArgc, QtArgv);
  if (Run.ErrorRaised()) return FailedStatus;
  if (!Run.Loaded()) return NotLoadedStatus;
  if (!HasSomethingToDraw(Run.Window->ModelFile.get())) {
    std::fprintf(stderr, "vyr-thumbnailer: %s: nothing to draw\n", Job.Input.c_str());
    return NotLoadedStatus;
  }

  TFrmMain& Window = *Run.Window;
  if (Window.Camera != nullptr && Window.GLHelper != nullptr) {
    const std::optional<TShapeFit> Fit =
        FitShape(*Window.ModelFile, ThumbnailTilt, ThumbnailAngle, Window.GLHelper->FieldOfView, 1,
                 Window.GLHelper->NearPlane, ThumbnailFill);
    if (Fit) {
      Window.Camera->Distance = Fit->Distance;
      Window.Camera->Pan = Fit->Pan;
    }
  }
  const QImage Frame = Run.GrabFrame(ThumbnailAngle, ThumbnailTilt);
  if (Frame.isNull()) return FailedStatus;
  if (!Run.WritePicture(Frame, Job.Output)) return FailedStatus;
  return DoneStatus;
}

} // namespace vyr
