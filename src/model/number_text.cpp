#include "model/number_text.h"

#include "platform/errors.h"
#include "platform/number_conversion.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace vyr {

namespace {

// Non-finite values have no text that the reader takes: infinities become the largest finite
// value of their sign, not-a-number 0.
template <typename T> T Finite(T V) {
  if (std::isnan(V)) return 0;
  if (std::isinf(V)) return V > 0 ? std::numeric_limits<T>::max() : -std::numeric_limits<T>::max();
  return V;
}

template <typename T> std::string CharsOf(T V, int Precision) {
  char Buffer[64];
  const std::to_chars_result R =
      Precision == 0
          ? std::to_chars(Buffer, Buffer + sizeof Buffer, V)
          : std::to_chars(Buffer, Buffer + sizeof Buffer, V, std::chars_format::general, Precision);
  // std::to_chars writes "." whatever the locale, and every reader takes it.
  return std::string(Buffer, R.ptr);
}

long double ReadBack(const std::string& Text) {
  try {
    return StrToFloat(Text);
  } catch (const EConvertError&) {
    return std::numeric_limits<long double>::quiet_NaN();
  }
}

} // namespace

std::string SingleText(float F) {
  F = Finite(F);
  // Shortest for Single; the reader rounds twice (decimal to extended to Single), so check.
  for (int Precision : {0, 9}) {
    std::string Text = CharsOf(F, Precision);
    if (static_cast<float>(ReadBack(Text)) == F) return Text;
  }
  return CharsOf(static_cast<long double>(F), 21);
}

std::string ExtendedText(long double V) {
  V = Finite(V);
  if (static_cast<long double>(static_cast<double>(V)) == V) {
    std::string Text = CharsOf(static_cast<double>(V), 0);
    if (ReadBack(Text) == V) return Text;
  }
  std::string Text = CharsOf(V, 18);
  if (ReadBack(Text) == V) return Text;
  return CharsOf(V, 21);
}

} // namespace vyr
