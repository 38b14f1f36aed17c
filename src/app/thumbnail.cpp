#include "app/thumbnail.h"

#include "app/picture_run.h"
#include "model/document_stats.h"
#include "model/vyr_file.h"
#include "platform/exit_status.h"
#include "render/camera.h"

#include <cstdio>

namespace vyr {

namespace {

// A quarter turn past the front, seen from above: the front, one side and the top show.
constexpr float ThumbnailAngle = 45;
constexpr float ThumbnailTilt = 25;
// The model's largest extent is drawn 25 units long. A cube of that side fits in a sphere of
// radius 21.7 at every turn and tilt, which the 45-degree field of view shows whole from 57
// units away; the window's 49 would cut off its corners.
constexpr float ThumbnailDistance = 58;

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
  Picture.ProgramName = "vyr-thumbnailer";
  TPictureRun Run(Picture, QtArgc, QtArgv);
  if (Run.ErrorRaised()) return FailedStatus;
  if (!Run.Loaded()) return NotLoadedStatus;
  if (!HasSomethingToDraw(Run.Window->ModelFile.get())) {
    std::fprintf(stderr, "vyr-thumbnailer: %s: nothing to draw\n", Job.Input.c_str());
    return NotLoadedStatus;
  }

  if (Run.Window->Camera != nullptr) Run.Window->Camera->Distance = ThumbnailDistance;
  const QImage Frame = Run.GrabFrame(ThumbnailAngle, ThumbnailTilt);
  if (Frame.isNull()) return FailedStatus;
  if (!Run.WritePicture(Frame.convertToFormat(QImage::Format_RGB888), Job.Output))
    return FailedStatus;
  return DoneStatus;
}

} // namespace vyr
