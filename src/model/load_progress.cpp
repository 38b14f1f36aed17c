/*
 * Turns the byte counters of a load into a fraction and a line of text.
 */
#include "model/load_progress.h"

#include <algorithm>
#include <cstdio>

namespace vyr {

double ProgressFraction(const TLoadProgress& Progress) {
  const uint64_t Total = Progress.TotalBytes.load(std::memory_order_relaxed);
  if (Total == 0) return 0;
  // Capped at the total, so the fraction never exceeds 1.
  const uint64_t Read = std::min(Progress.BytesRead.load(std::memory_order_relaxed), Total);
  return static_cast<double>(Read) / static_cast<double>(Total);
}

std::string ProgressText(const std::string& Name, const TLoadProgress& Progress) {
  const double Total = static_cast<double>(Progress.TotalBytes.load(std::memory_order_relaxed));
  if (Total == 0) return "loading " + Name;
  const double Fraction = ProgressFraction(Progress);
  char Text[96];
  // The cast drops decimals: 0.429 shows as 42%. The name is joined outside Text, so its length
  // cannot cut the numbers short.
  std::snprintf(Text, sizeof Text, ": %d%% (%.0f of %.0f MB)", static_cast<int>(Fraction * 100),
                Fraction * Total / 1e6, Total / 1e6);
  return "loading " + Name + Text;
}

} // namespace vyr
