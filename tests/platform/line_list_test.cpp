#include "platform/errors.h"
#include "platform/line_list.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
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

// The lines as the rule gives them, read byte by byte.
std::vector<std::string> LinesByTheRule(const std::string& T) {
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
  return Expected;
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
  for (const std::string& T : Texts)
    EXPECT_EQ(LinesOf(T), LinesByTheRule(T));
}

// Compares the list of T with the rule line by line, without a copy of each line: the first
// line that differs, or 0 lines differing.
::testing::AssertionResult SameLinesAsTheRule(const std::string& T) {
  const TLineList L(T);
  const std::size_t TextEnd = std::min(T.size(), T.find('\0'));
  int32_t I = 0;
  std::size_t Begin = 0;
  const auto Check = [&](std::size_t End) {
    const std::string_view Want(T.data() + Begin, End - Begin);
    return I < L.Count() && L[I] == Want;
  };
  for (std::size_t P = 0; P < TextEnd; ++P) {
    if (T[P] != '\r' && T[P] != '\n') continue;
    if (!Check(P)) return ::testing::AssertionFailure() << "line " << I << " of " << T.size();
    ++I;
    if (T[P] == '\r' && P + 1 < TextEnd && T[P + 1] == '\n') ++P;
    Begin = P + 1;
  }
  if (Begin < TextEnd) {
    if (!Check(TextEnd)) return ::testing::AssertionFailure() << "the last line " << I;
    ++I;
  }
  if (I != L.Count()) return ::testing::AssertionFailure() << L.Count() << " lines, not " << I;
  return ::testing::AssertionSuccess();
}

// Texts of several MiB are split on several threads: breaks of every kind on either side of the
// shares' edges (a CR LF split over two shares is still one break), a NUL anywhere, a last line
// with and without a break, against a byte-by-byte reading of the rule.
TEST(LineList, ALargeTextSplitOnThreadsGivesTheLinesOfOneReading) {
  std::mt19937 Random(21);
  const char Bytes[] = {'\r', '\n', ' ', 'x', 'x', 'x', 'x', 'x'};
  std::uniform_int_distribution<int> Pick(0, 7);
  for (const std::size_t Size :
       {std::size_t{3} << 20, (std::size_t{7} << 20) + 13, (std::size_t{16} << 20) + 1}) {
    std::string T(Size, 'x');
    for (char& C : T)
      C = Bytes[Pick(Random)];
    // Breaks across the edges of every split into up to 64 equal shares.
    for (std::size_t N = 2; N <= 64; ++N)
      for (std::size_t K = 1, Step = (Size + N - 1) / N; K < N; ++K) {
        const char* Edge[] = {"\r\n", "\rx", "\n\r"};
        T[K * Step - 1] = Edge[K % 3][0];
        T[K * Step] = Edge[K % 3][1];
      }
    T.back() = '\n';
    EXPECT_TRUE(SameLinesAsTheRule(T));
    T.back() = 'x';
    EXPECT_TRUE(SameLinesAsTheRule(T));
    for (const std::size_t Nul : {Size - 1, Size / 2 + 3, std::size_t{1} << 20, std::size_t{5}}) {
      std::string Cut = T;
      Cut[Nul] = '\0';
      EXPECT_TRUE(SameLinesAsTheRule(Cut)) << "NUL at " << Nul;
    }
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
