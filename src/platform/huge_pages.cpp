#include "platform/huge_pages.h"

#include <cstdint>
#include <sys/mman.h>

namespace vyr {

void PreferHugePages(const void* Begin, std::size_t Bytes) {
  constexpr std::uintptr_t Huge = std::uintptr_t{2} << 20;
  if (Begin == nullptr || Bytes < 2 * Huge) return;
  const std::uintptr_t First = (reinterpret_cast<std::uintptr_t>(Begin) + Huge - 1) & ~(Huge - 1);
  const std::uintptr_t End = (reinterpret_cast<std::uintptr_t>(Begin) + Bytes) & ~(Huge - 1);
  if (End <= First) return;
#ifdef MADV_HUGEPAGE
  // Only advice: where it is refused, ordinary pages serve as well.
  (void)madvise(reinterpret_cast<void*>(First), End - First, MADV_HUGEPAGE);
#endif
}

} // namespace vyr
