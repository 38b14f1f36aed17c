/*
 * Finds the action of a key press and builds the lines of the help overlay, both from one table of
 * rows. A press is looked up by key and exact modifiers, then once more without Shift. The help
 * walks the same rows in order, folding those with an empty text into the line before, and ends
 * with the mouse. Table and help lines are each built on first use and then handed out by
 * reference.
 */
#include "app/key_table.h"

#include <QKeySequence>

namespace vyr {

const std::vector<TKeyRow>& KeyRows() {
  using enum TViewerAction;
  // A row with an empty text has to stay right behind the line it joins, even when its action
  // differs: Ctrl+1 looks from the back, yet shows as "1, Ctrl+1" on the line of the front view.
  static const std::vector<TKeyRow> Rows = {
      {Qt::Key_Space, Qt::NoModifier, TogglePause, "pause or resume the turntable"},
      {Qt::Key_R, Qt::NoModifier, ResetView, "reset the view"},
      {Qt::Key_0, Qt::NoModifier, ResetView, ""},
      {Qt::Key_F, Qt::NoModifier, FitView, "fit every model in the window"},
      {Qt::Key_1, Qt::NoModifier, ViewFront, "look from the front, Ctrl: the back"},
      {Qt::Key_1, Qt::ControlModifier, ViewBack, ""},
      {Qt::Key_3, Qt::NoModifier, ViewRight, "look from the right, Ctrl: the left"},
      {Qt::Key_3, Qt::ControlModifier, ViewLeft, ""},
      {Qt::Key_7, Qt::NoModifier, ViewTop, "look from the top, Ctrl: the bottom"},
      {Qt::Key_7, Qt::ControlModifier, ViewBottom, ""},
      {Qt::Key_5, Qt::NoModifier, ToggleProjection, "perspective or orthographic"},
      {Qt::Key_U, Qt::NoModifier, CycleUpAxis, "up axis: Z or Y"},
      {Qt::Key_O, Qt::NoModifier, OpenFile, "open a file (as a click does)"},
      {Qt::Key_O, Qt::ControlModifier, OpenFile, ""},
      {Qt::Key_F5, Qt::NoModifier, Reload, "reload the file"},
      {Qt::Key_PageDown, Qt::NoModifier, NextFile, "the next model in the folder"},
      {Qt::Key_PageUp, Qt::NoModifier, PreviousFile, "the one before it"},
      {Qt::Key_W, Qt::NoModifier, CycleDisplayMode, "shaded, with edges, edges, points"},
      {Qt::Key_G, Qt::NoModifier, ToggleGrid, "grid under the models"},
      {Qt::Key_A, Qt::NoModifier, ToggleAxes, "axes in the corner"},
      {Qt::Key_K, Qt::NoModifier, CycleBackground, "background: blue, grey, black, white"},
      {Qt::Key_M, Qt::NoModifier, ToggleMeasure, "measure between two clicks"},
      {Qt::Key_B, Qt::NoModifier, ToggleMarkers, "helpers and bone pivots"},
      {Qt::Key_I, Qt::NoModifier, ToggleInfo, "information panel"},
      {Qt::Key_H, Qt::NoModifier, ToggleHelp, "this help"},
      {Qt::Key_F1, Qt::NoModifier, ToggleHelp, ""},
      {Qt::Key_F11, Qt::NoModifier, ToggleFullScreen, "full screen on or off"},
      {Qt::Key_F12, Qt::NoModifier, SaveFrame, "save the frame beside the model"},
      {Qt::Key_F12, Qt::ShiftModifier, SaveScene, "save it without the overlay"},
      {Qt::Key_Escape, Qt::NoModifier, Back,
       "give up a load, leave measuring, close the panels, leave full screen, quit"},
      {Qt::Key_Q, Qt::NoModifier, Leave, "leave full screen, else quit"},
  };
  return Rows;
}

namespace {

TViewerAction RowAction(int Key, Qt::KeyboardModifiers Held) {
  // Modifiers must match exactly, so Ctrl+R finds no row although R has one.
  for (const TKeyRow& Row : KeyRows())
    if (Row.Key == Key && Row.Modifiers == Held) return Row.Action;
  return TViewerAction::None;
}

} // namespace

TViewerAction ActionForKey(int Key, Qt::KeyboardModifiers Modifiers) {
  // Qt marks keypad keys with a modifier of their own; left in, it would keep the keypad's 1 from
  // equalling the row of 1.
  const Qt::KeyboardModifiers Held = Modifiers & ~Qt::KeypadModifier;
  const TViewerAction Action = RowAction(Key, Held);
  // The search with Shift comes first, or Shift+F12 would end at the row of F12. Shift+R has no
  // row and is found as R on the second search; Ctrl stays held there, so Ctrl+Shift+O becomes
  // Ctrl+O.
  return Action != TViewerAction::None ? Action : RowAction(Key, Held & ~Qt::ShiftModifier);
}

namespace {

// "Ctrl+O", "Esc", "F1": the key's own name, the same on every system.
std::string KeyName(const TKeyRow& Row) {
  return QKeySequence(QKeyCombination(Row.Modifiers, Row.Key))
      .toString(QKeySequence::PortableText)
      .toStdString();
}

std::vector<TKeyHelp> HelpLines() {
  std::vector<TKeyHelp> Lines;
  for (const TKeyRow& Row : KeyRows()) {
    // The check for an empty list guards back(): a first row without text would start a line of
    // its own.
    if (*Row.Does == '\0' && !Lines.empty())
      Lines.back().Keys += ", " + KeyName(Row);
    else
      Lines.push_back({KeyName(Row), Row.Does});
  }
  for (const TKeyHelp& Mouse : {TKeyHelp{"drag", "turn and tilt"}, TKeyHelp{"wheel", "zoom"},
                                TKeyHelp{"right drag", "pan (or middle drag)"},
                                TKeyHelp{"drop a file", "open it (a folder: its first model)"}})
    Lines.push_back(Mouse);
  return Lines;
}

} // namespace

const std::vector<TKeyHelp>& KeyHelp() {
  static const std::vector<TKeyHelp> Lines = HelpLines();
  return Lines;
}

} // namespace vyr
