#include "platform/extended_format.h"

#if LDBL_MANT_DIG == 113

#include <cmath>
#include <cstdint>
#include <utility>

namespace vyr {

namespace {

using TBits = unsigned __int128;

constexpr TBits SignBit = TBits{1} << 127;
constexpr int FractionBits = 112;
constexpr int DroppedBits = 112 - 63; // quad fraction bits that the 80-bit format has not
constexpr TBits DroppedMask = (TBits{1} << DroppedBits) - 1;
constexpr TBits Half = TBits{1} << (DroppedBits - 1);
constexpr unsigned MaxExponentField = 0x7fff;
constexpr uint64_t IntegerBit = uint64_t{1} << 63;

TBits BitsOf(long double V) {
  TBits B;
  std::memcpy(&B, &V, sizeof B);
  return B;
}

long double ValueOf(TBits B) {
  long double V;
  std::memcpy(&V, &B, sizeof V);
  return V;
}

unsigned ExponentField(TBits B) {
  return static_cast<unsigned>(B >> FractionBits) & MaxExponentField;
}

} // namespace

// Both formats share the exponent range and its denormal step, so that the 80-bit value is the
// quad one with its last 49 fraction bits rounded off, at every magnitude; a carry out of the
// fraction moves into the exponent (and past the largest finite to infinity), as IEEE encodings
// do.
long double RoundToExtended(long double Q, long double Error) {
  const TBits Bits = BitsOf(Q);
  TBits Magnitude = Bits & ~SignBit;
  if (ExponentField(Bits) == MaxExponentField) return Q;
  const TBits Rest = Magnitude & DroppedMask;
  if (Rest == 0) return Q;
  Magnitude -= Rest;
  bool Up = Rest > Half;
  if (Rest == Half)
    Up = Error == 0 ? ((Magnitude >> DroppedBits) & 1) != 0 : (Error > 0) == (Q > 0);
  if (Up) Magnitude += TBits{1} << DroppedBits;
  return ValueOf((Bits & SignBit) | Magnitude);
}

long double ExtendedFromParts(unsigned long long M, int E) {
  const TBits Field = static_cast<TBits>(E + 63 + 16383);
  const TBits Fraction = static_cast<TBits>(M & ~IntegerBit) << DroppedBits;
  return ValueOf(Field << FractionBits | Fraction);
}

void PackExtended(long double V, unsigned char Bytes[10]) {
  const TBits Bits = BitsOf(V);
  const unsigned Field = ExponentField(Bits);
  const TBits Fraction = Bits & ((TBits{1} << FractionBits) - 1);
  uint64_t M = static_cast<uint64_t>(Fraction >> DroppedBits);
  if (Field != 0) M |= IntegerBit;
  const unsigned Top = Field | ((Bits & SignBit) != 0 ? 0x8000u : 0u);
  for (int I = 0; I < 8; ++I)
    Bytes[I] = static_cast<unsigned char>(M >> (8 * I));
  Bytes[8] = static_cast<unsigned char>(Top);
  Bytes[9] = static_cast<unsigned char>(Top >> 8);
}

long double UnpackExtended(const unsigned char Bytes[10]) {
  uint64_t M = 0;
  for (int I = 0; I < 8; ++I)
    M |= static_cast<uint64_t>(Bytes[I]) << (8 * I);
  const unsigned Top = Bytes[8] | static_cast<unsigned>(Bytes[9]) << 8;
  const TBits Field = Top & MaxExponentField;
  const TBits Fraction = static_cast<TBits>(M & ~IntegerBit) << DroppedBits;
  const TBits Sign = (Top & 0x8000u) != 0 ? SignBit : 0;
  return ValueOf(Sign | Field << FractionBits | Fraction);
}

namespace {

int LeadingZeros(TBits N) {
  const uint64_t High = static_cast<uint64_t>(N >> 64);
  return High != 0 ? __builtin_clzll(High) : 64 + __builtin_clzll(static_cast<uint64_t>(N));
}

// The sum of two non-zero normal extended values by integer arithmetic, one rounding to nearest
// even; false where the result leaves the normal range (the quad path takes those). Quad
// arithmetic is all in software under wasm: this is several times quicker.
bool AddNormal(TBits A, TBits B, long double& Result) {
  // Magnitude first: |A| >= |B|.
  if ((A & ~SignBit) < (B & ~SignBit)) std::swap(A, B);
  const int EA = static_cast<int>(ExponentField(A)), EB = static_cast<int>(ExponentField(B));
  const uint64_t MA = IntegerBit | static_cast<uint64_t>((A >> DroppedBits) & ~IntegerBit);
  const uint64_t MB = IntegerBit | static_cast<uint64_t>((B >> DroppedBits) & ~IntegerBit);
  const int D = EA - EB;
  // B below a quarter of A's last unit moves nothing.
  if (D > 66) {
    Result = ValueOf(A);
    return true;
  }
  // Two bits of headroom above, the rest below for B's shifted bits.
  const TBits WA = static_cast<TBits>(MA) << 62;
  const TBits Full = static_cast<TBits>(MB) << 62;
  const TBits WB = Full >> D;
  bool Sticky = (WB << D) != Full;
  TBits S;
  if ((A & SignBit) == (B & SignBit)) {
    S = WA + WB;
  } else {
    S = WA - WB;
    // What was cut off B makes the difference a little smaller than S.
    if (Sticky) --S;
    if (S == 0) {
      Result = 0; // x - x is +0 when rounding to nearest
      return true;
    }
  }
  const int Lead = LeadingZeros(S);
  S <<= Lead;
  uint64_t M = static_cast<uint64_t>(S >> 64);
  const uint64_t Rest = static_cast<uint64_t>(S);
  int E = EA - 16383 - 61 - Lead; // the value is M * 2^E before rounding
  if (Rest > IntegerBit || (Rest == IntegerBit && (Sticky || (M & 1) != 0))) {
    if (++M == 0) {
      M = IntegerBit;
      ++E;
    }
  }
  const int Field = E + 63 + 16383;
  if (Field < 1 || Field >= static_cast<int>(MaxExponentField)) return false;
  Result = ExtendedFromParts(M, E);
  if ((A & SignBit) != 0) Result = -Result;
  return true;
}

} // namespace

long double AddExtended(long double A, long double B) {
  const TBits BitsA = BitsOf(A), BitsB = BitsOf(B);
  const unsigned FA = ExponentField(BitsA), FB = ExponentField(BitsB);
  // A zero adds nothing (centring at the origin takes off zeros): -0 + -0 alone is -0.
  if ((BitsB & ~SignBit) == 0) {
    if ((BitsA & ~SignBit) != 0) return A;
    return (BitsA & BitsB & SignBit) != 0 ? -0.0L : 0.0L;
  }
  if ((BitsA & ~SignBit) == 0) return B;
  long double Sum;
  if (FA != 0 && FB != 0 && FA != MaxExponentField && FB != MaxExponentField &&
      AddNormal(BitsA, BitsB, Sum))
    return Sum;
  const long double S = A + B;
  // Operands of 64 bits whose exponents lie within 48 of each other sum exactly in 113 bits.
  const unsigned EA = ExponentField(BitsOf(A)), EB = ExponentField(BitsOf(B));
  if (EA != 0 && EB != 0 && (EA > EB ? EA - EB : EB - EA) <= 48) return RoundToExtended(S);
  // Otherwise what the quad sum missed, exactly (Knuth's two-sum).
  const long double BB = S - A;
  const long double Error = (A - (S - BB)) + (B - BB);
  return RoundToExtended(S, Error);
}

long double SubtractExtended(long double A, long double B) {
  return AddExtended(A, -B);
}

long double DivideExtended(long double A, long double B) {
  const long double Q = A / B;
  if (!std::isfinite(Q) || Q == 0) return RoundToExtended(Q);
  // The remainder of a correctly rounded quotient is exact; its sign tells on which side of Q the
  // true quotient lies.
  const long double Remainder = std::fma(-Q, B, A);
  const long double Error = Remainder == 0 ? 0 : ((Remainder > 0) == (B > 0) ? 1 : -1);
  return RoundToExtended(Q, Error);
}

} // namespace vyr

#endif
