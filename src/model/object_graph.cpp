/*
 * Creates and frees the objects of the graph and does the arithmetic of bounding boxes. Owners
 * append children through unique pointers, and destructors release them in a fixed order.
 */
#include "model/object_graph.h"

namespace vyr {

namespace {
// The returned pointer survives growth of the vector, which moves only the unique pointers. The
// vector keeps ownership.
template <typename T, typename Owner> T* Append(std::vector<std::unique_ptr<T>>& Items, Owner O) {
  Items.push_back(std::make_unique<T>(O));
  return Items.back().get();
}
} // namespace

void ResetBounds(TVector3Ext& Min, TVector3Ext& Max) {
  constexpr long double Start = 999999.0L;
  Min = {Start, Start, Start};
  Max = {-Start, -Start, -Start};
}

void ExtendBounds(TVector3Ext& Min, TVector3Ext& Max, const TVector3Ext& Low,
                  const TVector3Ext& High) {
  const auto Take = [](long double& Lo, long double& Hi, long double L, long double H) {
    // Two separate tests, since the first value taken into an inverted box must set both ends: 5
    // is below 999999 and above -999999.
    if (L < Lo) Lo = L;
    if (H > Hi) Hi = H;
  };
  Take(Min.X, Max.X, Low.X, High.X);
  Take(Min.Y, Max.Y, Low.Y, High.Y);
  Take(Min.Z, Max.Z, Low.Z, High.Z);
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
  // Left to the language, members would go in reverse order of declaration: link info, groups,
  // then vertices.
  Vertices = {};
  LinkInfo.reset();
  FreeInOrder(Groups);
}

TDrovanVyrGroup* TDrovanVyrMesh::AddGroup() {
  // A group has no back pointer, so Append, which passes the owner on, does not fit.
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
