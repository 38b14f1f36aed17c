/*
 * Checks ParseThumbnailerLine, which turns the argument list into a size, an input, an output, a
 * background and flags, or into an error text. The tests hand it lists directly, without a program
 * name in front. A good line leaves Error empty; a bad one is checked by its exact message.
 */
#include "tools/thumbnailer/command_line.h"

#include <gtest/gtest.h>

namespace vyr {
namespace {

// Options may stand between the file names, and "--" ends them, so "-a.txt" can be a file. The
// sizes 1 and 4096 are the limits themselves. A file URI loses its scheme and a localhost host,
// and its percent codes become bytes: %c3%a9 gives the two UTF-8 bytes of one letter.
TEST(ThumbnailerLine, TakesSizeInputAndOutput) {
  struct TCase {
    std::vector<std::string> Args;
    int Size;
    std::string Input, Output;
  };
  for (const TCase& C :
       {TCase{{"-s", "128", "a.txt", "a.png"}, 128, "a.txt", "a.png"},
        TCase{{"a.txt", "--size", "4096", "a.png"}, 4096, "a.txt", "a.png"},
        TCase{{"-s", "1", "--", "-a.txt", "a.png"}, 1, "-a.txt", "a.png"},
        TCase{
            {"-s", "64", "file:///m/A%20b%c3%a9.txt", "o.png"}, 64, "/m/A b\xc3\xa9.txt", "o.png"},
        TCase{{"-s", "64", "file://localhost/m.txt", "o.png"}, 64, "/m.txt", "o.png"}}) {
    const TThumbnailerLine L = ParseThumbnailerLine(C.Args);
    EXPECT_EQ(L.Error, "") << C.Args[2];
    EXPECT_EQ(L.Size, C.Size);
    EXPECT_EQ(L.Input, C.Input);
    EXPECT_EQ(L.Output, C.Output);
  }
}

TEST(ThumbnailerLine, TakesABackground) {
  EXPECT_EQ(ParseThumbnailerLine({"-s", "8", "a.txt", "a.png"}).Background, TRgb{});
  const TThumbnailerLine L = ParseThumbnailerLine({"--background", "black", "-s", "8", "a", "b"});
  EXPECT_EQ(L.Error, "");
  EXPECT_EQ(L.Background, (TRgb{0, 0, 0}));
  // The value has two digits where six are needed, and the message repeats it as given.
  EXPECT_EQ(ParseThumbnailerLine({"--background", "#12", "-s", "8", "a", "b"}).Error,
            "--background takes blue, grey, black, white or #rrggbb, not '#12'");
}

// The order of checks shows in the messages: "-x" is reported even after --help, and before the
// missing size. Messages name the option as it was typed, -s or --size.
TEST(ThumbnailerLine, UsageErrors) {
  struct TCase {
    std::vector<std::string> Args;
    std::string Error;
  };
  for (const TCase& C :
       {TCase{{"a.txt", "a.png"}, "-s SIZE is needed"},
        TCase{{"-s", "0", "a.txt", "a.png"}, "-s takes a size in pixels from 1 to 4096, not '0'"},
        TCase{{"-s", "4097", "a.txt", "a.png"},
              "-s takes a size in pixels from 1 to 4096, not '4097'"},
        TCase{{"-s", "12x", "a.txt", "a.png"},
              "-s takes a size in pixels from 1 to 4096, not '12x'"},
        TCase{{"-s"}, "-s needs a value"}, TCase{{"a", "b", "--size"}, "--size needs a value"},
        TCase{{"--size", "", "a", "b"}, "--size takes a size in pixels from 1 to 4096, not ''"},
        TCase{{"--help", "-x"}, "unknown option '-x'"},
        TCase{{"-s", "9", "a.txt"}, "give the model file and the picture to write"},
        TCase{{"-s", "9", "a", "b", "c"}, "give the model file and the picture to write"},
        TCase{{"-x", "a", "b"}, "unknown option '-x'"},
        TCase{{"-s", "9", "http://h/a.txt", "b"}, "'http://h/a.txt' is not a local file"},
        TCase{{"-s", "9", "file://host/a.txt", "b"}, "'file://host/a.txt' is not a local file"},
        TCase{{"-s", "9", "file:///a%2", "b"}, "'file:///a%2' is not a local file"},
        // A NUL would end the path early and name another file.
        TCase{{"-s", "9", "file:///a.txt%00.png", "b"},
              "'file:///a.txt%00.png' is not a local file"}}) {
    EXPECT_EQ(ParseThumbnailerLine(C.Args).Error, C.Error);
  }
  // These lines lack the size and files that a normal run needs, and still set their flag.
  EXPECT_TRUE(ParseThumbnailerLine({"--help"}).Help);
  EXPECT_TRUE(ParseThumbnailerLine({"-h", "a.txt"}).Help);
  EXPECT_TRUE(ParseThumbnailerLine({"--version"}).Version);
}

} // namespace
} // namespace vyr
