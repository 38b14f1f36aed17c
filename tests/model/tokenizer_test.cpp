/*
 * Checks how a line is cut into tokens and how its first token is matched with a keyword, and that
 * a load state keeps its first error report. Tokens turns the token list into plain strings so
 * that whole lines can be compared in one step. SplitFirstToken is tested apart because it treats
 * blanks differently from TokenizeLine.
 */
#include "model/load_state.h"
#include "model/tokenizer.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vyr {
namespace {

// Copies each token into a string of its own, so the result does not depend on T, which ends with
// this call.
std::vector<std::string> Tokens(std::string_view Line) {
  TTokenList T;
  TokenizeLine(Line, T);
  std::vector<std::string> R;
  for (int32_t I = 0; I < T.Count(); ++I)
    R.emplace_back(T[I]);
  return R;
}

// A quote only switches whether blanks separate; it neither starts nor ends a token. So ab"c d"e
// is one token, abc de. Tokens that end up empty are dropped, even quoted ones.
TEST(Tokenizer, TokenizeLine) {
  using V = std::vector<std::string>;
  // The literals with \xA0 are split because a hex escape takes in every hex digit that follows,
  // and b is one.
  const struct {
    std::string_view Line;
    V Expected;
  } Cases[] = {
      {"  MODEL   \"Ship 01\"  \t ", {"MODEL", "Ship 01"}},
      {"a\t\tb\t\tc", {"a", "b", "c"}},
      {"source_file \"\"", {"source_file"}},
      {"ab\"c d\"e f", {"abc de", "f"}},
      {"\"open name", {"open name"}},
      {"\"open name   ", {"open name"}}, // the ends are trimmed before the quote is read
      {"", {}},
      {" \t\r ", {}},
      {"a\xA0"
       "b c",
       {"a\xA0"
        "b",
        "c"}},                          // 160 is no blank
      {"x\x01y\x1Fz", {"x", "y", "z"}}, // every control byte is a blank
      {"\"\" \"\" a", {"a"}},
      {"\" MODEL\" x", {" MODEL", "x"}},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(Tokens(C.Line), C.Expected) << C.Line;
}

TEST(Tokenizer, SplitFirstTokenConsumesOnlyOneBlank) {
  // Both are reused by all the calls, so an empty result must overwrite the old one: the third
  // call has to clear "a bc".
  std::string Token;
  std::string_view Rest;
  // Nothing is trimmed and the second blank stays in Rest, so splitting Rest again would give an
  // empty token.
  SplitFirstToken("0  1 2", Token, Rest);
  EXPECT_EQ(Token, "0");
  EXPECT_EQ(Rest, " 1 2");
  SplitFirstToken("\"a b\"c", Token, Rest);
  EXPECT_EQ(Token, "a bc");
  EXPECT_EQ(Rest, "");
  SplitFirstToken(" x", Token, Rest); // a leading blank gives an empty token
  EXPECT_EQ(Token, "");
  EXPECT_EQ(Rest, "x");
  SplitFirstToken("\"q r", Token, Rest);
  EXPECT_EQ(Token, "q r");
  EXPECT_EQ(Rest, "");
}

// The whole of token 0 must match, with either side in any case; a line without tokens matches
// nothing.
TEST(Tokenizer, IsKeyword) {
  const struct {
    std::string_view Keyword, Line;
    bool Expected;
  } Cases[] = {
      {"model", "MODEL x", true},
      {"model", "Model", true},
      {"model", "model", true},
      {"MODEL", "model \"Ship\"", true},
      {"model", "MODELS", false},
      {"model", "_model", false},
      {"model", "\" MODEL\" x", true}, // token 0 is trimmed before the comparison
      {"model", "", false},
      {"model", "   ", false},
      {"END_OF_MODEL", "end_of_model", true},
      {"verts", "vert", false},
      {"\xE9", "\xC9", false}, // only ASCII letters change case
  };
  for (const auto& C : Cases) {
    TTokenList T;
    TokenizeLine(C.Line, T);
    EXPECT_EQ(IsKeyword(C.Keyword, T), C.Expected) << C.Keyword << " / " << C.Line;
  }
}

TEST(Tokenizer, StripQuotes) {
  // Every quote goes, not just the outer pair.
  EXPECT_EQ(StripQuotes("\"a\"b\"\""), "ab");
  EXPECT_EQ(StripQuotes("plain"), "plain");
}

TEST(LoadReport, KeepsTheFirstReportOfItsOwnLoad) {
  TLoadState State("model m\n");
  TLoadState Other("model n\n");
  ReportLoadError(State, 3, 9, "END_OF_MESH Missing");
  // Starts earlier in the file than the first report but comes second, so it is dropped: the order
  // of the calls decides, not the line numbers.
  ReportLoadError(State, 0, 10, "END_OF_MODEL Missing");
  EXPECT_TRUE(State.Report.Present);
  EXPECT_EQ(State.Report.StartLine, 3);
  EXPECT_EQ(State.Report.Line, 9);
  EXPECT_EQ(State.Report.Message, "END_OF_MESH Missing");
  EXPECT_FALSE(Other.Report.Present);
  EXPECT_FALSE(State.Stop); // stopping is the reader's to decide
}

} // namespace
} // namespace vyr
