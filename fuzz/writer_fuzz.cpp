// Fuzz target: any bytes as a model file; whatever loads is written, and the written text must
// load to a document with the very same full report (vyr-info --json --full) and write again to
// the very same text, so that no document the loader makes is one the writer cannot give back.

#include "model/vyr_file.h"
#include "model/vyr_writer.h"
#include "report_difference.h"

#include <algorithm>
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

// Whether every vertex comes back from the writer as it is: each is unread or holds the layout
// that its mesh's FIXED_VERTEX_ATTRIBS says, and that layout has values. The writer writes that
// layout, so vertices read in another (the attributes given again after the vertex lines, a
// second vertex block in another layout) come back in it; a layout without values gives blank
// lines, and a vertex read from a line is no longer told from one never read.
bool VerticesInTheirLayout(const vyr::TDrovanVyrFile& Document) {
  for (const auto& Model : Document.Models)
    for (const auto& Mesh : Model->Meshes) {
      const auto& Layout = Mesh->FixedVertexAttribs;
      const int Slots = std::min<int>(Layout[0], vyr::VertexSlotCount);
      int Values = 0;
      for (int S = 1; S <= Slots; ++S)
        Values += std::min<int>(Layout[static_cast<std::size_t>(S)], vyr::SlotComponentCount);
      if (Values == 0 && Mesh->Vertices.Length() > 0) return false;
      for (std::size_t I = 0; I < Mesh->Vertices.Length(); ++I) {
        bool Unread = true, InLayout = true;
        for (int S = 1; S <= vyr::VertexSlotCount; ++S) {
          const int Count = Mesh->Vertices.Count(I, S);
          const int Said = S <= Slots ? std::min<int>(Layout[static_cast<std::size_t>(S)],
                                                      vyr::SlotComponentCount)
                                      : 0;
          Unread = Unread && Count == 0;
          InLayout = InLayout && Count == Said;
        }
        // A line read in a layout without values leaves its mark only on the bones.
        for (const vyr::TDrovanVyrBoneWeight& W : Mesh->Vertices.Weights(I).Influences)
          Unread = Unread && W.BoneIndex == 0 && W.Weight == 0;
        if (!Unread && !InLayout) return false;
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
      VerticesInTheirLayout(First)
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
  return 0;
}
