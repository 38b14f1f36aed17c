#pragma once
// Floating-point values as text, as std::to_chars writes them: the general format with a
// precision (printf's %g), and the shortest text that reads back as the same double. Where the
// standard library has no floating-point to_chars (libc++ 13 under wasm32), the C library's
// printf writes the same digits.

#include <charconv>
#include <cstddef>

namespace vyr {

// Writes V into [First, Last) and returns the end of what was written; the buffer must hold it.
char* GeneralChars(char* First, char* Last, float V, int Precision);
char* GeneralChars(char* First, char* Last, double V, int Precision);
char* GeneralChars(char* First, char* Last, long double V, int Precision);
char* ShortestChars(char* First, char* Last, double V);

#if __cpp_lib_to_chars >= 201611L
inline char* GeneralChars(char* First, char* Last, float V, int Precision) {
  return std::to_chars(First, Last, V, std::chars_format::general, Precision).ptr;
}
inline char* GeneralChars(char* First, char* Last, double V, int Precision) {
  return std::to_chars(First, Last, V, std::chars_format::general, Precision).ptr;
}
inline char* GeneralChars(char* First, char* Last, long double V, int Precision) {
  return std::to_chars(First, Last, V, std::chars_format::general, Precision).ptr;
}
inline char* ShortestChars(char* First, char* Last, double V) {
  return std::to_chars(First, Last, V).ptr;
}
#endif

} // namespace vyr
