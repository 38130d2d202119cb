// The intro cut-scene cameras: every type ends its intro, at every base point
// of a line, with finite and distinct eye and target points, and reads the
// line only inside its points.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/math3d.h"
#include "race/driving_line.h"
#include "race/intro_camera.h"
#include "tests/race/math_helpers.h"

namespace {

// A straight line along +x far from the origin: a read outside the
// positions (into the other arrays) would give points near the origin.
constexpr float kLineX = 1.0e6f;

DrivingLine& StraightLine() {
  static DrivingLine line;
  static bool made = false;
  if (!made) {
    for (int i = 0; i < DrivingLinePointCount; ++i) {
      line.pointPosition[i] = Vec3f{kLineX + 10.0f * i, -50.0f, 300.0f};
      line.pointFacing[i] = Vec3f{1.0f, 0.0f, 0.0f};
    }
    made = true;
  }
  return line;
}

struct TypeCase {
  int type;
  int frames;               // to state 3, from the Part's steps
  std::vector<int> states;  // passed in this order
  bool fixedFirstShot;      // types 4 and 7 open at fixed world points
};

const TypeCase kTypes[] = {
    {1, 506, {-2, 0, 2}, false},   // 100 + 305 + 100
    {2, 607, {-2, -1, 2}, false},  // 165 (+1 turning) + 242 + 200
    {3, 439, {-2, -1, 2}, false},  // 140 (+1) + 225 + 75, the turns continue
    {4, 518, {-2, -1, 2}, true},   // 200 + 170 + 150
    {5, 545, {-2, 2}, false},      // 200 + 344 (+1)
    {6, 509, {-2, 2}, false},      // 200 (+1) + 308 (+1)
    {7, 401, {-2, 2}, true},       // 200 (+1) + 200 (+1)
    {8, 659, {-2, -1, 0, 1}, false},
};

TEST(IntroCamera, EveryTypeEndsWithFiniteDistinctPointsAtEveryBasePoint) {
  const DrivingLine& line = StraightLine();
  for (const TypeCase& c : kTypes) {
    for (int base : {0, 5, 7200, DrivingLinePointCount - 6, DrivingLinePointCount - 1}) {
      SCOPED_TRACE(::testing::Message() << "type " << c.type << " base " << base);
      ResetCutSceneCamera(c.type);
      int state = -2, frames = 0;
      std::vector<int> states;
      Vec3f eye{}, target{}, up{};
      while (state < 3 && frames < 2000) {
        if (states.empty() || states.back() != state) states.push_back(state);
        const bool fixedShot = c.fixedFirstShot && state == -2;
        StepCutSceneCamera(c.type, &line, base, &state, &eye, &target, &up);
        ++frames;
        ASSERT_TRUE(Finite(eye) && Finite(target) && Finite(up));
        ASSERT_GT(VectorLength(SubtractVectors(eye, target)), 1.0f);
        ASSERT_GT(VectorLength(up), 0.5f);
        if (!fixedShot) {
          // Every point of a path shot lies near the line's points.
          ASSERT_GT(target.x, kLineX - 2000) << frames;
          ASSERT_LT(target.x, kLineX + 10.0f * DrivingLinePointCount + 2000) << frames;
          ASSERT_GT(eye.x, kLineX - 2000) << frames;
        }
      }
      EXPECT_EQ(state, 3);
      EXPECT_NEAR(frames, c.frames, 2);
      EXPECT_EQ(states, c.states);
    }
  }
}

// Points before the first and after the last are read as the line's ends.
TEST(IntroCamera, IndicesAreKeptOnTheLine) {
  const DrivingLine& line = StraightLine();
  Vec3f eye, target, up;
  int state = -2;
  ResetCutSceneCamera(3);  // state -2 looks at P[10]
  StepCutSceneCamera(3, &line, DrivingLinePointCount - 1, &state, &eye, &target, &up);
  EXPECT_FLOAT_EQ(target.x, line.pointPosition[DrivingLinePointCount - 1].x);
  ResetCutSceneCamera(6);  // state 2 looks at P[-10]
  state = 2;
  StepCutSceneCamera(6, &line, 3, &state, &eye, &target, &up);
  EXPECT_FLOAT_EQ(target.x, line.pointPosition[0].x);
  ResetCutSceneCamera(1);  // state 0 places the eye at P[s2], s2 = 50
  state = 0;
  StepCutSceneCamera(1, &line, 2147483600, &state, &eye, &target, &up);
  EXPECT_FLOAT_EQ(target.x, line.pointPosition[DrivingLinePointCount - 1].x);
}

TEST(IntroCamera, UnknownTypesAndNoPathChangeNothing) {
  const DrivingLine& line = StraightLine();
  for (int type : {0, 9, -1}) {
    ResetCutSceneCamera(type);
    int state = -2;
    Vec3f eye{1, 2, 3}, target{}, up{};
    StepCutSceneCamera(type, &line, 100, &state, &eye, &target, &up);
    EXPECT_EQ(state, -2);
    EXPECT_FLOAT_EQ(eye.x, 0);  // the reset record, copied
    EXPECT_FLOAT_EQ(up.y, 1);
    for (double s : CutSceneCamera.shotParams) EXPECT_EQ(s, 0);
  }
  ResetCutSceneCamera(2);
  int state = -2;
  Vec3f eye{}, target{}, up{};
  StepCutSceneCamera(2, nullptr, 0, &state, &eye, &target, &up);
  EXPECT_EQ(state, -2);
  EXPECT_EQ(CutSceneCamera.shotParams[0], -85);
}

TEST(IntroCamera, TypeTwoTurnsWhenItsSideValueReaches80) {
  const DrivingLine& line = StraightLine();
  ResetCutSceneCamera(2);
  int state = -2;
  Vec3f eye, target, up;
  for (int f = 0; f < 165; ++f) StepCutSceneCamera(2, &line, 100, &state, &eye, &target, &up);
  EXPECT_EQ(state, -2);
  EXPECT_EQ(CutSceneCamera.shotParams[0], 80);
  StepCutSceneCamera(2, &line, 100, &state, &eye, &target, &up);
  // s1 80, s2 -1000 + 5, s4 60 - 0.5; up tilted towards z.
  EXPECT_EQ(state, -1);
  EXPECT_EQ(CutSceneCamera.shotParams[0], 79);
  EXPECT_EQ(CutSceneCamera.shotParams[1], -995);
  EXPECT_EQ(CutSceneCamera.shotParams[3], 59.5);
  EXPECT_FLOAT_EQ(up.z, 0.1f);
  // The eye of that frame: P0 + 80 R(H0) - 1000 H0 + 60 height; R of +x is -z.
  EXPECT_FLOAT_EQ(eye.x, line.pointPosition[100].x - 1000);
  EXPECT_FLOAT_EQ(eye.z, 300 - 80);
  EXPECT_FLOAT_EQ(eye.y, -50 + 60);
}

}  // namespace
