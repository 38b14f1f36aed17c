#pragma once
// The tokens of one line. One list serves a whole load: Clear keeps its storage, so refilling it
// for every line allocates nothing once it has grown to the longest line.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vyr {

class TTokenList {
public:
  void Clear() {
    Chars.clear();
    Ends.clear();
  }
  bool Empty() const { return Ends.empty(); }
  int32_t Count() const { return static_cast<int32_t>(Ends.size()); }

  // Token Index; raises EListError outside 0..Count()-1.
  std::string_view operator[](int32_t Index) const;

  void Add(std::string_view Token);
  // Builds a token in place: Append characters, then EndToken (which drops an empty token).
  void Append(char Ch) { Chars.push_back(Ch); }
  void Append(std::string_view Part) { Chars.append(Part); }
  void EndToken();

private:
  std::string Chars;
  std::vector<uint32_t> Ends; // end of each token in Chars; a token starts where the last ended
};

} // namespace vyr
