/*
 * Builds and applies 4x4 matrices for row vectors, where a point is multiplied on the left, so
 * translation lives in row 3 and a product A x B applies A first. Degenerate input (a zero-length
 * axis, vector or segment) gives a fixed fallback instead of a division by zero.
 */
#include "platform/math3d.h"

#include <cmath>

Mat4f MakeIdentityMatrix() {
  Mat4f r{};
  for (int i = 0; i < 4; ++i) r.m[i][i] = 1.0f;
  return r;
}

Mat4f MakeRotationMatrixX(float angle) {
  float c = std::cos(angle), s = std::sin(angle);
  Mat4f r = MakeIdentityMatrix();
  r.m[1][1] = c;
  r.m[1][2] = s;
  r.m[2][1] = -s;
  r.m[2][2] = c;
  return r;
}

Mat4f MakeRotationMatrixY(float angle) {
  float c = std::cos(angle), s = std::sin(angle);
  Mat4f r = MakeIdentityMatrix();
  r.m[0][0] = c;
  r.m[0][2] = -s;
  r.m[2][0] = s;
  r.m[2][2] = c;
  return r;
}

// Example: angle pi/2 gives c 0 and s 1, rows (0,1,0), (-1,0,0), (0,0,1); the point (1,0,0) maps
// to row 0, which is (0,1,0).
Mat4f MakeRotationMatrixZ(float angle) {
  float c = std::cos(angle), s = std::sin(angle);
  Mat4f r = MakeIdentityMatrix();
  r.m[0][0] = c;
  r.m[0][1] = s;
  r.m[1][0] = -s;
  r.m[1][1] = c;
  return r;
}

Mat4f MakeAxisRotationMatrix(Vec3f axis, float angle) {
  float len = VectorLength(axis);
  // Written as !(len > 0) so that a NaN length also falls back to the identity.
  if (!(len > 0.0f)) return MakeIdentityMatrix();
  Vec3f a{axis.x / len, axis.y / len, axis.z / len};
  float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
  // Row i is the image of unit vector i under
  // v' = v c + (a x v) s + a (a . v)(1 - c).
  Mat4f r = MakeIdentityMatrix();
  // With axis (0,0,1) these terms reduce to c, s, -s, c and 1 in rows 0..2, which are the Z
  // builder's rows.
  r.m[0][0] = c + a.x * a.x * t;
  r.m[0][1] = a.z * s + a.y * a.x * t;
  r.m[0][2] = -a.y * s + a.z * a.x * t;
  r.m[1][0] = -a.z * s + a.x * a.y * t;
  r.m[1][1] = c + a.y * a.y * t;
  r.m[1][2] = a.x * s + a.z * a.y * t;
  r.m[2][0] = a.y * s + a.x * a.z * t;
  r.m[2][1] = -a.x * s + a.y * a.z * t;
  r.m[2][2] = c + a.z * a.z * t;
  return r;
}

Mat4f MakeScaleMatrix(Vec3f scale) {
  Mat4f r = MakeIdentityMatrix();
  r.m[0][0] = scale.x;
  r.m[1][1] = scale.y;
  r.m[2][2] = scale.z;
  return r;
}

Mat4f MakeTranslationMatrix(Vec3f offset) {
  Mat4f r = MakeIdentityMatrix();
  r.m[3][0] = offset.x;
  r.m[3][1] = offset.y;
  r.m[3][2] = offset.z;
  return r;
}

Mat4f MultiplyMatrices(const Mat4f& a, const Mat4f& b) {
  Mat4f r{};
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += a.m[i][k] * b.m[k][j];
      r.m[i][j] = sum;
    }
  }
  return r;
}

Vec3f NormalizeVector(Vec3f v) {
  float len = VectorLength(v);
  // The negated test also turns a NaN length into the zero vector.
  if (!(len > 0.0f)) return Vec3f{0.0f, 0.0f, 0.0f};
  return Vec3f{v.x / len, v.y / len, v.z / len};
}

float VectorLength(Vec3f v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

float DistancePointToSegment(Vec3f p, Vec3f a, Vec3f b) {
  Vec3f ab = SubtractVectors(b, a);
  Vec3f ap = SubtractVectors(p, a);
  float len2 = DotVectors(ab, ab);
  float t = 0.0f;
  // t is the projection of p on ab as a fraction of ab, clamped to 0..1; e.g. a (0,0,0), b
  // (2,0,0), p (3,1,0) gives t 1.5, clamped to 1, nearest (2,0,0), distance about 1.414.
  if (len2 > 0.0f) {
    t = DotVectors(ap, ab) / len2;
    if (t < 0.0f) t = 0.0f;
    if (t > 1.0f) t = 1.0f;
  }
  Vec3f nearest = AddVectors(a, ScaleVector(ab, t));
  return VectorLength(SubtractVectors(p, nearest));
}

Vec3f TransformVector(Vec3f v, const Mat4f& m) {
  return Vec3f{v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0] + m.m[3][0],
               v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1] + m.m[3][1],
               v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2] + m.m[3][2]};
}

Vec3f TransformDirection(Vec3f v, const Mat4f& m) {
  // The same as TransformVector without the row-3 terms, so a translation matrix leaves a
  // direction unchanged.
  return Vec3f{v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0],
               v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1],
               v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2]};
}

// Component-wise helpers, used by DistancePointToSegment above.
Vec3f AddVectors(Vec3f a, Vec3f b) { return Vec3f{a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3f SubtractVectors(Vec3f a, Vec3f b) { return Vec3f{a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3f ScaleVector(Vec3f v, float s) { return Vec3f{v.x * s, v.y * s, v.z * s}; }
float DotVectors(Vec3f a, Vec3f b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3f CrossVectors(Vec3f a, Vec3f b) {
  return Vec3f{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
