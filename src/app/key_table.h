#pragma once
// The viewer's keys: what each one does, and the lines of the help overlay that list them.

#include <Qt>
#include <string>
#include <vector>

namespace vyr {

enum class TViewerAction {
  None,
  TogglePause,
  ResetView,
  FitView,
  OpenFile,
  Reload,
  ToggleWireframe,
  ToggleMarkers,
  ToggleInfo,
  ToggleHelp,
  ToggleFullScreen,
  SaveFrame,
  SaveScene,
  Back,
  Leave
};

// The action of a key pressed with Modifiers; None for keys without one. Only O takes Ctrl, and
// only F12 means something else with Shift.
TViewerAction ActionForKey(int Key, Qt::KeyboardModifiers Modifiers);

struct TKeyHelp {
  std::string Keys, Does;
};

// One line per key of the table, then the mouse, in the order the help overlay shows them.
const std::vector<TKeyHelp>& KeyHelp();

} // namespace vyr
