#pragma once
// Model files hold 8-bit text; the common formats and JSON hold UTF-8. Each byte stands for the
// Latin-1 character of the same number, both ways.

#include <optional>
#include <string>
#include <string_view>

namespace vyr {

std::string Latin1AsUtf8(std::string_view Bytes);

// Nothing for text that is not UTF-8 or holds a character above 255.
std::optional<std::string> Utf8AsLatin1(std::string_view Text);

} // namespace vyr
