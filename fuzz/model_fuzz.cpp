// Fuzz target: any bytes as a model file. The loader may stop or raise its errors, but must never
// crash, read or write out of bounds, or take memory the file cannot describe.

#include "model/vyr_file.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, std::size_t Size) {
  const int Fd = memfd_create("model", 0);
  if (Fd < 0) return 0;
  if (write(Fd, Data, Size) == static_cast<ssize_t>(Size)) {
    vyr::TDrovanVyrFile Document;
    try {
      Document.LoadFromFile("/proc/self/fd/" + std::to_string(Fd));
    } catch (const std::exception&) {
      // conversion, index and range errors are the loader's answers to bad input
    }
  }
  close(Fd);
  return 0;
}
