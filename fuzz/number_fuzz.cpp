// Fuzz target: any text through the integer and real conversions, each checked against a slow
// exact reading: the same value to the last bit (and sign of zero), or the same refusal.

#include "exact_number.h"
#include "platform/errors.h"
#include "platform/number_conversion.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace {

template <typename T, typename F> std::optional<T> Refused(F Convert) {
  try {
    return Convert();
  } catch (const vyr::EConvertError&) {
    return std::nullopt;
  }
}

[[noreturn]] void Mismatch(const char* What, std::string_view Text) {
  std::fprintf(stderr, "%s differs from the exact reading for \"%.*s\"\n", What,
               static_cast<int>(Text.size()), Text.data());
  __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, std::size_t Size) {
  if (Size < 1 || Size > 4096) return 0;
  // The first byte picks the decimal separator, as the user's locale would.
  const char Separator = Data[0] & 1 ? ',' : '.';
  const std::string_view Text(reinterpret_cast<const char*>(Data) + 1, Size - 1);
  vyr::SetDecimalSeparator(Separator);

  const auto Int = Refused<int32_t>([&] { return vyr::StrToInt(Text); });
  if (Int != vyr::fuzz::ExactStrToInt(Text)) Mismatch("StrToInt", Text);

  const auto Real = Refused<long double>([&] { return vyr::StrToFloat(Text); });
  const auto Exact = vyr::fuzz::ExactStrToFloat(Text, Separator);
  if (Real.has_value() != Exact.has_value() ||
      (Real && (*Real != *Exact || std::signbit(*Real) != std::signbit(*Exact))))
    Mismatch("StrToFloat", Text);
  return 0;
}
