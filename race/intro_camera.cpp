/*
 * Runs eight scripted intro camera moves, one call per frame. StepCutSceneCamera picks the type's
 * function. That function reads the driving line through a clamped PathView, writes eye, target
 * and up into the shared CutSceneCamera record, and moves the caller's startState from -2 through
 * -1, 0, 1 or 2 to 3. Its shots animate the five shotParams toward bounds with UpTo and DownTo.
 * ResetCutSceneCamera must run before a move's first step: it seeds shotParams and builds the
 * turns that Left and Right use.
 */
#include "race/intro_camera.h"

#include <algorithm>

CutSceneCameraRecord CutSceneCamera;

namespace {

constexpr float kHalfPi = 1.57079632679489661923f;

// Starting shotParams by type, in row type - 1. Each type reads only some columns: type 1 takes
// side 85, forward 50, target index 0 and height 20.
constexpr double kStartParams[CutSceneTypeCount][5] = {
    {85, 50, 0, 20, 0},      // 1
    {-85, -90, 0, 20, 0},    // 2
    {85, -200, 30, 0, 0},    // 3
    {0, 0, 85, 20, 200},     // 4
    {-100, -1400, 0, 50, 0}, // 5
    {90, -90, 20, 20, 0},    // 6
    {0, 50, 0, 0, 0},        // 7
    {100, 0, 30, 500, 0},    // 8
};

const Vec3f kTiltX{0.1f, 0.9f, 0.0f};
const Vec3f kTiltZ{0.0f, 0.9f, 0.1f};

// Points of the path relative to its base point, every index kept on the line.
struct PathView {
  const DrivingLine* line;
  int base;
  // Adds in long long so that no base plus offset can overflow before the clamp. For example, base
  // 14,390 with k 150 reads point 14,399, and base 5 with k -155 reads point 0.
  int Index(int k) const {
    const long long i = static_cast<long long>(base) + k;
    return static_cast<int>(std::clamp<long long>(i, 0, DrivingLinePointCount - 1));
  }
  Vec3f P(int k) const { return line->pointPosition[Index(k)]; }
  Vec3f H(int k) const { return line->pointFacing[Index(k)]; }
};

// Quarter turns about the vertical axis, using the record's matrices, which ResetCutSceneCamera
// builds.
Vec3f Left(Vec3f v) { return TransformDirection(v, CutSceneCamera.turnLeft); }
Vec3f Right(Vec3f v) { return TransformDirection(v, CutSceneCamera.turnRight); }

// a + s v
Vec3f Along(Vec3f a, Vec3f v, double s) { return AddVectors(a, ScaleVector(v, static_cast<float>(s))); }
Vec3f Lift(Vec3f a, double h) { return AddVectors(a, Vec3f{0.0f, static_cast<float>(h), 0.0f}); }

// P + side x side vector + forward x H + height.
Vec3f Place(Vec3f p, Vec3f sideVector, double side, Vec3f h, double forward, double height) {
  return Lift(Along(Along(p, sideVector, side), h, forward), height);
}

// Steps toward a bound and then stays on it: UpTo(149.5, 1, 150) gives 150, which the state tests
// with >= or <= then catch.
void UpTo(double& x, double d, double b) { x = std::min(x + d, b); }
void DownTo(double& x, double d, double b) { x = std::max(x - d, b); }

// State -2 narrows the side from 85 to 80 at 0.05 per frame (100 frames) while forward rises to
// 150, keeping the reset's up. State 0 slides the eye along the line by point index int(s[1]),
// from 150 to -155 (305 frames). State 2 raises the height to 40. A new state runs from the next
// call.
void Type1(const PathView& path, int& state, double* s) {
  CutSceneCameraRecord& c = CutSceneCamera;
  if (state == -2) {
    const Vec3f h7 = path.H(7);
    c.eye = Place(path.P(0), Left(h7), s[0], h7, s[1], s[3]);
    c.target = path.P(0);
    UpTo(s[1], 1, 150);
    DownTo(s[0], 0.05, 80);
    if (s[0] <= 80) state = 0;
  } else if (state == 0 || state == 2) {
    const int i = static_cast<int>(s[1]);
    c.eye = Lift(Along(path.P(i), Left(path.H(i)), s[0]), s[3]);
    c.target = path.P(static_cast<int>(s[2]));
    c.up = kTiltX;
    if (state == 0) {
      DownTo(s[0], 1, -75);
      DownTo(s[1], 1, -155);
      if (s[1] <= -155) state = 2;
      DownTo(s[2], 1, -148);
    } else {
      UpTo(s[3], 0.2, 40);
      if (s[3] >= 40) state = 3;
    }
  }
}

void Type2(const PathView& path, int& state, double* s) {
  CutSceneCameraRecord& c = CutSceneCamera;
  const Vec3f p0 = path.P(0), h0 = path.H(0);
  if (state == -2) {
    if (s[0] >= 80) {
      s[0] = 80;
      s[1] = -1000;
      s[3] = 60;
      // "and on" means the next if block runs within this same call.
      state = -1;  // and on
    } else {
      c.eye = Place(p0, Right(h0), s[0], h0, s[1], s[3]);
      c.target = p0;
      c.up = kTiltX;
      DownTo(s[1], 0.6, -190);
      s[0] += 1;
    }
  }
  if (state == -1) {
    c.eye = Place(p0, Right(h0), s[0], h0, s[1], s[3]);
    c.target = p0;
    c.up = kTiltZ;
    DownTo(s[0], 1, -80);
    // From -1000 at 5 per frame, forward reaches 210 after 242 frames.
    UpTo(s[1], 5, 210);
    if (s[1] >= 210) state = 2;
    DownTo(s[3], 0.5, 15);
  } else if (state == 2) {
    // As forward falls from 210 to 130, the side shrinks by up to 40 and the target moves to 240
    // units behind and 160 to the right.
    c.eye = Place(p0, Right(h0), s[0] - (210 - s[1]) * 0.5, h0, s[1], s[3]);
    c.target = Along(Along(p0, h0, 3 * (s[1] - 210)), Right(h0), 2 * (210 - s[1]));
    c.up = kTiltZ;
    DownTo(s[1], 0.4, 130);
    if (s[1] <= 130) state = 3;
  }
}

void Type3(const PathView& path, int& state, double* s) {
  CutSceneCameraRecord& c = CutSceneCamera;
  const Vec3f p0 = path.P(0), h0 = path.H(0);
  // s[2] is the height here, starting at 30.
  auto eye = [&] { return Place(p0, Right(h0), s[0], h0, s[1], s[2]); };
  if (state == -2) {
    c.eye = eye();
    c.target = path.P(10);
    c.up = kTiltX;
    if (s[1] >= -130) {
      s[1] = -200;
      state = -1;  // and on
    } else {
      s[1] += 0.5;
    }
    DownTo(s[2], 0.1, 25);
  }
  if (state == -1) {
    c.eye = eye();
    // At forward -200 the target sits 100 units ahead, on the far side of p0 from the eye.
    c.target = Along(p0, h0, -0.5 * s[1]);
    c.up = kTiltX;
    UpTo(s[1], 2, 250);
    if (s[1] >= 250) state = 2;  // and on
  }
  if (state == 2) {
    c.eye = eye();
    c.target = Along(p0, h0, -125);
    c.up = kTiltX;
    DownTo(s[1], 0.4, 220);
    if (s[1] <= 220) state = 3;
    DownTo(s[2], 0.1, 15);
  }
}

// State -2 frames fixed world coordinates rather than the line, for 200 frames. Then the side s[2]
// swings from 85 to -85 (170 frames) and forward s[4] closes from 200 to 185 (150 frames).
void Type4(const PathView& path, int& state, double* s) {
  CutSceneCameraRecord& c = CutSceneCamera;
  if (state == -2) {
    const Vec3f w = Right(Vec3f{-0.703f, 0.034f, 0.552f});
    c.eye = Along(Vec3f{32980.0f, static_cast<float>(-6202 + s[1]), 32619.0f}, w, s[0]);
    c.target = Along(Vec3f{32972.97f, static_cast<float>(-6201.66 + s[1]), 32624.52f}, w, s[0]);
    c.up = Vec3f{0.05f, 0.95f, 0.0f};
    UpTo(s[0], 0.2, 40);
    DownTo(s[1], 0.1, -20);
    if (s[0] >= 40) state = -1;  // and on
  }
  if (state == -1 || state == 2) {
    const Vec3f p0 = path.P(0), h0 = path.H(0);
    c.eye = Place(p0, Right(h0), s[2], h0, s[4], s[3]);
    c.target = Along(p0, h0, -0.5 * s[4]);
    c.up = kTiltX;
    if (state == -1) {
      DownTo(s[2], 1, -85);
      if (s[2] <= -85) state = 2;  // and on
    }
    if (state == 2) {
      DownTo(s[4], 0.1, 185);
      if (s[4] <= 185) state = 3;
    }
  }
}

void Type5(const PathView& path, int& state, double* s) {
  CutSceneCameraRecord& c = CutSceneCamera;
  // Once state passes 2, the camera record keeps its last pose.
  if (state > 2) return;
  const Vec3f p0 = path.P(0), h0 = path.H(0);
  c.eye = Place(p0, Right(h0), s[0], h0, s[1], s[3]);
  c.target = path.P(10);
  c.up = kTiltX;
  UpTo(s[0], 0.7, 100);
  DownTo(s[3], 0.1, 20);
  // From -1400 at 6 per frame, forward passes -200 after 200 frames and then creeps at 0.32 per
  // frame to -90. The max keeps a state that is already 2.
  if (s[1] < -200) {
    s[1] += 6;
  } else {
    state = std::max(state, 2);
    if (s[1] < -90) {
      s[1] += 0.32;
    } else {
      state = 3;
    }
  }
}

void Type6(const PathView& path, int& state, double* s) {
  CutSceneCameraRecord& c = CutSceneCamera;
  const Vec3f p0 = path.P(0), h0 = path.H(0);
  if (state == -2) {
    c.eye = Place(p0, Right(h0), s[0], h0, s[1], s[3]);
    c.target = Along(p0, Left(h0), s[0] / 7);
    c.up = kTiltX;
    if (s[3] < 80) {
      s[3] += 0.1;
    } else {
      s[3] = 60;
    }
    // Forward goes from -90 to -180 at 0.45 per frame over 200 frames, and then the shot jumps to
    // the left side.
    if (s[1] > -180) {
      s[1] -= 0.45;
    } else {
      s[0] = 70;
      s[1] = 200;
      s[3] = 20;
      state = 2;  // and on
    }
  }
  if (state == 2) {
    c.eye = Place(p0, Left(h0), s[0], h0, s[1], s[3]);
    c.target = path.P(-10);
    c.up = kTiltX;
    DownTo(s[3], 0.05, 10);
    // The side widens from 70 to 90 at 0.065 per frame, about 308 frames.
    if (s[0] < 90) {
      s[0] += 0.065;
    } else {
      state = 3;
    }
  }
}

void Type7(const PathView& path, int& state, double* s) {
  CutSceneCameraRecord& c = CutSceneCamera;
  if (state == -2) {
    const Vec3f w = Right(Vec3f{-0.601f, 0.049f, -0.798f});
    c.eye = Along(Vec3f{15968.0f, static_cast<float>(-3653 + s[1]), 57407.0f}, w, s[0]);
    c.target = Along(Vec3f{15961.99f, static_cast<float>(-3652.51 + s[1]), 57399.02f}, w, s[0]);
    c.up = kTiltX;
    // Both s[0] and s[1] finish after 200 frames: s[0] rises 40 at 0.2, and s[1] falls from 50 to
    // 10.
    DownTo(s[1], 0.2, 10);
    if (s[0] < 40) {
      s[0] += 0.2;
    } else {
      s[0] = 70;
      s[1] = 200;
      s[3] = 20;
      state = 2;  // and on
    }
  }
  if (state == 2) {
    const Vec3f p0 = path.P(0), h0 = path.H(0);
    c.eye = Place(p0, Right(h0), s[0], h0, s[1], s[3]);
    c.target = path.P(-10);
    c.up = kTiltX;
    DownTo(s[3], 0.05, 10);
    if (s[0] < 90) {
      s[0] += 0.1;
    } else {
      state = 3;
    }
  }
}

// Four shots from the left side. Forward runs 0 to -580, looking 500 ahead (145 frames). Then s[3]
// counts from 500 to 399.2 (84 frames). Then forward runs 200 to -400 (200 frames). Finally
// forward returns to -100, slowing after -110.
void Type8(const PathView& path, int& state, double* s) {
  CutSceneCameraRecord& c = CutSceneCamera;
  const Vec3f p0 = path.P(0), h0 = path.H(0);
  auto shot = [&](Vec3f target) {
    c.eye = Place(p0, Left(h0), s[0], h0, s[1], s[2]);
    c.target = target;
    c.up = kTiltX;
  };
  if (state == -2) {
    shot(Along(p0, h0, s[3]));
    if (s[1] > -580) {
      s[1] -= 4;
    } else {
      s[1] = 200;
      state = -1;  // and on
    }
  }
  if (state == -1) {
    shot(path.P(-10));
    if (s[3] > 400) {
      s[3] -= 1.2;
    } else {
      state = 0;  // and on
    }
  }
  if (state == 0) {
    shot(path.P(-10));
    if (s[1] > -400) {
      s[1] -= 3;
    } else {
      state = 1;  // and on
    }
  }
  if (state == 1) {
    shot(path.P(-10));
    DownTo(s[0], 2, -50);
    if (s[1] < -110) {
      s[1] += 2;
    } else if (s[1] < -100) {
      s[1] += 0.12;
    } else {
      state = 3;
    }
  }
}

}  // namespace

void ResetCutSceneCamera(int type) {
  CutSceneCameraRecord& c = CutSceneCamera;
  // Zeroing wipes the turn matrices, so they are rebuilt below. A type outside 1..8 keeps all
  // shotParams 0.
  c = CutSceneCameraRecord{};
  c.up = Vec3f{0, 1, 0};
  c.turnLeft = MakeRotationMatrixY(-kHalfPi);
  c.turnRight = MakeRotationMatrixY(kHalfPi);
  if (type >= 1 && type <= CutSceneTypeCount) {
    for (int i = 0; i < 5; ++i) c.shotParams[i] = kStartParams[type - 1][i];
  }
}

// The record and *startState carry all progress between frames. A null startState skips the step
// just as a null path does, and the outputs are still filled with the last pose.
void StepCutSceneCamera(int type, const DrivingLine* path, int basePoint, int* startState, Vec3f* eye,
                        Vec3f* target, Vec3f* up) {
  CutSceneCameraRecord& c = CutSceneCamera;
  if (path != nullptr && startState != nullptr) {
    const PathView view{path, basePoint};
    int& state = *startState;
    double* s = c.shotParams;
    switch (type) {
      case 1: Type1(view, state, s); break;
      case 2: Type2(view, state, s); break;
      case 3: Type3(view, state, s); break;
      case 4: Type4(view, state, s); break;
      case 5: Type5(view, state, s); break;
      case 6: Type6(view, state, s); break;
      case 7: Type7(view, state, s); break;
      case 8: Type8(view, state, s); break;
      default: break;
    }
  }
  if (eye != nullptr) *eye = c.eye;
  if (target != nullptr) *target = c.target;
  if (up != nullptr) *up = c.up;
}
