/*
 * Builds each token piece by piece: a lone view stays a reference to the caller's text, a second
 * piece moves both into Chars, and EndToken records the result.
 */
#include "platform/token_list.h"

namespace vyr {

void TTokenList::Add(std::string_view Token) {
  Append(Token);
  EndToken();
}

// The token being built moves into Chars, so that more can be appended to it.
void TTokenList::OwnPending() {
  if (PendingOwned) return;
  PendingOffset = static_cast<uint32_t>(Chars.size());
  Chars.append(Pending);
  PendingOwned = true;
}

void TTokenList::Append(char Ch) {
  OwnPending();
  Chars.push_back(Ch);
}

void TTokenList::Append(std::string_view Part) {
  OwnPending();
  Chars.append(Part);
}

void TTokenList::AppendView(std::string_view Part) {
  if (Part.empty()) return;
  if (!PendingOwned && Pending.empty()) {
    Pending = Part;
    return;
  }
  // After "ab", a part "c" makes OwnPending copy "ab" first, so Chars gains "abc".
  Append(Part);
}

void TTokenList::EndToken() {
  if (PendingOwned) {
    const uint32_t Size = static_cast<uint32_t>(Chars.size()) - PendingOffset;
    // Kept as an offset because Chars may move its storage when later tokens grow it.
    if (Size != 0) Tokens.push_back({nullptr, PendingOffset, Size});
  } else if (!Pending.empty()) {
    Tokens.push_back({Pending.data(), 0, static_cast<uint32_t>(Pending.size())});
  }
  Pending = {};
  PendingOwned = false;
}

} // namespace vyr
