#pragma once
// How far a load has read, for whoever shows it on another thread, and the request to give it
// up. The load writes where it is at the end of each block, and looks for the request there.

#include <atomic>
#include <cstdint>
#include <string>

namespace vyr {

struct TLoadProgress {
  std::atomic<uint64_t> TotalBytes{0}; // the file's size, once it is known
  std::atomic<uint64_t> BytesRead{0};  // where the reader is in it
  std::atomic<bool> Cancel{false};
};

// How far Progress is, as a fraction from 0 to 1; 0 while the size is not known.
double ProgressFraction(const TLoadProgress& Progress);

// "loading NAME: 42% (160 of 381 MB)", megabytes of 10^6 bytes; "loading NAME" while the size
// is not known.
std::string ProgressText(const std::string& Name, const TLoadProgress& Progress);

// Raised where a load finds that it was asked to give up. Not an error: nothing that catches
// the load's errors catches it.
struct TLoadCancelled {};

} // namespace vyr
