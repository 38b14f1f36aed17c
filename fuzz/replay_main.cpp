// Runs a fuzz target once on every file below the folders (or files) given: the corpora and
// the findings kept, replayed by the normal tests without libFuzzer.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, std::size_t Size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* Argc, char*** Argv);

namespace fs = std::filesystem;

int main(int Argc, char** Argv) {
  if (LLVMFuzzerInitialize != nullptr) LLVMFuzzerInitialize(&Argc, &Argv);
  std::vector<fs::path> Files;
  for (int I = 1; I < Argc; ++I) {
    if (fs::is_directory(Argv[I])) {
      for (const auto& Entry : fs::recursive_directory_iterator(Argv[I]))
        if (Entry.is_regular_file()) Files.push_back(Entry.path());
    } else {
      Files.emplace_back(Argv[I]);
    }
  }
  for (const fs::path& File : Files) {
    std::ifstream In(File, std::ios::binary);
    if (!In) {
      std::fprintf(stderr, "cannot read %s\n", File.c_str());
      return 1;
    }
    const std::string Bytes{std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
    if (std::getenv("VYR_REPLAY_NAMES") != nullptr)
      std::fprintf(stderr, "replay: %s\n", File.c_str());
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(Bytes.data()), Bytes.size());
  }
  std::printf("replayed %zu inputs\n", Files.size());
  return Files.empty() ? 1 : 0;
}
