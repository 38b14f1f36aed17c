/*
 * Runs ScanCommandLine and OptionHelp against one small table of rules. The table's handlers store
 * what they accept in the fields of the TToy that built it, so a test scans first and then looks
 * at those fields. The scan returns an empty string on success, otherwise the text of the first
 * error. OptionHelp prints the same options with their help starting at a given column.
 */
#include "platform/command_line_scanner.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vyr {
namespace {

using TArgs = std::vector<std::string>;

// A small program: a flag, a checked value, a value that may not be empty, a help that ends the
// line, and any number of files.
struct TToy {
  bool Quiet = false, Help = false;
  int Count = 0;
  std::string Out;
  TArgs Files;

  // The handlers capture this, so the rules are good only while the toy they came from is alive.
  TCommandLineRules Rules() {
    return {{{.Names = {"-q", "--quiet"}, .Help = "say less", .Take = SetsFlag(Quiet)},
             {.Names = {"--count"},
              .Value = "N",
              .Help = "how many,\nat most 9",
              .Take =
                  [this](const std::string& V) {
                    // The size test comes first, so V[0] is read only from a one-character value.
                    // Returning false makes the scanner report the value together with the Takes
                    // text.
                    if (V.size() != 1 || V[0] < '1' || V[0] > '9') return false;
                    Count = V[0] - '0';
                    return true;
                  },
              .Takes = "a digit from 1 to 9"},
             {.Names = {"--out"},
              .Value = "FILE",
              .Take = KeepsValue(Out),
              .Needs = "a file",
              .EmptyIsMissing = true},
             {.Names = {"--help"},
              .Help = "this text",
              .Take = SetsFlag(Help),
              .Hidden = "-h",
              .EndsLine = true}},
            [this](const std::string& File) {
              // A file handler answers with the error text itself; an empty string accepts the
              // file.
              if (File == "bad") return std::string("'bad' is no file");
              Files.push_back(File);
              return std::string();
            }};
  }
};

TEST(CommandLineScanner, ReadsOptionsValuesAndFilesInOrder) {
  TToy T;
  // "7" goes to --count and "-o" to --out. A lone "-" counts as a file, while "--" is dropped and
  // turns everything after it into files, so "--quiet" and "-h" land in Files and Help stays
  // false.
  EXPECT_EQ(ScanCommandLine({"a", "--count", "7", "-q", "-", "--out", "-o", "--", "--quiet", "-h"},
                            T.Rules()),
            "");
  EXPECT_TRUE(T.Quiet);
  EXPECT_EQ(T.Count, 7);
  EXPECT_EQ(T.Out, "-o"); // a value is the next argument, whatever it starts with
  EXPECT_EQ(T.Files, (TArgs{"a", "-", "--quiet", "-h"}));
  EXPECT_FALSE(T.Help);
}

TEST(CommandLineScanner, TheFirstUsageErrorIsReported) {
  struct TCase {
    TArgs Args;
    std::string Error;
  };
  // An empty value reaches the handler of --count and is refused there, but for --out
  // EmptyIsMissing makes it the same error as no value at all.
  for (const TCase& C : {
           TCase{{"--loud"}, "unknown option '--loud'"},
           TCase{{"-x", "--loud"}, "unknown option '-x'"},
           TCase{{"--count"}, "--count needs a value"},
           TCase{{"--count", "0"}, "--count takes a digit from 1 to 9, not '0'"},
           TCase{{"--count", ""}, "--count takes a digit from 1 to 9, not ''"},
           TCase{{"--out"}, "--out needs a file"},
           TCase{{"--out", ""}, "--out needs a file"},
           TCase{{"a", "bad", "--loud"}, "'bad' is no file"},
           TCase{{"--quiet=yes"}, "unknown option '--quiet=yes'"},
           // an option that ends the line is still reached only after what comes before it
           TCase{{"--loud", "--help"}, "unknown option '--loud'"},
       }) {
    TToy T;
    EXPECT_EQ(ScanCommandLine(C.Args, T.Rules()), C.Error) << testing::PrintToString(C.Args);
  }
}

TEST(CommandLineScanner, AnOptionThatEndsTheLineLeavesTheRestUnread) {
  // What follows would fail if it were read: "--loud" is unknown, "bad" is refused and "--count"
  // lacks its value. The second line also shows that the hidden "-h" works like "--help".
  for (const TArgs& Args : {TArgs{"--help", "--loud", "bad"}, TArgs{"-q", "-h", "--count"}}) {
    TToy T;
    EXPECT_EQ(ScanCommandLine(Args, T.Rules()), "") << testing::PrintToString(Args);
    EXPECT_TRUE(T.Help);
    EXPECT_TRUE(T.Files.empty());
  }
}

TEST(CommandLineScanner, HelpListsTheShownRowsInTheirColumn) {
  TToy T;
  // "  -q, --quiet" is 13 characters wide: three spaces bring it to column 16, but it overruns
  // column 12 below. "  --count N" is 11 wide and just fits there. --out has no help text and gets
  // no row, and "-h" is not shown.
  EXPECT_EQ(OptionHelp(T.Rules().Options, 16), "  -q, --quiet   say less\n"
                                               "  --count N     how many,\n"
                                               "                at most 9\n"
                                               "  --help        this text\n");
  // one space is enough; names that leave none put their help on the next line
  EXPECT_EQ(OptionHelp(T.Rules().Options, 12), "  -q, --quiet\n"
                                               "            say less\n"
                                               "  --count N how many,\n"
                                               "            at most 9\n"
                                               "  --help    this text\n");
}

} // namespace
} // namespace vyr
