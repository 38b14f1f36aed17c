#pragma once
// Cutting model-file lines into tokens and testing keywords. Lines and tokens are bytes; a byte
// of value 0 to 32 is a blank; the double quote only switches quoting and is never part of a token.

#include "platform/token_list.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vyr {

constexpr bool IsBlank(char C) {
  return static_cast<unsigned char>(C) <= 32;
}

// Removes blanks from both ends.
std::string_view TrimBlanks(std::string_view Text);

// The first token of Line, and the text after the one blank that ended it (further blanks stay).
void SplitFirstToken(std::string_view Line, std::string& Token, std::string_view& Rest);

// Clears Tokens and fills them with the non-empty tokens of Line; they may refer into Line, which
// must outlive their use.
void TokenizeLine(std::string_view Line, TTokenList& Tokens);

// Whether TokenizeLine gives Line at least one token: a byte that is neither a quote nor, outside
// quotes, a blank, once blanks are trimmed from both ends. Usually decided by the first byte.
bool LineHasTokens(std::string_view Line);

// Token 0, trimmed, equals Keyword ignoring the case of ASCII letters; false for no tokens.
bool IsKeyword(std::string_view Keyword, const TTokenList& Tokens);

// Text with every double quote removed.
std::string StripQuotes(std::string_view Text);

int32_t MinInt(int32_t A, int32_t B);

} // namespace vyr
