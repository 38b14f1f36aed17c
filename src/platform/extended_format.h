#pragma once
// Extended is the x87 80-bit format: 64 significant bits, the exponent range of IEEE quad. Where
// long double is that format (x86), its arithmetic is the extended arithmetic. Where long double is
// IEEE quad (wasm32, in software), every value stays within the 80-bit format and every result is
// rounded once, to nearest even, as the x87 rounds it: a load gives the values of the native build
// bit for bit.

#include <cfloat>
#include <cstring>

namespace vyr {

#if LDBL_MANT_DIG == 64
inline constexpr bool NativeExtended = true;
#elif LDBL_MANT_DIG == 113
inline constexpr bool NativeExtended = false;
#else
#error "long double must be the x87 80-bit format or IEEE quad"
#endif

// The ten bytes of V in the x87 layout (little-endian 64-bit significand with its integer bit,
// then sign and exponent), and back.
void PackExtended(long double V, unsigned char Bytes[10]);
long double UnpackExtended(const unsigned char Bytes[10]);

long double AddExtended(long double A, long double B);
long double SubtractExtended(long double A, long double B);
long double DivideExtended(long double A, long double B);

#if LDBL_MANT_DIG == 64
inline void PackExtended(long double V, unsigned char Bytes[10]) {
  std::memcpy(Bytes, &V, 10);
}
inline long double UnpackExtended(const unsigned char Bytes[10]) {
  long double V = 0;
  std::memcpy(&V, Bytes, 10);
  return V;
}
inline long double AddExtended(long double A, long double B) {
  return A + B;
}
inline long double SubtractExtended(long double A, long double B) {
  return A - B;
}
inline long double DivideExtended(long double A, long double B) {
  return A / B;
}
#else
// The value nearest to Q + Error in the 80-bit format, where Error is what the quad result Q
// missed of the exact one (only its sign counts, and only when Q lies halfway between two 80-bit
// values).
long double RoundToExtended(long double Q, long double Error = 0);
// The 80-bit value M * 2^E, for M from 2^63 to 2^64 - 1 and E within the normal range.
long double ExtendedFromParts(unsigned long long M, int E);
#endif

} // namespace vyr
