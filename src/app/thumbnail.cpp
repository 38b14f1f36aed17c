#include "app/thumbnail.h"

#include "app/frm_main.h"
#include "app/png_file.h"
#include "app/viewer_application.h"
#include "model/document_stats.h"
#include "model/vyr_file.h"
#include "render/camera.h"

#include <QImage>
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
  return File != nullptr && File->Loaded && CountDocument(*File).Triangles > 0;
}

} // namespace

int WriteThumbnail(const TThumbnailJob& Job, int& QtArgc, char** QtArgv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  TViewerApplication App(QtArgc, QtArgv);
  App.setApplicationDisplayName(QStringLiteral("Vyr Viewer"));
  App.Unattended = true;

  TFrmMainOptions Options;
  Options.StartFile = Job.Input;
  Options.Unattended = true;
  Options.ClientWidth = Job.Size;
  Options.ClientHeight = Job.Size;
  Options.Offscreen = true;
  Options.Overlay = false;
  Options.ProgramName = "vyr-thumbnailer";
  TFrmMain Window(Options);
  if (App.ErrorRaised) return 2;
  if (!HasSomethingToDraw(ModelFile.get())) {
    if (ModelFile != nullptr && ModelFile->Loaded)
      std::fprintf(stderr, "vyr-thumbnailer: %s: nothing to draw\n", Job.Input.c_str());
    return 1;
  }

  if (Camera != nullptr) Camera->Distance = ThumbnailDistance;
  const QImage Picture = Window.GrabFrame(ThumbnailAngle, ThumbnailTilt);
  if (Picture.isNull()) {
    std::fprintf(stderr, "vyr-thumbnailer: no OpenGL context to draw with\n");
    return 2;
  }
  std::string WriteError;
  if (!WritePngFile(Picture.convertToFormat(QImage::Format_RGB888), Job.Output, WriteError)) {
    std::fprintf(stderr, "vyr-thumbnailer: cannot write %s: %s\n", Job.Output.c_str(),
                 WriteError.c_str());
    return 2;
  }
  return 0;
}

} // namespace vyr
