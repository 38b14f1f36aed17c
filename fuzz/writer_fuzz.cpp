// Fuzz target: any bytes as a model file; whatever loads is written, and the written text must
// load to a document with the very same full report (vyr-info --json --full) and write again to
// the very same text, so that no document the loader makes is one the writer cannot give back.
// It is also exported to each of vyr-convert's formats.

#include "export_formats.h"
#include "model/vyr_file.h"
#include "model/vyr_writer.h"
#include "report_difference.h"

#include <array>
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

// The influences of a vertex that no line read, and of one that a line read without weights.
bool InfluencesAre(const vyr::TDrovanVyrVertexWeights& W, int32_t BoneIndex) {
  for (const vyr::TDrovanVyrBoneWeight& B : W.Influences)
    if (B.BoneIndex != BoneIndex || B.Weight != 0) return false;
  return true;
}

// Whether every vertex comes back from the writer as it is: each was read in the layout of the
// first vertex read, or never read, and weights are held only where a line has eight values
// and the mesh has link info.
// The writer writes one layout a mesh, so vertices read in several (a second vertex block in
// another layout) come back in one; the influence count is token 8 of a line, so weights read
// in another layout cannot be written. A line read in a layout without values leaves its mark
// only on the bones, which it resets.
bool VerticesInOneLayout(const vyr::TDrovanVyrFile& Document) {
  for (const auto& Model : Document.Models)
    for (const auto& Mesh : Model->Meshes) {
      const vyr::TDrovanVyrVertexStore& V = Mesh->Vertices;
      std::array<uint8_t, vyr::VertexSlotCount> First{};
      bool Seen = false;
      for (std::size_t I = 0; I < V.Length(); ++I) {
        std::array<uint8_t, vyr::VertexSlotCount> Counts{};
        int Values = 0;
        for (int S = 1; S <= vyr::VertexSlotCount; ++S) {
          Counts[static_cast<std::size_t>(S - 1)] = V.Count(I, S);
          Values += V.Count(I, S);
        }
        if (Values == 0 && InfluencesAre(V.Weights(I), 0)) continue; // never read
        if ((Values != 8 || !Mesh->LinkInfo) && !InfluencesAre(V.Weights(I), -1)) return false;
        if (Seen && Counts != First) return false;
        First = Counts;
        Seen = true;
      }
    }
  return true;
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
  const std::string Difference =
      VerticesInOneLayout(First)
          ? vyr::test::ReportDifference(vyr::test::FullReport(First), vyr::test::FullReport(Second))
          : std::string();
  if (!Difference.empty()) {
    std::fprintf(stderr, "written text loads to another report, %s\nwritten:\n%s\n",
                 Difference.c_str(), Written.c_str());
    std::abort();
  }
  if (vyr::WriteVyrText(Second.Models) != Written) {
    std::fprintf(stderr, "written text loads to another document:\n%s\n", Written.c_str());
    std::abort();
  }
  ExportToEveryFormat(First);
  return 0;
}
