#pragma once
// The tokens of one line. One list serves a whole load: Clear keeps its storage, so refilling it
// for every line allocates nothing once it has grown to the longest line.
//
// A token made of one piece handed over by AppendView refers to that text instead of copying it:
// the text must outlive the tokens' use (the tokenizer hands over pieces of the line it cuts).

#include "platform/errors.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vyr {

class TTokenList {
public:
  void Clear() {
    Chars.clear();
    Tokens.clear();
    Pending = {};
    PendingOwned = false;
  }
  bool Empty() const { return Tokens.empty(); }
  int32_t Count() const { return static_cast<int32_t>(Tokens.size()); }

  // Token Index; raises EListError outside 0..Count()-1.
  std::string_view operator[](int32_t Index) const {
    if (Index < 0 || Index >= Count()) RaiseListIndexError(Index);
    const TToken& T = Tokens[static_cast<std::size_t>(Index)];
    return T.Text != nullptr ? std::string_view(T.Text, T.Size)
                             : std::string_view(Chars.data() + T.Offset, T.Size);
  }

  void Add(std::string_view Token);
  // Builds a token in place: Append characters, then EndToken (which drops an empty token).
  void Append(char Ch);
  void Append(std::string_view Part);
  // As Append, but a token that is this one piece alone is kept as a view of Part.
  void AppendView(std::string_view Part);
  void EndToken();

private:
  struct TToken {
    const char* Text; // nullptr: the token lies in Chars at Offset
    uint32_t Offset;
    uint32_t Size;
  };
  void OwnPending();

  std::string Chars;
  std::vector<TToken> Tokens;
  // The token being built: a view while it is one handed-over piece, else its start in Chars.
  std::string_view Pending;
  bool PendingOwned = false;
  uint32_t PendingOffset = 0;
};

} // namespace vyr
