#pragma once
// Slow, exact readings of the model format's numbers, to check the fast ones against: integers
// by the grammar written out plainly, reals by big-integer arithmetic and one rounding to
// nearest, ties to even, in 80-bit extended (64 bits of significand, subnormals below 2^-16382).

#include <optional>
#include <string_view>

namespace vyr::fuzz {

// The value, or nothing where the conversion raises its error.
std::optional<int> ExactStrToInt(std::string_view Text);
// The decimal separator is "." or Separator, the user's.
std::optional<long double> ExactStrToFloat(std::string_view Text, char Separator);

} // namespace vyr::fuzz
