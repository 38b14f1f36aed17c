// vyr-info's progress line: on a terminal, once a load has taken a second, wiped at its end;
// nothing for a quick load, and nothing where standard error is not a terminal.

#include "tools/vyr_info/terminal_progress.h"

#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace vyr {
namespace {

// What was written to the writing end so far.
std::string Drain(int Fd) {
  std::string Out;
  char Buffer[4096];
  for (ssize_t N; (N = read(Fd, Buffer, sizeof Buffer)) > 0;)
    Out.append(Buffer, static_cast<std::size_t>(N));
  return Out;
}

// Watches a load that lasts Ms, half read, writing to Out.
void WatchLoad(int Out, int Ms) {
  TLoadProgress Progress;
  Progress.TotalBytes = 4'000'000;
  Progress.BytesRead = 2'000'000;
  const TTerminalProgress Shown("big.txt", Progress, Out);
  std::this_thread::sleep_for(std::chrono::milliseconds(Ms));
}

TEST(TerminalProgress, ALongLoadOnATerminalShowsOneLineAndWipesIt) {
  int Reader = -1, Terminal = -1;
  ASSERT_EQ(openpty(&Reader, &Terminal, nullptr, nullptr, nullptr), 0);
  ASSERT_EQ(fcntl(Reader, F_SETFL, O_NONBLOCK), 0);
  WatchLoad(Terminal, 200);
  EXPECT_EQ(Drain(Reader), "") << "a quick load";
  WatchLoad(Terminal, 1500);
  const std::string Shown = Drain(Reader);
  EXPECT_EQ(Shown.rfind("\r\033[Kloading big.txt: 50% (2 of 4 MB)", 0), 0u) << Shown;
  EXPECT_TRUE(Shown.ends_with("\r\033[K")) << "the line stays";
  close(Terminal);
  close(Reader);

  int Pipe[2];
  ASSERT_EQ(pipe(Pipe), 0);
  ASSERT_EQ(fcntl(Pipe[0], F_SETFL, O_NONBLOCK), 0);
  WatchLoad(Pipe[1], 1500);
  EXPECT_EQ(Drain(Pipe[0]), "") << "not a terminal";
  close(Pipe[0]);
  close(Pipe[1]);
}

} // namespace
} // namespace vyr
