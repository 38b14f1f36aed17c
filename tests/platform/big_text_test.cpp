// Texts past 2 and 4 GiB: each case takes gigabytes of memory and seconds, so they stand apart
// from the quick tests (label slow).

#include "platform/files.h"
#include "platform/line_list.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace vyr {
namespace {

constexpr std::size_t GiB = std::size_t{1} << 30;

// Lines of 1 MiB of 'x' up to Around, where short lines of every break kind straddle it, then
// long lines again up to Size.
TByteBuffer LinesAround(std::size_t Around, std::size_t Size) {
  TByteBuffer Bytes;
  Bytes.Resize(Size);
  char* Data = Bytes.Data();
  std::memset(Data, 'x', Size);
  for (std::size_t Pos = (std::size_t{1} << 20) - 1; Pos < Size; Pos += std::size_t{1} << 20)
    Data[Pos] = '\n';
  const char Short[] = "\nalpha\r\nbeta\rgamma\ndelta\n";
  std::memcpy(Data + Around - 8, Short, sizeof Short - 1);
  return Bytes;
}

TEST(BigText, LinesPastFourGiBAreFoundWhereTheyAre) {
  const std::size_t Boundary = std::size_t{1} << 32;
  TLineList Lines(LinesAround(Boundary, Boundary + 3 * (std::size_t{1} << 20) + 100));
  ASSERT_FALSE(Lines.TooManyLines());
  // The short lines sit at the boundary: "alpha" starts before it, the rest after.
  int32_t Alpha = -1;
  for (int32_t I = 4000; I < Lines.Count() && Alpha < 0; ++I)
    if (Lines[I] == "alpha") Alpha = I;
  ASSERT_GE(Alpha, 0);
  EXPECT_EQ(Lines[Alpha - 1].size(), (std::size_t{1} << 20) - 8); // the long line cut short
  EXPECT_EQ(Lines[Alpha + 1], "beta");
  EXPECT_EQ(Lines[Alpha + 2], "gamma");
  EXPECT_EQ(Lines[Alpha + 3], "delta");
  EXPECT_EQ(Lines[Alpha + 3].data(), Lines[Alpha].data() + 18);
  // Every line past the boundary still has its bytes: 'x' up to the break.
  for (int32_t I = Alpha + 4; I < Lines.Count(); ++I)
    ASSERT_EQ(Lines[I].find_first_not_of('x'), std::string_view::npos) << I;
  EXPECT_EQ(Lines[Lines.Count() - 1].size(), 100u); // the open last line
}

TEST(BigText, AModelFilePastTwoGiBIsReadWhole) {
  // A name of this process's own: test runs side by side would truncate and unlink each other's.
  const std::string Path = (std::filesystem::temp_directory_path() /
                            ("vyr-big-text-" + std::to_string(getpid()) + ".bin"))
                               .string();
  {
    FILE* F = std::fopen(Path.c_str(), "wb");
    ASSERT_NE(F, nullptr);
    std::fclose(F);
  }
  // Sparse: the file system holds no blocks for it, the read gets zeros.
  const off_t Size = static_cast<off_t>(2 * GiB + 5);
  ASSERT_EQ(truncate(Path.c_str(), Size), 0);
  TByteBuffer Bytes;
  int Error = -1;
  const bool Read = ReadWholeFile(Path, Bytes, Error);
  std::string Text;
  const bool ReadAsText = ReadWholeFile(Path, Text, Error);
  const int TextError = Error;
  unlink(Path.c_str());
  EXPECT_TRUE(Read);
  EXPECT_EQ(Bytes.Size(), static_cast<std::size_t>(Size));
  // Text files of other kinds (shaders, fonts) keep their limit.
  EXPECT_FALSE(ReadAsText);
  EXPECT_EQ(TextError, EFBIG);
}

} // namespace
} // namespace vyr
