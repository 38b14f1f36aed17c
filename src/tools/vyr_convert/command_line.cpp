#include "tools/vyr_convert/command_line.h"

#include <cmath>
#include <cstdlib>

namespace vyr {

const char* const ConvertUsage =
    "usage: vyr-convert [options] INPUT OUTPUT\n"
    "  Converts a model between the Vyr text format (.txt) and the common formats.\n"
    "  Into Vyr when OUTPUT ends in .txt; out of Vyr to .gltf, .glb, .obj, .ply or .stl\n"
    "  when INPUT ends in .txt.\n"
    "  --up y|z        the up axis of an input that does not say (default y)\n"
    "  --scale F       multiplies every position by F\n"
    "  --flip-v        turns texture coordinates v into 1 - v\n"
    "  --textures DIR  where copied images go (default: OUTPUT's name with _textures)\n"
    "  --search DIR    reads images below DIR too (repeatable); else only below INPUT's\n"
    "                  folder and its parent\n"
    "  --timeout S     stops an import that takes more than S seconds (default 30)\n"
    "  --max-memory MB stops an import that takes more than MB megabytes of address\n"
    "                  space (default 4096)\n"
    "  --list-formats  the formats read and written\n"
    "  --version       the version\n"
    "  --help          this text\n"
    "exit status: 0 converted, 1 input not read, 2 output not written, 64 usage error\n";

namespace {

// The whole of Text as a finite number above 0.
bool ParsePositive(const std::string& Text, double& Value) {
  if (Text.empty()) return false;
  char* End = nullptr;
  Value = std::strtod(Text.c_str(), &End);
  return *End == '\0' && std::isfinite(Value) && Value > 0;
}

bool ParseScale(const std::string& Text, float& Scale) {
  double V = 0;
  if (!ParsePositive(Text, V)) return false;
  Scale = static_cast<float>(V);
  return std::isfinite(Scale) && Scale > 0;
}

// At most about eleven days: a limit that the clock arithmetic holds.
bool ParseSeconds(const std::string& Text, double& Seconds) {
  return ParsePositive(Text, Seconds) && Seconds <= 1e6;
}

bool ParseMegabytes(const std::string& Text, uint64_t& Megabytes) {
  if (Text.empty() || Text.size() > 9 || Text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  Megabytes = std::stoull(Text);
  return Megabytes > 0;
}

} // namespace

TConvertCommandLine ParseConvertCommandLine(const std::vector<std::string>& Args) {
  TConvertCommandLine Result;
  TConvertOptions& O = Result.Options;
  std::vector<std::string> Files;
  bool OptionsDone = false;
  auto Fail = [&](std::string Message) {
    Result.Error = std::move(Message);
    return Result;
  };
  for (std::size_t I = 0; I < Args.size(); ++I) {
    const std::string& A = Args[I];
    const bool Option = !OptionsDone && A.size() > 1 && A[0] == '-';
    if (!Option) {
      Files.push_back(A);
      continue;
    }
    auto Value = [&](std::string& Out) {
      if (I + 1 >= Args.size()) return false;
      Out = Args[++I];
      return true;
    };
    std::string V;
    if (A == "--") {
      OptionsDone = true;
    } else if (A == "--up") {
      if (!Value(V)) return Fail("--up needs y or z");
      if (V != "y" && V != "z" && V != "Y" && V != "Z")
        return Fail("--up takes y or z, not '" + V + "'");
      O.Up = static_cast<char>(V[0] | 0x20);
    } else if (A == "--scale") {
      if (!Value(V)) return Fail("--scale needs a number");
      if (!ParseScale(V, O.Scale)) return Fail("--scale takes a number above 0, not '" + V + "'");
    } else if (A == "--flip-v") {
      O.FlipV = true;
    } else if (A == "--textures") {
      if (!Value(O.TextureFolder) || O.TextureFolder.empty())
        return Fail("--textures needs a folder");
    } else if (A == "--search") {
      if (!Value(V) || V.empty()) return Fail("--search needs a folder");
      O.Search.push_back(V);
    } else if (A == "--timeout") {
      if (!Value(V)) return Fail("--timeout needs a number of seconds");
      if (!ParseSeconds(V, O.TimeoutSeconds))
        return Fail("--timeout takes a number of seconds above 0, not '" + V + "'");
    } else if (A == "--max-memory") {
      if (!Value(V)) return Fail("--max-memory needs a number of megabytes");
      if (!ParseMegabytes(V, O.MaxMemoryMB))
        return Fail("--max-memory takes a whole number of megabytes above 0, not '" + V + "'");
    } else if (A == "--list-formats") {
      O.ListFormats = true;
    } else if (A == "--version") {
      O.Version = true;
    } else if (A == "--help" || A == "-h") {
      O.Help = true;
    } else {
      return Fail("unknown option '" + A + "'");
    }
  }
  if (O.Help || O.Version || O.ListFormats) return Result;
  if (Files.size() != 2)
    return Fail(Files.size() < 2 ? "INPUT and OUTPUT needed" : "too many files");
  O.Input = Files[0];
  O.Output = Files[1];
  return Result;
}

} // namespace vyr
