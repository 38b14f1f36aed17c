#pragma once
// Numbers as the writer puts them in a model file: the fewest digits that the file's real
// conversion reads back to the very same value, always with "." as the decimal separator, so that
// a file written on one machine reads the same on every other.

#include <string>

namespace vyr {

// The shortest text that reads back (to extended, then rounded to Single) as F.
std::string SingleText(float F);

// Text that reads back to exactly V: the fewest of 17, 18 and 21 significant digits that do.
std::string ExtendedText(long double V);

} // namespace vyr
