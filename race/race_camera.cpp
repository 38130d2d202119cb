/*
 * Places the race camera each frame: the chase or raised view that follows the player car, the
 * replay camera that looks along the course line during playback, and the after-race camera once
 * the result allows, then passes eye, target and up to the camera and the sound listener.
 * ResetRaceCamera must run first, as it sets the clip distances, the follow values and the
 * start-sequence and after-race state that UpdateRaceCamera reads. The file-local g_up carries the
 * up vector between these steps, and a zero up means a look-at without one. SetMirrorCamera writes
 * into the same eye and target fields.
 */
#include "race/race_camera.h"

#include "foundation/input_pacing.h"
#include "platform/kit.h"
#include "race/course_env.h"
#include "race/driving_line.h"
#include "race/player_car.h"
#include "race/race_frame.h"
#include "race/race_settings.h"
#include "race/start_sequence.h"
#include "race/after_race_camera.h"

RaceCameraRecord RaceCamera;
ReplayCameraRecord ReplayCamera;

namespace {

constexpr double kPi = 3.14159265358979323846;
// Near clip for both the race view and the mirror.
constexpr float kNearClip = 10.0f;

// The up vector the race camera was last placed with.
Vec3f g_up{0, 1, 0};

// Needs timeOfDay exactly 1; the glow choice in ResetRaceCamera accepts any timeOfDay of 1 or
// more.
bool NightWithHeadlights(int timeOfDay, int headlights) { return timeOfDay == 1 && headlights == 1; }

Vec3f Lift(Vec3f v, double height) { return AddVectors(v, Vec3f{0, static_cast<float>(height), 0}); }

Vec3f Along(Vec3f from, Vec3f direction, double distance) {
  return AddVectors(from, ScaleVector(direction, static_cast<float>(distance)));
}

// Scales the rear capsule distance by the camera height type: rear 30 gives 84 for type 0, 55 for
// type 1, 58 for type 2 and 115 for type 3 or more.
double FollowHeight(int heightType, double rear) {
  if (heightType >= 3) return rear * 4.5 - 20;
  if (heightType == 2) return rear * 2.6 - 20;
  if (heightType == 1) return rear * 2.5 - 20;
  return rear * 2.8;
}

// While the start phase is 4 or later with startState 2 or less, the win or time-attack field of
// view is used; a retirement then forces the normal one before the result is checked.
float FieldOfView(int startState) {
  const RaceSettingsRecord& s = RaceSettings;
  if (StartSequence.startPhase >= 4 && startState <= 2)
    return s.timeAttack ? RaceFovTimeAttackDegrees : RaceFovWonDegrees;
  if (PlayerCar.retireState > 0) return RaceFovDegrees;
  if (!s.timeAttack && RaceResult == RaceWin) return RaceFovWonDegrees;
  if (s.timeAttack && (RaceResult == RaceWin || RaceResult == RaceLose)) return RaceFovTimeAttackDegrees;
  return RaceFovDegrees;
}

// The chase and raised views: the View key, the smoothing and the placement.
void FollowCar() {
  RaceCameraRecord& c = RaceCamera;
  const PlayerCarRecord& car = PlayerCar;
  const int viewCode = RaceSettings.raceKeys[RaceKeyView];
  // Toggles only on a hold value of 1, while the race is undecided and the car not retired; the
  // range check keeps the code inside Input.hold.
  if (viewCode >= 0 && viewCode < InputCodeCount && Input.hold[viewCode] == 1 && RaceResult == RaceUndecided &&
      car.retireState == RetireNone)
    c.viewMode = c.viewMode == 0 ? 1 : 0;
  // Rest lift sinks with brake and shift pitch: brakePitch 0.02 alone gives 25.
  const double restLift = 28 - 150 * car.brakePitch - 100 * car.shiftPitch;
  const double restFollow = car.carSpec.frontAxle + 40;
  if (c.viewMode == 0) {
    // Chase view: the target lift eases down by 5 a frame but jumps up to rest at once; the eye
    // lift falls by 5 until at or below 29.5, so from 65 it stops at 25.
    if (c.targetLift > restLift) c.targetLift -= 5;
    if (c.targetLift < restLift) c.targetLift = restLift;
    if (c.followOffset < restFollow) c.followOffset += 20;
    if (c.eyeLift > 29.5) c.eyeLift -= 5;
  } else {
    // Raised view: from 28 the target lift rises to 43; the follow offset comes down by 20 while
    // above followHeight, then by 10 once within 10 of it.
    if (c.targetLift < 41.25) c.targetLift += 5;
    if (c.followOffset > c.followHeight) {
      c.followOffset -= 20;
    } else if (c.followOffset > c.followHeight - 10) {
      c.followOffset -= 10;
    }
    if (c.eyeLift < 65) c.eyeLift += 5;
  }
  // Target and eye are both measured along the car's facing from its position and then raised.
  c.target = Lift(Along(car.position, car.facing, c.chaseDistance), c.targetLift);
  c.eye = Lift(Along(car.position, car.facing, c.followOffset), c.eyeLift);
  g_up = Vec3f{0, 1, 0};
  if (c.viewMode == 0) {
    // Only the chase view rolls the up vector about the facing, by -bodyRoll / 20 radians.
    g_up = TransformDirection(g_up, MakeAxisRotationMatrix(car.facing, static_cast<float>(-car.bodyRoll / 20)));
  }
}

}  // namespace

// Low quality gives 8000; otherwise a per-course distance, 4000 less at night with headlights:
// course 1 gives 38000, or 34000 at night.
double RaceFarClip(int quality3d, int course, int timeOfDay, int headlights) {
  if (quality3d == 0) return 8000;
  double clip = 31000;
  if (course >= 0 && course <= 2) clip = 38000;
  if (course == 3) clip = 22000;
  if (course == 7) clip = 30000;
  if (course == 10) clip = 27000;
  if (NightWithHeadlights(timeOfDay, headlights)) clip -= 4000;
  return clip;
}

// Same rule for the mirror: course 3 gives 10000, or 6000 at night with headlights.
double MirrorFarClip(int quality3d, int course, int timeOfDay, int headlights) {
  if (quality3d == 0) return 1200;
  double clip = 22000;
  if (course >= 0 && course <= 2) clip = 32000;
  if (course == 3 || course == 10) clip = 10000;
  if (NightWithHeadlights(timeOfDay, headlights)) clip -= 4000;
  return clip;
}

void ResetRaceCamera() {
  const RaceSettingsRecord& s = RaceSettings;
  const PlayerCarRecord& car = PlayerCar;
  RaceCameraRecord& c = RaceCamera;
  // The record is cleared first; the second SetCameraClipRange leaves the mirror range set, and
  // UpdateRaceCamera sets the race range again each frame.
  c = RaceCameraRecord{};
  c.cameraHeightType = car.carSpec.cameraHeightType;
  c.farClip = RaceFarClip(s.quality3d, s.course, s.timeOfDay, s.headlights);
  SetCameraClipRange(kNearClip, static_cast<float>(c.farClip));
  c.mirrorFarClip = MirrorFarClip(s.quality3d, s.course, s.timeOfDay, s.headlights);
  SetCameraClipRange(kNearClip, static_cast<float>(c.mirrorFarClip));
  c.viewDirection = Vec3f{1, 0, 0};
  c.viewMode = 0;
  c.finishView = 0;
  c.followHeight = FollowHeight(c.cameraHeightType, car.carSpec.capsuleRear);
  c.chaseDistance = 150;
  c.targetLift = 28 - 150 * car.brakePitch - 100 * car.shiftPitch;
  c.followOffset = car.carSpec.frontAxle + 40;
  c.eyeLift = 29.5;
  ResetAfterRaceCamera(s.course, s.direction, c.followHeight);
  // In playback the eye starts at the car, looking 1 unit along +x, until the replay camera places
  // it.
  if (s.playback) {
    c.eye = car.position;
    c.target = AddVectors(car.position, Vec3f{1, 0, 0});
    c.viewDirection = Vec3f{1, 0, 0};
  }
  ResetStartSequence(s.course, car.carSpec.capsuleFront, car.carSpec.capsuleRadius, s.timeAttack);
  // The course's own glow: brighter when the real headlights light the night.
  const bool litNight = s.timeOfDay >= 1 && s.headlights == 1;
  SetDefaultLightOn(litNight ? 0 : 1);
  const float glow = litNight ? 0.3f : 0.1f;
  SetModelEmissiveScale(CourseEnv.farModel, ColorF{glow, glow, glow, 1});
  SetModelEmissiveScale(CourseEnv.nearModel, ColorF{glow, glow, glow, 1});
  c.fovDegrees = RaceFovDegrees;
  g_up = Vec3f{0, 1, 0};
}

void UpdateRaceCamera(int startState) {
  const RaceSettingsRecord& s = RaceSettings;
  const PlayerCarRecord& car = PlayerCar;
  RaceCameraRecord& c = RaceCamera;
  c.fovDegrees = FieldOfView(startState);
  // The field of view is kept in degrees and converted to radians here.
  SetCameraPerspectiveFov(static_cast<float>(c.fovDegrees * kPi / 180));
  SetCameraClipRange(kNearClip, static_cast<float>(c.farClip));

  const bool retiring = car.retireState > 0;
  const bool opponentRaceLost = !s.timeAttack && RaceResult == RaceLose;
  // The car is followed outside playback from the end of the intro through racing, and also while
  // retiring or after losing a race against the opponent.
  if (!s.playback && ((startState >= StartIntroOver && startState <= StartRacing) || retiring || opponentRaceLost))
    FollowCar();
  if (s.playback) {
    StepReplayCameraCycle();
    PlaceReplayCamera();
    c.eye = ReplayCamera.eye;
    c.target = ReplayCamera.target;
    // A zero up makes SetCameraAndListener use the look-at without an up vector.
    g_up = Vec3f{0, 0, 0};
  }
  // Overrides the chosen eye and target when the race is won (in time attack any result from
  // RaceWin up), never while retiring; the after-race camera is begun and updated on each such
  // frame.
  if (!retiring && ((!s.timeAttack && RaceResult == RaceWin) || (s.timeAttack && RaceResult >= RaceWin))) {
    BeginAfterRaceCamera(car.position, car.shownSpeed);
    UpdateAfterRaceCamera(car.position, car.shownSpeed);
    c.eye = AfterRaceCamera.eye;
    c.target = AfterRaceCamera.target;
    g_up = AfterRaceCamera.up;
  }
  // While the start phase is 4 or later with startState 2 or less, the start camera places the
  // view instead.
  if (StartSequence.startPhase < 4 || startState > 2) {
    SetCameraAndListener(c.eye, c.target, g_up);
  } else {
    SetStartCamera();
  }
  // viewDirection points from the target back to the eye.
  c.viewDirection = NormalizeVector(SubtractVectors(c.eye, c.target));
}

void SetMirrorCamera() {
  RaceCameraRecord& c = RaceCamera;
  const PlayerCarRecord& car = PlayerCar;
  SetCameraClipRange(kNearClip, static_cast<float>(c.mirrorFarClip));
  // The mirror's clip range is set on every call, but its eye and target only while the race is
  // undecided: eye 70 units behind at 27.5, target 150 behind.
  if (RaceResult != RaceUndecided) return;
  c.target = Lift(Along(car.position, car.facing, -150), 26 + 100 * car.brakePitch + 50 * car.shiftPitch);
  c.eye = Lift(Along(car.position, car.facing, -70), 27.5);
  SetCameraEyeLookAt(c.eye, c.target);
}

void SetCameraAndListener(Vec3f eye, Vec3f target, Vec3f up) {
  // An exactly zero up picks the call without an up vector; the listener still gets the zero
  // vector.
  if (up.x == 0 && up.y == 0 && up.z == 0) {
    SetCameraEyeLookAt(eye, target);
  } else {
    SetCameraEyeLookAtUp(eye, target, up);
  }
  SetSoundListener(eye, target, up);
}

// The argument is ignored; the count stops at the first no-data point of CourseLine.
void ResetReplayCamera(int) {
  ReplayCameraRecord& r = ReplayCamera;
  r = ReplayCameraRecord{};
  r.phase = 0;
  r.a = -160;
  r.b = 80;
  r.k = 35;
  r.lineIndex = 5;
  while (r.usablePoints < DrivingLinePointCount && !IsNoDataPoint(CourseLine, r.usablePoints)) ++r.usablePoints;
}

// Cycles a and b through four phases at 0.3, 0.3, 0.25 and 0.2 units a frame; PlaceReplayCamera
// reads only the phase. Phase 1 takes about 1067 frames to bring b from 160 to -160.
void StepReplayCameraCycle() {
  ReplayCameraRecord& r = ReplayCamera;
  switch (r.phase) {
    case 0:
      r.k = 45;
      r.b = 160;
      r.a -= 0.3;
      if (r.a < -200) {
        r.a = -200;
        r.phase = 1;
      }
      break;
    case 1:
      r.b -= 0.3;
      if (r.b < -160) {
        r.b = -160;
        r.a = 200;
        r.k = 35;
        r.phase = 2;
        r.a += 0.25;
      }
      break;
    case 2:
      r.a += 0.25;
      if (r.a > 200) {
        r.a = 200;
        r.phase = 3;
      }
      break;
    default:
      r.b += 0.2;
      if (r.b > 160) {
        r.b = 160;
        r.a = -100;
        r.phase = 0;
      }
      break;
  }
}

void PlaceReplayCamera() {
  ReplayCameraRecord& r = ReplayCamera;
  const PlayerCarRecord& car = PlayerCar;
  // Phases 0 and 1 look from 30 line points ahead of the car, phases 2 and 3 from 30 behind.
  const bool ahead = r.phase <= 1;
  int index = ahead ? car.lineIndex + 30 : car.lineIndex - 30;
  // Kept on the line's usable points at both ends (a car near the start, or
  // a line without data, would index outside them).
  const int last = r.usablePoints > 0 ? r.usablePoints - 1 : 0;
  if (index > last) index = last;
  if (index < 0) index = 0;
  r.lineIndex = index;
  const Vec3f d = NormalizeVector(SubtractVectors(CourseLine.pointPosition[index], car.position));
  // The negative distance puts the eye on the far side of the car from the chosen line point:
  // followHeight 84 gives 100.8 units, raised 40, when ahead.
  const double back = RaceCamera.followHeight * (ahead ? -1.2 : -1.15);
  r.eye = Lift(Along(car.position, d, back), ahead ? 40 : 50);
  r.target = car.position;
}
