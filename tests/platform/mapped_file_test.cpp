#include "../temp_folder.h"
#include "platform/mapped_file.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vyr {
namespace {

namespace fs = std::filesystem;

class MappedFileTest : public TTempFolderTest {
protected:
  std::string Write(const std::string& Name, const std::string& Text) {
    const std::string Path = Root + "/" + Name;
    std::ofstream(Path, std::ios::binary) << Text;
    return Path;
  }
};

TEST_F(MappedFileTest, MapsTheBytesOfARegularFile) {
  const std::string Text = std::string(10000, 'a') + "end";
  TMappedFile M;
  int Error = -1;
  ASSERT_TRUE(M.Map(Write("a.txt", Text), Error));
  EXPECT_EQ(Error, 0);
  EXPECT_EQ(std::string(M.Data(), M.Size()), Text);
  EXPECT_FALSE(M.Lost());
  // Released pages come back from the file when read again.
  M.Release(9000);
  M.Release(M.Size());
  EXPECT_EQ(std::string(M.Data(), M.Size()), Text);
  // What holds nothing to map is read instead (Error 0); what cannot be opened gives its errno.
  EXPECT_FALSE(M.Map(Write("empty.txt", ""), Error));
  EXPECT_EQ(Error, 0);
  EXPECT_FALSE(M.Map("/proc/self/status", Error));
  EXPECT_EQ(Error, 0);
  EXPECT_FALSE(M.Map(Root + "/missing.txt", Error));
  EXPECT_EQ(Error, ENOENT);
  EXPECT_FALSE(M.Map(Root, Error));
  EXPECT_EQ(Error, EISDIR);
}

// Pages past the new end of a file that shrank read as zeros, and only that mapping tells it lost
// them; without the guard the first such read ends the process.
TEST_F(MappedFileTest, AFileThatShrinksWhileMappedReadsAsZerosAndTellsIt) {
  const long Page = sysconf(_SC_PAGESIZE);
  const std::string Path = Write("shrinks.txt", std::string(3 * Page + 100, 'x'));
  TMappedFile Shrinking, Other;
  int Error = 0;
  ASSERT_TRUE(Shrinking.Map(Path, Error));
  ASSERT_TRUE(Other.Map(Write("other.txt", "other"), Error));
  fs::resize_file(Path, static_cast<std::uintmax_t>(Page + 10));
  std::size_t X = 0, Zero = 0;
  for (std::size_t I = 0; I < Shrinking.Size(); ++I)
    (Shrinking.Data()[I] == 'x' ? X : Zero) += 1;
  EXPECT_EQ(X, static_cast<std::size_t>(Page + 10));
  EXPECT_EQ(Zero, Shrinking.Size() - X);
  EXPECT_TRUE(Shrinking.Lost());
  EXPECT_FALSE(Other.Lost());
  EXPECT_EQ(std::string(Other.Data(), Other.Size()), "other");
}

// A bus error outside the guarded mappings still ends the process as it would without them: by
// the signal, or by the report of a sanitizer that handles it.
bool EndedByTheBusError(int Status) {
  if (WIFSIGNALED(Status)) return WTERMSIG(Status) == SIGBUS;
  return WIFEXITED(Status) && WEXITSTATUS(Status) != 0 && WEXITSTATUS(Status) != 3;
}

TEST_F(MappedFileTest, OtherBusErrorsStillEndTheProcess) {
  const std::string Path = Write("raw.txt", std::string(8192, 'r'));
  TMappedFile Guarded;
  int Error = 0;
  ASSERT_TRUE(Guarded.Map(Write("guarded.txt", "g"), Error));
  EXPECT_EXIT(
      {
        const int Fd = open(Path.c_str(), O_RDONLY);
        void* Raw = mmap(nullptr, 8192, PROT_READ, MAP_PRIVATE, Fd, 0);
        if (ftruncate(open(Path.c_str(), O_WRONLY), 0) != 0) _exit(3);
        volatile char C = static_cast<const char*>(Raw)[4096];
        (void)C;
        _exit(0);
      },
      EndedByTheBusError, "");
}

} // namespace
} // namespace vyr
