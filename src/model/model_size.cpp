#include "model/model_size.h"

namespace vyr {

namespace {

bool HoldsVertices(const TVector3Ext& Min, const TVector3Ext& Max) {
  return Min.X <= Max.X && Min.Y <= Max.Y && Min.Z <= Max.Z;
}

// Takes in the boxes of Model's meshes that hold vertices. The meshes' boxes, not the model's:
// a model that a stopped load left unfinished has none of its own.
void TakeMeshes(const TDrovanVyrModel& Model, TVector3Ext& Min, TVector3Ext& Max, bool& Any) {
  for (const auto& Mesh : Model.Meshes) {
    if (!HoldsVertices(Mesh->BoundsMin, Mesh->BoundsMax)) continue;
    if (!Any) {
      Min = Mesh->BoundsMin;
      Max = Mesh->BoundsMax;
      Any = true;
    } else {
      ExtendBounds(Min, Max, Mesh->BoundsMin, Mesh->BoundsMax);
    }
  }
}

} // namespace

std::optional<TBoxSize> BoxSize(const TVector3Ext& Min, const TVector3Ext& Max) {
  if (!HoldsVertices(Min, Max)) return std::nullopt;
  return TBoxSize{Max.X - Min.X, Max.Z - Min.Z, Max.Y - Min.Y};
}

std::optional<TBoxSize> ModelSize(const TDrovanVyrModel& Model) {
  TVector3Ext Min, Max;
  bool Any = false;
  TakeMeshes(Model, Min, Max, Any);
  return Any ? BoxSize(Min, Max) : std::nullopt;
}

std::optional<TBoxSize> DocumentSize(const TDrovanVyrFile& File) {
  TVector3Ext Min, Max;
  bool Any = false;
  for (const auto& Model : File.Models)
    TakeMeshes(*Model, Min, Max, Any);
  return Any ? BoxSize(Min, Max) : std::nullopt;
}

} // namespace vyr
