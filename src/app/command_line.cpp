#include "app/command_line.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <string_view>
#include <system_error>

namespace vyr {

namespace {

// Larger surfaces than this are refused by GL implementations anyway.
constexpr int MaxSide = 16384;

template <typename T> bool ParseWhole(std::string_view Text, T& Value) {
  if (Text.empty()) return false;
  const char* End = Text.data() + Text.size();
  const auto [Ptr, Ec] = std::from_chars(Text.data(), End, Value);
  return Ec == std::errc() && Ptr == End;
}

bool ParseAngle(const std::string& Text, float& Angle) {
  return ParseWhole(Text, Angle) && std::isfinite(Angle);
}

// "WxH", both sides from 1 to MaxSide.
bool ParseSize(const std::string& Text, int& Width, int& Height) {
  const std::size_t X = Text.find('x');
  if (X == std::string::npos) return false;
  const std::string_view Whole(Text);
  int W = 0, H = 0;
  if (!ParseWhole(Whole.substr(0, X), W) || !ParseWhole(Whole.substr(X + 1), H)) return false;
  if (W < 1 || H < 1 || W > MaxSide || H > MaxSide) return false;
  Width = W;
  Height = H;
  return true;
}

bool ParseFrames(const std::string& Text, int& Frames) {
  return ParseWhole(Text, Frames) && Frames > 0;
}

class TParser {
public:
  explicit TParser(const std::vector<std::string>& AArgs) : Args(AArgs) {}

  TCommandLine Run() {
    bool OptionsEnded = false;
    for (Next = 0; Next < Args.size() && Line.Error.empty();) {
      const std::string& Arg = Args[Next++];
      if (!OptionsEnded && Arg == "--")
        OptionsEnded = true;
      else if (!OptionsEnded && Arg.size() > 1 && Arg[0] == '-')
        Option(Arg);
      else
        Positional(Arg);
    }
    if (Line.Error.empty()) Check();
    return Line;
  }

private:
  void Option(const std::string& Arg) {
    if (Arg == "--help" || Arg == "-h") {
      Help = true;
    } else if (Arg == "--version") {
      Version = true;
    } else if (Arg == "--screenshot") {
      if (const std::string* V = Value(Arg)) {
        Line.ScreenshotFile = *V;
        Screenshot = true;
      }
    } else if (Arg == "--angle") {
      if (const std::string* V = Value(Arg)) {
        AngleGiven = true;
        if (!ParseAngle(*V, Line.Angle))
          Fail("--angle takes a number of degrees, not '" + *V + "'");
      }
    } else if (Arg == "--size") {
      if (const std::string* V = Value(Arg)) {
        SizeGiven = true;
        if (!ParseSize(*V, Line.Width, Line.Height))
          Fail("--size takes WIDTHxHEIGHT, each from 1 to " + std::to_string(MaxSide) + ", not '" +
               *V + "'");
      }
    } else if (Arg == "--frames") {
      if (const std::string* V = Value(Arg)) {
        if (!ParseFrames(*V, Line.Frames))
          Fail("--frames takes a positive number of frames, not '" + *V + "'");
      }
    } else if (Arg == "--watch") {
      Line.Watch = true;
    } else if (Arg == "--textures") {
      if (const std::string* V = Value(Arg)) Line.TextureRoots.push_back(*V);
    } else {
      Fail("unknown option '" + Arg + "'");
    }
  }

  void Positional(const std::string& Arg) {
    if (FileGiven) {
      Fail("only one model file can be given");
      return;
    }
    Line.File = Arg;
    FileGiven = true;
  }

  const std::string* Value(const std::string& Option) {
    if (Next >= Args.size() || Args[Next].empty()) {
      Fail(Option + " needs a value");
      return nullptr;
    }
    return &Args[Next++];
  }

  void Check() {
    if (Help) {
      Line.Mode = TRunMode::Help;
    } else if (Version) {
      Line.Mode = TRunMode::Version;
    } else if (Screenshot) {
      Line.Mode = TRunMode::Screenshot;
      if (Line.Frames != 0) Fail("--frames does not go with --screenshot");
      if (Line.Watch) Fail("--watch does not go with --screenshot");
    } else if (AngleGiven || SizeGiven) {
      Fail(std::string(AngleGiven ? "--angle" : "--size") + " needs --screenshot");
    }
  }

  void Fail(const std::string& Why) {
    if (Line.Error.empty()) Line.Error = Why;
  }

  const std::vector<std::string>& Args;
  std::size_t Next = 0;
  TCommandLine Line;
  bool Help = false, Version = false, Screenshot = false;
  bool AngleGiven = false, SizeGiven = false, FileGiven = false;
};

} // namespace

TCommandLine ParseCommandLine(const std::vector<std::string>& Args) {
  return TParser(Args).Run();
}

std::string UsageText() {
  return "Usage: vyr-viewer [FILE]\n"
         "       vyr-viewer [--watch] [--textures DIR]... [--frames N] [FILE]\n"
         "       vyr-viewer --screenshot OUT.png [--angle DEG] [--size WxH] [--textures DIR]...\n"
         "                  [FILE]\n"
         "       vyr-viewer --help | --version\n"
         "\n"
         "Shows a model in the Vyr text format turning on a turntable. Without FILE the viewer\n"
         "asks for one; a click in the window opens another. Drag to turn and tilt, the wheel\n"
         "to zoom, the right or middle button to pan; H or F1 in the window lists the keys.\n"
         "\n"
         "  --watch               reload the file when it changes on disk, keeping the view\n"
         "  --textures DIR        look texture names up below DIR too, after the executable's\n"
         "                        folder and before the model's folder and its parents\n"
         "  --frames N            run the window for N frames, then print the frame rate and quit\n"
         "  --screenshot OUT.png  draw one frame and write it as PNG, without waiting for anyone:\n"
         "                        no file dialog, messages on standard error. Exit status 0 when\n"
         "                        the model loaded, 1 when it did not, 2 on an error.\n"
         "  --angle DEG           the turn of the model in that frame (default 0)\n"
         "  --size WxH            the size of the picture, the part of the window that is drawn\n"
         "                        (default: the window's own size)\n"
         "  --help                this text\n"
         "  --version             the version\n";
}

} // namespace vyr
