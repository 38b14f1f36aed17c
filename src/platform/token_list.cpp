#include "platform/token_list.h"

#include "platform/errors.h"

namespace vyr {

std::string_view TTokenList::operator[](int32_t Index) const {
  if (Index < 0 || Index >= Count()) RaiseListIndexError(Index);
  const std::size_t I = static_cast<std::size_t>(Index);
  const uint32_t Begin = I == 0 ? 0 : Ends[I - 1];
  return std::string_view(Chars.data() + Begin, Ends[I] - Begin);
}

void TTokenList::Add(std::string_view Token) {
  Chars.append(Token);
  EndToken();
}

void TTokenList::EndToken() {
  const uint32_t Begin = Ends.empty() ? 0 : Ends.back();
  if (Chars.size() > Begin) Ends.push_back(static_cast<uint32_t>(Chars.size()));
}

} // namespace vyr
