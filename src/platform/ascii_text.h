#pragma once
// Case rules of the model format: only the ASCII letters A to Z and a to z change case; every
// other byte, 128 to 255 included, compares as it is.

#include <string>
#include <string_view>

namespace vyr {

constexpr char AsciiUpper(char C) {
  return (C >= 'a' && C <= 'z') ? static_cast<char>(C - 32) : C;
}
constexpr char AsciiLower(char C) {
  return (C >= 'A' && C <= 'Z') ? static_cast<char>(C + 32) : C;
}

inline std::string AsciiUpperCase(std::string_view S) {
  std::string R(S);
  for (char& C : R)
    C = AsciiUpper(C);
  return R;
}

inline std::string AsciiLowerCase(std::string_view S) {
  std::string R(S);
  for (char& C : R)
    C = AsciiLower(C);
  return R;
}

// Equal ignoring the case of ASCII letters only.
inline bool SameTextAscii(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (std::size_t I = 0; I < A.size(); ++I)
    if (AsciiUpper(A[I]) != AsciiUpper(B[I])) return false;
  return true;
}

} // namespace vyr
