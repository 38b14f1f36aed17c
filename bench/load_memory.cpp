// The memory of one load of a model file, for scripts/bench: the heap the document keeps, the
// resident memory after the load and the peak during it, as one JSON line.
//
//   bench_load_memory FILE

#include "model/vyr_file.h"

#include <cstdio>
#include <malloc.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

std::size_t HeapInUse() {
  const struct mallinfo2 Info = mallinfo2();
  return Info.uordblks + Info.hblkhd;
}

std::size_t ResidentBytes() {
  long Pages = 0, Resident = 0;
  if (std::FILE* F = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(F, "%ld %ld", &Pages, &Resident) != 2) Resident = 0;
    std::fclose(F);
  }
  return static_cast<std::size_t>(Resident) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

} // namespace

int main(int Argc, char** Argv) {
  if (Argc != 2) {
    std::fprintf(stderr, "usage: bench_load_memory FILE\n");
    return 64;
  }
  const std::size_t HeapBefore = HeapInUse();
  const std::size_t ResidentBefore = ResidentBytes();
  vyr::TDrovanVyrFile Document;
  Document.LoadFromFile(Argv[1]);
  const std::size_t Heap = HeapInUse() - HeapBefore;
  const std::size_t Resident = ResidentBytes() - ResidentBefore;
  std::size_t Vertices = 0;
  for (const auto& Model : Document.Models)
    for (const auto& Mesh : Model->Meshes)
      Vertices += Mesh->Vertices.Length();
  struct rusage Usage {};
  getrusage(RUSAGE_SELF, &Usage);
  std::printf("{\"loaded\": %s, \"vertices\": %zu, \"heap_bytes\": %zu, \"resident_bytes\": %zu, "
              "\"resident_before_bytes\": %zu, \"peak_resident_bytes\": %ld}\n",
              Document.Loaded ? "true" : "false", Vertices, Heap, Resident, ResidentBefore,
              Usage.ru_maxrss * 1024L);
  return Document.Loaded ? 0 : 1;
}
