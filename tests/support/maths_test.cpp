/*
 * Checks the vector and matrix helpers on values where rounding, signed zero or overflow would
 * show. Results are compared exactly, without tolerance, so the inputs are chosen to have one
 * right answer in their type. Extended vectors go through ExpectVector, while Single vectors and
 * matrices are compared element by element.
 */
#include "support/maths.h"

#include <cfloat>
#include <cmath>
#include <gtest/gtest.h>

namespace vyr {
namespace {

void ExpectVector(TVector3Ext Actual, long double X, long double Y, long double Z) {
  EXPECT_EQ(Actual.X, X);
  EXPECT_EQ(Actual.Y, Y);
  EXPECT_EQ(Actual.Z, Z);
}

TEST(MathsTest, IdentityMatrixHasOnesOnTheDiagonalOnly) {
  for (int I = 0; I < 16; ++I)
    EXPECT_EQ(IdentityMatrix[I], I % 5 == 0 ? 1.0f : 0.0f) << "element " << I;
}

TEST(MathsTest, DivideByZeroGivesTheZeroVector) {
  for (long double Zero : {0.0L, -0.0L}) {
    const TVector3Ext R = DivideVector3Ext(Vector3Ext(1, 2, 3), Zero);
    ExpectVector(R, 0, 0, 0);
    // EXPECT_EQ takes -0 and 0 as equal, so only the sign bit shows that dividing by -0.0L gives
    // plain zeros.
    EXPECT_FALSE(std::signbit(R.X) || std::signbit(R.Y) || std::signbit(R.Z));
  }
  ExpectVector(DivideVector3Ext(Vector3Ext(1, 2, 3), 2), 0.5L, 1, 1.5L);
}

TEST(MathsTest, MidpointHalvesTheDifferenceFirst) {
  ExpectVector(MidpointVector3Ext(Vector3Ext(4, 6, 8), Vector3Ext(0, 2, -2)), 2, 4, 3);
  // The bounds of a model without meshes: the corners are still the starting extremes.
  ExpectVector(
      MidpointVector3Ext(Vector3Ext(-999999, -999999, -999999), Vector3Ext(999999, 999999, 999999)),
      0, 0, 0);
  // (A + B) / 2 would overflow here.
  ExpectVector(MidpointVector3Ext(Vector3Ext(LDBL_MAX, LDBL_MAX, LDBL_MAX),
                                  Vector3Ext(LDBL_MAX, LDBL_MAX, LDBL_MAX)),
               LDBL_MAX, LDBL_MAX, LDBL_MAX);
}

TEST(MathsTest, ExtendedToSingleRoundsOnceToNearestTiesToEven) {
  const long double Half = std::ldexp(1.0L, -24); // half a Single step at 1
  // 1 + Half lies midway between 1 and 1 + 2^-23 and goes to 1, whose last bit is even. 1 + 3 *
  // Half lies midway between 1 + 2^-23 and 1 + 2^-22 and goes up to the even 1 + 2^-22.
  const TVector3 Ties = Vector3ExtToVector3(Vector3Ext(1 + Half, 1 + 3 * Half, -(1 + Half)));
  EXPECT_EQ(Ties.X, 1.0f);
  EXPECT_EQ(Ties.Y, 1.0f + std::ldexp(1.0f, -22));
  EXPECT_EQ(Ties.Z, -1.0f);
  // Just above halfway: going through Double first would lose the excess and round down.
  const TVector3 Above =
      Vector3ExtToVector3(Vector3Ext(1 + Half + std::ldexp(1.0L, -60), 0.1L, -0.1L));
  EXPECT_EQ(Above.X, 1.0f + std::ldexp(1.0f, -23));
  EXPECT_EQ(Above.Y, 0.1f);
  EXPECT_EQ(Above.Z, -0.1f);
}

TEST(MathsTest, TranslationIsElementsTwelveToFourteen) {
  TMatrix4 M = IdentityMatrix;
  SetTranslation(M, Vector3(2, 4, 6));
  EXPECT_EQ(M[12], 2.0f);
  EXPECT_EQ(M[13], 4.0f);
  EXPECT_EQ(M[14], 6.0f);
  const TVector3 T = GetTranslation(M);
  EXPECT_EQ(T.X, 2.0f);
  EXPECT_EQ(T.Y, 4.0f);
  EXPECT_EQ(T.Z, 6.0f);
}

TEST(MathsTest, ScaleTranslationKeepsTheOtherThirteenElements) {
  TMatrix4 Identity = IdentityMatrix;
  SetTranslation(Identity, Vector3(2, 4, 6));
  TMatrix4 Filled;
  for (int I = 0; I < 16; ++I)
    Filled[I] = static_cast<float>(I + 1);
  // The zeros of Identity would hide a wrong scaling, so Filled holds 1 to 16: element 12 goes
  // from 13 to 6.5, while element 15 must stay 16.
  for (const TMatrix4& M : {Identity, Filled}) {
    const TMatrix4 R = ScaleTranslation(M, 0.5f);
    for (int I = 0; I < 16; ++I)
      EXPECT_EQ(R[I], I >= 12 && I <= 14 ? M[I] * 0.5f : M[I]) << "element " << I;
  }
}

} // namespace
} // namespace vyr
