/*
 * Turns the command line into a picture job, draws one frame and maps the outcome to an exit
 * status.
 */
#include "app/screenshot.h"

#include "app/picture_run.h"
#include "platform/exit_status.h"

namespace vyr {

int RunScreenshot(const TCommandLine& Line, int& QtArgc, char** QtArgv) {
  TPictureJob Job;
  Job.Input = Line.File;
  Job.Width = Line.Width;
  Job.Height = Line.Height;
  Job.TextureRoots = Line.TextureRoots;
  Job.Supersample = Line.Supersample;
  Job.Background = Line.Background;
  Job.Up = Line.Up;
  Job.UseDisplay = true;
  Job.Imports = true;
  TPictureRun Run(Job, QtArgc, QtArgv);
  const QImage Picture = Run.GrabFrame(Line.Angle);
  if (Picture.isNull()) return FailedStatus;
  if (!Run.WritePicture(Picture, Line.ScreenshotFile)) return FailedStatus;
  // Checked after the write, so the picture can exist although the run fails; an error raised also
  // outranks a document that did not load.
  if (Run.ErrorRaised()) return FailedStatus;
  return Run.Loaded() ? DoneStatus : NotLoadedStatus;
}

} // namespace vyr
