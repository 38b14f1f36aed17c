#pragma once
// The private runtime folder that desktop libraries expect in XDG_RUNTIME_DIR. Sessions of a
// desktop set it; a root shell, a cron job or a file manager's sandbox often do not, and the
// libraries then warn on standard error and fall back to a shared folder of their choosing.

#include <string>

namespace vyr {

// When XDG_RUNTIME_DIR is unset or empty, makes a fresh folder only the user can enter (below
// TMPDIR or /tmp), sets XDG_RUNTIME_DIR to it for this process and its children, and removes it
// with what it holds when the process exits. Gives the folder made, or "" when the variable was
// set already or no folder could be made (then nothing changes). Call before threads start.
std::string EnsureRuntimeFolder();

} // namespace vyr
