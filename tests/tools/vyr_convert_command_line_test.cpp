/*
 * Feeds argument lists to ParseConvertCommandLine and checks what comes back. A good line leaves
 * Error empty and its values are compared field by field; a bad line is compared with the full
 * text of Error, so rewording a message in the parser means changing the table here.
 */
#include "tools/vyr_convert/command_line.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vyr {
namespace {

using TArgs = std::vector<std::string>;

// Each row of the option table, read into its own field.
TEST(ConvertCommandLine, EachOptionReadsIntoItsField) {
  const TArgs Files = {"in.obj", "out.txt"};
  // Puts the two file names after the options under test, so that every call is a complete line
  // and an Error can come from the options alone.
  const auto Read = [&](TArgs Args) {
    Args.insert(Args.end(), Files.begin(), Files.end());
    const TConvertCommandLine L = ParseConvertCommandLine(Args);
    EXPECT_EQ(L.Error, "") << testing::PrintToString(Args);
    EXPECT_EQ(L.Options.Input, "in.obj");
    EXPECT_EQ(L.Options.Output, "out.txt");
    return L.Options;
  };
  const TConvertOptions None = Read({});
  EXPECT_FALSE(None.Up.has_value());
  EXPECT_EQ(None.Scale, 1.0f);
  EXPECT_FALSE(None.FlipV);
  EXPECT_EQ(None.TextureFolder, "");
  EXPECT_TRUE(None.Search.empty());
  EXPECT_EQ(None.TimeoutSeconds, DefaultTimeoutSeconds);
  EXPECT_EQ(None.MaxMemoryMB, DefaultMaxMemoryMB);

  // The axis is folded to lower case: "Z" is stored as 'z'.
  EXPECT_EQ(Read({"--up", "Z"}).Up, 'z');
  EXPECT_EQ(Read({"--up", "y"}).Up, 'y');
  EXPECT_EQ(Read({"--scale", "2.5"}).Scale, 2.5f);
  EXPECT_TRUE(Read({"--flip-v"}).FlipV);
  // The argument after an option is its value even when it starts with a dash, so "-t" is a folder
  // here and not an unknown option.
  EXPECT_EQ(Read({"--textures", "-t"}).TextureFolder, "-t");
  // A repeated --search adds to the list, in the order given.
  EXPECT_EQ(Read({"--search", "a", "--search", "-b"}).Search, (TArgs{"a", "-b"}));
  EXPECT_EQ(Read({"--timeout", "2.5"}).TimeoutSeconds, 2.5);
  EXPECT_EQ(Read({"--max-memory", "512"}).MaxMemoryMB, 512u);

  // these need no files
  struct TAlone {
    const char* Arg;
    bool ListFormats, Version, Help;
  };
  for (const TAlone& C :
       {TAlone{"--list-formats", true, false, false}, TAlone{"--version", false, true, false},
        TAlone{"--help", false, false, true}, TAlone{"-h", false, false, true}}) {
    // No files are given, which would otherwise be an error, so each of these flags must lift that
    // demand.
    const TConvertCommandLine L = ParseConvertCommandLine({C.Arg});
    EXPECT_EQ(L.Error, "") << C.Arg;
    EXPECT_EQ(L.Options.ListFormats, C.ListFormats) << C.Arg;
    EXPECT_EQ(L.Options.Version, C.Version) << C.Arg;
    EXPECT_EQ(L.Options.Help, C.Help) << C.Arg;
  }
  // after "--" a name that starts with a dash is a file
  EXPECT_EQ(ParseConvertCommandLine({"--", "-in.obj", "out.txt"}).Options.Input, "-in.obj");
}

TEST(ConvertCommandLine, BadLinesAreUsageErrors) {
  struct TCase {
    TArgs Args;
    std::string Error;
  };
  // Some rows have two faults and fix which one is told: {"--scale"} lacks both a value and the
  // files, and the missing value wins. --help does not hide a later unknown option. 1e999 is too
  // large for a floating-point number, and 2e6 seconds is refused although it is above 0, so the
  // timeout has an upper limit too.
  for (const TCase& C : {
           TCase{{}, "INPUT and OUTPUT needed"},
           TCase{{"a.obj"}, "INPUT and OUTPUT needed"},
           TCase{{"a.obj", "b.txt", "c.txt"}, "too many files"},
           TCase{{"--bogus", "a.obj", "b.txt"}, "unknown option '--bogus'"},
           TCase{{"--help", "--bogus"}, "unknown option '--bogus'"},
           TCase{{"a.obj", "b.txt", "--up"}, "--up needs y or z"},
           TCase{{"--up", "x", "a.obj", "b.txt"}, "--up takes y or z, not 'x'"},
           TCase{{"--up", "", "a.obj", "b.txt"}, "--up takes y or z, not ''"},
           TCase{{"--scale"}, "--scale needs a number"},
           TCase{{"--scale", "0", "a.obj", "b.txt"}, "--scale takes a number above 0, not '0'"},
           TCase{{"--scale", "1e999", "a.obj", "b.txt"},
                 "--scale takes a number above 0, not '1e999'"},
           TCase{{"--scale", "2x", "a.obj", "b.txt"}, "--scale takes a number above 0, not '2x'"},
           TCase{{"--textures"}, "--textures needs a folder"},
           TCase{{"--textures", "", "a.obj", "b.txt"}, "--textures needs a folder"},
           TCase{{"--search", "", "a.obj", "b.txt"}, "--search needs a folder"},
           TCase{{"--timeout"}, "--timeout needs a number of seconds"},
           TCase{{"--timeout", "2e6", "a.obj", "b.txt"},
                 "--timeout takes a number of seconds above 0, not '2e6'"},
           TCase{{"--max-memory"}, "--max-memory needs a number of megabytes"},
           TCase{{"--max-memory", "1.5", "a.obj", "b.txt"},
                 "--max-memory takes a whole number of megabytes above 0, not '1.5'"},
       }) {
    EXPECT_EQ(ParseConvertCommandLine(C.Args).Error, C.Error) << testing::PrintToString(C.Args);
  }
}

} // namespace
} // namespace vyr
