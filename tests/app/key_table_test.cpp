/*
 * Checks the key table from four sides: the action for a key press, the agreement of the rows with
 * that lookup, the lines of the help, and the documents that repeat them. Rows come from KeyRows,
 * lookups go through ActionForKey, and KeyHelp gives the lines shown to the user. The help is
 * compared word for word and in order, so a changed key or wording must also be made in the
 * expected list, and a new key in the README and the manual page.
 */
#include "app/key_table.h"

#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace vyr {
namespace {

using enum TViewerAction;

TEST(KeyTable, KeysDoWhatTheViewerPromises) {
  struct TCase {
    int Key;
    Qt::KeyboardModifiers Modifiers;
    TViewerAction Action;
  };
  const Qt::KeyboardModifiers Plain = Qt::NoModifier;
  for (const TCase& C : {
           TCase{Qt::Key_Space, Plain, TogglePause},
           TCase{Qt::Key_R, Plain, ResetView},
           TCase{Qt::Key_0, Plain, ResetView},
           TCase{Qt::Key_F, Plain, FitView},
           TCase{Qt::Key_1, Plain, ViewFront},
           TCase{Qt::Key_1, Qt::ControlModifier, ViewBack},
           TCase{Qt::Key_3, Plain, ViewRight},
           TCase{Qt::Key_3, Qt::ControlModifier, ViewLeft},
           TCase{Qt::Key_7, Plain, ViewTop},
           TCase{Qt::Key_7, Qt::ControlModifier, ViewBottom},
           TCase{Qt::Key_5, Plain, ToggleProjection},
           TCase{Qt::Key_U, Plain, CycleUpAxis},
           TCase{Qt::Key_G, Plain, ToggleGrid},
           TCase{Qt::Key_A, Plain, ToggleAxes},
           TCase{Qt::Key_K, Plain, CycleBackground},
           TCase{Qt::Key_M, Plain, ToggleMeasure},
           TCase{Qt::Key_O, Plain, OpenFile},
           TCase{Qt::Key_O, Qt::ControlModifier, OpenFile},
           TCase{Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier, OpenFile},
           TCase{Qt::Key_F5, Plain, Reload},
           TCase{Qt::Key_W, Plain, CycleDisplayMode},
           TCase{Qt::Key_B, Plain, ToggleMarkers},
           TCase{Qt::Key_I, Plain, ToggleInfo},
           TCase{Qt::Key_H, Plain, ToggleHelp},
           TCase{Qt::Key_F1, Plain, ToggleHelp},
           TCase{Qt::Key_F11, Plain, ToggleFullScreen},
           TCase{Qt::Key_F12, Plain, SaveFrame},
           TCase{Qt::Key_F12, Qt::ShiftModifier, SaveScene},
           TCase{Qt::Key_F12, Qt::ShiftModifier | Qt::KeypadModifier, SaveScene},
           TCase{Qt::Key_Escape, Plain, Back},
           TCase{Qt::Key_Q, Plain, Leave},
           // Shift is a letter's case, the keypad the main keys
           TCase{Qt::Key_W, Qt::ShiftModifier, CycleDisplayMode},
           TCase{Qt::Key_F5, Qt::KeypadModifier, Reload},
           TCase{Qt::Key_7, Qt::KeypadModifier, ViewTop},
           TCase{Qt::Key_7, Qt::ControlModifier | Qt::KeypadModifier, ViewBottom},
           // other modifiers leave the keys to the system
           TCase{Qt::Key_W, Qt::ControlModifier, None},
           TCase{Qt::Key_Q, Qt::AltModifier, None},
           TCase{Qt::Key_1, Qt::AltModifier, None},
           TCase{Qt::Key_R, Qt::MetaModifier, None},
           TCase{Qt::Key_O, Qt::AltModifier, None},
           TCase{Qt::Key_F12, Qt::ControlModifier | Qt::ShiftModifier, None},
           TCase{Qt::Key_X, Plain, None},
       }) {
    // Modifiers count as part of the press, so one key may appear several times above: F12 saves
    // the frame, with Shift the scene, and with Ctrl and Shift it gives None.
    EXPECT_EQ(ActionForKey(C.Key, C.Modifiers), C.Action)
        << "key 0x" << std::hex << C.Key << " modifiers 0x" << C.Modifiers.toInt();
  }
}

TEST(KeyTable, EveryRowIsReachedAndOnce) {
  // A key alone is no identity, since 1 and Ctrl+1 are different rows; the pair with the modifiers
  // is.
  std::set<std::pair<int, int>> Seen;
  for (const TKeyRow& Row : KeyRows()) {
    // The insertion reports false when the pair is already in the set, which is how a repeated row
    // shows.
    EXPECT_TRUE(Seen.insert({Row.Key, Row.Modifiers.toInt()}).second)
        << "key 0x" << std::hex << Row.Key << " twice";
    // Asking for the row's own key catches a row that the lookup never reaches, for example
    // because another one answers first.
    EXPECT_EQ(ActionForKey(Row.Key, Row.Modifiers), Row.Action);
    // None is the answer for a key without an action, so a row holding it could not be told from
    // no row.
    EXPECT_NE(Row.Action, None);
  }
}

TEST(KeyTable, HelpLinesAsTheOverlayShowsThem) {
  const std::vector<std::pair<std::string, std::string>> Expected = {
      {"Space", "pause or resume the turntable"},
      {"R, 0", "reset the view"},
      {"F", "fit every model in the window"},
      {"1, Ctrl+1", "look from the front, Ctrl: the back"},
      {"3, Ctrl+3", "look from the right, Ctrl: the left"},
      {"7, Ctrl+7", "look from the top, Ctrl: the bottom"},
      {"5", "perspective or orthographic"},
      {"U", "up axis: Z or Y"},
      {"O, Ctrl+O", "open a file (as a click does)"},
      {"F5", "reload the file"},
      {"PgDown", "the next model in the folder"},
      {"PgUp", "the one before it"},
      {"W", "shaded, with edges, edges, points"},
      {"G", "grid under the models"},
      {"A", "axes in the corner"},
      {"K", "background: blue, grey, black, white"},
      {"M", "measure between two clicks"},
      {"B", "helpers and bone pivots"},
      {"I", "information panel"},
      {"H, F1", "this help"},
      {"F11", "full screen on or off"},
      {"F12", "save the frame beside the model"},
      {"Shift+F12", "save it without the overlay"},
      {"Esc", "give up a load, leave measuring, close the panels, leave full screen, quit"},
      {"Q", "leave full screen, else quit"},
      {"drag", "turn and tilt"},
      {"wheel", "zoom"},
      {"right drag", "pan (or middle drag)"},
      {"drop a file", "open it (a folder: its first model)"},
  };
  std::vector<std::pair<std::string, std::string>> Lines;
  // Copied into pairs so that the whole list is compared at once, its order and length included.
  for (const TKeyHelp& K : KeyHelp())
    Lines.emplace_back(K.Keys, K.Does);
  EXPECT_EQ(Lines, Expected);
}

// The README's key table and the manual page's KEYS name every key of the table, as the help
// writes it.
TEST(KeyTable, TheReadmeAndTheManualPageListEveryKey) {
  // A file that cannot be opened gives an empty string here, not an error, so callers must check
  // what they get.
  const auto Read = [](const std::string& Path) {
    std::ifstream In(Path);
    std::ostringstream S;
    S << In.rdbuf();
    return S.str();
  };
  const std::string Readme = Read(VYR_SOURCE_DIR "/README.md");
  const std::string Manual = Read(VYR_SOURCE_DIR "/resources/man/vyr-viewer.1");
  ASSERT_FALSE(Readme.empty());
  // The search for the next heading starts one character on, or it would find the KEYS heading
  // again. If KEYS is the last section, To is npos and the substr below runs to the end of the
  // page.
  const std::size_t From = Manual.find("\n.SH KEYS\n"), To = Manual.find("\n.SH ", From + 1);
  // Must stop the test here: substr throws when its start lies past the end of the text.
  ASSERT_NE(From, std::string::npos);
  // The words of the section's .B and .BR lines, without their quotes and commas.
  std::set<std::string> Named;
  std::istringstream Lines(Manual.substr(From, To - From));
  for (std::string Line; std::getline(Lines, Line);) {
    // With position 0, rfind tests only whether the line starts with the macro.
    if (Line.rfind(".B ", 0) != 0 && Line.rfind(".BR ", 0) != 0) continue;
    // Starting at the first space leaves the macro's own name out of the words.
    std::istringstream Words(Line.substr(Line.find(' ')));
    for (std::string Word; Words >> Word;) {
      // A line .B "R, 0" splits into two words that still carry a quote or comma; stripped, they
      // are R and 0.
      std::erase_if(Word, [](char C) { return C == '"' || C == ','; });
      if (!Word.empty()) Named.insert(Word);
    }
  }
  // The descriptions of the rows, used below to tell the help lines that belong to keys from the
  // others. Rows with an empty description add nothing.
  std::set<std::string> Does;
  for (const TKeyRow& Row : KeyRows())
    if (*Row.Does != '\0') Does.insert(Row.Does);
  for (const TKeyHelp& Line : KeyHelp()) {
    if (Does.count(Line.Does) == 0) continue; // the mouse
    // The keys must fill the first cell of a table row exactly, as in "| R, 0 | ", so a mention in
    // running text does not count.
    EXPECT_NE(Readme.find("\n| " + Line.Keys + " | "), std::string::npos) << Line.Keys;
    std::istringstream Keys(Line.Keys);
    // Skipping the space after each comma matters: "R, 0" would otherwise give " 0", which is not
    // in the set.
    for (std::string Key; std::getline(Keys >> std::ws, Key, ',');)
      EXPECT_TRUE(Named.count(Key)) << Key << " is not in the manual page's KEYS";
  }
}

} // namespace
} // namespace vyr
