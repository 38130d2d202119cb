/*
 * Checks the 3D math helpers: rotation, scale and translation matrices applied to row vectors,
 * left-handed, through TransformVector, which adds the translation row, and TransformDirection,
 * which ignores it. It also tests that matrix products apply their operands left to right, that
 * the axis-angle rotation matches the single-axis builders, and how normalising, length, cross,
 * dot and point-to-segment distance behave, down to zero-length inputs.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/math3d.h"

namespace {
const float kPi = 3.14159265358979f;

// Both helpers compare component by component within tol.
void ExpectVec(Vec3f got, Vec3f want, float tol = 1e-5f) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

void ExpectMat(const Mat4f& got, const Mat4f& want, float tol = 1e-5f) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(got.m[i][j], want.m[i][j], tol) << i << "," << j;
}
}  // namespace

TEST(Math3d, RotationsTurnRowVectorsLeftHanded) {
  struct Case {
    const char* what;
    Mat4f m;
    Vec3f in, out;
  } cases[] = {
      // Facing +z, a quarter turn about y gives the right-hand side +x.
      {"Y +90 facing", MakeRotationMatrixY(kPi / 2), {0, 0, 1}, {1, 0, 0}},
      {"Y -90 facing", MakeRotationMatrixY(-kPi / 2), {0, 0, 1}, {-1, 0, 0}},
      {"Y +90 x", MakeRotationMatrixY(kPi / 2), {1, 0, 0}, {0, 0, -1}},
      {"X +90 y", MakeRotationMatrixX(kPi / 2), {0, 1, 0}, {0, 0, 1}},
      {"X +90 z", MakeRotationMatrixX(kPi / 2), {0, 0, 1}, {0, -1, 0}},
      {"Z +90 x", MakeRotationMatrixZ(kPi / 2), {1, 0, 0}, {0, 1, 0}},
      {"Z +90 y", MakeRotationMatrixZ(kPi / 2), {0, 1, 0}, {-1, 0, 0}},
      {"scale", MakeScaleMatrix({2, 3, 4}), {1, 1, 1}, {2, 3, 4}},
      {"translate", MakeTranslationMatrix({5, 6, 7}), {1, 1, 1}, {6, 7, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectVec(TransformVector(c.in, c.m), c.out);
  }
}

TEST(Math3d, AxisRotationMatchesTheAxisBuilders) {
  for (float a : {0.3f, -1.2f, 2.5f}) {
    // The axis is normalised first, so {0, 2, 0} gives the same matrix as MakeRotationMatrixY.
    ExpectMat(MakeAxisRotationMatrix({1, 0, 0}, a), MakeRotationMatrixX(a));
    ExpectMat(MakeAxisRotationMatrix({0, 2, 0}, a), MakeRotationMatrixY(a));  // normalised
    ExpectMat(MakeAxisRotationMatrix({0, 0, 1}, a), MakeRotationMatrixZ(a));
  }
  // A zero axis gives the identity rather than NaN entries.
  ExpectMat(MakeAxisRotationMatrix({0, 0, 0}, 1.0f), MakeIdentityMatrix());
  // An arbitrary axis stays fixed and lengths are kept.
  Vec3f axis = NormalizeVector({1, 2, 3});
  Mat4f r = MakeAxisRotationMatrix(axis, 0.7f);
  ExpectVec(TransformDirection(axis, r), axis);
  EXPECT_NEAR(VectorLength(TransformDirection({4, -1, 2}, r)), VectorLength({4, -1, 2}), 1e-5f);
}

TEST(Math3d, ProductsApplyLeftToRight) {
  Mat4f s = MakeScaleMatrix({2, 2, 2});
  Mat4f t = MakeTranslationMatrix({10, 0, 0});
  Mat4f ry = MakeRotationMatrixY(kPi / 2);
  // Scale, then turn, then move.
  ExpectVec(TransformVector({0, 0, 1}, MultiplyMatrices(MultiplyMatrices(s, ry), t)), {12, 0, 0});
  // Move first, then scale.
  ExpectVec(TransformVector({0, 0, 1}, MultiplyMatrices(t, s)), {20, 0, 2});
  // Directions ignore the translation row.
  ExpectVec(TransformDirection({0, 0, 1}, MultiplyMatrices(ry, t)), {1, 0, 0});
}

TEST(Math3d, VectorHelpers) {
  ExpectVec(NormalizeVector({3, 0, 4}), {0.6f, 0, 0.8f});
  Vec3f zero = NormalizeVector({0, 0, 0});
  // A zero tolerance demands an exact zero vector.
  ExpectVec(zero, {0, 0, 0}, 0);
  EXPECT_FALSE(std::isnan(zero.x));
  EXPECT_FLOAT_EQ(VectorLength({2, 3, 6}), 7.0f);
  ExpectVec(CrossVectors({1, 0, 0}, {0, 1, 0}), {0, 0, 1});
  EXPECT_FLOAT_EQ(DotVectors({1, 2, 3}, {4, 5, 6}), 32.0f);

  struct Case {
    Vec3f p, a, b;
    float d;
  } cases[] = {
      {{0, 1, 0}, {-1, 0, 0}, {1, 0, 0}, 1},  // above the middle
      {{3, 0, 0}, {-1, 0, 0}, {1, 0, 0}, 2},  // beyond the end
      {{-4, 3, 0}, {-1, 0, 0}, {1, 0, 0}, std::sqrt(18.0f)},
      {{3, 4, 0}, {0, 0, 0}, {0, 0, 0}, 5},  // both ends the same point
  };
  for (const Case& c : cases) EXPECT_NEAR(DistancePointToSegment(c.p, c.a, c.b), c.d, 1e-5f);
}
