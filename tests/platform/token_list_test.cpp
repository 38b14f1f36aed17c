#include "platform/errors.h"
#include "platform/token_list.h"

#include <gtest/gtest.h>

namespace vyr {
namespace {

TEST(TokenList, BuildsTokensAndDropsEmptyOnes) {
  TTokenList T;
  T.Add("one");
  T.EndToken(); // nothing appended: no empty token
  T.Append('t');
  T.Append('w');
  T.Append('o');
  T.EndToken();
  T.Add("");
  ASSERT_EQ(T.Count(), 2);
  EXPECT_EQ(T[0], "one");
  EXPECT_EQ(T[1], "two");
  T.Clear();
  EXPECT_TRUE(T.Empty());
  T.Add("x");
  EXPECT_EQ(T[0], "x");
}

// A token of one handed-over piece refers to it; a piece appended to it after that, or a
// character, makes it a copy, and tokens of either kind read the same after more are added.
TEST(TokenList, ViewsAndCopiesMix) {
  const std::string Line = "alpha beta gamma";
  const std::string_view L = Line;
  TTokenList T;
  T.AppendView(L.substr(0, 5));
  T.EndToken();
  T.AppendView(L.substr(6, 2));
  T.AppendView(L.substr(8, 2));
  T.Append('!');
  T.EndToken();
  T.AppendView({});
  T.EndToken(); // an empty piece makes no token
  T.AppendView(L.substr(11, 5));
  T.EndToken();
  for (int I = 0; I < 100; ++I)
    T.Add("filler that moves the copied characters");
  ASSERT_EQ(T.Count(), 103);
  EXPECT_EQ(T[0], "alpha");
  EXPECT_EQ(T[0].data(), Line.data()); // not copied
  EXPECT_EQ(T[1], "beta!");
  EXPECT_EQ(T[2], "gamma");
  EXPECT_EQ(T[102], "filler that moves the copied characters");
}

TEST(TokenList, IndexOutsideRaisesListError) {
  TTokenList T;
  T.Add("MODEL");
  EXPECT_EQ(T[0], "MODEL");
  try {
    (void)T[1];
    FAIL();
  } catch (const EListError& E) {
    EXPECT_STREQ(E.what(), "List index out of bounds (1)");
  }
  EXPECT_THROW((void)T[-1], EListError);
}

} // namespace
} // namespace vyr
