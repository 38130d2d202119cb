/*
 * Keeps the one after-race camera record and the 28-row table, and fills in the record's eye,
 * target and up for the race camera. ResetAfterRaceCamera clears the record each round.
 * BeginAfterRaceCamera latches the table row and the car's first position and speed, but only
 * while basisFixed is 0. UpdateAfterRaceCamera then sets basisFixed, so later Begin calls do
 * nothing. Each frame, Update measures how far the car has moved along D since the latch. It then
 * runs that row's placement in Place, or a fallback for a course with no row.
 */
#include "race/after_race_camera.h"

// The only instance: every function here reads and writes it, and the caller takes eye, target and
// up from it after UpdateAfterRaceCamera.
AfterRaceCameraRecord AfterRaceCamera;

// Rows course x 2 + direction: the finish direction D and the fixed camera
// point P ((0, 0, 0) where the placement uses none). Course 8 direction 0
// keeps a point its placement does not use; course 2 runs along -x both ways.
const FinishCameraRow FinishCameraTable[FinishCameraRowCount] = {
    {{0, 0, 1}, {0, 0, 0}},
    {{0, 0, -1}, {0, 0, 0}},
    {{1, 0, 0}, {0, 0, 0}},
    {{-1, 0, 0}, {0, 0, 0}},
    {{-1, 0, 0}, {5870, 140, -8084}},
    {{-1, 0, 0}, {0, 0, 0}},
    {{0.65f, 0, 0.75f}, {0, 0, 0}},
    {{-0.65f, 0.01f, -0.75f}, {0, 0, 0}},
    {{-0.8f, 0, 0.5f}, {0, 0, 0}},
    {{0.675f, 0, 0.738f}, {0, 0, 0}},
    {{-0.99f, 0, 0.04f}, {-64835, 2000, 11329}},
    {{0.87f, 0, -0.479f}, {0, 0, 0}},
    {{0.8f, 0, -0.5f}, {0, 0, 0}},
    {{-0.4f, 0, -0.8f}, {-62310, -5490, 32919}},
    {{-0.895f, 0, 0.447f}, {0, 0, 0}},
    {{0.48f, -0.05f, -0.87f}, {20553, -104, -35479}},
    {{0.282f, 0, 0.957f}, {35670, -6082, 33718}},
    {{-0.23f, 0, -0.97f}, {0, 0, 0}},
    {{-0.195f, 0, 0.98f}, {0, 0, 0}},
    {{0.6f, 0, -0.8f}, {-10701, 3779, -54195}},
    {{-0.9f, 0, 0.1f}, {0, 0, 0}},
    {{-0.18f, 0, 0.984f}, {0, 0, 0}},
    {{0.08f, 0, 0.99f}, {0, 0, 0}},
    {{-0.609f, 0, -0.793f}, {0, 0, 0}},
    {{0.6f, 0, 0.8f}, {0, 0, 0}},
    {{-0.7f, 0, 0.7f}, {-10173, -343, 50452}},
    {{1, 0, 0}, {0, 0, 0}},
    {{-0.623f, 0.036f, -0.781f}, {0, 0, 0}},
};

namespace {

constexpr float kHalfPi = 1.57079632679489661923f;
constexpr float kQuarterPi = 0.78539816339744830962f;

// Roll angles as the kit takes them.
constexpr float kRoll1 = 0.0174533f;
// kRoll1 is pi/180, so each kRollN is N degrees in radians: kRoll15 = 15 x 0.0174533 = 0.261799.
constexpr float kRoll2 = 0.0349066f;
constexpr float kRoll5 = 0.0872665f;
constexpr float kRoll10 = 0.174533f;
constexpr float kRoll15 = 0.261799f;

const Vec3f kUp{0, 1, 0};

// Courses 0..13 with direction 0 or 1 give rows 0..27, which is exactly FinishCameraRowCount; any
// other pair would index outside the table.
bool HasRow(int course, int direction) {
  return course >= 0 && course <= 13 && (direction == 0 || direction == 1);
}

Vec3f Height(float h) { return Vec3f{0, h, 0}; }

// a + s v
Vec3f Plus(Vec3f a, Vec3f v, double s) { return AddVectors(a, ScaleVector(v, static_cast<float>(s))); }

// t divided by k in doubles, narrowed to a float.
float Part(float t, double k) { return static_cast<float>(t / k); }

// The roll: baseUp turned about D by `angle`.
Vec3f Rolled(float angle) {
  // Reads baseUp and finishDirection, which BeginAfterRaceCamera latches, so a roll before the
  // first Begin turns a zero vector.
  const AfterRaceCameraRecord& r = AfterRaceCamera;
  return TransformDirection(r.baseUp, MakeAxisRotationMatrix(r.finishDirection, angle));
}

// A car-centred placement: eye = C + a L + b Rt + k D + height; target
// C + (0, th, 0); roll `angle` (0: none).
void AtCar(Vec3f c, double a, double b, double k, float height, float targetHeight, float angle) {
  AfterRaceCameraRecord& r = AfterRaceCamera;
  // The offsets add up as L x a, then Rt x b, then D x k, then the height: with a = 50, k = -d and
  // d = -200, the eye is C + 50 L + 200 D + (0, 30, 0).
  Vec3f eye = Plus(Plus(c, r.leftOfFinish, a), r.rightOfFinish, b);
  eye = AddVectors(Plus(eye, r.finishDirection, k), Height(height));
  r.eye = eye;
  r.target = AddVectors(c, Height(targetHeight));
  // An angle of exactly 0 skips the rotation and uses (0, 1, 0) as it is.
  r.up = angle != 0 ? Rolled(angle) : kUp;
}

// A fixed roadside point that slides along D by k.
Vec3f FromFixedPoint(double k) {
  const AfterRaceCameraRecord& r = AfterRaceCamera;
  // k is derived from t, which grows as the car moves along D, so the eye follows the car: Part(t,
  // 2) moves it half as far as the car, scaled again by D's length.
  return Plus(r.fixedPoint, r.finishDirection, k);
}

// row is course x 2 + direction. t is the car's offset along D since the latched F0; it is the
// plain distance only when D is a unit vector. d is the chase offset from ResetAfterRaceCamera.
void Place(int row, Vec3f c, float t) {
  AfterRaceCameraRecord& r = AfterRaceCamera;
  const double d = r.chaseOffset;
  const Vec3f D = r.finishDirection, L = r.leftOfFinish, Rt = r.rightOfFinish;
  switch (row) {
    case 0:  // course 0
      AtCar(c, 50, 0, -d, 30, 10, kRoll15);
      // Only at a latched speed of 165 or more does the eye fall back as the car advances: at t =
      // 100 it moves 20 D backwards.
      if (r.finishSpeed >= 165) r.eye = Plus(r.eye, D, Part(-t, 5));
      break;
    case 1: AtCar(c, 50, 0, -d, 30, 10, kRoll10); break;
    case 2: AtCar(c, 50, 0, d, 60, 10, kRoll2); break;  // course 1
    case 3: AtCar(c, 80, 0, -d, 70, 10, kRoll15); break;
    case 4:  // course 2
      r.eye = FromFixedPoint(Part(t, 2));
      // A target at a fixed offset from the eye keeps the view direction the same while the fixed
      // point slides.
      r.target = AddVectors(r.eye, Vec3f{7, 0, 4});
      r.up = kUp;
      break;
    case 5: AtCar(c, 50, 0, -1.5 * d - Part(t, 3), 80, 10, kRoll1); break;
    case 6: AtCar(c, 0, 100, d, 60, 10, kRoll2); break;  // course 3
    case 7: AtCar(c, 0, 80, -d, 80, 10, kRoll5); break;
    case 8: AtCar(c, 50, 0, -d, 70, 5, kRoll2); break;  // course 4
    case 9: AtCar(c, 100, 0, -d, 10, 20, kRoll2); break;
    case 10:  // course 5
      r.eye = FromFixedPoint(Part(t, 1.5));
      // Here the target is not the car: it is 1000 Rt to the car's side, moved back by d along D
      // and raised by 1.
      r.target = AddVectors(Plus(Plus(c, Rt, 1000), D, -d), Height(1));
      r.up = kUp;
      break;
    case 11: AtCar(c, 50, 0, -d, 10, 20, kRoll2); break;
    case 12:  // course 6
      AtCar(c, 0, 140, -0.7 * d, 30, 5, kRoll15);
      // This overrides the target that AtCar just set, aiming 20 L beside the car and d/100 along
      // D.
      r.target = AddVectors(Plus(Plus(c, L, 20), D, d / 100), Height(5));
      break;
    case 13:
      r.eye = FromFixedPoint(Part(t, 1.2));
      r.target = AddVectors(r.eye, Vec3f{-4, 0, -8});
      r.up = kUp;
      break;
    case 14:  // course 7
      AtCar(c, 0, 140, 100 - d, 5, 0, kRoll1);
      r.target = AddVectors(Plus(Plus(c, L, 100), D, d + 100.8), Height(50));
      break;
    case 15: {
      // The view direction is (0.48, -0.1, -0.87) turned by a quarter turn about y, kept at 10
      // units from the eye.
      const Vec3f w = TransformDirection(Vec3f{0.48f, -0.1f, -0.87f}, MakeRotationMatrixY(kQuarterPi));
      r.eye = FromFixedPoint(Part(t, 2));
      r.target = Plus(r.eye, w, 10);
      r.up = kUp;
      break;
    }
    case 16:  // course 8
      AtCar(c, 0, 30, -2.5 * d, 40, 1, 0);
      // No roll here; the eye instead drops back by t/3.5 along D as the car moves.
      r.eye = Plus(r.eye, D, -Part(t, 3.5));
      break;
    case 17: AtCar(c, 50, 0, d, 30, 10, 0); break;
    case 18: AtCar(c, 0, 60, -d, 40, 10, 0); break;  // course 9
    case 19:
      r.eye = FromFixedPoint(Part(t, 2));
      r.target = AddVectors(c, Height(10));
      r.up = kUp;
      break;
    case 20: AtCar(c, 70, 0, -d, 30, 10, kRoll10); break;  // course 10
    case 21: AtCar(c, 80, 0, -d, 10, 15, kRoll5); break;
    case 22: AtCar(c, 0, 50, -d, 50, 1, kRoll10); break;  // course 11
    // The along-D offset grows as Part(t, 10) - d: at t = 200 and d = -100 it is 20 + 100 = 120.
    case 23: AtCar(c, 0, 70, Part(t, 10) - d, 15, 15, kRoll1); break;
    case 24: AtCar(c, 0, 120, -d, 40, 1, kRoll1); break;  // course 12
    case 25: {
      const Vec3f w = TransformDirection(Vec3f{0.7f, 0.2f, 0.7f}, MakeRotationMatrixY(-kQuarterPi));
      // The slide is shifted by d as well: P + (t/1.5 + d) D.
      r.eye = FromFixedPoint(Part(t, 1.5) + d);
      r.target = Plus(r.eye, w, 10);
      r.up = kUp;
      break;
    }
    case 26: AtCar(c, 90, 0, -d, 30, 10, kRoll2); break;  // course 13
    case 27: AtCar(c, 0, 90, d, 15, 25, kRoll10); break;
    default: break;
  }
}

}  // namespace

void ResetAfterRaceCamera(int course, int direction, double chaseOffset) {
  AfterRaceCameraRecord& r = AfterRaceCamera;
  // Zeroing the whole record also clears eye, target and up, and sets basisFixed to 0, so the next
  // BeginAfterRaceCamera latches again.
  r = AfterRaceCameraRecord{};
  r.course = course;
  r.direction = direction;
  r.chaseOffset = chaseOffset;
  r.basisFixed = 0;
  r.turnLeft = MakeRotationMatrixY(-kHalfPi);
  r.turnRight = MakeRotationMatrixY(kHalfPi);
}

void BeginAfterRaceCamera(Vec3f carPosition, double shownSpeed) {
  AfterRaceCameraRecord& r = AfterRaceCamera;
  if (r.basisFixed == 1) return;
  // The course is checked before the table is read: another course keeps
  // D and P at zero and gets the fallback placement.
  if (HasRow(r.course, r.direction)) {
    // HasRow guarantees this index is in 0..27.
    const FinishCameraRow& row = FinishCameraTable[r.course * 2 + r.direction];
    r.finishDirection = row.direction;
    r.fixedPoint = row.fixedPoint;
  }
  // For a course with no row, D stays zero, so L and Rt come out zero too.
  r.leftOfFinish = TransformDirection(r.finishDirection, r.turnLeft);
  r.rightOfFinish = TransformDirection(r.finishDirection, r.turnRight);
  r.baseUp = kUp;
  r.finishPoint = carPosition;
  r.finishSpeed = shownSpeed;
}

void UpdateAfterRaceCamera(Vec3f carPosition, double shownSpeed) {
  AfterRaceCameraRecord& r = AfterRaceCamera;
  // Worked example: D = (-1, 0, 0), F0.x = 100 and the car at x = 40 give t = 60. This needs Begin
  // to have latched F0 first.
  const float t = DotVectors(r.finishDirection, SubtractVectors(carPosition, r.finishPoint));
  if (HasRow(r.course, r.direction)) {
    Place(r.course * 2 + r.direction, carPosition, t);
  } else {
    r.target = AddVectors(carPosition, Height(10));
    r.up = kUp;
    if (shownSpeed > 90) {
      // In the fallback, L and D are zero, so the eye is the car raised by 30. At a speed of 90 or
      // below it keeps its previous value, which is zero right after a reset.
      r.eye = AddVectors(Plus(Plus(carPosition, r.leftOfFinish, 50), r.finishDirection, r.chaseOffset), Height(30));
    }
  }
  // From here on BeginAfterRaceCamera returns at once. That is why Begin must run before the first
  // Update of the round, or D and F0 are never latched.
  r.basisFixed = 1;
}
