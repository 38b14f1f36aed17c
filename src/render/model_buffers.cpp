#include "render/model_buffers.h"

#include "model/mesh_block_reader.h"
#include "platform/work_shares.h"
#include "render/gl_interface.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string_view>

namespace vyr {

namespace {

constexpr GLsizei Stride = sizeof(TDrawnVertex);
// Below this many vertices are turned into drawn ones on one thread.
constexpr std::size_t VerticesPerShare = 16384;
// Vertices converted together before their upload: 32 MB of drawn ones.
constexpr std::size_t BatchVertices = std::size_t{1} << 20;
// Indices of a triangle list drawn by one call from a base vertex. A software GL (Mesa's draw
// module) shades the vertices of a draw of at most 4,096 indices whose range is no longer than
// the draw once each, straight from the buffer; a longer draw goes through a small cache in runs
// of 1,024 indices and shades a vertex again in every run that uses it: about twice per vertex
// of a grid, against 1.4 times in pieces of this size. The triangles and their order stay.
constexpr std::size_t PieceIndices = 4095;

const void* At(std::size_t Offset) {
  return reinterpret_cast<const void*>(Offset);
}

// The texture units whose coordinates a mesh with Layers layers sends, in order.
std::vector<GLenum> TexCoordUnits(std::size_t Layers) {
  std::vector<GLenum> Units;
  if (Layers == 0) Units.push_back(GL_TEXTURE0);
  for (std::size_t K = 0; K < Layers; ++K)
    Units.push_back(LayerUnit(K));
  return Units;
}

uint32_t NewBuffer(std::vector<uint32_t>& Names) {
  GLuint Name = 0;
  GL().glGenBuffers(1, &Name);
  if (Name != 0) Names.push_back(Name);
  return Name;
}

// Indices that count up by one need no buffer: the vertices are drawn as they lie.
bool Consecutive(const std::vector<uint16_t>& Indices) {
  for (std::size_t K = 1; K < Indices.size(); ++K)
    if (Indices[K] != Indices[0] + K) return false;
  return true;
}

// Indices past the last vertex draw a zero vertex at the origin: it follows the others.
bool ReachesPastVertices(const TDrovanVyrMesh& Mesh) {
  const std::size_t Count = Mesh.Vertices.Length();
  bool Missing = false;
  for (const auto& Group : Mesh.Groups)
    for (const uint16_t Index : Group->Indices)
      Missing |= Index >= Count;
  return Missing;
}

// Draws from a base vertex: GL 3.2, or its extension before.
bool HasBaseVertex() {
  TGLInterface& G = GL();
  const auto* Version = reinterpret_cast<const char*>(G.glGetString(GL_VERSION));
  int Major = 0, Minor = 0;
  if (Version != nullptr && std::sscanf(Version, "%d.%d", &Major, &Minor) == 2 &&
      (Major > 3 || (Major == 3 && Minor >= 2)))
    return true;
  const auto* Extensions = reinterpret_cast<const char*>(G.glGetString(GL_EXTENSIONS));
  const std::string_view Wanted = "GL_ARB_draw_elements_base_vertex";
  for (std::string_view Rest = Extensions != nullptr ? Extensions : ""; !Rest.empty();) {
    const std::size_t End = std::min(Rest.find(' '), Rest.size());
    if (Rest.substr(0, End) == Wanted) return true;
    Rest.remove_prefix(std::min(End + 1, Rest.size()));
  }
  return false;
}

} // namespace

// The vertices of all of Meshes as drawing sends them, in one run on the pool; each share's thread
// is the first to touch what it writes.
std::vector<TModelBuffers::TConvertedVertices>
TModelBuffers::ConvertVertices(std::span<const TDrovanVyrMesh* const> Meshes, float Scale) {
  std::vector<TConvertedVertices> Out(Meshes.size());
  std::vector<std::size_t> Sizes(Meshes.size());
  std::size_t Total = 0;
  for (std::size_t K = 0; K < Meshes.size(); ++K) {
    Out[K].Missing = ReachesPastVertices(*Meshes[K]);
    Out[K].Size = Sizes[K] = Meshes[K]->Vertices.Length() + (Out[K].Missing ? 1 : 0);
    Out[K].Data.reset(new TDrawnVertex[Out[K].Size]);
    Total += Sizes[K];
  }
  RunSharesOverParts(Sizes, ShareCount(Total, VerticesPerShare),
                     [&](std::size_t, std::size_t K, std::size_t Begin, std::size_t End) {
                       for (std::size_t I = Begin; I < End; ++I)
                         Out[K].Data[I] = DrawnVertex(*Meshes[K], I, Scale);
                     });
  return Out;
}

void TModelBuffers::Draw(const TDrovanVyrFile& File, TShaderVariants* Shaders) {
  if (Made != nullptr && (Made != &File || MadeScale != File.Scale)) Reset();
  if (Made == nullptr) {
    if (!Make(File)) {
      Reset();
      vyr::Draw(File, Shaders);
      return;
    }
    Made = &File;
    MadeScale = File.Scale;
  }
  vyr::Draw(File, *this, Shaders);
}

void TModelBuffers::Reset() {
  if (!Names.empty()) GL().glDeleteBuffers(static_cast<GLsizei>(Names.size()), Names.data());
  Names.clear();
  Meshes.clear();
  Made = nullptr;
}

bool TModelBuffers::Make(const TDrovanVyrFile& File) {
  BaseVertex = HasBaseVertex();
  std::vector<const TDrovanVyrMesh*> Drawn;
  for (const auto& Model : File.Models)
    for (const auto& Mesh : Model->Meshes)
      if (IsDrawn(*Mesh)) Drawn.push_back(Mesh.get());
  // Meshes of up to about a million vertices together are converted in one run on the pool, then
  // uploaded one by one: small meshes would each leave most cores idle.
  for (std::size_t First = 0; First < Drawn.size();) {
    std::size_t Last = First, Vertices = 0;
    while (Last < Drawn.size() && (Last == First || Vertices < BatchVertices))
      Vertices += Drawn[Last++]->Vertices.Length();
    std::vector<TConvertedVertices> Converted =
        ConvertVertices({Drawn.begin() + static_cast<std::ptrdiff_t>(First),
                         Drawn.begin() + static_cast<std::ptrdiff_t>(Last)},
                        File.Scale);
    for (std::size_t K = First; K < Last; ++K)
      if (!MakeMesh(*Drawn[K], File.Scale, Converted[K - First], Meshes[Drawn[K]])) return false;
    First = Last;
  }
  TGLInterface& G = GL();
  G.glBindBuffer(GL_ARRAY_BUFFER, 0);
  G.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  return true;
}

bool TModelBuffers::MakeMesh(const TDrovanVyrMesh& Mesh, float Scale,
                             const TConvertedVertices& Converted, TMeshBuffers& Out) {
  TGLInterface& G = GL();
  const std::size_t Count = Mesh.Vertices.Length();
  const bool Missing = Converted.Missing;
  Out.Vertices = NewBuffer(Names);
  if (Out.Vertices == 0) return false;
  G.glBindBuffer(GL_ARRAY_BUFFER, Out.Vertices);
  G.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(Converted.Size * sizeof(TDrawnVertex)),
                 Converted.Data.get(), GL_STATIC_DRAW);

  for (const auto& Group : Mesh.Groups) {
    const std::vector<uint16_t>& Indices = Group->Indices;
    TGroupBuffer B;
    B.Mode = PrimitiveGLMode(Group->PrimitiveType);
    B.Count = static_cast<int32_t>(Indices.size());
    if (!Indices.empty() && Consecutive(Indices) && Indices.back() < Count) {
      B.First = Indices[0];
    } else if (!Indices.empty()) {
      B.Elements = NewBuffer(Names);
      if (B.Elements == 0) return false;
      G.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, B.Elements);
      if (!Missing) {
        UploadIndices(Indices, B);
      } else {
        // The zero vertex may lie past 65,535.
        std::vector<uint32_t> Wide(Indices.size());
        for (std::size_t K = 0; K < Indices.size(); ++K)
          Wide[K] = Indices[K] < Count ? Indices[K] : static_cast<uint32_t>(Count);
        B.IndexType = GL_UNSIGNED_INT;
        G.glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                       static_cast<GLsizeiptr>(Wide.size() * sizeof(uint32_t)), Wide.data(),
                       GL_STATIC_DRAW);
      }
    }
    if (!Indices.empty()) {
      Out.HasLast = true;
      Out.Last = DrawnVertex(Mesh, Indices.back(), Scale);
    }
    Out.Groups.push_back(B);
  }
  return true;
}

// Into the bound element buffer: as they are, or for a triangle list in pieces, each less its
// lowest index.
void TModelBuffers::UploadIndices(const std::vector<uint16_t>& Indices, TGroupBuffer& Out) {
  Out.IndexType = GL_UNSIGNED_SHORT;
  const auto Size = static_cast<GLsizeiptr>(Indices.size() * sizeof(uint16_t));
  if (!BaseVertex || Out.Mode != GL_TRIANGLES) {
    GL().glBufferData(GL_ELEMENT_ARRAY_BUFFER, Size, Indices.data(), GL_STATIC_DRAW);
    return;
  }
  std::vector<uint16_t> Stored(Indices.size());
  for (std::size_t Begin = 0; Begin < Indices.size(); Begin += PieceIndices) {
    const auto First = Indices.begin() + static_cast<std::ptrdiff_t>(Begin);
    const auto Last =
        First + static_cast<std::ptrdiff_t>(std::min(PieceIndices, Indices.size() - Begin));
    const auto [Low, High] = std::minmax_element(First, Last);
    for (auto I = First; I != Last; ++I)
      Stored[static_cast<std::size_t>(I - Indices.begin())] = static_cast<uint16_t>(*I - *Low);
    Out.Pieces.push_back({.Offset = static_cast<uint32_t>(Begin),
                          .Count = static_cast<int32_t>(Last - First),
                          .Base = *Low,
                          .Last = static_cast<uint32_t>(*High - *Low)});
  }
  GL().glBufferData(GL_ELEMENT_ARRAY_BUFFER, Size, Stored.data(), GL_STATIC_DRAW);
}

void TModelBuffers::SendGroups(const TDrovanVyrMesh& Mesh, float Scale, std::size_t Layers) {
  const auto Found = Meshes.find(&Mesh);
  if (Found == Meshes.end()) {
    SendGroupsImmediate(Mesh, Scale, Layers); // a mesh added since the buffers were made
    return;
  }
  const TMeshBuffers& B = Found->second;
  TGLInterface& G = GL();
  const bool Normals = HasNormals(Mesh);
  const std::vector<GLenum> Units = TexCoordUnits(Layers);

  G.glBindBuffer(GL_ARRAY_BUFFER, B.Vertices);
  G.glEnableClientState(GL_VERTEX_ARRAY);
  G.glVertexPointer(3, GL_FLOAT, Stride, At(offsetof(TDrawnVertex, Position)));
  if (Normals) {
    G.glEnableClientState(GL_NORMAL_ARRAY);
    G.glNormalPointer(GL_FLOAT, Stride, At(offsetof(TDrawnVertex, Normal)));
  }
  for (const GLenum Unit : Units) {
    G.glClientActiveTexture(Unit);
    G.glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    G.glTexCoordPointer(2, GL_FLOAT, Stride, At(offsetof(TDrawnVertex, TexCoord)));
  }
  for (const TGroupBuffer& Group : B.Groups) {
    if (Group.Count == 0) continue;
    if (Group.Elements == 0) {
      G.glDrawArrays(Group.Mode, Group.First, Group.Count);
      continue;
    }
    G.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, Group.Elements);
    if (Group.Pieces.empty()) G.glDrawElements(Group.Mode, Group.Count, Group.IndexType, nullptr);
    for (const TPiece& P : Group.Pieces)
      G.glDrawRangeElementsBaseVertex(Group.Mode, 0, P.Last, P.Count, Group.IndexType,
                                      At(P.Offset * sizeof(uint16_t)), P.Base);
  }
  G.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  for (const GLenum Unit : Units) {
    G.glClientActiveTexture(Unit);
    G.glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  }
  G.glClientActiveTexture(GL_TEXTURE0);
  if (Normals) G.glDisableClientState(GL_NORMAL_ARRAY);
  G.glDisableClientState(GL_VERTEX_ARRAY);
  G.glBindBuffer(GL_ARRAY_BUFFER, 0);

  // The current values that the last vertex sent in immediate mode leaves behind.
  if (!B.HasLast) return;
  const TDrawnVertex& V = B.Last;
  if (Layers == 0) G.glTexCoord2f(V.TexCoord[0], V.TexCoord[1]);
  for (std::size_t K = 0; K < Layers; ++K)
    G.glMultiTexCoord2f(LayerUnit(K), V.TexCoord[0], V.TexCoord[1]);
  if (Normals) G.glNormal3f(V.Normal[0], V.Normal[1], V.Normal[2]);
}

} // namespace vyr
