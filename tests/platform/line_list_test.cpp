#include "platform/errors.h"
#include "platform/line_list.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vyr {
namespace {

std::vector<std::string> LinesOf(std::string Text) {
  const TLineList L(std::move(Text));
  std::vector<std::string> R;
  for (int32_t I = 0; I < L.Count(); ++I)
    R.emplace_back(L[I]);
  return R;
}

TEST(LineList, SplitsAtEveryKindOfLineBreak) {
  using V = std::vector<std::string>;
  const struct {
    std::string Text;
    V Lines;
  } Cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\n", {"a"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\rb\nc", {"a", "b", "c"}},
      {"\n", {""}},
      {"a\n\nb", {"a", "", "b"}},
      {"a\n\r", {"a", ""}},         // LF then CR: two breaks
      {"a\r\r\nb", {"a", "", "b"}}, // CR, then CR LF
      {" x \t", {" x \t"}},         // blanks are kept
  };
  for (const auto& C : Cases)
    EXPECT_EQ(LinesOf(C.Text), C.Lines) << C.Text;
}

// The scan takes sixteen bytes at a time: breaks at every place of a block and across the edge
// between blocks (a CR LF split over two blocks is still one break), against a byte-by-byte
// reading of the rule.
TEST(LineList, BreaksAtEveryPlaceOfALongText) {
  std::vector<std::string> Texts;
  for (std::size_t At = 0; At < 40; ++At)
    for (const char* Break : {"\n", "\r", "\r\n", "\n\r", "\r\r\n"}) {
      std::string T(40, 'x');
      T.insert(At, Break);
      T.insert(0, At % 3, '\n');
      Texts.push_back(T);
    }
  for (const std::string& T : Texts) {
    std::vector<std::string> Expected;
    std::string Line;
    for (std::size_t I = 0; I < T.size(); ++I) {
      if (T[I] != '\r' && T[I] != '\n') {
        Line += T[I];
        continue;
      }
      Expected.push_back(Line);
      Line.clear();
      if (T[I] == '\r' && I + 1 < T.size() && T[I + 1] == '\n') ++I;
    }
    if (!Line.empty()) Expected.push_back(Line);
    EXPECT_EQ(LinesOf(T), Expected);
  }
}

TEST(LineList, NulByteEndsTheText) {
  using namespace std::string_literals;
  EXPECT_EQ(LinesOf("a\nb\0c\nd"s), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(LinesOf("\0a"s), std::vector<std::string>{});
  // Also when the NUL lies past the first blocks of sixteen bytes.
  EXPECT_EQ(LinesOf(std::string(40, 'a') + "\r\0\nb"s),
            std::vector<std::string>{std::string(40, 'a')});
}

TEST(LineList, BytesAbove127AreText) {
  EXPECT_EQ(LinesOf("\xA0\xFF\n\x80"), (std::vector<std::string>{"\xA0\xFF", "\x80"}));
}

TEST(LineList, IndexOutsideRaisesListError) {
  const TLineList L(std::string("a\nb"));
  for (const int32_t I : {-1, 2, 1000}) {
    try {
      (void)L[I];
      FAIL() << I;
    } catch (const EListError& E) {
      EXPECT_EQ(std::string(E.what()), "List index out of bounds (" + std::to_string(I) + ")");
    }
  }
  const TLineList Empty;
  EXPECT_THROW((void)Empty[0], EListError);
}

} // namespace
} // namespace vyr
