// Vectors and 4x4 matrices (row vectors, left-handed, y up).
//
// A point or direction is a row vector: v' = v x M. Products apply left to
// right, so v x (A x B) applies A first. Angles are radians. All math is done
// in float with a fixed order of operations.
#pragma once

struct Vec3f {
  float x, y, z;
};

// A colour of lights and materials, 0..1 per channel (terms may be negative).
struct ColorF {
  float r, g, b, a;
};

// m[row][column]; row 3 holds the translation.
struct Mat4f {
  float m[4][4];
};

Mat4f MakeIdentityMatrix();
// Rows (1,0,0), (0,c,s), (0,-s,c).
Mat4f MakeRotationMatrixX(float angle);
// Rows (c,0,-s), (0,1,0), (s,0,c).
Mat4f MakeRotationMatrixY(float angle);
// Rows (c,s,0), (-s,c,0), (0,0,1).
Mat4f MakeRotationMatrixZ(float angle);
// Rotation by `angle` about `axis` (normalised here; a zero axis gives the
// identity). Equals the X/Y/Z builders for the unit axes.
Mat4f MakeAxisRotationMatrix(Vec3f axis, float angle);
Mat4f MakeScaleMatrix(Vec3f scale);
Mat4f MakeTranslationMatrix(Vec3f offset);
// a x b: applying the result applies a first, then b.
Mat4f MultiplyMatrices(const Mat4f& a, const Mat4f& b);

// v / |v|; a zero vector stays zero.
Vec3f NormalizeVector(Vec3f v);
float VectorLength(Vec3f v);
// Distance from p to the nearest point of the segment ab (a == b: |p - a|).
float DistancePointToSegment(Vec3f p, Vec3f a, Vec3f b);

// v x M as a point (w = 1: the translation row applies).
Vec3f TransformVector(Vec3f v, const Mat4f& m);
// v x M as a direction (w = 0: no translation).
Vec3f TransformDirection(Vec3f v, const Mat4f& m);

Vec3f AddVectors(Vec3f a, Vec3f b);
Vec3f SubtractVectors(Vec3f a, Vec3f b);
Vec3f ScaleVector(Vec3f v, float s);
float DotVectors(Vec3f a, Vec3f b);
// a x b = (ay bz - az by, az bx - ax bz, ax by - ay bx).
Vec3f CrossVectors(Vec3f a, Vec3f b);
