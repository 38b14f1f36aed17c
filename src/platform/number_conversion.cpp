#include "platform/number_conversion.h"

#include "platform/errors.h"
#include "platform/extended_format.h"

#include <atomic>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <langinfo.h>
#include <locale.h>
#include <string>

namespace vyr {

namespace {

// ---- Errors ---------------------------------------------------------------------------------

// Kept out of line so that the parsing loops stay small. A huge token makes a short message.
[[noreturn, gnu::cold, gnu::noinline]] void RaiseConvertError(std::string_view Text,
                                                              const char* What) {
  const bool Cut = Text.size() > MaxQuotedBytes;
  if (Cut) Text = Text.substr(0, MaxQuotedBytes);
  std::string Message;
  Message.reserve(Text.size() + 40);
  Message += '\'';
  Message += Text;
  if (Cut) Message += "...";
  Message += "' is not a valid ";
  Message += What;
  Message += " value";
  throw EConvertError(Message);
}

[[noreturn]] void RaiseIntegerError(std::string_view Text) {
  RaiseConvertError(Text, "integer");
}

[[noreturn]] void RaiseFloatError(std::string_view Text) {
  RaiseConvertError(Text, "floating point");
}

// ---- Decimal separator ----------------------------------------------------------------------

// 0 until the user's setting has been read (or a test has set one).
std::atomic<char> CurrentSeparator{0};

char ReadUserSeparator() {
  char Result = '.';
  locale_t Locale = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
  if (Locale == static_cast<locale_t>(nullptr)) return Result;
  const char* Radix = nl_langinfo_l(RADIXCHAR, Locale);
  if (Radix != nullptr && Radix[0] != '\0' && Radix[1] == '\0') Result = Radix[0];
  freelocale(Locale);
  return Result;
}

// ---- Helpers --------------------------------------------------------------------------------

inline bool IsDigit(char C) {
  return static_cast<unsigned char>(C - '0') < 10;
}

inline int HexValue(char C) {
  if (IsDigit(C)) return C - '0';
  const char L = static_cast<char>(C | 0x20);
  if (L >= 'a' && L <= 'f') return L - 'a' + 10;
  return -1;
}

// Powers of ten up to 10^27 have at most 64 significant bits (10^27 = 5^27 * 2^27 and 5^27 <
// 2^64), so every entry is exact in extended.
constexpr int MaxExactPow10 = 27;
#if LDBL_MANT_DIG == 64
constexpr long double Pow10[MaxExactPow10 + 1] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,
                                                  1e7L,  1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L,
                                                  1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L, 1e20L,
                                                  1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};
#else
// Where long double is wider than extended, W * 10^E is rounded once by integer arithmetic, as
// the x87 rounds its one multiplication or division: 10^E is 5^E * 2^E.
using TWide = unsigned __int128;

constexpr uint64_t Pow5Of(int E) {
  uint64_t P = 1;
  for (int I = 0; I < E; ++I)
    P *= 5;
  return P;
}

int LeadingZeros(TWide N) {
  const uint64_t High = static_cast<uint64_t>(N >> 64);
  return High != 0 ? __builtin_clzll(High) : 64 + __builtin_clzll(static_cast<uint64_t>(N));
}

// The extended value nearest to N * 2^E for N > 0; Sticky tells that a non-zero part below N was
// cut off.
long double RoundWide(TWide N, int E, bool Sticky) {
  const int Shift = 64 - LeadingZeros(N); // bits below the 64 kept
  uint64_t M;
  if (Shift <= 0) {
    M = static_cast<uint64_t>(N) << -Shift;
  } else {
    M = static_cast<uint64_t>(N >> Shift);
    const TWide Rest = N & ((TWide{1} << Shift) - 1);
    const TWide Half = TWide{1} << (Shift - 1);
    if (Rest > Half || (Rest == Half && (Sticky || (M & 1) != 0))) {
      if (++M == 0) {
        M = uint64_t{1} << 63;
        ++E;
      }
    }
  }
  return ExtendedFromParts(M, E + Shift);
}

// W * 10^E for W > 0 and |E| <= MaxExactPow10.
long double ScaledByPow10(uint64_t W, int64_t E) {
  if (E >= 0)
    return RoundWide(static_cast<TWide>(W) * Pow5Of(static_cast<int>(E)), static_cast<int>(E),
                     false);
  // W / 5^K with at least 65 quotient bits, then 2^-K.
  const int K = static_cast<int>(-E);
  const int Lead = __builtin_clzll(W);
  const uint64_t Top = W << Lead;
  const uint64_t Divisor = Pow5Of(K);
  if (Divisor > UINT32_MAX) {
    const TWide Numerator = static_cast<TWide>(Top) << 64;
    return RoundWide(Numerator / Divisor, -64 - Lead - K, Numerator % Divisor != 0);
  }
  // Up to 5^13, long division in 32-bit steps: wasm has no 128-bit division of its own.
  TWide Quotient = 0;
  uint64_t Remainder = 0;
  for (const uint64_t Limb : {Top >> 32, Top & UINT32_MAX, uint64_t{0}, uint64_t{0}}) {
    const uint64_t Step = Remainder << 32 | Limb;
    Quotient = Quotient << 32 | Step / Divisor;
    Remainder = Step % Divisor;
  }
  return RoundWide(Quotient, -64 - Lead - K, Remainder != 0);
}

// Whether the decimal Digits * 10^E (no leading or trailing zeros) is above (1), at (0) or below
// (-1) the magnitude of Q, a finite non-zero value: from the exact decimal expansion of Q.
int CompareDecimal(std::string_view Digits, int64_t E, long double Q) {
  constexpr int ExactDigits = 11600; // a quad's expansion has fewer significant digits
  std::string Text(ExactDigits + 32, '\0');
  const int N = std::snprintf(Text.data(), Text.size(), "%.*Le", ExactDigits, std::fabs(Q));
  Text.resize(static_cast<std::size_t>(N));
  const std::size_t ExpAt = Text.find('e');
  const int64_t QMagnitude = std::strtoll(Text.c_str() + ExpAt + 1, nullptr, 10) + 1;
  std::string QDigits = Text.substr(0, 1) + Text.substr(2, ExpAt - 2);
  while (!QDigits.empty() && QDigits.back() == '0')
    QDigits.pop_back();
  const int64_t DMagnitude = E + static_cast<int64_t>(Digits.size());
  if (DMagnitude != QMagnitude) return DMagnitude > QMagnitude ? 1 : -1;
  const int C = Digits.compare(QDigits);
  return C > 0 ? 1 : C < 0 ? -1 : 0;
}
#endif

// The significant digits kept in a uint64: 19 digits always fit.
constexpr int MaxFastDigits = 19;

// Exponents are saturated here while they are read; any text long enough to bring a saturated
// exponent back into range would not fit in memory.
constexpr int64_t ExponentLimit = 1'000'000'000'000'000;

// Beyond these decimal magnitudes the result is certainly an overflow or certainly zero: the
// largest finite extended is about 1.19e4932, half the smallest denormal about 1.82e-4951.
constexpr int64_t OverflowMagnitude = 4933;
constexpr int64_t ZeroMagnitude = -4951;

// What the validating scan found in a real number's text.
struct RealText {
  bool Negative = false;
  std::string_view IntDigits;
  std::string_view FracDigits;
  int64_t Exponent = 0;    // the written exponent, saturated
  uint64_t Mantissa = 0;   // the first significant digits
  int64_t MantissaExp = 0; // value = Mantissa * 10^(MantissaExp + Exponent) when exact
  bool Truncated = false;  // a non-zero digit did not fit in Mantissa
};

// More digits than a uint64 holds: keep the first significant ones and note whether a non-zero
// digit fell off.
void AccumulateLong(RealText& R) {
  uint64_t W = 0;
  int Count = 0;
  int64_t Adjust = 0;
  bool Dropped = false;
  for (char C : R.IntDigits) {
    if (Count < MaxFastDigits) {
      W = W * 10 + static_cast<unsigned>(C - '0');
      Count += W != 0; // leading zeros do not count
    } else {
      ++Adjust;
      Dropped |= C != '0';
    }
  }
  for (char C : R.FracDigits) {
    if (Count < MaxFastDigits) {
      W = W * 10 + static_cast<unsigned>(C - '0');
      Count += W != 0;
      --Adjust;
    } else {
      Dropped |= C != '0';
    }
  }
  R.Mantissa = W;
  R.MantissaExp = Adjust;
  R.Truncated = Dropped;
}

// Reads the real number grammar; false for anything that is not a real number. The decimal
// separator is "." or Sep, the user's; a second separator of either kind ends the number.
bool ScanReal(std::string_view Text, char Sep, RealText& R) {
  const char* P = Text.data();
  const char* const End = P + Text.size();
  while (P != End && *P == ' ')
    ++P;
  if (P != End && (*P == '+' || *P == '-')) R.Negative = *P++ == '-';

  // Short digit strings are the rule: accumulate without counting, and redo the rare long ones.
  uint64_t W = 0;
  const char* const IntStart = P;
  for (; P != End && IsDigit(*P); ++P)
    W = W * 10 + static_cast<unsigned>(*P - '0');
  R.IntDigits = std::string_view(IntStart, static_cast<size_t>(P - IntStart));

  if (P != End && (*P == '.' || *P == Sep)) {
    ++P;
    const char* const FracStart = P;
    for (; P != End && IsDigit(*P); ++P)
      W = W * 10 + static_cast<unsigned>(*P - '0');
    R.FracDigits = std::string_view(FracStart, static_cast<size_t>(P - FracStart));
  }
  const size_t Digits = R.IntDigits.size() + R.FracDigits.size();
  if (Digits == 0) return false;

  if (P != End && (*P == 'e' || *P == 'E')) {
    ++P;
    bool NegativeExp = false;
    if (P != End && (*P == '+' || *P == '-')) NegativeExp = *P++ == '-';
    if (P == End || !IsDigit(*P)) return false;
    int64_t E = 0;
    for (; P != End && IsDigit(*P); ++P)
      if (E < ExponentLimit) E = E * 10 + (*P - '0');
    R.Exponent = NegativeExp ? -E : E;
  }
  while (P != End && *P == ' ')
    ++P;
  if (P != End) return false;

  if (Digits <= MaxFastDigits) {
    R.Mantissa = W;
    R.MantissaExp = -static_cast<int64_t>(R.FracDigits.size());
  } else {
    AccumulateLong(R);
  }
  return true;
}

// Exact operands, one rounding: correctly rounded when it applies.
bool FastReal(const RealText& R, long double& Result) {
  uint64_t W = R.Mantissa;
  int64_t E = R.MantissaExp + R.Exponent;
  if (W == 0) {
    Result = R.Negative ? -0.0L : 0.0L;
    return true;
  }
  // "1e30" is 1000 * 10^27; "1000e-30" is 1 * 10^-27.
  while (E > MaxExactPow10 && W <= UINT64_MAX / 10) {
    W *= 10;
    --E;
  }
  while (E < -MaxExactPow10 && W % 10 == 0) {
    W /= 10;
    ++E;
  }
  if (E > MaxExactPow10 || E < -MaxExactPow10) return false;
#if LDBL_MANT_DIG == 64
  long double V = static_cast<long double>(W);
  if (E >= 0)
    V *= Pow10[E];
  else
    V /= Pow10[-E];
#else
  const long double V = ScaledByPow10(W, E);
#endif
  Result = R.Negative ? -V : V;
  return true;
}

locale_t CLocale() {
  static const locale_t Locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return Locale;
}

// Appends the decimal digits of E.
template <typename Out> void AppendExponent(Out& Buf, int64_t E) {
  if (E < 0) {
    Buf.Put('-');
    E = -E;
  }
  char Digits[24];
  int N = 0;
  do {
    Digits[N++] = static_cast<char>('0' + E % 10);
    E /= 10;
  } while (E != 0);
  while (N > 0)
    Buf.Put(Digits[--N]);
}

// A NUL-terminated buffer on the stack, moving to the heap for very long digit strings.
class NumberBuffer {
public:
  explicit NumberBuffer(size_t Needed) {
    if (Needed > sizeof(Stack)) {
      Heap.resize(Needed);
      Data = Heap.data();
    }
  }
  void Put(char C) { Data[Size++] = C; }
  void Put(std::string_view S) {
    for (char C : S)
      Data[Size++] = C;
  }
  const char* Terminated() {
    Data[Size] = '\0';
    return Data;
  }

private:
  char Stack[256];
  std::string Heap;
  char* Data = Stack;
  size_t Size = 0;
};

// Every digit counts: hand the significant digits, with the exponent of the last one, to the C
// library's correctly rounded conversion in the C locale.
[[gnu::noinline]] long double SlowReal(std::string_view Text, const RealText& R) {
  // The significant digits run from the first non-zero digit to the last non-zero one.
  std::string_view Int = R.IntDigits;
  std::string_view Frac = R.FracDigits;
  int64_t E = R.Exponent - static_cast<int64_t>(Frac.size());
  while (!Frac.empty() && Frac.back() == '0') {
    Frac.remove_suffix(1);
    ++E;
  }
  if (Frac.empty()) {
    while (!Int.empty() && Int.back() == '0') {
      Int.remove_suffix(1);
      ++E;
    }
  }
  while (!Int.empty() && Int.front() == '0')
    Int.remove_prefix(1);
  if (Int.empty())
    while (!Frac.empty() && Frac.front() == '0')
      Frac.remove_prefix(1);

  const int64_t Digits = static_cast<int64_t>(Int.size() + Frac.size());
  // Digits is never 0 here: an all-zero mantissa takes the fast path.
  const int64_t Magnitude = E + Digits; // the value lies in [10^(Magnitude-1), 10^Magnitude)
  if (Magnitude - 1 >= OverflowMagnitude) RaiseFloatError(Text);
  if (Magnitude <= ZeroMagnitude) return R.Negative ? -0.0L : 0.0L;

  NumberBuffer Buf(static_cast<size_t>(Digits) + 32);
  if (R.Negative) Buf.Put('-');
  Buf.Put(Int);
  Buf.Put(Frac);
  Buf.Put('e');
  AppendExponent(Buf, E);

  const int SavedErrno = errno;
  errno = 0;
  long double V = strtold_l(Buf.Terminated(), nullptr, CLocale());
  errno = SavedErrno;
#if LDBL_MANT_DIG != 64
  // The C library rounds to quad; rounding that to extended again is exact but where the quad
  // value lies halfway between two extended ones: then the digits tell the side.
  if (std::isfinite(V) && V != 0) {
    const int Side = CompareDecimal(std::string(Int) + std::string(Frac), E, V);
    V = RoundToExtended(V, static_cast<long double>(V > 0 ? Side : -Side));
  }
#endif
  if (std::isinf(V)) RaiseFloatError(Text);
  return V;
}

} // namespace

int32_t StrToInt(std::string_view Text) {
  const char* P = Text.data();
  const char* const End = P + Text.size();
  while (P != End && *P == ' ')
    ++P;
  bool Negative = false;
  if (P != End && (*P == '+' || *P == '-')) Negative = *P++ == '-';
  if (P == End) RaiseIntegerError(Text);

  uint64_t V = 0;
  if (*P == '$' || (*P == '0' && End - P > 1 && (P[1] == 'x' || P[1] == 'X'))) {
    P += *P == '$' ? 1 : 2;
    if (P == End) RaiseIntegerError(Text);
    for (; P != End; ++P) {
      const int H = HexValue(*P);
      if (H < 0) RaiseIntegerError(Text);
      V = V * 16 + static_cast<unsigned>(H);
      if (V > 0xFFFFFFFFu) RaiseIntegerError(Text);
    }
    // The 32-bit pattern, negated after a minus sign.
    uint32_t Bits = static_cast<uint32_t>(V);
    if (Negative) Bits = 0u - Bits;
    return static_cast<int32_t>(Bits);
  }

  for (; P != End; ++P) {
    if (!IsDigit(*P)) RaiseIntegerError(Text);
    V = V * 10 + static_cast<unsigned>(*P - '0');
    if (V > 2147483648u) RaiseIntegerError(Text);
  }
  if (!Negative && V > 2147483647u) RaiseIntegerError(Text);
  return static_cast<int32_t>(Negative ? 0u - static_cast<uint32_t>(V) : static_cast<uint32_t>(V));
}

long double StrToFloat(std::string_view Text) {
  RealText R;
  if (!ScanReal(Text, DecimalSeparator(), R)) RaiseFloatError(Text);
  long double Result;
  if (!R.Truncated && FastReal(R, Result)) return Result;
  return SlowReal(Text, R);
}

char DecimalSeparator() {
  const char C = CurrentSeparator.load(std::memory_order_relaxed);
  if (C != 0) return C;
  char Expected = 0;
  CurrentSeparator.compare_exchange_strong(Expected, ReadUserSeparator(),
                                           std::memory_order_relaxed);
  return CurrentSeparator.load(std::memory_order_relaxed);
}

void SetDecimalSeparator(char Separator) {
  CurrentSeparator.store(Separator, std::memory_order_relaxed);
}

} // namespace vyr
