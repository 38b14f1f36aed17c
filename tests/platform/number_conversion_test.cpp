/*
 * Checks which texts StrToInt and StrToFloat take, the values they give and the message of the
 * EConvertError raised for the rest. Tables of literals cover the grammar. The rounding of reals
 * is checked in two ways: at exact halfway points, whose decimal text BigDecimal computes, and on
 * random texts compared with strtold_l. The NumberConversion fixture sets the decimal separator to
 * '.' for each of its tests and restores it afterwards. The expected reals assume a long double
 * with a 64-bit mantissa and the limits of the x87 extended format.
 */
#include "platform/errors.h"
#include "platform/number_conversion.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <locale.h>
#include <random>
#include <string>
#include <vector>

namespace vyr {
namespace {

// Quotes a text for a failure message and writes a NUL byte as the two characters \0, so that "1"
// and "1" followed by a NUL can be told apart in the output.
std::string Shown(std::string_view Text) {
  std::string S;
  for (char C : Text) {
    if (C == '\0')
      S += "\\0";
    else
      S += C;
  }
  return "\"" + S + "\"";
}

// The message quotes the whole text (what() shows it up to a NUL byte).
template <typename Convert>
void ExpectConvertError(Convert F, const std::string& Text, const char* Kind) {
  try {
    // Reaching the next line means that nothing was raised. An exception of another type is not
    // caught here, so it fails the test as well.
    F(Text);
    ADD_FAILURE() << Shown(Text) << " was accepted";
  } catch (const EConvertError& E) {
    const std::string Expected = "'" + Text + "' is not a valid " + Kind + " value";
    // Both sides are compared as C strings, so for a text holding a NUL the comparison covers only
    // the part of the message before it.
    EXPECT_STREQ(E.what(), Expected.c_str()) << Shown(Text);
  }
}

void ExpectNotInteger(const std::string& Text) {
  ExpectConvertError(StrToInt, Text, "integer");
}
void ExpectNotReal(const std::string& Text) {
  ExpectConvertError(StrToFloat, Text, "floating point");
}

// Same value and same sign: 0.0 and -0.0 differ here.
bool SameExtended(long double A, long double B) {
  // == alone takes 0.0 and -0.0 as equal, hence the sign bits. A NaN equals nothing, so a NaN
  // result never passes.
  return A == B && std::signbit(A) == std::signbit(B);
}

// The tables are written with '.'; the user's locale may say otherwise.
class NumberConversion : public ::testing::Test {
protected:
  void SetUp() override {
    // The old separator has to be read before it is replaced; TearDown puts it back even when an
    // assertion ended the test early.
    Saved = DecimalSeparator();
    SetDecimalSeparator('.');
  }
  void TearDown() override { SetDecimalSeparator(Saved); }

private:
  char Saved = '.';
};

// ---- Integers -------------------------------------------------------------------------------

TEST_F(NumberConversion, IntegerAccepted) {
  // Hex digits give a 32-bit pattern and the sign is applied to the result: $FFFFFFFF is -1, so
  // -$FFFFFFFF is 1, and -$80000000 wraps back to INT32_MIN. Leading zeros do not count towards
  // the size of a number.
  const struct {
    const char* Text;
    int32_t Value;
  } Cases[] = {
      {"0", 0},
      {"-0", 0},
      {"42", 42},
      {"   42", 42},
      {"+7", 7},
      {" -7", -7},
      {"007", 7},
      {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"+0002147483647", INT32_MAX},
      {"$0", 0},
      {"$ff", 255},
      {"0xAbC", 0xABC},
      {"0X10", 16},
      {"$7FFFFFFF", INT32_MAX},
      {"$80000000", INT32_MIN},
      {"$FFFFFFFF", -1},
      {"0xfffffffe", -2},
      {"$000000000001", 1},
      {"-$1", -1},
      {"-$80000000", INT32_MIN},
      {"-$FFFFFFFF", 1},
      {"  +0x1F", 31},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(StrToInt(C.Text), C.Value) << C.Text;
}

TEST_F(NumberConversion, IntegerRejectedWithTheWholeText) {
  // The elements are std::string, not const char*, so that the text of two bytes ending in a NUL
  // keeps its length. A blank after the digits is refused here, while reals accept it. Decimal
  // texts must fit int32_t, so 2147483648 fails although $80000000 is accepted; $100000000 needs a
  // 33rd bit.
  const std::string Cases[] = {
      "",
      " ",
      "-",
      "+",
      "$",
      "-$",
      "0x",
      "-0X",
      "42 ",
      "4 2",
      "- 4",
      "+-4",
      "--4",
      "\t4",
      "4\n",
      "12a",
      "1.0",
      "1e3",
      "$G",
      "0x1g",
      "$-1",
      "0x+1",
      "x1",
      "0b1",
      "2147483648",
      "-2147483649",
      "99999999999999999999999",
      "$100000000",
      "0x123456789",
      "-$100000000",
      std::string("1\0", 2),
      "\xff",
  };
  for (const auto& Text : Cases)
    ExpectNotInteger(Text);
}

TEST_F(NumberConversion, MessagesKeepTheTextByteForByte) {
  // Blanks at either end must not be trimmed from the quoted text, bytes that are not ASCII must
  // stay as they are, and %s%d must not be taken as a format.
  for (const std::string Text : {" \x01\x80z\xfe", "  12 34  ", "'1'", "%s%d"}) {
    ExpectNotInteger(Text);
    ExpectNotReal(Text);
  }
}

// A text of 100 bytes is quoted whole; a longer one by its first 100 bytes, so that a huge token
// cannot make a huge message.
TEST_F(NumberConversion, MessagesQuoteAtMostAHundredBytes) {
  // 1 + 98 + 1 bytes make exactly 100, and the final x makes the text invalid both as an integer
  // and as a real.
  const std::string Hundred = "1" + std::string(98, '2') + "x";
  ExpectNotInteger(Hundred);
  ExpectNotReal(Hundred);
  // Lambdas without captures convert to plain function pointers; dropping the results gives both
  // conversions the one type that the table needs.
  const auto Integer = [](std::string_view T) { (void)StrToInt(T); };
  const auto Real = [](std::string_view T) { (void)StrToFloat(T); };
  const struct {
    const char* Kind;
    void (*Convert)(std::string_view);
  } Kinds[] = {{"integer", Integer}, {"floating point", Real}};
  // One text is a single byte over the limit, the other more than 1 MiB over it; both must give
  // the same message.
  for (const std::string& Long : {Hundred + "3", Hundred + std::string(1 << 20, '4')}) {
    for (const auto& K : Kinds) {
      try {
        K.Convert(Long);
        ADD_FAILURE() << Long.size() << " bytes were accepted";
      } catch (const EConvertError& E) {
        EXPECT_EQ(std::string(E.what()),
                  "'" + Hundred + "...' is not a valid " + K.Kind + " value");
      }
    }
  }
}

// ---- Reals: grammar -------------------------------------------------------------------------

TEST_F(NumberConversion, RealAccepted) {
  // Expected values are long double literals, rounded by the compiler. Some rows aim at the
  // bookkeeping of digits and exponents: an exponent too big for 64 bits still gives zero when it
  // is negative or the digits are zero, and a 1 in the 43rd decimal place times 1e43 is exactly 1.
  const struct {
    const char* Text;
    long double Value;
  } Cases[] = {
      {"0", 0.0L},
      {"1", 1.0L},
      {"-12.5", -12.5L},
      {"  3.25  ", 3.25L},
      {"+1024", 1024.0L},
      {"5.", 5.0L},
      {".5", 0.5L},
      {"-.5e1", -5.0L},
      {"1E3", 1000.0L},
      {"1e+3", 1000.0L},
      {"2.5e-1", 0.25L},
      {"0.1", 0.1L},
      {"0.123456", 0.123456L},
      {"3.14159265", 3.14159265L},
      {"-0.000731", -0.000731L},
      {"1.5e-3", 1.5e-3L},
      {"000000000000000000000000000000012.5", 12.5L},
      {"9999999999999999999", 9999999999999999999.0L},
      {"18446744073709551615", 18446744073709551615.0L},
      {"1e27", 1e27L},
      {"1e-27", 1e-27L},
      {"1e30", 1e30L},
      {"1000e-30", 1e-27L},
      {"123456789012345678901234567890", 123456789012345678901234567890.0L},
      {"3.14159265358979323846264338327950288", 3.14159265358979323846264338327950288L},
      {"1e0000000000000000000000000005", 1e5L},
      {"1e-99999999999999999999", 0.0L},
      {"0e99999999999999999999", 0.0L},
      {"0.0000000000000000000000000000000000000000001e43", 1.0L},
      {"1.18973149535723176502e+4932", LDBL_MAX},
      {"3.36210314311209350626e-4932", LDBL_MIN},
      {"3.6451995318824746025e-4951", LDBL_TRUE_MIN},
  };
  for (const auto& C : Cases) {
    long double V = 0;
    EXPECT_NO_THROW(V = StrToFloat(C.Text)) << C.Text;
    EXPECT_TRUE(SameExtended(V, C.Value)) << C.Text << " gave " << V;
  }
}

TEST_F(NumberConversion, RealRejectedWithTheWholeText) {
  // Besides bad grammar, the last rows are well formed but too large. An exponent of 2^64 + 5
  // would look like 5 if it wrapped in 64 bits. The text 1.18973149535723176509e+4932 lies more
  // than half a unit above LDBL_MAX, so it rounds out of range, whereas the same digits ending in
  // 502 are accepted as LDBL_MAX.
  const std::string Cases[] = {
      "",
      " ",
      ".",
      "-",
      "+.",
      "-.e1",
      "e5",
      "1e",
      "1e+",
      "1e-",
      "1e 5",
      "1.2.3",
      "1..2",
      "1,5",
      "1 .5",
      "- 1",
      "+-1",
      "1e5.0",
      "1e5e5",
      "1.5f",
      "\t1",
      "1\t",
      "inf",
      "-inf",
      "Infinity",
      "nan",
      "NAN(1)",
      "0x1p3",
      "0x10",
      "$10",
      std::string("1\0", 2),
      "1.2e4933",
      "-1.2e4933",
      "1e5000",
      "1e99999999999999999999",
      "1e18446744073709551621", // 2^64 + 5
      "1.18973149535723176509e+4932",
      "123456789012345678901234567890e4910",
  };
  for (const auto& Text : Cases)
    ExpectNotReal(Text);
}

TEST_F(NumberConversion, NegativeZeroAndUnderflow) {
  for (const char* Text : {"-0", "-0.0", "-.0e5", "-0e-99999999999999", "-1e-5000", "-1e-4952"})
    EXPECT_TRUE(SameExtended(StrToFloat(Text), -0.0L)) << Text;
  // The smallest denormal is about 3.645e-4951: 1e-4951 lies below half of it.
  for (const char* Text :
       {"0", "+0.000", "1e-5000", "1e-99999999999999999999", "1e-4951", "1e-18446744073709551621"})
    EXPECT_TRUE(SameExtended(StrToFloat(Text), 0.0L)) << Text;
  // 1.9e-4951 is about 0.52 of the smallest denormal, just over half, so it rounds away from zero.
  EXPECT_TRUE(SameExtended(StrToFloat("-1.9e-4951"), -LDBL_TRUE_MIN));

  const long double Tiny = StrToFloat("1e-4950"); // 2.74 times the smallest denormal
  EXPECT_EQ(std::fpclassify(Tiny), FP_SUBNORMAL);
  EXPECT_EQ(Tiny, 3 * LDBL_TRUE_MIN);
}

// A real takes "." or the user's separator, whichever it uses, never both: no text changes its
// value with the locale, and text written under a comma locale still reads.
TEST_F(NumberConversion, EitherThePointOrTheUsersSeparatorIsAccepted) {
  struct Case {
    const char* Text;
    long double Value;
  };
  const Case Reals[] = {
      {"1,5", 1.5L},
      {",5", 0.5L},
      {"-2,e1", -20.0L},
      {"1.5", 1.5L},
      {".5", 0.5L},
      {"-2.e1", -20.0L},
      {"1.5e0", 1.5L},
      {"  7,25  ", 7.25L},
      {"0,1", 0.1L},
      {"3,14159265358979323846264338327950288", 3.14159265358979323846264338327950288L},
      {"3.14159265358979323846264338327950288", 3.14159265358979323846264338327950288L}};
  for (char Separator : {',', '.'}) {
    SetDecimalSeparator(Separator);
    EXPECT_EQ(DecimalSeparator(), Separator);
    for (const Case& C : Reals) {
      // A comma is valid only while it is the user's separator; the rows with a point must read
      // the same under both settings.
      const bool Comma = std::string_view(C.Text).find(',') != std::string_view::npos;
      if (Comma && Separator == '.')
        ExpectNotReal(C.Text);
      else
        EXPECT_TRUE(SameExtended(StrToFloat(C.Text), C.Value)) << C.Text << " under " << Separator;
    }
    // These fail under either separator: they have two separators, mixed or alike, or no digit at
    // all.
    for (const char* Text : {"1,2,3", "1.2.3", "1,2.3", "1.2,3", ",", ".", ",.5", "1,5,"})
      ExpectNotReal(Text);
  }
  SetDecimalSeparator('.');
}

// ---- Reals: rounding ------------------------------------------------------------------------

// Decimal digits of a non-negative integer, base 10^9, least significant limb first.
class BigDecimal {
public:
  // The loop body runs at least once, so zero is held as one limb of 0. Digits relies on this, as
  // it reads the last limb without checking.
  explicit BigDecimal(uint64_t V) {
    do {
      Limbs.push_back(static_cast<uint32_t>(V % Base));
      V /= Base;
    } while (V != 0);
  }
  void Multiply(uint32_t F) {
    uint64_t Carry = 0;
    for (uint32_t& L : Limbs) {
      // A limb is below 10^9 and F below 2^32, so the product plus the carry stays under 2^63 and
      // cannot overflow.
      const uint64_t P = uint64_t{L} * F + Carry;
      L = static_cast<uint32_t>(P % Base);
      Carry = P / Base;
    }
    // F may exceed the base, so the carry left over can need more than one new limb.
    while (Carry != 0) {
      Limbs.push_back(static_cast<uint32_t>(Carry % Base));
      Carry /= Base;
    }
  }
  void Add(uint32_t A) {
    uint64_t Carry = A;
    for (size_t I = 0; I < Limbs.size() && Carry != 0; ++I) {
      const uint64_t S = Limbs[I] + Carry;
      Limbs[I] = static_cast<uint32_t>(S % Base);
      Carry = S / Base;
    }
    // There is at least one limb, so the sum has been divided by the base at least once. What is
    // left of the carry is at most 5 and fits in one limb.
    if (Carry != 0) Limbs.push_back(static_cast<uint32_t>(Carry));
  }
  // Times Factor^Count, Factor^Step at a time.
  void MultiplyPower(uint32_t Factor, int Step, int64_t Count) {
    // Factor^Step must fit in 32 bits, as 2^29 and 5^13 = 1220703125 do. With a Step of 29, a
    // Count of 30 takes one multiplication by 2^29 and one by 2.
    uint32_t Chunk = 1;
    for (int I = 0; I < Step; ++I)
      Chunk *= Factor;
    for (; Count >= Step; Count -= Step)
      Multiply(Chunk);
    for (; Count > 0; --Count)
      Multiply(Factor);
  }
  std::string Digits() const {
    std::string S = std::to_string(Limbs.back());
    // The top limb is written without padding and the lower ones are filled to nine digits: limbs
    // {5, 1} give 1000000005. The decrement inside the condition visits the indexes from size - 2
    // down to 0 without passing below zero on an unsigned type.
    for (size_t I = Limbs.size() - 1; I-- > 0;) {
      const std::string L = std::to_string(Limbs[I]);
      S += std::string(9 - L.size(), '0') + L;
    }
    return S;
  }

private:
  static constexpr uint64_t Base = 1'000'000'000;
  std::vector<uint32_t> Limbs;
};

// The exact decimal text of the point halfway between M * 2^K and (M + 1) * 2^K.
struct Halfway {
  std::string Digits; // value = Digits * 10^Exponent
  int64_t Exponent;
};

// The halfway point is (2M + 1) * 2^(K - 1), computed in integers only so that no rounding enters.
// For M = 1 and K = 0, N is 3 and P is -1; 3 * 5 gives the digits 15 with exponent -1, which is
// 1.5.
Halfway HalfwayText(uint64_t M, int K) {
  BigDecimal N(M);
  N.Multiply(2);
  N.Add(1); // (2M + 1) * 2^(K - 1)
  const int64_t P = K - 1;
  if (P >= 0) {
    N.MultiplyPower(2, 29, P);
    return {N.Digits(), 0};
  }
  N.MultiplyPower(5, 13, -P); // 2^-j = 5^j * 10^-j
  return {N.Digits(), P};
}

// Writes an integer and an exponent with no decimal separator, so the text means the same under
// every separator.
std::string Text(const std::string& Digits, int64_t Exponent) {
  return Digits + "e" + std::to_string(Exponent);
}

// Ties go to the even neighbour; a hair above or below the tie decides it.
void CheckHalfway(uint64_t M, int K) {
  const Halfway H = HalfwayText(M, K);
  const long double Lo = std::ldexp(static_cast<long double>(M), K);
  // All mantissa bits set at the largest exponent is LDBL_MAX; its upper neighbour would be
  // 2^16384, which is not finite.
  const bool Overflows = M == UINT64_MAX && K == LDBL_MAX_EXP - LDBL_MANT_DIG;
  // M + 1 would wrap to 0 for UINT64_MAX, so that neighbour is written directly as 2^(K + 64).
  const long double Hi =
      M == UINT64_MAX ? std::ldexp(1.0L, K + 64) : std::ldexp(static_cast<long double>(M + 1), K);
  const long double Even = M % 2 == 0 ? Lo : Hi;

  const std::string Exact = Text(H.Digits, H.Exponent);
  // Twenty more digits with an exponent lower by 20 leave the value in place and add one unit in
  // the last new digit.
  const std::string Above = Text(H.Digits + "00000000000000000001", H.Exponent - 20);
  std::string Less = H.Digits; // the tie's digits minus one unit, then nines: just below the tie
  size_t I = Less.size();
  // Borrows as in subtraction by hand: 1500 becomes 1499, and the nines added next bring it close
  // to the tie again. The loop stops because 2M + 1 is never zero, so some digit is not 0.
  while (Less[--I] == '0')
    Less[I] = '9';
  --Less[I];
  const std::string Below = Text(Less + "9999999999", H.Exponent - 10);

  const std::string What = "M=" + std::to_string(M) + " K=" + std::to_string(K);
  EXPECT_TRUE(SameExtended(StrToFloat(Below), Lo)) << What << " below";
  // Next to LDBL_MAX, a text below the tie still rounds down to it. The tie itself goes to the
  // even neighbour, which is out of range, so both the tie and anything above it must raise.
  if (Overflows) {
    EXPECT_THROW(StrToFloat(Exact), EConvertError) << What;
    EXPECT_THROW(StrToFloat(Above), EConvertError) << What;
    return;
  }
  EXPECT_TRUE(SameExtended(StrToFloat(Exact), Even)) << What << " tie";
  EXPECT_TRUE(SameExtended(StrToFloat(Above), Hi)) << What << " above";
  EXPECT_TRUE(SameExtended(StrToFloat("-" + Above), -Hi)) << What << " negative";
}

TEST_F(NumberConversion, HalfwayCasesRoundToEven) {
  constexpr int MinK = LDBL_MIN_EXP - LDBL_MANT_DIG; // -16445: the denormals' unit
  constexpr int MaxK = LDBL_MAX_EXP - LDBL_MANT_DIG; // 16320: the largest finite's unit
  const uint64_t Top = uint64_t{1} << 63;

  CheckHalfway(Top, -63);             // 1 + 2^-64: back to 1
  CheckHalfway(Top + 1, -63);         // 1 + 3 * 2^-64: up to 1 + 2^-62
  CheckHalfway(Top, 0);               // 2^63 + 0.5
  CheckHalfway(UINT64_MAX - 1, 0);    // 2^64 - 1.5, an integer's tie
  CheckHalfway(0, MinK);              // half the smallest denormal: zero
  CheckHalfway(1, MinK);              // 1.5 denormal units: 2
  CheckHalfway(Top - 1, MinK);        // the largest denormal and the smallest normal
  CheckHalfway(UINT64_MAX - 1, MaxK); // just below the largest finite
  CheckHalfway(UINT64_MAX, MaxK);     // past the largest finite: overflow

  std::mt19937_64 Random(20240611);
  for (int N = 0; N < 120; ++N) {
    // The shift clears the top bit and Top sets it again, so M is always a full 64-bit mantissa,
    // as normal numbers have.
    const uint64_t M = Top | (Random() >> 1);
    // The first 60 rounds keep K between -150 and 49, where values are of everyday size; the
    // others spread over the whole range from MinK to MaxK.
    const int K = N < 60 ? static_cast<int>(Random() % 200) - 150
                         : MinK + static_cast<int>(Random() % (MaxK - MinK + 1));
    CheckHalfway(M == UINT64_MAX ? M - 1 : M, K);
  }
  // A mantissa below 2^63 at the lowest exponent gives denormals, which have fewer significant
  // bits to round to.
  for (int N = 0; N < 20; ++N)
    CheckHalfway((Random() >> 1) % Top, MinK);
}

// A random real in the accepted grammar: varied digit counts and exponents, mostly in the range
// of extended, some past its ends.
std::string RandomReal(std::mt19937_64& Random) {
  // Gives a number from 0 to N - 1, so N must not be 0.
  auto Pick = [&](uint64_t N) { return static_cast<int>(Random() % N); };
  auto DigitsOf = [&](int Count, bool AllowLeadingZeros) {
    std::string S;
    for (int I = 0; I < Count; ++I) {
      const int D = (I == 0 && !AllowLeadingZeros) ? 1 + Pick(9) : Pick(10);
      S += static_cast<char>('0' + D);
    }
    return S;
  };
  std::string S(static_cast<size_t>(Pick(4) == 0 ? Pick(3) : 0), ' ');
  if (const int Sign = Pick(4); Sign == 1)
    S += '-';
  else if (Sign == 2)
    S += '+';

  // Length is at least 1, so there is always a digit. Nine in ten texts have up to 19 digits,
  // which fit in 64 bits; the rest have 20 to 79, or rarely up to 1219.
  const int Length = Pick(10) == 0 ? 20 + Pick(Pick(20) == 0 ? 1200 : 60) : 1 + Pick(19);
  const int IntCount = Pick(Length + 1);
  const int FracCount = Length - IntCount;
  S += DigitsOf(IntCount, Pick(8) == 0);
  // Digits after the point require it; without them it is added half the time, to cover forms such
  // as "5." too.
  if (FracCount > 0 || Pick(2) == 0) S += '.';
  S += DigitsOf(FracCount, true);

  if (Pick(5) != 0) {
    S += Pick(2) == 0 ? 'e' : 'E';
    int E;
    // The four ranges are -30 to 30, -400 to 400, a narrow band at either end of the extended
    // range, and -4960 to 4960.
    switch (Pick(4)) {
    case 0:
      E = Pick(61) - 30;
      break;
    case 1:
      E = Pick(801) - 400;
      break;
    case 2:
      E = Pick(2) == 0 ? 4900 + Pick(40) : -4980 + Pick(50);
      break;
    default:
      E = Pick(9921) - 4960;
      break;
    }
    if (E < 0)
      S += '-';
    else if (Pick(3) == 0)
      S += '+';
    if (Pick(10) == 0) S += "000";
    S += std::to_string(std::abs(E));
  }
  if (Pick(4) == 0) S.append(static_cast<size_t>(1 + Pick(2)), ' ');
  return S;
}

TEST_F(NumberConversion, RandomTextsMatchCorrectRounding) {
  // strtold_l takes its locale as an argument, so the reference reads '.' whatever locale the
  // process uses.
  const locale_t C = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  ASSERT_NE(C, static_cast<locale_t>(nullptr));
  std::mt19937_64 Random(7);
  int Failures = 0;
  int Overflows = 0;
  int Denormals = 0;
  for (int N = 0; N < 300000; ++N) {
    const std::string S = RandomReal(Random);
    const long double Expected = strtold_l(S.c_str(), nullptr, C);
    try {
      const long double Got = StrToFloat(S);
      if (std::fpclassify(Got) == FP_SUBNORMAL) ++Denormals;
      // An infinite reference value means that the text is out of range, so returning any value is
      // then a failure.
      if (std::isinf(Expected) || !SameExtended(Got, Expected)) {
        // Every failure is counted, but only the first ten are printed.
        if (++Failures <= 10) ADD_FAILURE() << S << ": " << Got << " expected " << Expected;
      }
    } catch (const EConvertError&) {
      ++Overflows;
      if (!std::isinf(Expected) && ++Failures <= 10) ADD_FAILURE() << S << " raised";
    }
  }
  freelocale(C);
  EXPECT_EQ(Failures, 0);
  // The generator must reach both ends of the range.
  EXPECT_GT(Overflows, 0);
  // Without these two checks the comparison could pass on a generator that never produced a hard
  // case.
  EXPECT_GT(Denormals, 0);
}

// ---- The list index error -------------------------------------------------------------------

TEST(ListIndexError, CarriesThePositionAsked) {
  // 4294967296 is 2^32, which would show as 0 if the index were cut to 32 bits on its way into the
  // message.
  for (const long long Index : {-1LL, 0LL, 7LL, 4294967296LL}) {
    try {
      RaiseListIndexError(Index);
    } catch (const EListError& E) {
      EXPECT_EQ(std::string(E.what()), "List index out of bounds (" + std::to_string(Index) + ")");
    }
  }
}

} // namespace
} // namespace vyr
