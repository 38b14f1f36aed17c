#pragma once
// What a tool about to exit no longer needs, left to the end of the process: the system takes
// the memory back at once, where freeing a large document piece by piece takes a tenth of a
// second. Kept reachable, so that a leak checker does not count it.

#include <memory>
#include <vector>

namespace vyr {

template <typename T> T& KeepUntilExit(std::unique_ptr<T> Object) {
  static auto* const Kept = new std::vector<const void*>;
  Kept->push_back(Object.get());
  return *Object.release();
}

} // namespace vyr
