#pragma once
// The start-up that the screenshot and the thumbnail share: Qt prepared for a run that no one
// watches, the application, and one window with the model loaded, ready to give its frame.

#include "app/frm_main.h"
#include "app/viewer_application.h"

#include <QImage>
#include <memory>
#include <string>
#include <vector>

namespace vyr {

struct TPictureJob {
  std::string Input; // the model file
  int Width = 0, Height = 0;
  std::vector<std::string> TextureRoots;
  TRgb Background;
  TUpAxis Up = TUpAxis::Z;
  // On the display when there is one, the window shown; otherwise always offscreen, hidden.
  bool UseDisplay = false;
  bool Overlay = true;
  // Drawn this many times larger each way and filtered down: anti-aliased edges.
  int Supersample = 1;
  bool Transparent = false; // no background: only what the model covers
  bool Imports = false;     // the other formats that the import reads, as the viewer opens them
  std::string ProgramName = "vyr-viewer"; // what messages on standard error start with
};

class TPictureRun {
  // First: Qt's environment is set from the job before the application is made.
  const TPictureJob Job;
  const bool Offscreen;

public:
  // The window has loaded the model, or tried to; on the display it is shown.
  TPictureRun(const TPictureJob& AJob, int& QtArgc, char** QtArgv);

  bool ErrorRaised() const { return App.ErrorRaised; }
  bool Loaded() const;
  // The window's frame, drawn larger and filtered down when the job says so; a null image when GL
  // is not ready, with a message on standard error unless an error already said why.
  QImage GrabFrame(float Angle, float Tilt = 0);
  // Picture as PNG at Path; false, with the message on standard error, when it cannot be written.
  bool WritePicture(const QImage& Picture, const std::string& Path);

  TViewerApplication App;
  std::unique_ptr<TFrmMain> Window;

private:
  QImage GrabSupersampled(float Angle, float Tilt, QSize Wanted);
};

} // namespace vyr
