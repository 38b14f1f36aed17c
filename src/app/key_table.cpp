#include "app/key_table.h"

namespace vyr {

TViewerAction ActionForKey(int Key, Qt::KeyboardModifiers Modifiers) {
  // The keypad's keys count as the main ones; Shift is only a letter's case.
  const Qt::KeyboardModifiers Held = Modifiers & ~(Qt::KeypadModifier | Qt::ShiftModifier);
  if (Key == Qt::Key_O && (Held == Qt::NoModifier || Held == Qt::ControlModifier))
    return TViewerAction::OpenFile;
  if (Key == Qt::Key_F12 && Held == Qt::NoModifier && (Modifiers & Qt::ShiftModifier))
    return TViewerAction::SaveScene;
  if (Held != Qt::NoModifier) return TViewerAction::None;
  switch (Key) {
  case Qt::Key_Space:
    return TViewerAction::TogglePause;
  case Qt::Key_R:
    return TViewerAction::ResetView;
  case Qt::Key_F:
    return TViewerAction::FitView;
  case Qt::Key_F5:
    return TViewerAction::Reload;
  case Qt::Key_W:
    return TViewerAction::ToggleWireframe;
  case Qt::Key_B:
    return TViewerAction::ToggleMarkers;
  case Qt::Key_I:
    return TViewerAction::ToggleInfo;
  case Qt::Key_H:
  case Qt::Key_F1:
    return TViewerAction::ToggleHelp;
  case Qt::Key_F11:
    return TViewerAction::ToggleFullScreen;
  case Qt::Key_F12:
    return TViewerAction::SaveFrame;
  case Qt::Key_Escape:
    return TViewerAction::Back;
  case Qt::Key_Q:
    return TViewerAction::Leave;
  default:
    return TViewerAction::None;
  }
}

const std::vector<TKeyHelp>& KeyHelp() {
  static const std::vector<TKeyHelp> Lines = {
      {"Space", "pause or resume the turntable"},
      {"R", "reset the view"},
      {"F", "fit every model in the window"},
      {"O, Ctrl+O", "open a file (as a click does)"},
      {"F5", "reload the file"},
      {"W", "wireframe on or off"},
      {"B", "helpers and bone pivots"},
      {"I", "information panel"},
      {"H, F1", "this help"},
      {"F11", "full screen on or off"},
      {"F12", "save the frame beside the model"},
      {"Shift+F12", "save it without the overlay"},
      {"Esc", "close the panels, leave full screen, quit"},
      {"Q", "leave full screen, else quit"},
      {"drag", "turn and tilt"},
      {"wheel", "zoom"},
      {"right drag", "pan (or middle drag)"},
      {"drop a file", "open it"},
  };
  return Lines;
}

} // namespace vyr
