/*
 * Supplies the small vector and matrix operations for both precisions. Extended arithmetic goes
 * through the platform's helper functions, while Single arithmetic uses plain operators. All
 * functions return new values except SetTranslation, which changes its matrix in place.
 */
#include "support/maths.h"

#include "platform/extended_format.h"

namespace vyr {

const TMatrix4 IdentityMatrix = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

TVector2 ZeroVector2() {
  return {};
}
TVector3 ZeroVector3() {
  return {};
}
TVector3Ext ZeroVector3Ext() {
  return {};
}

TVector2 Vector2(float X, float Y) {
  return {X, Y};
}
TVector3 Vector3(float X, float Y, float Z) {
  return {X, Y, Z};
}
TVector3Ext Vector3Ext(long double X, long double Y, long double Z) {
  return {X, Y, Z};
}

TVector3Ext AddVector3Ext(TVector3Ext A, TVector3Ext B) {
  return {AddExtended(A.X, B.X), AddExtended(A.Y, B.Y), AddExtended(A.Z, B.Z)};
}

TVector3 SubtractVector3(TVector3 A, TVector3 B) {
  return {A.X - B.X, A.Y - B.Y, A.Z - B.Z};
}

TVector3Ext SubtractVector3Ext(TVector3Ext A, TVector3Ext B) {
  return {SubtractExtended(A.X, B.X), SubtractExtended(A.Y, B.Y), SubtractExtended(A.Z, B.Z)};
}

TVector3Ext DivideVector3Ext(TVector3Ext V, long double S) {
  // Also catches negative zero, which compares equal to 0.
  if (S == 0) return ZeroVector3Ext();
  return {DivideExtended(V.X, S), DivideExtended(V.Y, S), DivideExtended(V.Z, S)};
}

TVector3 ScaleVector3(TVector3 V, float S) {
  return {V.X * S, V.Y * S, V.Z * S};
}

TVector3Ext MidpointVector3Ext(TVector3Ext A, TVector3Ext B) {
  // Keep the three steps apart and in order, since another form may round differently. With A.X =
  // 6 and B.X = 2: 4, then 2, then 4.
  const TVector3Ext D = SubtractVector3Ext(A, B);
  const TVector3Ext H = DivideVector3Ext(D, 2.0L);
  return AddVector3Ext(H, B);
}

TVector3 Vector3ExtToVector3(TVector3Ext V) {
  return {static_cast<float>(V.X), static_cast<float>(V.Y), static_cast<float>(V.Z)};
}

void SetTranslation(TMatrix4& M, TVector3 V) {
  M[12] = V.X;
  M[13] = V.Y;
  M[14] = V.Z;
}

TVector3 GetTranslation(const TMatrix4& M) {
  return {M[12], M[13], M[14]};
}

TMatrix4 ScaleTranslation(const TMatrix4& M, float S) {
  // Works on a copy, so M keeps its translation: (2, 4, 6) scaled by 0.5 gives (1, 2, 3) in R
  // only.
  TMatrix4 R = M;
  SetTranslation(R, ScaleVector3(GetTranslation(M), S));
  return R;
}

} // namespace vyr
