#include "app/screenshot.h"

#include "app/picture_run.h"

namespace vyr {

int RunScreenshot(const TCommandLine& Line, int& QtArgc, char** QtArgv) {
  TPictureJob Job;
  Job.Input = Line.File;
  Job.Width = Line.Width;
  Job.Height = Line.Height;
  Job.TextureRoots = Line.TextureRoots;
  Job.UseDisplay = true;
  TPictureRun Run(Job, QtArgc, QtArgv);
  const QImage Picture = Run.GrabFrame(Line.Angle);
  if (Picture.isNull()) return 2;
  if (!Run.WritePicture(Picture, Line.ScreenshotFile)) return 2;
  if (Run.ErrorRaised()) return 2;
  return Run.Loaded() ? 0 : 1;
}

} // namespace vyr
