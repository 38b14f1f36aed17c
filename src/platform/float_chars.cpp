#include "platform/float_chars.h"

#if !(__cpp_lib_to_chars >= 201611L)

#include <cstdio>
#include <cstdlib>
#include <string>

namespace vyr {

namespace {

char* Printed(char* First, char* Last, int N) {
  return N < 0 ? First : First + std::min<std::ptrdiff_t>(N, Last - First - 1);
}

} // namespace

char* GeneralChars(char* First, char* Last, float V, int Precision) {
  return GeneralChars(First, Last, static_cast<double>(V), Precision);
}

char* GeneralChars(char* First, char* Last, double V, int Precision) {
  return Printed(
      First, Last,
      std::snprintf(First, static_cast<std::size_t>(Last - First), "%.*g", Precision, V));
}

char* GeneralChars(char* First, char* Last, long double V, int Precision) {
  return Printed(
      First, Last,
      std::snprintf(First, static_cast<std::size_t>(Last - First), "%.*Lg", Precision, V));
}

// The fewest significant digits that read back as V, then the shorter of the fixed and the
// scientific form of them (fixed on a tie), as std::to_chars chooses.
char* ShortestChars(char* First, char* Last, double V) {
  char Sci[48];
  int Digits = 1;
  for (; Digits < 17; ++Digits) {
    std::snprintf(Sci, sizeof Sci, "%.*e", Digits - 1, V);
    if (std::strtod(Sci, nullptr) == V) break;
  }
  std::snprintf(Sci, sizeof Sci, "%.*e", Digits - 1, V);
  const std::string S = Sci;
  const std::size_t E = S.find('e');
  if (E == std::string::npos) // inf, nan
    return Printed(First, Last,
                   std::snprintf(First, static_cast<std::size_t>(Last - First), "%s", Sci));
  const int Exponent = std::atoi(S.c_str() + E + 1);
  const bool Negative = S[0] == '-';
  std::string Mantissa; // the significant digits
  for (std::size_t I = Negative ? 1 : 0; I < E; ++I)
    if (S[I] != '.') Mantissa += S[I];
  std::string Fixed = Negative ? "-" : "";
  const int Count = static_cast<int>(Mantissa.size());
  if (Exponent >= Count - 1) {
    Fixed += Mantissa + std::string(static_cast<std::size_t>(Exponent - Count + 1), '0');
  } else if (Exponent < 0) {
    Fixed += "0." + std::string(static_cast<std::size_t>(-Exponent - 1), '0') + Mantissa;
  } else {
    Fixed += Mantissa.substr(0, static_cast<std::size_t>(Exponent + 1)) + "." +
             Mantissa.substr(static_cast<std::size_t>(Exponent + 1));
  }
  // printf writes at least two exponent digits, as to_chars does.
  const std::string& Chosen = Fixed.size() <= S.size() ? Fixed : S;
  return Printed(
      First, Last,
      std::snprintf(First, static_cast<std::size_t>(Last - First), "%s", Chosen.c_str()));
}

} // namespace vyr

#endif
