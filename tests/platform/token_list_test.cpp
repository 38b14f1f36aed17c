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
