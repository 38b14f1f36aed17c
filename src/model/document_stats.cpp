/*
 * Totals a document's meshes, vertices, triangles, materials and texture layers in one walk over
 * its models, taking the box sizes from DocumentSize and ModelSize.
 */
#include "model/document_stats.h"

namespace vyr {

std::size_t GroupTriangles(TPrimitiveType PrimitiveType, std::size_t Indices) {
  // Each index after the first two adds a triangle, so 5 indices draw 3. The test for 3 keeps the
  // unsigned subtraction from wrapping on shorter groups.
  if (PrimitiveType == TPrimitiveType::Strip || PrimitiveType == TPrimitiveType::Fan)
    return Indices >= 3 ? Indices - 2 : 0;
  return Indices / 3;
}

TDocumentStats CountDocument(const TDrovanVyrFile& File) {
  TDocumentStats S;
  S.Models = File.Models.size();
  S.Size = DocumentSize(File);
  for (const auto& Model : File.Models) {
    S.ModelSizes.push_back({Model->Name, ModelSize(*Model)});
    S.Meshes += Model->Meshes.size();
    S.Materials += Model->Materials.size();
    for (const auto& Mesh : Model->Meshes) {
      S.Vertices += Mesh->Vertices.Length();
      for (const auto& Group : Mesh->Groups)
        S.Triangles += GroupTriangles(Group->PrimitiveType, Group->Indices.size());
    }
    for (const auto& Material : Model->Materials)
      for (const auto& Layer : Material->Textures)
        ++(Layer->Texture.Held() ? S.LayersLoaded : S.LayersMissing);
  }
  return S;
}

} // namespace vyr
