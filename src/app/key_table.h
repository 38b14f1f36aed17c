#pragma once
// The viewer's keys: one row per key with what it does and its line in the help overlay.

#include <Qt>
#include <string>
#include <vector>

namespace vyr {

enum class TViewerAction {
  None,
  TogglePause,
  ResetView,
  FitView,
  ViewFront,
  ViewBack,
  ViewRight,
  ViewLeft,
  ViewTop,
  ViewBottom,
  ToggleProjection,
  CycleUpAxis,
  OpenFile,
  Reload,
  NextFile,
  PreviousFile,
  CycleDisplayMode,
  ToggleGrid,
  ToggleAxes,
  CycleBackground,
  ToggleMeasure,
  ToggleMarkers,
  ToggleInfo,
  ToggleHelp,
  ToggleFullScreen,
  SaveFrame,
  SaveScene,
  Back,
  Leave
};

struct TKeyRow {
  Qt::Key Key;
  Qt::KeyboardModifiers Modifiers; // held with it: none, Ctrl or Shift
  TViewerAction Action;
  const char* Does; // the help line; empty: the key joins the line of the row before
};

// Every key that does something, in the order the help overlay lists them.
const std::vector<TKeyRow>& KeyRows();

// The action of a key pressed with Modifiers; None for keys without one. The keypad's keys
// count as the main ones, and Shift is only a letter's case unless a row names it (Shift+F12).
TViewerAction ActionForKey(int Key, Qt::KeyboardModifiers Modifiers);

struct TKeyHelp {
  std::string Keys, Does;
};

// One line per action of the key rows ("H, F1"), then the mouse, as the help overlay shows them.
const std::vector<TKeyHelp>& KeyHelp();

} // namespace vyr
