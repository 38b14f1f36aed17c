#include "tools/thumbnailer/command_line.h"

#include <charconv>
#include <string_view>

namespace vyr {

namespace {

// Larger than any cache's size (the largest is 1024) and still quick to draw.
constexpr int MaxSize = 4096;

bool ParseSize(std::string_view Text, int& Size) {
  if (Text.empty()) return false;
  const char* End = Text.data() + Text.size();
  const auto [Ptr, Ec] = std::from_chars(Text.data(), End, Size);
  return Ec == std::errc() && Ptr == End && Size >= 1 && Size <= MaxSize;
}

int HexDigit(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}

// "scheme://" at the start, the scheme a letter and then letters, digits, '+', '-' or '.'.
bool StartsWithScheme(const std::string& Text) {
  const std::size_t End = Text.find("://");
  if (End == std::string::npos || End == 0) return false;
  const auto Letter = [](char C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z'); };
  if (!Letter(Text[0])) return false;
  for (std::size_t I = 1; I < End; ++I) {
    const char C = Text[I];
    if (!Letter(C) && !(C >= '0' && C <= '9') && C != '+' && C != '-' && C != '.') return false;
  }
  return true;
}

} // namespace

std::string LocalPathOf(const std::string& InputOrUri) {
  constexpr std::string_view Scheme = "file://";
  if (!StartsWithScheme(InputOrUri)) return InputOrUri;
  if (InputOrUri.compare(0, Scheme.size(), Scheme) != 0) return {};
  std::string_view Rest = std::string_view(InputOrUri).substr(Scheme.size());
  // file:///path or file://localhost/path
  if (Rest.substr(0, 9) == "localhost") Rest.remove_prefix(9);
  if (Rest.empty() || Rest[0] != '/') return {};
  std::string Path;
  for (std::size_t I = 0; I < Rest.size(); ++I) {
    if (Rest[I] != '%') {
      Path += Rest[I];
      continue;
    }
    const int High = I + 2 < Rest.size() ? HexDigit(Rest[I + 1]) : -1;
    const int Low = I + 2 < Rest.size() ? HexDigit(Rest[I + 2]) : -1;
    // A NUL would end the path early, naming another file.
    if (High < 0 || Low < 0 || High + Low == 0) return {};
    Path += static_cast<char>(High * 16 + Low);
    I += 2;
  }
  return Path;
}

TThumbnailerLine ParseThumbnailerLine(const std::vector<std::string>& Args) {
  TThumbnailerLine Line;
  std::vector<std::string> Files;
  bool OptionsEnded = false;
  const auto Fail = [&Line](const std::string& Why) {
    if (Line.Error.empty()) Line.Error = Why;
  };
  for (std::size_t I = 0; I < Args.size(); ++I) {
    const std::string& Arg = Args[I];
    if (OptionsEnded || Arg.size() < 2 || Arg[0] != '-') {
      Files.push_back(Arg);
    } else if (Arg == "--") {
      OptionsEnded = true;
    } else if (Arg == "--help" || Arg == "-h") {
      Line.Help = true;
    } else if (Arg == "--version") {
      Line.Version = true;
    } else if (Arg == "-s" || Arg == "--size") {
      if (I + 1 >= Args.size()) {
        Fail(Arg + " needs a value");
      } else if (!ParseSize(Args[++I], Line.Size)) {
        Fail(Arg + " takes a size in pixels from 1 to " + std::to_string(MaxSize) + ", not '" +
             Args[I] + "'");
      }
    } else {
      Fail("unknown option '" + Arg + "'");
    }
  }
  if (Line.Help || Line.Version || !Line.Error.empty()) return Line;
  if (Line.Size == 0) Fail("-s SIZE is needed");
  if (Files.size() != 2) Fail("give the model file and the picture to write");
  if (!Line.Error.empty()) return Line;
  Line.Input = LocalPathOf(Files[0]);
  Line.Output = Files[1];
  if (Line.Input.empty()) Fail("'" + Files[0] + "' is not a local file");
  return Line;
}

std::string ThumbnailerUsage() {
  return "Usage: vyr-thumbnailer -s SIZE INPUT OUTPUT\n"
         "       vyr-thumbnailer --help | --version\n"
         "\n"
         "Writes a SIZE x SIZE PNG picture of the Vyr model INPUT (a path or a file:// URI) to\n"
         "OUTPUT, for file managers: the model at a three-quarter view on the viewer's blue\n"
         "background, drawn offscreen. Exit status 0 written, 1 the model did not load or has\n"
         "no triangle to draw (nothing is written), 2 on an error (an output that is not a\n"
         "regular file included; an old output is kept), 64 for a usage error.\n"
         "\n"
         "  -s, --size SIZE  the width and height of the picture, 1 to 4096 pixels\n"
         "  -h, --help       this text\n"
         "  --version        the version\n";
}

} // namespace vyr
