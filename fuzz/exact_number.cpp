/*
 * Parses integers and reals the slow way, so that each answer can be argued from whole-number
 * steps. Integer text is checked for form and compared with its limit as digits before a value is
 * built, so the building loops cannot overflow. Real text becomes a digit string and a power of
 * ten, then a fraction Num / Den of two TBig, then a 64-bit quotient by long division whose
 * remainder decides the rounding. Form, range and overflow failures all come back as nullopt.
 * TBig's lack of high zero words is what Compare and BitLength rest on.
 */
#include "exact_number.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace vyr::fuzz {

namespace {

// A non-negative integer in 32-bit words, lowest first, with no high zero words.
struct TBig {
  std::vector<uint32_t> Words;

  void Trim() {
    while (!Words.empty() && Words.back() == 0)
      Words.pop_back();
  }
  // Replaces the number by itself times Factor plus Add. The sum cannot overflow 64 bits, as
  // (2^32-1)^2 + (2^32-1) is below 2^64. Zero is the empty vector, so a non-zero Add makes its
  // first word.
  void MulAdd(uint32_t Factor, uint32_t Add) {
    uint64_t Carry = Add;
    for (uint32_t& W : Words) {
      const uint64_t P = uint64_t{W} * Factor + Carry;
      W = static_cast<uint32_t>(P);
      Carry = P >> 32;
    }
    if (Carry != 0) Words.push_back(static_cast<uint32_t>(Carry));
    Trim();
  }
  int64_t BitLength() const {
    if (Words.empty()) return 0;
    int64_t Bits = static_cast<int64_t>(Words.size() - 1) * 32;
    for (uint32_t Top = Words.back(); Top != 0; Top >>= 1)
      ++Bits;
    return Bits;
  }
};

// A times 2^Bits, where Bits must not be negative. No Trim is needed: if the top word shifts to
// zero, its bits are in Carry, which is then pushed.
TBig Shifted(const TBig& A, int64_t Bits) {
  TBig R;
  if (A.Words.empty()) return R;
  const auto WordShift = static_cast<std::size_t>(Bits / 32);
  const int BitShift = static_cast<int>(Bits % 32);
  R.Words.assign(WordShift, 0);
  uint32_t Carry = 0;
  for (const uint32_t W : A.Words) {
    // A whole-word shift is kept apart because shifting a 32-bit word by 32 is undefined.
    R.Words.push_back(BitShift == 0 ? W : (W << BitShift) | Carry);
    Carry = BitShift == 0 ? 0 : W >> (32 - BitShift);
  }
  if (Carry != 0) R.Words.push_back(Carry);
  return R;
}

int Compare(const TBig& A, const TBig& B) {
  if (A.Words.size() != B.Words.size()) return A.Words.size() < B.Words.size() ? -1 : 1;
  for (std::size_t I = A.Words.size(); I-- > 0;)
    if (A.Words[I] != B.Words[I]) return A.Words[I] < B.Words[I] ? -1 : 1;
  return 0;
}

// Needs A >= B: a borrow left after the last word is dropped, and words of B beyond A's length are
// not read.
void Subtract(TBig& A, const TBig& B) {
  int64_t Borrow = 0;
  for (std::size_t I = 0; I < A.Words.size(); ++I) {
    int64_t D = int64_t{A.Words[I]} - Borrow - (I < B.Words.size() ? int64_t{B.Words[I]} : 0);
    Borrow = D < 0;
    if (D < 0) D += int64_t{1} << 32;
    A.Words[I] = static_cast<uint32_t>(D);
  }
  A.Trim();
}

void MulPow10(TBig& A, int64_t Exponent) {
  // 10^9 is the largest power of ten that fits in a 32-bit factor.
  for (; Exponent >= 9; Exponent -= 9)
    A.MulAdd(1000000000, 0);
  for (; Exponent > 0; --Exponent)
    A.MulAdd(10, 0);
}

bool IsDigit(char C) {
  return C >= '0' && C <= '9';
}

int HexDigit(char C) {
  if (IsDigit(C)) return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}

// Digits as text, compared by length once leading zeros are gone.
bool DigitsAtMost(std::string_view Digits, std::string_view Limit) {
  // All zeros leave an empty string, which passes as the shortest. Limit must have no leading
  // zeros of its own. At equal lengths character order is numeric order.
  Digits.remove_prefix(std::min(Digits.find_first_not_of('0'), Digits.size()));
  if (Digits.size() != Limit.size()) return Digits.size() < Limit.size();
  return Digits <= Limit;
}

} // namespace

std::optional<int> ExactStrToInt(std::string_view Text) {
  std::size_t I = Text.find_first_not_of(' ');
  if (I == std::string_view::npos) return std::nullopt;
  bool Negative = false;
  if (Text[I] == '+' || Text[I] == '-') Negative = Text[I++] == '-';
  std::string_view Rest = Text.substr(I);
  bool Hex = false;
  if (!Rest.empty() && Rest[0] == '$') {
    Hex = true;
    Rest.remove_prefix(1);
  } else if (Rest.size() > 1 && Rest[0] == '0' && (Rest[1] == 'x' || Rest[1] == 'X')) {
    Hex = true;
    Rest.remove_prefix(2);
  }
  // A lone sign, "$" or "0x" ends here. Spaces after the number are refused by the digit tests
  // below.
  if (Rest.empty()) return std::nullopt;
  if (Hex) {
    if (!std::all_of(Rest.begin(), Rest.end(), [](char C) { return HexDigit(C) >= 0; }))
      return std::nullopt;
    // One letter case is needed for the text comparison with the limit, as 'F' sorts before 'a'.
    std::string Lower(Rest);
    for (char& C : Lower)
      if (C >= 'A' && C <= 'F') C = static_cast<char>(C - 'A' + 'a');
    if (!DigitsAtMost(Lower, "ffffffff")) return std::nullopt;
    uint32_t Bits = 0;
    for (const char C : Rest)
      Bits = Bits * 16 + static_cast<uint32_t>(HexDigit(C));
    // Negation modulo 2^32: "$FFFFFFFF" reads as -1 and "-$FFFFFFFF" as 1.
    if (Negative) Bits = ~Bits + 1;
    return static_cast<int>(static_cast<int32_t>(Bits));
  }
  if (!std::all_of(Rest.begin(), Rest.end(), IsDigit)) return std::nullopt;
  if (!DigitsAtMost(Rest, Negative ? "2147483648" : "2147483647")) return std::nullopt;
  // 64 bits hold 2147483648 before it is negated.
  int64_t Value = 0;
  for (const char C : Rest)
    Value = Value * 10 + (C - '0');
  return static_cast<int>(Negative ? -Value : Value);
}

std::optional<long double> ExactStrToFloat(std::string_view Text, char Separator) {
  std::size_t I = 0;
  const auto At = [&](std::size_t K) { return K < Text.size() ? Text[K] : '\0'; };
  while (At(I) == ' ' && I < Text.size())
    ++I;
  bool Negative = false;
  if (At(I) == '+' || At(I) == '-') Negative = Text[I++] == '-';
  // The digits are joined without the separator and FracCount remembers its place: "12.50e1" gives
  // "1250", FracCount 2 and Exponent 1, so Power is -1, and dropping the last zero leaves "125"
  // with Power 0.
  std::string Digits;
  int64_t FracCount = 0;
  for (; I < Text.size() && IsDigit(Text[I]); ++I)
    Digits += Text[I];
  if (I < Text.size() && (Text[I] == '.' || Text[I] == Separator)) {
    for (++I; I < Text.size() && IsDigit(Text[I]); ++I, ++FracCount)
      Digits += Text[I];
  }
  // A digit on either side of the separator is enough: "5." and ".5" pass, "." does not.
  if (Digits.empty()) return std::nullopt;
  int64_t Exponent = 0;
  if (I < Text.size() && (Text[I] == 'e' || Text[I] == 'E')) {
    ++I;
    bool NegativeExp = false;
    if (At(I) == '+' || At(I) == '-') NegativeExp = Text[I++] == '-';
    if (I >= Text.size() || !IsDigit(Text[I])) return std::nullopt;
    for (; I < Text.size() && IsDigit(Text[I]); ++I)
      Exponent = std::min<int64_t>(Exponent * 10 + (Text[I] - '0'), 100'000'000);
    if (NegativeExp) Exponent = -Exponent;
  }
  while (I < Text.size() && Text[I] == ' ')
    ++I;
  if (I != Text.size()) return std::nullopt;

  const long double Zero = Negative ? -0.0L : 0.0L;
  Digits.erase(0, std::min(Digits.find_first_not_of('0'), Digits.size()));
  if (Digits.empty()) return Zero;
  int64_t Power = Exponent - FracCount; // value = Digits * 10^Power
  while (Digits.back() == '0') {
    Digits.pop_back();
    ++Power;
  }
  // The value lies in [10^(Magnitude-1), 10^Magnitude): far beyond the largest extended
  // (1.19e4932), or below half the smallest (1.82e-4951), nothing needs computing.
  const int64_t Magnitude = Power + static_cast<int64_t>(Digits.size());
  if (Magnitude > 4934) return std::nullopt;
  if (Magnitude < -4952) return Zero;

  TBig Num, Den;
  for (const char C : Digits)
    Num.MulAdd(10, static_cast<uint32_t>(C - '0'));
  Den.Words = {1};
  if (Power >= 0)
    MulPow10(Num, Power);
  else
    MulPow10(Den, -Power);

  // 2^E <= Num / Den < 2^(E+1).
  int64_t E = Num.BitLength() - Den.BitLength();
  const bool Below =
      E >= 0 ? Compare(Num, Shifted(Den, E)) < 0 : Compare(Shifted(Num, -E), Den) < 0;
  if (Below) --E;
  // Units of the last significand bit: 2^(E-63), or the subnormal unit 2^-16445.
  const int64_t Unit = std::max<int64_t>(E - 63, -16445);
  // Shifted takes no negative count, so the scale goes to the numerator or the denominator. For
  // 0.1, Unit is -67, N is 2^67 and D is 10.
  TBig N = Unit < 0 ? Shifted(Num, -Unit) : Num;
  const TBig D = Unit > 0 ? Shifted(Den, Unit) : Den;
  uint64_t Q = 0;
  // N / D is below 2^64, so 64 steps of binary long division give the whole quotient and leave the
  // remainder in N. For 0.1, Q is 14757395258967641292 and the remainder 8.
  for (int Bit = 63; Bit >= 0; --Bit) {
    const TBig Part = Shifted(D, Bit);
    if (Compare(N, Part) >= 0) {
      Subtract(N, Part);
      Q |= uint64_t{1} << Bit;
    }
  }
  // Twice the remainder against D tells below half, a tie or above half. For 0.1, 16 > 10 rounds Q
  // up; a tie goes up only from an odd Q.
  const int Half = Compare(Shifted(N, 1), D);
  long double Result = std::ldexp(static_cast<long double>(Q), static_cast<int>(Unit));
  if (Half > 0 || (Half == 0 && (Q & 1) != 0))
    Result += std::ldexp(1.0L, static_cast<int>(Unit)); // exact: at most a carry into 2^64
  // Catches what the coarse Magnitude test lets through, such as "1e4933", whose Magnitude is
  // 4934.
  if (std::isinf(Result)) return std::nullopt;
  return Negative ? -Result : Result;
}

} // namespace vyr::fuzz
