#pragma once
// Large buffers that a load fills at once take fewer page faults in huge pages: the kernel is
// asked for them where it gives them on request.

#include <cstddef>

namespace vyr {

// Asks for huge pages for the whole 2 MiB pages inside Bytes from Begin, before they are first
// written; small ranges and systems without them are left as they are.
void PreferHugePages(const void* Begin, std::size_t Bytes);

} // namespace vyr
