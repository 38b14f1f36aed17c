#pragma once
// Font files byte by byte for the tests, written independently of fntgen's writer so that the
// reader is checked against the format and not against itself.

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <unistd.h>

namespace vyr::test {

inline std::string LE(uint64_t Value, std::size_t Size) {
  std::string Out;
  for (std::size_t I = 0; I < Size; ++I)
    Out += static_cast<char>((Value >> (8 * I)) & 0xFF);
  return Out;
}

inline std::string Bytes(std::initializer_list<int> Values) {
  std::string Out;
  for (const int V : Values)
    Out += static_cast<char>(V);
  return Out;
}

// The 18-byte TGA header: type 2 (uncompressed) or 10 (run-length).
inline std::string TgaHeader(int Type, uint16_t Width, uint16_t Height, int Bits) {
  return Bytes({0, 0, Type, 0, 0, 0, 0, 0, 0, 0, 0, 0}) + LE(Width, 2) + LE(Height, 2) +
         Bytes({Bits, 0});
}

struct TRecordBytes {
  uint16_t Code = 0;
  int32_t OffsetX = 0;
  int32_t AdvanceX = 0;
  uint32_t Width = 0;
  uint32_t Height = 0;
  double TexLeft = 0, TexTop = 0, TexRight = 0, TexBottom = 0;
};

inline std::string DoubleLE(double Value) {
  uint64_t Bits;
  std::memcpy(&Bits, &Value, sizeof Bits);
  return LE(Bits, 8);
}

inline std::string Record(const TRecordBytes& R) {
  return LE(R.Code, 2) + LE(static_cast<uint32_t>(R.OffsetX), 4) +
         LE(static_cast<uint32_t>(R.AdvanceX), 4) + LE(R.Width, 4) + LE(R.Height, 4) +
         DoubleLE(R.TexLeft) + DoubleLE(R.TexTop) + DoubleLE(R.TexRight) + DoubleLE(R.TexBottom);
}

inline std::string GlyphBlock(int32_t Count, uint32_t SpaceWidth, const std::string& Records) {
  return "FStd" + LE(static_cast<uint32_t>(Count), 4) + LE(SpaceWidth, 4) + Records;
}

// Picture, then the block, then the trailer pointing to it.
inline std::string FontFile(const std::string& Picture, const std::string& Block) {
  return Picture + Block + "FS" + LE(Picture.size(), 8);
}

// A 1 x 1 32-bit picture, enough for the glyph texture.
inline std::string TinyPicture() {
  return TgaHeader(2, 1, 1, 32) + Bytes({10, 20, 30, 40});
}

// A folder of its own for each test, removed afterwards.
class FontFolderTest : public testing::Test {
protected:
  void SetUp() override {
    const testing::TestInfo* Info = testing::UnitTest::GetInstance()->current_test_info();
    std::string Name = std::string(Info->test_suite_name()) + "_" + Info->name();
    for (char& C : Name)
      if (C == '/') C = '_';
    Dir = std::filesystem::temp_directory_path() /
          ("vyr_text_" + std::to_string(getpid()) + "_" + Name);
    std::filesystem::remove_all(Dir);
    std::filesystem::create_directories(Dir);
  }
  void TearDown() override { std::filesystem::remove_all(Dir); }

  std::string Write(const std::string& Name, const std::string& Contents) const {
    const std::filesystem::path P = Dir / Name;
    std::ofstream(P, std::ios::binary) << Contents;
    return P.string();
  }

  std::filesystem::path Dir;
};

} // namespace vyr::test
