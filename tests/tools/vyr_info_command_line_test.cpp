/*
 * Feeds argument lists to ParseInfoCommandLine and compares the options or the exact error text.
 * Unlike a usage error, help or version leaves Error empty even when no file is named.
 */
#include "tools/vyr_info/command_line.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vyr {
namespace {

using TArgs = std::vector<std::string>;

TEST(InfoCommandLine, EachOptionReadsIntoItsField) {
  // The second --json comes after "--" and is therefore a file, as is the single dash. An empty
  // --textures value is kept as a root, and files may stand before options.
  const TInfoCommandLine L = ParseInfoCommandLine(
      {"a.txt", "--full", "--textures", "t1", "--json", "--textures", "", "--", "--json", "-"});
  EXPECT_EQ(L.Error, "");
  EXPECT_TRUE(L.Options.Json);
  EXPECT_TRUE(L.Options.Full);
  EXPECT_EQ(L.Options.TextureRoots, (TArgs{"t1", ""}));
  EXPECT_EQ(L.Options.Files, (TArgs{"a.txt", "--json", "-"}));

  const TInfoCommandLine Plain = ParseInfoCommandLine({"a.txt"});
  EXPECT_FALSE(Plain.Options.Json);
  EXPECT_FALSE(Plain.Options.Full);
  EXPECT_TRUE(Plain.Options.TextureRoots.empty());
}

TEST(InfoCommandLine, HelpAndVersionEndTheLine) {
  struct TCase {
    TArgs Args;
    bool Help, Version;
  };
  // Reading stops at the first of these flags: --bogus after -h is not looked at, --help after
  // --version is not set, and the --textures without a folder is no error.
  for (const TCase& C : {TCase{{"--help"}, true, false}, TCase{{"-h", "--bogus"}, true, false},
                         TCase{{"--version", "--help"}, false, true},
                         TCase{{"a.txt", "--version", "--textures"}, false, true}}) {
    const TInfoCommandLine L = ParseInfoCommandLine(C.Args);
    EXPECT_EQ(L.Error, "") << testing::PrintToString(C.Args);
    EXPECT_EQ(L.Options.Help, C.Help) << testing::PrintToString(C.Args);
    EXPECT_EQ(L.Options.Version, C.Version) << testing::PrintToString(C.Args);
  }
}

TEST(InfoCommandLine, BadLinesAreUsageErrors) {
  struct TCase {
    TArgs Args;
    std::string Error;
  };
  for (const TCase& C : {TCase{{}, "no model file given"}, TCase{{"--json"}, "no model file given"},
                         TCase{{"--bogus", "--help"}, "unknown option '--bogus'"},
                         TCase{{"a.txt", "--textures"}, "--textures needs a folder"}}) {
    EXPECT_EQ(ParseInfoCommandLine(C.Args).Error, C.Error) << testing::PrintToString(C.Args);
  }
}

} // namespace
} // namespace vyr
