/*
 * Checks that replacing a file is all or nothing: after a failure the target still holds its old
 * bytes, after a success the complete new ones. Cases work on real files below Root, then read the
 * target back or list the folder to catch a stray temporary. WriteFileAtomically does everything
 * in one call; the last case takes the two-step way, where the caller writes and closes the
 * descriptor between CreateTemporaryFor and ReplaceWithTemporary.
 */
#include "../temp_folder.h"
#include "platform/atomic_file.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vyr {
namespace {

namespace fs = std::filesystem;

class AtomicFileTest : public TTempFolderTest {
protected:
  std::string Path(const std::string& Name) const { return Root + "/" + Name; }

  static std::string Read(const std::string& P) {
    std::ifstream In(P, std::ios::binary);
    std::ostringstream Out;
    Out << In.rdbuf();
    return Out.str();
  }

  // The folder holds exactly these names: no temporary file is left behind.
  void ExpectEntries(std::set<std::string> Names) const {
    std::set<std::string> Found;
    // The iterator skips only "." and "..", so a temporary with a leading dot is found too.
    for (const auto& E : fs::directory_iterator(Root))
      Found.insert(E.path().filename().string());
    EXPECT_EQ(Found, Names);
  }
};

TEST_F(AtomicFileTest, WritesANewFileAndReplacesAnOldOneKeepingItsPermissions) {
  // Starts at -1 so that the 0 below can only come from the call.
  int Error = -1;
  ASSERT_TRUE(WriteFileAtomically(Path("out.png"), "first", Error));
  EXPECT_EQ(Error, 0);
  EXPECT_EQ(Read(Path("out.png")), "first");
  ASSERT_EQ(chmod(Path("out.png").c_str(), 0640), 0);
  ASSERT_TRUE(WriteFileAtomically(Path("out.png"), std::string(100000, 'x'), Error));
  EXPECT_EQ(Read(Path("out.png")), std::string(100000, 'x'));
  struct stat Info;
  ASSERT_EQ(stat(Path("out.png").c_str(), &Info), 0);
  // The mask drops the file type bits and keeps the permission, set-id and sticky bits.
  EXPECT_EQ(Info.st_mode & 07777, 0640u);
  ExpectEntries({"out.png"});
}

TEST_F(AtomicFileTest, ALinkAtTheTargetIsReplacedAndItsTargetLeftAlone) {
  std::ofstream(Path("private")) << "secret";
  fs::create_symlink(Path("private"), Path("out.png"));
  int Error = 0;
  ASSERT_TRUE(WriteFileAtomically(Path("out.png"), "new", Error));
  EXPECT_EQ(Read(Path("private")), "secret");
  // is_symlink looks at the name itself, so this tells a replaced link from one written through.
  EXPECT_FALSE(fs::is_symlink(Path("out.png")));
  EXPECT_EQ(Read(Path("out.png")), "new");
}

TEST_F(AtomicFileTest, TargetsThatAreNotRegularFilesAreRefusedWithoutWaiting) {
  fs::create_directory(Path("folder"));
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
  struct Case {
    const char* Name;
    int Error;
  };
  // Nobody reads the fifo, so a plain blocking open for writing would hang here instead of
  // failing.
  for (const Case& C : {Case{"folder", EISDIR}, Case{"fifo", ENOTSUP}}) {
    int Error = 0;
    EXPECT_FALSE(WriteFileAtomically(Path(C.Name), "x", Error)) << C.Name;
    EXPECT_EQ(Error, C.Error) << C.Name;
  }
  std::string Message;
  EXPECT_FALSE(WriteFileAtomically(Path("missing/out.png"), "x", Message));
  EXPECT_EQ(Message, Path("missing/out.png") + ": No such file or directory");
  ExpectEntries({"folder", "fifo"});
}

TEST_F(AtomicFileTest, AWriteThatFailsKeepsTheOldOutputAndLeavesNothingBehind) {
  std::ofstream(Path("out.txt")) << "old";
  // A file size limit makes the write fail part way, as a full disk does.
  std::signal(SIGXFSZ, SIG_IGN);
  // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of killing the test
  // process.
  rlimit Old;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &Old), 0);
  rlimit Small = Old;
  // Only the soft limit drops, so it can be raised again without privileges. Of the 100000 bytes
  // at most 4096 fit.
  Small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &Small), 0);
  int Error = 0;
  const bool Written = WriteFileAtomically(Path("out.txt"), std::string(100000, 'y'), Error);
  // The limit holds for the whole process, so it is lifted before any check can print or return.
  setrlimit(RLIMIT_FSIZE, &Old);
  EXPECT_FALSE(Written);
  EXPECT_EQ(Error, EFBIG);
  EXPECT_EQ(Read(Path("out.txt")), "old");
  ExpectEntries({"out.txt"});
}

TEST_F(AtomicFileTest, AStreamedFileTakesThePlaceOfItsTargetOnlyWhenPutThere) {
  std::ofstream(Path("out.bin")) << "old";
  ASSERT_EQ(chmod(Path("out.bin").c_str(), 0640), 0);
  std::string Temp;
  int Error = 0;
  const int Fd = CreateTemporaryFor(Path("out.bin"), Temp, Error);
  ASSERT_GE(Fd, 0) << Error;
  ASSERT_EQ(write(Fd, "new", 3), 3);
  ASSERT_EQ(close(Fd), 0);
  EXPECT_EQ(Read(Path("out.bin")), "old") << "the target stays until the file is put there";
  ASSERT_TRUE(ReplaceWithTemporary(Temp, Path("out.bin"), Error));
  EXPECT_EQ(Read(Path("out.bin")), "new");
  struct stat Info;
  ASSERT_EQ(stat(Path("out.bin").c_str(), &Info), 0);
  EXPECT_EQ(Info.st_mode & 07777, 0640u);
  ExpectEntries({"out.bin"});
  fs::create_directory(Path("folder"));
  // A refused target gives -1 in place of a descriptor, and the listing below shows that no
  // temporary was made for it.
  EXPECT_EQ(CreateTemporaryFor(Path("folder"), Temp, Error), -1);
  EXPECT_EQ(Error, EISDIR);
  ExpectEntries({"out.bin", "folder"});
}

} // namespace
} // namespace vyr
