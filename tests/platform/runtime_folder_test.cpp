/*
 * Checks that EnsureRuntimeFolder makes a private folder and points XDG_RUNTIME_DIR at it when the
 * variable is unset, and changes nothing when it is set. Each case runs in a forked child, because
 * the call alters the environment and the folder is removed at exit.
 */
#include "platform/runtime_folder.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vyr {
namespace {

// Runs Body in a child process, whose environment and exit are its own; its exit status.
template <typename F> int InChild(F Body) {
  const pid_t Pid = fork();
  // std::exit runs the exit handlers, which _exit would skip, and the removal of the folder is
  // part of what is tested.
  if (Pid == 0) std::exit(Body());
  int Status = 0;
  waitpid(Pid, &Status, 0);
  // 100 stands for a child that did not exit normally, apart from the small codes its body
  // returns.
  return WIFEXITED(Status) ? WEXITSTATUS(Status) : 100;
}

bool IsPrivateFolder(const std::string& Path) {
  struct stat Info;
  return stat(Path.c_str(), &Info) == 0 && S_ISDIR(Info.st_mode) && (Info.st_mode & 0777) == 0700 &&
         Info.st_uid == getuid();
}

TEST(RuntimeFolderTest, MadeWhenUnsetAndRemovedAtExit) {
  int Pipe[2];
  ASSERT_EQ(pipe(Pipe), 0);
  const int Status = InChild([&] {
    unsetenv("XDG_RUNTIME_DIR");
    const std::string Folder = EnsureRuntimeFolder();
    if (Folder.empty() || !IsPrivateFolder(Folder)) return 1;
    const char* Set = std::getenv("XDG_RUNTIME_DIR");
    if (Set == nullptr || Folder != Set) return 2;
    // Something a library leaves there goes with the folder.
    if (mkdir((Folder + "/sub").c_str(), 0700) != 0) return 3;
    if (EnsureRuntimeFolder() != "") return 4; // set now: nothing more is made
    // The child's memory is its own, so the path reaches the parent through the pipe.
    if (write(Pipe[1], Folder.data(), Folder.size()) != static_cast<ssize_t>(Folder.size()))
      return 5;
    return 0;
  });
  // With the last write end closed, read returns 0 instead of blocking when the child wrote
  // nothing.
  close(Pipe[1]);
  char Buffer[512];
  const ssize_t N = read(Pipe[0], Buffer, sizeof Buffer);
  close(Pipe[0]);
  ASSERT_EQ(Status, 0);
  ASSERT_GT(N, 0);
  const std::string Folder(Buffer, static_cast<std::size_t>(N));
  struct stat Info;
  EXPECT_NE(stat(Folder.c_str(), &Info), 0) << Folder << " is left behind";
}

TEST(RuntimeFolderTest, ASetFolderIsKept) {
  EXPECT_EQ(InChild([] {
              setenv("XDG_RUNTIME_DIR", "/somewhere/else", 1);
              return EnsureRuntimeFolder().empty() &&
                             std::string(std::getenv("XDG_RUNTIME_DIR")) == "/somewhere/else"
                         ? 0
                         : 1;
            }),
            0);
}

} // namespace
} // namespace vyr
