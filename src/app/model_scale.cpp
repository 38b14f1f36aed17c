/*
 * Reduces the first model's box to one divisor: sides of 10, 50 and 20 give 50 / 50 * 2 = 2, and
 * 50 / 2 is 25.
 */
#include "app/model_scale.h"

#include "support/maths.h"

namespace vyr {

long double ComputeModelScale(const TDrovanVyrFile* File) {
  if (File == nullptr || !File->Loaded || File->Models.empty()) return 1.0L;
  const TDrovanVyrModel& First = *File->Models.front();
  const TVector3Ext E = SubtractVector3Ext(First.BoundsMax, First.BoundsMin);
  long double S = E.X;
  if (E.Y > S) S = E.Y;
  if (E.Z > S) S = E.Z;
  // Also refuses a NaN extent.
  if (!(S > 0)) return 1.0L;
  return S / 50 * 2;
}

} // namespace vyr
