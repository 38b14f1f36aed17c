// The browser's module: loads a model file from the module's file system as vyr-info does, hands
// the page the report and the arrays that drawing needs. One document at a time.

#include "deferred_texture_source.h"
#include "model/load_outcome.h"
#include "report/json_report.h"

#include <emscripten/emscripten.h>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace vyr;

struct TSession {
  TDeferredTextureSource Textures;
  std::unique_ptr<TDrovanVyrFile> Document;
  TLoadResult Result;
  std::string Path;
  std::string Text;          // the last text handed out
  std::vector<float> Floats; // the last array handed out
};

TSession& Session() {
  static TSession S;
  return S;
}

const TDrovanVyrMesh* MeshAt(int M, int I) {
  const TSession& S = Session();
  if (!S.Document || M < 0 || static_cast<std::size_t>(M) >= S.Document->Models.size())
    return nullptr;
  const TDrovanVyrModel& Model = *S.Document->Models[static_cast<std::size_t>(M)];
  if (I < 0 || static_cast<std::size_t>(I) >= Model.Meshes.size()) return nullptr;
  return Model.Meshes[static_cast<std::size_t>(I)].get();
}

const TDrovanVyrGroup* GroupAt(int M, int I, int G) {
  const TDrovanVyrMesh* Mesh = MeshAt(M, I);
  if (Mesh == nullptr || G < 0 || static_cast<std::size_t>(G) >= Mesh->Groups.size())
    return nullptr;
  return Mesh->Groups[static_cast<std::size_t>(G)].get();
}

} // namespace

extern "C" {

// Loads the Size bytes at Bytes as the file Path, or, without bytes (a file that could not be
// fetched), the file Path of the module's file system; returns the outcome (0 loaded, 1 not
// opened, 2 binary, 3 stopped, 4 error).
EMSCRIPTEN_KEEPALIVE int vyr_load(const char* Path, const char* Bytes, std::size_t Size) {
  TSession& S = Session();
  S.Document.reset();
  S.Textures.BeginLoad();
  S.Path = Path;
  S.Document = std::make_unique<TDrovanVyrFile>(&S.Textures);
  S.Result = Bytes != nullptr
                 ? LoadDocumentFromBytes(std::string_view(Bytes, Size), S.Path, *S.Document)
                 : LoadDocument(S.Path, *S.Document);
  return static_cast<int>(S.Result.Outcome);
}

EMSCRIPTEN_KEEPALIVE int vyr_texture_name_count() {
  return static_cast<int>(Session().Textures.Names().size());
}

EMSCRIPTEN_KEEPALIVE const char* vyr_texture_name(int I) {
  return Session().Textures.Names()[static_cast<std::size_t>(I)].c_str();
}

// The page's answer for texture name I; FoundAt is where the image was found.
EMSCRIPTEN_KEEPALIVE void vyr_texture_answer(int I, int Found, int Width, int Height,
                                             const char* FoundAt) {
  Session().Textures.Answer(static_cast<std::size_t>(I), {Found != 0, Width, Height, FoundAt});
}

// Once every name is answered: the layers take their images, and the JSON report of the load
// (with every vertex, weight and index when Full) is the text returned.
EMSCRIPTEN_KEEPALIVE const char* vyr_report(int Full) {
  TSession& S = Session();
  S.Textures.Settle(*S.Document);
  TReportOutput Out(nullptr);
  WriteJsonReport(S.Path, S.Result, *S.Document, S.Textures.FoundAt, Full != 0, Out);
  S.Text = std::move(Out.Text);
  return S.Text.c_str();
}

// vyr-info's line for the outcome: "PATH:LINE: MESSAGE" and the like.
EMSCRIPTEN_KEEPALIVE const char* vyr_describe() {
  TSession& S = Session();
  S.Text = DescribeOutcome(S.Path, S.Result, *S.Document);
  return S.Text.c_str();
}

// Slot values 0..Count-1 of every vertex of a mesh as Single, Count floats a vertex: slot 1 is
// the (centred) position, 2 the texture coordinates, 3 the normal. The pointer holds until the
// next call.
EMSCRIPTEN_KEEPALIVE const float* vyr_mesh_slot(int M, int I, int Slot, int Count) {
  TSession& S = Session();
  S.Floats.clear();
  const TDrovanVyrMesh* Mesh = MeshAt(M, I);
  if (Mesh == nullptr) return nullptr;
  const TDrovanVyrVertexStore& V = Mesh->Vertices;
  S.Floats.resize(V.Length() * static_cast<std::size_t>(Count));
  float* Out = S.Floats.data();
  long double Values[3];
  for (std::size_t K = 0; K < V.Length(); ++K) {
    V.Read3(K, Slot, Values);
    for (int C = 0; C < Count; ++C)
      *Out++ = static_cast<float>(Values[C]);
  }
  return S.Floats.data();
}

EMSCRIPTEN_KEEPALIVE int vyr_mesh_vertex_count(int M, int I) {
  const TDrovanVyrMesh* Mesh = MeshAt(M, I);
  return Mesh != nullptr ? static_cast<int>(Mesh->Vertices.Length()) : 0;
}

EMSCRIPTEN_KEEPALIVE const uint16_t* vyr_group_indices(int M, int I, int G) {
  const TDrovanVyrGroup* Group = GroupAt(M, I, G);
  return Group != nullptr ? Group->Indices.data() : nullptr;
}

EMSCRIPTEN_KEEPALIVE int vyr_group_index_count(int M, int I, int G) {
  const TDrovanVyrGroup* Group = GroupAt(M, I, G);
  return Group != nullptr ? static_cast<int>(Group->Indices.size()) : 0;
}

// Frees the document.
EMSCRIPTEN_KEEPALIVE void vyr_close() {
  Session().Document.reset();
}

} // extern "C"
