#include "model/model_size.h"

namespace vyr {

namespace {

bool HoldsVertices(const TVector3Ext& Min, const TVector3Ext& Max) {
  return Min.X <= Max.X && Min.Y <= Max.Y && Min.Z <= Max.Z;
}

} // namespace

std::optional<TBoxSize> BoxSize(const TVector3Ext& Min, const TVector3Ext& Max) {
  if (!HoldsVertices(Min, Max)) return std::nullopt;
  return TBoxSize{Max.X - Min.X, Max.Z - Min.Z, Max.Y - Min.Y};
}

std::optional<TBoxSize> ModelSize(const TDrovanVyrModel& Model) {
  return BoxSize(Model.BoundsMin, Model.BoundsMax);
}

std::optional<TBoxSize> DocumentSize(const TDrovanVyrFile& File) {
  TVector3Ext Min, Max;
  bool Any = false;
  for (const auto& Model : File.Models) {
    if (!HoldsVertices(Model->BoundsMin, Model->BoundsMax)) continue;
    if (!Any) {
      Min = Model->BoundsMin;
      Max = Model->BoundsMax;
      Any = true;
    } else {
      ExtendBounds(Min, Max, Model->BoundsMin, Model->BoundsMax);
    }
  }
  if (!Any) return std::nullopt;
  return BoxSize(Min, Max);
}

} // namespace vyr
