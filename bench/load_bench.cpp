// Loading a large model file: vertices per second through the whole loader (file, lines, tokens,
// numbers, mesh storage, post-load steps).

#include "model/vyr_file.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

// A model of Meshes meshes of Vertices vertices each, in the usual layout, with triangle lists.
std::string WriteModel(int Meshes, int Vertices) {
  // The sizes are part of the name, so different arguments use different files, while equal ones
  // overwrite the same file.
  const std::string Path =
      (std::filesystem::temp_directory_path() /
       ("vyr_load_bench_" + std::to_string(Meshes) + "x" + std::to_string(Vertices) + ".txt"))
          .string();
  // Binary mode keeps each "\r\n" as written, whatever the platform.
  std::ofstream Out(Path, std::ios::binary);
  // The fixed seed repeats the same draws in every run, which keeps runs comparable.
  std::mt19937 Random(7);
  std::uniform_real_distribution<double> Coord(-50, 50), Unit(0, 1);
  char Buf[256];
  Out << "#!TXT#MODEL#\r\nMODEL \"Bench\"\r\nexport_version 4\r\n";
  for (int M = 0; M < Meshes; ++M) {
    Out << "MESH \"Part" << M << "\"\r\nmaterial_ref 0\r\nverts " << Vertices << "\r\n";
    for (int V = 0; V < Vertices; ++V) {
      // Three values within 50 of zero, then five from 0 to 1. A line takes at most 89 characters
      // (eight numbers of up to ten, with their separators), so it fits in Buf.
      std::snprintf(Buf, sizeof Buf, "%.6f %.6f %.6f %.6f %.6f %.6f %.6f %.6f\r\n", Coord(Random),
                    Coord(Random), Coord(Random), Unit(Random), Unit(Random), Unit(Random),
                    Unit(Random), Unit(Random));
      Out << Buf;
    }
    // Whole triangles only: 62500 vertices give 62499 indices, 0 to 62498, and the last vertex
    // belongs to no triangle.
    const int Count = Vertices / 3 * 3;
    Out << "GROUP 0 TYPE_LIST\r\nINDICES " << Count << "\r\n";
    for (int I = 0; I < Count; I += 3)
      Out << I << ' ' << I + 1 << ' ' << I + 2 << "\r\n";
    Out << "END_OF_GROUP\r\nEND_OF_MESH\r\n";
  }
  Out << "END_OF_MODEL\r\n";
  return Path;
}

void BM_LoadModel(benchmark::State& State) {
  const int Meshes = static_cast<int>(State.range(0));
  const int Vertices = static_cast<int>(State.range(1));
  const std::string Path = WriteModel(Meshes, Vertices);
  const auto Bytes = std::filesystem::file_size(Path);
  for (auto _ : State) {
    // A fresh document for each iteration, so nothing carries over from the load before; its
    // destruction is timed too.
    vyr::TDrovanVyrFile Document;
    Document.LoadFromFile(Path);
    if (!Document.Loaded) State.SkipWithError("the model did not load");
    benchmark::DoNotOptimize(Document.Models.data());
  }
  State.SetItemsProcessed(State.iterations() * Meshes * Vertices);
  State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(Bytes));
  std::filesystem::remove(Path);
}
// 16 meshes of 62500 vertices make 1,000,000 items per iteration.
BENCHMARK(BM_LoadModel)->Args({16, 62500})->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
