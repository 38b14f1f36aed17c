#pragma once
// Text to number, with the grammar and messages that model files have always been read with.
// Independent of the C library's locale machinery: a real's decimal separator is "." or the
// user's (read once from LC_NUMERIC, and settable by tests), whichever the text uses, so that a
// file reads the same on every machine, also one written where the separator is a comma.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vyr {

inline constexpr std::size_t MaxQuotedBytes = 100;

// Optional leading spaces, an optional sign, then decimal digits, or hexadecimal digits after
// "$", "0x" or "0X". Decimal must lie in -2147483648..2147483647; hexadecimal up to FFFFFFFF is
// taken as the 32-bit pattern (negated after a minus sign).
// Raises EConvertError "'<Text>' is not a valid integer value" for anything else; a Text of over
// MaxQuotedBytes is quoted by its first MaxQuotedBytes bytes and "...".
int32_t StrToInt(std::string_view Text);

// Optional spaces, an optional sign, digits with at most one decimal separator ("." or the
// user's; at least one digit in all), an optional exponent (E or e, optional sign, at least one
// digit), optional trailing spaces. The result is the nearest extended value.
// Raises EConvertError "'<Text>' is not a valid floating point value" for anything else,
// including values beyond the extended range, "inf" and "nan"; quoted as StrToInt does.
long double StrToFloat(std::string_view Text);

// The user's decimal separator, which StrToFloat accepts besides ".".
char DecimalSeparator();
void SetDecimalSeparator(char Separator);

} // namespace vyr
