// Fuzz target: any bytes as a model file; whatever loads is written, and the written text must
// load and write again to the very same text, so that no document the loader makes is one the
// writer cannot give back. It is also exported to each of vyr-convert's formats.

#include "export_formats.h"
#include "model/vyr_file.h"
#include "model/vyr_writer.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// Loads Text through a file, as the loader reads only files; empty when it does not load.
bool Load(const std::string& Text, vyr::TDrovanVyrFile& Document) {
  const int Fd = memfd_create("model", 0);
  if (Fd < 0) return false;
  bool Loaded = false;
  if (write(Fd, Text.data(), Text.size()) == static_cast<ssize_t>(Text.size())) {
    try {
      Document.LoadFromFile("/proc/self/fd/" + std::to_string(Fd));
      Loaded = Document.Loaded;
    } catch (const std::exception&) {
      // the loader's answers to bad input
    }
  }
  close(Fd);
  return Loaded;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, std::size_t Size) {
  vyr::TDrovanVyrFile First;
  if (!Load(std::string(reinterpret_cast<const char*>(Data), Size), First)) return 0;
  const std::string Written = vyr::WriteVyrText(First.Models);
  vyr::TDrovanVyrFile Second;
  if (!Load(Written, Second)) {
    std::fprintf(stderr, "written text does not load:\n%s\n", Written.c_str());
    std::abort();
  }
  if (vyr::WriteVyrText(Second.Models) != Written) {
    std::fprintf(stderr, "written text loads to another document:\n%s\n", Written.c_str());
    std::abort();
  }
  ExportToEveryFormat(First);
  return 0;
}
