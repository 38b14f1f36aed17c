#pragma once
// The document's vertices in GL buffer objects, made once per document and scale, and each group
// drawn from them by one call: indexed, or straight from the vertices where its indices count up
// by one; a triangle list, where GL draws from a base vertex, by one call for each piece of its
// triangles in their order. Every other call is that of immediate drawing, and every
// vertex holds the very Single values that immediate drawing sends, so the picture is the same;
// GL transforms a vertex that several triangles share once instead of once per triangle.

#include "model/vyr_file.h"
#include "render/model_drawing.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

namespace vyr {

class TModelBuffers : private TGroupSender {
public:
  TModelBuffers() = default;
  TModelBuffers(const TModelBuffers&) = delete;
  TModelBuffers& operator=(const TModelBuffers&) = delete;
  // The buffers go with their context; nothing is called here, where it may be gone.
  ~TModelBuffers() override = default;

  // Draws File from the buffers, making them first when there are none or they were made for
  // another document or scale. Without buffer objects in GL, draws in immediate mode.
  // Shaders, when given, hold the per-pixel program in use, as for immediate drawing.
  void Draw(const TDrovanVyrFile& File, TShaderVariants* Shaders = nullptr);
  // Deletes the buffers in the current context; the next Draw makes them anew. For a document
  // that changed in place or was replaced by another at the same address.
  void Reset();

private:
  // Consecutive triangles of a group, their indices stored less their lowest, Base.
  struct TPiece {
    uint32_t Offset = 0; // of the first index, in indices
    int32_t Count = 0;
    int32_t Base = 0;
    uint32_t Last = 0; // the highest index as stored
  };
  struct TGroupBuffer {
    uint32_t Elements = 0; // the buffer of indices; 0 for consecutive ones from First
    int32_t First = 0;
    int32_t Count = 0;
    uint32_t IndexType = 0;
    uint32_t Mode = 0;
    std::vector<TPiece> Pieces; // when not empty the group is drawn piece by piece
  };
  struct TMeshBuffers {
    uint32_t Vertices = 0;
    std::vector<TGroupBuffer> Groups;
    // What immediate drawing leaves as the current texture coordinates and normal.
    bool HasLast = false;
    TDrawnVertex Last{};
  };

  // A mesh's vertices as drawing sends them, with the zero vertex after them where Missing.
  struct TConvertedVertices {
    std::unique_ptr<TDrawnVertex[]> Data;
    std::size_t Size = 0;
    bool Missing = false; // indices reach past the mesh's vertices
  };

  bool Make(const TDrovanVyrFile& File);
  static std::vector<TConvertedVertices>
  ConvertVertices(std::span<const TDrovanVyrMesh* const> Meshes, float Scale);
  bool MakeMesh(const TDrovanVyrMesh& Mesh, float Scale, const TConvertedVertices& Converted,
                TMeshBuffers& Out);
  void UploadIndices(const std::vector<uint16_t>& Indices, TGroupBuffer& Out);
  void SendGroups(const TDrovanVyrMesh& Mesh, float Scale, std::size_t Layers) override;

  std::unordered_map<const TDrovanVyrMesh*, TMeshBuffers> Meshes;
  std::vector<uint32_t> Names; // every buffer made, for Reset
  const TDrovanVyrFile* Made = nullptr;
  float MadeScale = 0;
  bool BaseVertex = false; // GL draws indices from a base vertex
};

} // namespace vyr
