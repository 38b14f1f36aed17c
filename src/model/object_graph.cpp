#include "model/object_graph.h"

#include "model/texture_source.h"

namespace vyr {

namespace {
template <typename T, typename Owner> T* Append(std::vector<std::unique_ptr<T>>& Items, Owner O) {
  Items.push_back(std::make_unique<T>(O));
  return Items.back().get();
}
} // namespace

TDrovanVyrTexture::~TDrovanVyrTexture() {
  if (Texture != nullptr && TextureSource != nullptr) TextureSource->ReleaseTexture(Texture);
  Texture = nullptr;
}

TDrovanVyrMaterial::~TDrovanVyrMaterial() {
  FreeInOrder(Textures);
}

TDrovanVyrTexture* TDrovanVyrMaterial::AddTexture() {
  return Append(Textures, this);
}

TDrovanVyrLinkInfo::~TDrovanVyrLinkInfo() {
  FreeInOrder(BonePivots);
}

TDrovanVyrBonePivot* TDrovanVyrLinkInfo::AddBonePivot() {
  return Append(BonePivots, this);
}

TDrovanVyrMesh::~TDrovanVyrMesh() {
  Vertices = {};
  LinkInfo.reset();
  FreeInOrder(Groups);
}

TDrovanVyrGroup* TDrovanVyrMesh::AddGroup() {
  Groups.push_back(std::make_unique<TDrovanVyrGroup>());
  return Groups.back().get();
}

TDrovanVyrModel::~TDrovanVyrModel() {
  FreeInOrder(Materials);
  FreeInOrder(Meshes);
  FreeInOrder(Helpers);
  MaterialTable.reset();
}

TDrovanVyrMaterial* TDrovanVyrModel::AddMaterial() {
  return Append(Materials, this);
}
TDrovanVyrMesh* TDrovanVyrModel::AddMesh() {
  return Append(Meshes, this);
}
TDrovanVyrHelper* TDrovanVyrModel::AddHelper() {
  return Append(Helpers, this);
}

} // namespace vyr
