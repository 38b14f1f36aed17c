// fntgen: builds a bitmap font file from a TrueType font. Exit status 0 when the file was
// written, 1 when the font could not be read or the file not written, UsageStatus for a usage
// error.

#include "tools/fntgen/command_line.h"
#include "tools/fntgen/font_file_writer.h"
#include "tools/fntgen/glyph_atlas.h"
#include "tools/fntgen/glyph_rasterizer.h"

#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

bool WriteFile(const std::string& Path, const std::string& Bytes) {
  std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
  Out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
  return static_cast<bool>(Out.flush());
}

int Run(const vyr::fntgen::TOptions& Options) {
  using namespace vyr::fntgen;
  std::string Error;
  TRasterFont Font;
  if (!RasterizeFont(Options, Font, Error)) {
    std::cerr << "fntgen: " << Error << "\n";
    return 1;
  }
  TGlyphAtlas Atlas;
  if (!LayOutGlyphs(Font, Atlas)) {
    std::cerr << "fntgen: the glyphs do not fit in one picture\n";
    return 1;
  }
  if (!WriteFile(Options.OutFile, EncodeFontFile(Atlas, Font.SpaceWidth))) {
    std::cerr << "fntgen: cannot write " << Options.OutFile << "\n";
    return 1;
  }
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> Args(argv + 1, argv + argc);
  vyr::fntgen::TOptions Options;
  std::string Error;
  if (!vyr::fntgen::ParseCommandLine(Args, Options, Error))
    return vyr::ReportUsageError("fntgen", Error);
  if (Options.Help) {
    std::cout << vyr::fntgen::UsageText();
    return 0;
  }
  if (Options.Version) {
    std::cout << "fntgen " << VYR_VERSION << "\n";
    return 0;
  }
  return Run(Options);
}
