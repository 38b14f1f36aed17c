// The limits a model file's load is measured against: reading the file from the page cache into
// fresh memory, and converting every number it holds with std::from_chars, on one thread and on
// every core. A load that parses the text cannot be faster than the read plus the conversions.
//
//   bench_load_floor FILE [THREADS]
//
// prints one JSON object: the bytes, the numbers, the threads and the seconds of each step (the
// best of three runs, so that a busy moment of the machine counts less).

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <string_view>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

double SecondsSince(TClock::time_point Start) {
  return std::chrono::duration<double>(TClock::now() - Start).count();
}

// The file into memory that is not zeroed first, as the loader reads it.
std::unique_ptr<char[]> ReadFile(const char* Path, std::size_t& Size) {
  const int Fd = open(Path, O_RDONLY | O_CLOEXEC);
  if (Fd < 0) return nullptr;
  const off_t End = lseek(Fd, 0, SEEK_END);
  lseek(Fd, 0, SEEK_SET);
  Size = static_cast<std::size_t>(End);
  auto Bytes = std::make_unique_for_overwrite<char[]>(Size);
  std::size_t Done = 0;
  while (Done < Size) {
    const ssize_t Got = read(Fd, Bytes.get() + Done, Size - Done);
    if (Got <= 0) break;
    Done += static_cast<std::size_t>(Got);
  }
  close(Fd);
  Size = Done;
  return Bytes;
}

bool IsSpace(char C) {
  return C == ' ' || C == '\t' || C == '\n' || C == '\r';
}

// Every token that reads as a number, converted to double (the fastest exact conversion of the
// standard library: its long double one goes through strtold); the count, with a sum that keeps
// the conversions from being optimised away.
std::size_t ConvertNumbers(std::string_view Text, double& Sum) {
  std::size_t Count = 0;
  const char* P = Text.data();
  const char* const End = P + Text.size();
  while (P != End) {
    while (P != End && IsSpace(*P))
      ++P;
    const char* Token = P;
    while (P != End && !IsSpace(*P))
      ++P;
    if (Token == P) continue;
    double V;
    const std::from_chars_result R = std::from_chars(Token, P, V);
    if (R.ec == std::errc() && R.ptr == P) {
      Sum += V;
      ++Count;
    }
  }
  return Count;
}

// The text cut into Parts pieces at line breaks.
std::vector<std::string_view> Pieces(std::string_view Text, unsigned Parts) {
  std::vector<std::string_view> Result;
  std::size_t Begin = 0;
  for (unsigned I = 1; I <= Parts; ++I) {
    std::size_t End = I == Parts ? Text.size() : Text.size() / Parts * I;
    while (End < Text.size() && Text[End] != '\n')
      ++End;
    End = std::max(End, Begin);
    Result.push_back(Text.substr(Begin, End - Begin));
    Begin = End;
  }
  return Result;
}

double ConvertOnThreads(std::string_view Text, unsigned Threads, std::size_t& Numbers) {
  const std::vector<std::string_view> Parts = Pieces(Text, Threads);
  std::vector<std::size_t> Counts(Threads);
  std::vector<double> Sums(Threads);
  const TClock::time_point Start = TClock::now();
  std::vector<std::thread> Workers;
  for (unsigned I = 1; I < Threads; ++I)
    Workers.emplace_back([&, I] { Counts[I] = ConvertNumbers(Parts[I], Sums[I]); });
  Counts[0] = ConvertNumbers(Parts[0], Sums[0]);
  for (std::thread& W : Workers)
    W.join();
  const double Seconds = SecondsSince(Start);
  Numbers = 0;
  for (std::size_t C : Counts)
    Numbers += C;
  return Seconds;
}

} // namespace

int main(int Argc, char** Argv) {
  if (Argc < 2 || Argc > 3) {
    std::fprintf(stderr, "usage: bench_load_floor FILE [THREADS]\n");
    return 64;
  }
  const unsigned Threads =
      Argc == 3 ? static_cast<unsigned>(std::atoi(Argv[2]))
                : std::max(1u, std::thread::hardware_concurrency());
  std::size_t Size = 0;
  if (!ReadFile(Argv[1], Size)) { // brings the file into the page cache
    std::perror(Argv[1]);
    return 1;
  }
  double Read = 1e30, One = 1e30, All = 1e30;
  std::size_t Numbers = 0;
  for (int Run = 0; Run < 3; ++Run) {
    const TClock::time_point Start = TClock::now();
    const std::unique_ptr<char[]> Bytes = ReadFile(Argv[1], Size);
    Read = std::min(Read, SecondsSince(Start));
    const std::string_view Text(Bytes.get(), Size);
    One = std::min(One, ConvertOnThreads(Text, 1, Numbers));
    All = std::min(All, ConvertOnThreads(Text, std::max(1u, Threads), Numbers));
  }
  std::printf("{\"bytes\": %zu, \"numbers\": %zu, \"threads\": %u, \"read_s\": %.6f, "
              "\"convert_one_s\": %.6f, \"convert_all_s\": %.6f}\n",
              Size, Numbers, Threads, Read, One, All);
  return 0;
}
