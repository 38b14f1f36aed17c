/*
 * Pins down what ParseCommandLine makes of the viewer's arguments, and how background colours are
 * parsed and stepped through. Two tables carry most of the checks: good lines are compared field
 * by field, bad lines by the exact text of their error. Smaller tests cover the fields the
 * good-line table has no column for, such as supersampling, texture roots, watching, background
 * and up axis. The parser gets plain string lists, so no window or file is needed.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vyr {
namespace {

using TArgs = std::vector<std::string>;

// One argument list and what it must parse to. Zero for the angle, a size or the frames is the
// value expected when the option is not given.
struct TGoodLine {
  TArgs Args;
  TRunMode Mode;
  std::string File, Screenshot;
  float Angle;
  int Width, Height, Frames;
};

// The brackets make empty arguments and inner spaces visible in a failure: {"--angle", "9 0"}
// prints as [--angle][9 0].
std::string Joined(const TArgs& Args) {
  std::string S;
  for (const std::string& A : Args)
    S += "[" + A + "]";
  return S;
}

TEST(CommandLine, GoodLinesAreUnderstood) {
  for (const TGoodLine& C :
       {TGoodLine{{}, TRunMode::Window, "", "", 0, 0, 0, 0},
        TGoodLine{{"m.txt"}, TRunMode::Window, "m.txt", "", 0, 0, 0, 0},
        TGoodLine{{"--frames", "300", "m.txt"}, TRunMode::Window, "m.txt", "", 0, 0, 0, 300},
        TGoodLine{{"--screenshot", "o.png"}, TRunMode::Screenshot, "", "o.png", 0, 0, 0, 0},
        TGoodLine{{"--screenshot", "o.png", "--angle", "90", "--size", "320x240", "m.txt"},
                  TRunMode::Screenshot,
                  "m.txt",
                  "o.png",
                  90,
                  320,
                  240,
                  0},
        // options and the file in any order; angles negative, fractional, past a full turn
        TGoodLine{{"m.txt", "--angle", "-12.5", "--screenshot", "o.png"},
                  TRunMode::Screenshot,
                  "m.txt",
                  "o.png",
                  -12.5f,
                  0,
                  0,
                  0},
        TGoodLine{{"--screenshot", "o.png", "--angle", "725.25", "--size", "1x16384"},
                  TRunMode::Screenshot,
                  "",
                  "o.png",
                  725.25f,
                  1,
                  16384,
                  0},
        // after "--" a name that starts with a dash is a file
        TGoodLine{{"--", "-odd.txt"}, TRunMode::Window, "-odd.txt", "", 0, 0, 0, 0},
        TGoodLine{{"m.txt", "--help"}, TRunMode::Help, "m.txt", "", 0, 0, 0, 0},
        TGoodLine{{"--version"}, TRunMode::Version, "", "", 0, 0, 0, 0}}) {
    // Adds the arguments to every failure in this pass of the loop, since the expectations below
    // do not name the row.
    SCOPED_TRACE(Joined(C.Args));
    const TCommandLine L = ParseCommandLine(C.Args);
    EXPECT_EQ(L.Error, "");
    EXPECT_EQ(L.Mode, C.Mode);
    EXPECT_EQ(L.File, C.File);
    EXPECT_EQ(L.ScreenshotFile, C.Screenshot);
    // Exact comparison works because 90, -12.5 and 725.25 are all represented exactly in a float.
    // 725.25 also shows that the angle is kept as given and not reduced to one turn.
    EXPECT_EQ(L.Angle, C.Angle);
    EXPECT_EQ(L.Width, C.Width);
    EXPECT_EQ(L.Height, C.Height);
    EXPECT_EQ(L.Frames, C.Frames);
  }
}

TEST(CommandLine, SupersampleIsOneUnlessGiven) {
  // The default has to be 1, not 0, which the option itself refuses as a value.
  EXPECT_EQ(ParseCommandLine({"--screenshot", "o.png"}).Supersample, 1);
  const TCommandLine L = ParseCommandLine({"--screenshot", "o.png", "--supersample", "4"});
  EXPECT_EQ(L.Error, "");
  EXPECT_EQ(L.Supersample, 4);
  // 2048 x 8 is the largest side that GL draws.
  EXPECT_EQ(ParseCommandLine({"--screenshot", "o.png", "--supersample", "8", "--size", "2048x2048"})
                .Error,
            "");
}

TEST(CommandLine, TextureRootsAndWatchAreKept) {
  // "-t2" directly follows --textures, so it is taken as that option's value despite its dash. The
  // two folders are given apart from each other and must still be collected in order.
  const TCommandLine L =
      ParseCommandLine({"--textures", "t1", "--watch", "m.txt", "--textures", "-t2"});
  EXPECT_EQ(L.Error, "");
  EXPECT_TRUE(L.Watch);
  EXPECT_EQ(L.TextureRoots, (TArgs{"t1", "-t2"}));
  EXPECT_EQ(L.File, "m.txt");
  EXPECT_FALSE(ParseCommandLine({"m.txt"}).Watch);
  // The short form must select the same mode as --help.
  EXPECT_EQ(ParseCommandLine({"-h"}).Mode, TRunMode::Help);
}

// The background and the up axis reach the window and the screenshot alike.
TEST(CommandLine, BackgroundAndUpAxis) {
  // With neither option given, the background equals a default TRgb and the up axis is Z.
  const TCommandLine Default = ParseCommandLine({"m.txt"});
  EXPECT_EQ(Default.Background, TRgb{});
  EXPECT_EQ(Default.Up, TUpAxis::Z);
  // Colour names, hex digits and axis letters are accepted in either case. In "#0a80Ff" the pairs
  // 0a, 80 and Ff give 10, 128 and 255.
  const TCommandLine Window = ParseCommandLine({"--background", "White", "--up", "y", "m.txt"});
  EXPECT_EQ(Window.Error, "");
  EXPECT_EQ(Window.Background, (TRgb{255, 255, 255}));
  EXPECT_EQ(Window.Up, TUpAxis::Y);
  const TCommandLine Shot =
      ParseCommandLine({"--screenshot", "o.png", "--background", "#0a80Ff", "--up", "Z"});
  EXPECT_EQ(Shot.Error, "");
  EXPECT_EQ(Shot.Background, (TRgb{10, 128, 255}));
  EXPECT_EQ(Shot.Up, TUpAxis::Z);
}

// Every name that K steps through is a name --background takes, "gray" too; the steps come back
// to the viewer's blue, and a colour of one's own steps to it.
TEST(BackgroundColour, NamesHexAndTheCycle) {
  for (const TNamedColour& C : BackgroundColours())
    EXPECT_EQ(ParseColour(C.Name), C.Colour) << C.Name;
  // Two spellings of one colour, in different case, must give the same result.
  EXPECT_EQ(ParseColour("GRAY"), ParseColour("grey"));
  EXPECT_EQ(BackgroundColours().front().Colour, TRgb{});
  // Covers empty text, a bare "#", five and seven digits, a letter beyond f, an unlisted name, hex
  // without "#" and a leading space, which must not be trimmed.
  for (const char* Bad : {"", "#", "#12345", "#1234567", "#12345g", "purple", "123456", " blue"})
    EXPECT_FALSE(ParseColour(Bad).has_value()) << Bad;
  TRgb C;
  for (std::size_t I = 1; I <= BackgroundColours().size(); ++I) {
    C = NextBackground(C);
    EXPECT_EQ(C, BackgroundColours()[I % BackgroundColours().size()].Colour);
  }
  // A colour outside the list has no successor there, so the step leads to the first entry.
  EXPECT_EQ(NextBackground(TRgb{1, 2, 3}), TRgb{});
}

// One argument list and the complete message it must produce, so a change of wording in the parser
// needs the same change here.
struct TBadLine {
  TArgs Args;
  std::string Error;
};

TEST(CommandLine, BadLinesAreUsageErrors) {
  // A request for help does not hide an error elsewhere on the line, before or after it. Options
  // that need --screenshot are refused without it, yet a good line above gives --angle first, so
  // that check cannot depend on the order. The limits are tested from both sides: 16384 is a valid
  // side and 16385 is not; at supersample 8, 2048 gives exactly 16384 while 2049 gives 16392.
  for (const TBadLine& C :
       {TBadLine{{"--bogus"}, "unknown option '--bogus'"},
        TBadLine{{"a.txt", "b.txt"}, "only one model file can be given"},
        TBadLine{{"--screenshot"}, "--screenshot needs a value"},
        TBadLine{{"--screenshot", ""}, "--screenshot needs a value"},
        TBadLine{{"--textures", ""}, "--textures needs a value"},
        TBadLine{{"--help", "--bogus"}, "unknown option '--bogus'"},
        TBadLine{{"a.txt", "b.txt", "--help"}, "only one model file can be given"},
        TBadLine{{"--screenshot", "o.png", "--angle"}, "--angle needs a value"},
        TBadLine{{"--angle", "30"}, "--angle needs --screenshot"},
        TBadLine{{"--size", "30x30", "m.txt"}, "--size needs --screenshot"},
        TBadLine{{"--screenshot", "o.png", "--angle", "ninety"},
                 "--angle takes a number of degrees, not 'ninety'"},
        TBadLine{{"--screenshot", "o.png", "--angle", "inf"},
                 "--angle takes a number of degrees, not 'inf'"},
        TBadLine{{"--screenshot", "o.png", "--angle", "9 0"},
                 "--angle takes a number of degrees, not '9 0'"},
        TBadLine{{"--screenshot", "o.png", "--size", "320"},
                 "--size takes WIDTHxHEIGHT, each from 1 to 16384, not '320'"},
        TBadLine{{"--screenshot", "o.png", "--size", "0x240"},
                 "--size takes WIDTHxHEIGHT, each from 1 to 16384, not '0x240'"},
        TBadLine{{"--screenshot", "o.png", "--size", "320x16385"},
                 "--size takes WIDTHxHEIGHT, each from 1 to 16384, not '320x16385'"},
        TBadLine{{"--screenshot", "o.png", "--size", "-3x4"},
                 "--size takes WIDTHxHEIGHT, each from 1 to 16384, not '-3x4'"},
        TBadLine{{"--screenshot", "o.png", "--size", "3x4x5"},
                 "--size takes WIDTHxHEIGHT, each from 1 to 16384, not '3x4x5'"},
        TBadLine{{"--supersample", "2", "m.txt"}, "--supersample needs --screenshot"},
        TBadLine{{"--screenshot", "o.png", "--supersample", "0"},
                 "--supersample takes a whole number from 1 to 8, not '0'"},
        TBadLine{{"--screenshot", "o.png", "--supersample", "9"},
                 "--supersample takes a whole number from 1 to 8, not '9'"},
        TBadLine{{"--screenshot", "o.png", "--supersample", "2.5"},
                 "--supersample takes a whole number from 1 to 8, not '2.5'"},
        // the default 860 x 656 frame too
        TBadLine{{"--screenshot", "o.png", "--supersample", "8", "--size", "2049x10"},
                 "--supersample 8 draws more than 16384 pixels a side"},
        TBadLine{{"--screenshot", "o.png", "--supersample", "8", "--size", "10x2049"},
                 "--supersample 8 draws more than 16384 pixels a side"},
        TBadLine{{"--frames", "0"}, "--frames takes a positive number of frames, not '0'"},
        TBadLine{{"--background", "mauve"},
                 "--background takes blue, grey, black, white or #rrggbb, not 'mauve'"},
        TBadLine{{"--up", "x"}, "--up takes y or z, not 'x'"},
        TBadLine{{"--screenshot", "o.png", "--frames", "5"},
                 "--frames does not go with --screenshot"}}) {
    // Only the message is compared; the other fields of a refused line are left open.
    EXPECT_EQ(ParseCommandLine(C.Args).Error, C.Error) << Joined(C.Args);
  }
}

} // namespace
} // namespace vyr
