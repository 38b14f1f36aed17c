#pragma once
// Vector and matrix value types. Model-space data stays in 80-bit extended (TVector3Ext);
// everything handed to OpenGL is Single (TVector3, TMatrix4).

#include <array>

namespace vyr {

struct TVector2 {
  float X = 0, Y = 0;
};

struct TVector3 {
  float X = 0, Y = 0, Z = 0;
};

struct TVector3Ext {
  long double X = 0, Y = 0, Z = 0;
};

// Column-major: element 4*c + r holds row r, column c; 12, 13, 14 are the translation.
using TMatrix4 = std::array<float, 16>;

extern const TMatrix4 IdentityMatrix;

TVector2 ZeroVector2();
TVector3 ZeroVector3();
TVector3Ext ZeroVector3Ext();

TVector2 Vector2(float X, float Y);
TVector3 Vector3(float X, float Y, float Z);
TVector3Ext Vector3Ext(long double X, long double Y, long double Z);

TVector3Ext AddVector3Ext(TVector3Ext A, TVector3Ext B);
TVector3 SubtractVector3(TVector3 A, TVector3 B);
TVector3Ext SubtractVector3Ext(TVector3Ext A, TVector3Ext B);
// The zero vector when S is 0.
TVector3Ext DivideVector3Ext(TVector3Ext V, long double S);
TVector3 ScaleVector3(TVector3 V, float S);
// (A - B) / 2 + B, in this order; A is the larger corner.
TVector3Ext MidpointVector3Ext(TVector3Ext A, TVector3Ext B);
// Each component rounded to the nearest Single.
TVector3 Vector3ExtToVector3(TVector3Ext V);

void SetTranslation(TMatrix4& M, TVector3 V);
TVector3 GetTranslation(const TMatrix4& M);
// A copy of M whose translation is scaled by S; the other thirteen elements are unchanged.
TMatrix4 ScaleTranslation(const TMatrix4& M, float S);

} // namespace vyr
