#pragma once
// The viewer's optional command line. Without arguments the viewer asks for a file in a dialog,
// then shows its window.

#include "app/background_colour.h"
#include "render/camera.h"

#include <optional>
#include <string>
#include <vector>

namespace vyr {

enum class TRunMode { Window, Screenshot, Help, Version };

struct TCommandLine {
  TRunMode Mode = TRunMode::Window;
  std::string File;           // loaded in place of the first file dialog; empty for none
  std::string ScreenshotFile; // the PNG that a screenshot run writes
  float Angle = 0;            // Rotation.Y of the screenshot's frame, in degrees
  int Width = 0, Height = 0;  // the screenshot's client area; 0 keeps the window's own 860 x 656
  int Supersample = 1;        // the screenshot is drawn this many times larger, filtered down
  int Frames = 0;             // window runs: quit after this many frames and print the rate
  bool Watch = false;         // reload the file when it changes on disk
  std::vector<std::string> TextureRoots;         // --textures, in the order given
  TRgb Background;                               // --background: behind the models
  TUpAxis Up = TUpAxis::Z;                       // --up: the file's axis that points up on screen
  bool BackgroundGiven = false, UpGiven = false; // else the settings' defaults apply
  std::string Error; // why the line is a usage error; empty when it is not
};

// Args without the program name.
TCommandLine ParseCommandLine(const std::vector<std::string>& Args);

std::string UsageText();

// "y" or "z" (either case), as --up takes them.
std::optional<TUpAxis> ParseUpAxis(const std::string& Text);

} // namespace vyr
