// The after-race camera: the 28 placements against the table of the finish
// views (with fixed car position, first position and chase offset), the
// latching of the first frame, the course-0 drift by speed and the fallback
// for a course without a row.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/math3d.h"
#include "race/after_race_camera.h"
#include "tests/race/math_helpers.h"

namespace {

struct V3 {
  double x, y, z;
};
V3 Of(Vec3f v) { return {v.x, v.y, v.z}; }
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator*(double s, V3 a) { return {s * a.x, s * a.y, s * a.z}; }

// v turned about the vertical axis as the row-vector rotation of `angle`.
V3 TurnY(V3 v, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
}

// (0, 1, 0) rolled about the axis `d` by `angle` (v c + (a x v) s + a (a.v)(1 - c)).
V3 RolledUp(V3 d, double angle) {
  const double n = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  const V3 a{d.x / n, d.y / n, d.z / n};
  const double c = std::cos(angle), s = std::sin(angle);
  return V3{0, c, 0} + s * V3{-a.z, 0, a.x} + (a.y * (1 - c)) * a;
}

// One row of the finish views: eye = origin + a L + b Rt + (kd d + kt t + k0) D
// + (0, h, 0), the origin being the car C or the fixed point P; target =
// (C or the eye) + ta L + tb Rt + (tkd d + tk0) D + offset.
struct View {
  int course, direction;
  bool fromFixedPoint;
  double a, b, kd, kt, k0, h;
  bool targetFromEye;
  double ta, tb, tkd, tk0;
  V3 offset;
  double rollDegrees;  // 0: none
};

const V3 kW7 = 10 * TurnY({0.48, -0.1, -0.87}, kPi / 4);
const V3 kW12 = 10 * TurnY({0.7, 0.2, 0.7}, -kPi / 4);

// The views as the finish table gives them (course 0 direction 0 with a
// shown speed of 165 or more: its eye also moves by -t/5 along D).
const View kViews[28] = {
    {0, 0, false, 50, 0, -1, -0.2, 0, 30, false, 0, 0, 0, 0, {0, 10, 0}, 15},
    {0, 1, false, 50, 0, -1, 0, 0, 30, false, 0, 0, 0, 0, {0, 10, 0}, 10},
    {1, 0, false, 50, 0, 1, 0, 0, 60, false, 0, 0, 0, 0, {0, 10, 0}, 2},
    {1, 1, false, 80, 0, -1, 0, 0, 70, false, 0, 0, 0, 0, {0, 10, 0}, 15},
    {2, 0, true, 0, 0, 0, 0.5, 0, 0, true, 0, 0, 0, 0, {7, 0, 4}, 0},
    {2, 1, false, 50, 0, -1.5, -1.0 / 3, 0, 80, false, 0, 0, 0, 0, {0, 10, 0}, 1},
    {3, 0, false, 0, 100, 1, 0, 0, 60, false, 0, 0, 0, 0, {0, 10, 0}, 2},
    {3, 1, false, 0, 80, -1, 0, 0, 80, false, 0, 0, 0, 0, {0, 10, 0}, 5},
    {4, 0, false, 50, 0, -1, 0, 0, 70, false, 0, 0, 0, 0, {0, 5, 0}, 2},
    {4, 1, false, 100, 0, -1, 0, 0, 10, false, 0, 0, 0, 0, {0, 20, 0}, 2},
    {5, 0, true, 0, 0, 0, 1 / 1.5, 0, 0, false, 0, 1000, -1, 0, {0, 1, 0}, 0},
    {5, 1, false, 50, 0, -1, 0, 0, 10, false, 0, 0, 0, 0, {0, 20, 0}, 2},
    {6, 0, false, 0, 140, -0.7, 0, 0, 30, false, 20, 0, 0.01, 0, {0, 5, 0}, 15},
    {6, 1, true, 0, 0, 0, 1 / 1.2, 0, 0, true, 0, 0, 0, 0, {-4, 0, -8}, 0},
    {7, 0, false, 0, 140, -1, 0, 100, 5, false, 100, 0, 1, 100.8, {0, 50, 0}, 1},
    {7, 1, true, 0, 0, 0, 0.5, 0, 0, true, 0, 0, 0, 0, kW7, 0},
    {8, 0, false, 0, 30, -2.5, -1 / 3.5, 0, 40, false, 0, 0, 0, 0, {0, 1, 0}, 0},
    {8, 1, false, 50, 0, 1, 0, 0, 30, false, 0, 0, 0, 0, {0, 10, 0}, 0},
    {9, 0, false, 0, 60, -1, 0, 0, 40, false, 0, 0, 0, 0, {0, 10, 0}, 0},
    {9, 1, true, 0, 0, 0, 0.5, 0, 0, false, 0, 0, 0, 0, {0, 10, 0}, 0},
    {10, 0, false, 70, 0, -1, 0, 0, 30, false, 0, 0, 0, 0, {0, 10, 0}, 10},
    {10, 1, false, 80, 0, -1, 0, 0, 10, false, 0, 0, 0, 0, {0, 15, 0}, 5},
    {11, 0, false, 0, 50, -1, 0, 0, 50, false, 0, 0, 0, 0, {0, 1, 0}, 10},
    {11, 1, false, 0, 70, -1, 0.1, 0, 15, false, 0, 0, 0, 0, {0, 15, 0}, 1},
    {12, 0, false, 0, 120, -1, 0, 0, 40, false, 0, 0, 0, 0, {0, 1, 0}, 1},
    {12, 1, true, 0, 0, 1, 1 / 1.5, 0, 0, true, 0, 0, 0, 0, kW12, 0},
    {13, 0, false, 90, 0, -1, 0, 0, 30, false, 0, 0, 0, 0, {0, 10, 0}, 2},
    {13, 1, false, 0, 90, 1, 0, 0, 15, false, 0, 0, 0, 0, {0, 25, 0}, 10},
};

const Vec3f kFirst{950.0f, 50.0f, -2040.0f};  // F0
const Vec3f kCar{1000.0f, 50.0f, -2000.0f};   // C, 50 and 40 units on from F0
constexpr double kChase = -320;               // d

void ExpectNear(V3 want, Vec3f got, double tolerance, const char* what) {
  EXPECT_NEAR(got.x, want.x, tolerance) << what;
  EXPECT_NEAR(got.y, want.y, tolerance) << what;
  EXPECT_NEAR(got.z, want.z, tolerance) << what;
}

TEST(AfterRaceCamera, EveryCourseAndDirectionFramesTheCarAsTheTableSays) {
  for (const View& v : kViews) {
    SCOPED_TRACE(::testing::Message() << "course " << v.course << " direction " << v.direction);
    ResetAfterRaceCamera(v.course, v.direction, kChase);
    BeginAfterRaceCamera(kFirst, 170);
    UpdateAfterRaceCamera(kFirst, 170);  // the first frame, at F0
    UpdateAfterRaceCamera(kCar, 120);
    const FinishCameraRow& row = FinishCameraTable[v.course * 2 + v.direction];
    const V3 D = Of(row.direction), P = Of(row.fixedPoint), C = Of(kCar);
    const V3 L = TurnY(D, -kPi / 2), Rt = TurnY(D, kPi / 2);
    const double t = D.x * (kCar.x - kFirst.x) + D.y * (kCar.y - kFirst.y) + D.z * (kCar.z - kFirst.z);
    const V3 eye = (v.fromFixedPoint ? P : C) + v.a * L + v.b * Rt + (v.kd * kChase + v.kt * t + v.k0) * D +
                   V3{0, v.h, 0};
    const V3 target = (v.targetFromEye ? eye : C) + v.ta * L + v.tb * Rt + (v.tkd * kChase + v.tk0) * D + v.offset;
    const AfterRaceCameraRecord& r = AfterRaceCamera;
    ExpectNear(eye, r.eye, 0.05, "eye");
    ExpectNear(target, r.target, 0.05, "target");
    const V3 up = v.rollDegrees == 0 ? V3{0, 1, 0} : RolledUp(D, v.rollDegrees * kPi / 180);
    ExpectNear(up, r.up, 1e-4, "up");
    // Finite, and the eye apart from what it looks at.
    EXPECT_TRUE(std::isfinite(r.eye.x) && std::isfinite(r.eye.y) && std::isfinite(r.eye.z));
    EXPECT_GT(VectorLength(SubtractVectors(r.eye, r.target)), 5.0f);
  }
}

TEST(AfterRaceCamera, TheFirstFrameIsLatched) {
  ResetAfterRaceCamera(5, 0, kChase);
  BeginAfterRaceCamera(kFirst, 150);
  UpdateAfterRaceCamera(kFirst, 150);
  EXPECT_EQ(AfterRaceCamera.basisFixed, 1);
  // Later frames: a new position and speed change neither F0, V, D nor P.
  BeginAfterRaceCamera(kCar, 60);
  UpdateAfterRaceCamera(kCar, 60);
  EXPECT_FLOAT_EQ(AfterRaceCamera.finishPoint.x, kFirst.x);
  EXPECT_EQ(AfterRaceCamera.finishSpeed, 150);
  EXPECT_FLOAT_EQ(AfterRaceCamera.finishDirection.x, -0.99f);
  EXPECT_FLOAT_EQ(AfterRaceCamera.fixedPoint.z, 11329);
  // The next round starts afresh.
  ResetAfterRaceCamera(5, 0, kChase);
  EXPECT_EQ(AfterRaceCamera.basisFixed, 0);
  EXPECT_FLOAT_EQ(AfterRaceCamera.finishPoint.x, 0);
}

// Course 0 direction 0: from 165 km/h at the goal the camera drifts along D at
// a fifth of the car's travel against it, so the car closes in; below 165 it
// keeps its place beside the car.
TEST(AfterRaceCamera, CourseZeroDriftsOnlyFrom165) {
  for (double speed : {164.9, 165.0}) {
    ResetAfterRaceCamera(0, 0, kChase);
    BeginAfterRaceCamera(kFirst, speed);
    UpdateAfterRaceCamera(kFirst, speed);
    const float before = AfterRaceCamera.eye.z - kFirst.z;
    const Vec3f on{kFirst.x, kFirst.y, kFirst.z + 500};
    UpdateAfterRaceCamera(on, 100);
    const float after = AfterRaceCamera.eye.z - on.z;
    EXPECT_NEAR(after - before, speed >= 165 ? -100 : 0, 1e-2) << speed;
  }
}

// Without a row (a course outside 0..13) nothing is read from the table: the
// camera looks at the car and moves its eye only while the car is faster
// than 90 km/h.
TEST(AfterRaceCamera, ACourseWithoutARowGetsTheFallback) {
  for (int course : {-1, 14, 1000}) {
    ResetAfterRaceCamera(course, 0, kChase);
    BeginAfterRaceCamera(kFirst, 100);
    UpdateAfterRaceCamera(kFirst, 50);
    EXPECT_FLOAT_EQ(AfterRaceCamera.eye.y, 0);  // S not above 90: the eye keeps its value
    EXPECT_FLOAT_EQ(AfterRaceCamera.target.y, kFirst.y + 10);
    UpdateAfterRaceCamera(kCar, 91);
    EXPECT_FLOAT_EQ(AfterRaceCamera.eye.y, kCar.y + 30);
    EXPECT_FLOAT_EQ(AfterRaceCamera.up.y, 1);
  }
  ResetAfterRaceCamera(3, 2, kChase);  // a direction without a row
  BeginAfterRaceCamera(kFirst, 100);
  EXPECT_FLOAT_EQ(VectorLength(AfterRaceCamera.finishDirection), 0);
}

}  // namespace
