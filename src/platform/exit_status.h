#pragma once
// The exit statuses of the viewer's unattended runs and of the tools: the same meaning in each.

namespace vyr {

inline constexpr int DoneStatus = 0;      // loaded, converted or written
inline constexpr int NotLoadedStatus = 1; // the model was refused or stopped, the input not read
inline constexpr int FailedStatus = 2;    // an error raised, or the output not written
inline constexpr int UsageStatus = 64;    // a usage error (the BSD sysexits value)

} // namespace vyr
