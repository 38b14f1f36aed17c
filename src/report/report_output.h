#pragma once
// Report text on its way to a stream: gathered in Text and, when there is a stream, handed on in
// pieces as it grows, so that the report of a large file never sits in memory whole.

#include <cstddef>
#include <cstdio>
#include <string>

namespace vyr {

class TReportOutput {
public:
  explicit TReportOutput(std::FILE* AStream = nullptr) : Stream(AStream) {}

  // Writes Text out and empties it once it holds a piece; without a stream, keeps it all.
  void HandOn() {
    if (Stream != nullptr && Text.size() >= PieceSize) Flush();
  }
  // Writes out whatever Text holds.
  void Flush() {
    if (Stream == nullptr) return;
    std::fwrite(Text.data(), 1, Text.size(), Stream);
    Text.clear();
  }

  std::string Text;

private:
  static constexpr std::size_t PieceSize = std::size_t(1) << 16;
  std::FILE* Stream;
};

} // namespace vyr
