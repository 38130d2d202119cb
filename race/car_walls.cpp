#include "race/car_walls.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/collision.h"
#include "platform/input.h"
#include "platform/math3d.h"
#include "platform/model.h"
#include "platform/sound.h"
#include "race/car_engine.h"
#include "race/chara_action.h"
#include "race/course_env.h"
#include "race/opponent.h"
#include "race/opponent_motion.h"
#include "race/player_car.h"
#include "race/race_frame.h"
#include "race/race_settings.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRadToDeg = 180.0 / kPi;
constexpr int kWallFrame = 1;
constexpr int kGutterFrame = 12;
constexpr int kRivalHullFrame = 22;
constexpr float kGutterProbe = 300.0f;
constexpr int kEveryMotor = -1;
constexpr int kRumbleMs = 200;
constexpr int kWallRumble = 400;
constexpr int kRivalRumble = 300;

struct Capsule {
  Vec3f rear, front;
  float radius;
};

Capsule CarCapsule() {
  const PlayerCarRecord& c = PlayerCar;
  const Vec3f p = c.position;
  const Vec3f f = c.facing;
  auto along = [&](double k) {
    return Vec3f{static_cast<float>(p.x + f.x * k), static_cast<float>(p.y + f.y * k),
                 static_cast<float>(p.z + f.z * k)};
  };
  return Capsule{along(c.carSpec.capsuleRear), along(c.carSpec.capsuleFront), static_cast<float>(c.carSpec.capsuleRadius)};
}

double Dot(Vec3f a, Vec3f b) {
  return static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y + static_cast<double>(a.z) * b.z;
}

// The push-outs of one collision step. Every hit pushes the car along its
// normal by its own share, less what the hits before it in the same step
// already moved the car along that normal: the triangles of one flat wall
// push once between them (a finely cut wall would otherwise throw the car
// through the road's other wall), walls meeting at a corner each push in full,
// and a single hit pushes exactly by its share.
struct PushOuts {
  double moved[3] = {0, 0, 0};  // the step's push-outs so far

  void Push(Vec3f n, double distance) {
    if (distance > 0) {
      const double already = moved[0] * n.x + moved[1] * n.y + moved[2] * n.z;
      distance = std::max(0.0, distance - std::max(0.0, already));
    }
    Vec3f& p = PlayerCar.position;
    p = Vec3f{static_cast<float>(p.x + n.x * distance), static_cast<float>(p.y + n.y * distance),
              static_cast<float>(p.z + n.z * distance)};
    moved[0] += n.x * distance;
    moved[1] += n.y * distance;
    moved[2] += n.z * distance;
  }
};

bool HitSoundPlaying() { return PlayerCar.hitSoundFrames > 0; }

// Starts the hit sound's playing time and asks the race sounds for it.
void StartHitSound() {
  PlayerCar.hitSoundFrames = HitSoundLengthFrames;
  PlayerCar.hitSoundRequest = 1;
}

// Whether a wall hit costs speed: always in a time attack; otherwise not
// near the opponent (within `limit`) with a boost running, nor against an
// offline level-0 opponent.
bool Penalised(double limit, double boost) {
  const RaceSettingsRecord& s = RaceSettings;
  if (s.timeAttack == 1) return true;
  const Vec3f d = SubtractVectors(OpponentDriver.position, PlayerCar.position);
  const double dist = std::sqrt(Dot(d, d));
  const bool nearWithBoost = dist <= limit && boost > 0;
  const bool levelZero = s.network == 0 && OpponentDriver.level == 0;
  return !(nearWithBoost || levelZero);
}

void WallHit(const CollisionHit& hit, double boost, PushOuts* pushes) {
  PlayerCarRecord& c = PlayerCar;
  const RaceSettingsRecord& s = RaceSettings;
  // a. The hit sound, and the word that says a hit is heard now.
  c.hitSoundPosition = c.position;
  if (!HitSoundPlaying() && s.extraRace == 0 && c.gutterRide == 0 && RacePhase == RacePhaseRacing) {
    c.wallHitNow = 1;
    if (!c.capturedByRival) StartHitSound();
  } else {
    c.wallHitNow = 0;
  }
  // b, c.
  const Vec3f n = hit.normal;
  const double dot = Dot(n, c.travelDir);
  const double g = ImpactAngleDegrees(dot);
  const double sp = c.speed;
  pushes->Push(n, (g > 90 ? -sp * dot : sp * dot) + 1);
  // d, e.
  if (g <= 100) {
    if (c.gutterRide == 0 && Penalised(400, boost) && c.shownSpeed > 30) c.speed -= c.wallSpeedLoss / 1.5;
    if (c.wallContact == 0) c.wallContact = 1;
    if (g <= 90 && c.gutterState == 1) c.gutterWallHit = 1;
  } else if (g <= 125) {
    if (Penalised(350, boost) && c.shownSpeed > 20) c.speed -= c.wallSpeedLoss;
    if (c.wallContact == 0) c.wallContact = g > 110 ? 3 : 2;
  } else if (Penalised(300, boost)) {
    if (c.shownSpeed > 20) c.speed -= 2 * c.wallSpeedLoss;
    if (c.wallContact == 0) c.wallContact = 3;
    if (c.gutterState == 1) c.gutterWallHit = 1;
  }
}

void StepWallContactTimer() {
  PlayerCarRecord& c = PlayerCar;
  if (c.wallContact == 0) {
    c.wallContactFrames = 0;
    return;
  }
  ++c.wallContactFrames;
  const int limit = c.wallContact == 1 ? 60 : c.wallContact == 2 ? 120 : 240;
  if (c.wallContactFrames > limit) {
    c.wallContact = 0;
    c.wallContactFrames = 0;
  }
}

}  // namespace

double ImpactAngleDegrees(double dot) {
  if (std::isnan(dot)) dot = 0;
  return std::acos(std::clamp(dot, -1.0, 1.0)) * kRadToDeg;
}

int HitSoundLengthFrames = 0;

void SetHitSoundLength(int lengthMs) { HitSoundLengthFrames = SoundLengthFrames(lengthMs); }

void StepHitSoundClock() {
  if (PlayerCar.hitSoundFrames > 0) --PlayerCar.hitSoundFrames;
  PlayerCar.hitSoundRequest = 0;
}

bool RivalActionRunning() { return CharaActionState.state == CharaActionRunning; }

void CollideWithWalls() {
  PlayerCarRecord& c = PlayerCar;
  // 1. The boost before anything changes.
  const double boost = std::max(c.catchUp, c.boostGauge);
  // 2.
  const Capsule cap = CarCapsule();
  CollisionHitList list = CollideModelCapsule(CourseEnv.collisionModel, kWallFrame, cap.rear, cap.front, cap.radius);
  if (list.count == 0) {
    c.wallHitFrames = 0;
    c.wallHitNow = 0;
  } else {
    if (c.wallHitFrames < INT16_MAX) ++c.wallHitFrames;
    if (RaceSettings.playback == 0) StartPadRumble(PadOne, kWallRumble, kRumbleMs, kEveryMotor);
  }
  // 3. Every hit, in the list's order.
  PushOuts pushes;
  for (int i = 0; i < list.count; ++i) WallHit(GetCollisionHit(list, i), boost, &pushes);
  // 4.
  FreeCollisionHitList(list);
  // 5.
  StepWallContactTimer();
  // 6. The table for the next frame.
  ComputeGearAccel();
}

void CollideWithRival() {
  PlayerCarRecord& c = PlayerCar;
  const RaceSettingsRecord& s = RaceSettings;
  const OpponentDriverRecord& o = OpponentDriver;
  // 1.
  const Capsule cap = CarCapsule();
  CollisionHitList list = CollideModelCapsule(o.hullModel, kRivalHullFrame, cap.rear, cap.front, cap.radius);
  RefreshModelCollision(o.hullModel, kRivalHullFrame);
  // 2.
  if (list.count > 0 && (c.speed != 0 || o.speed != 0) && s.playback == 0) {
    StartPadRumble(PadOne, kRivalRumble, kRumbleMs, kEveryMotor);
  }
  // 3.
  PushOuts pushes;
  for (int i = 0; i < list.count; ++i) {
    const CollisionHit hit = GetCollisionHit(list, i);
    c.hitSoundPosition = c.position;
    if (!HitSoundPlaying() && c.rivalHitSound < 2 && s.extraRace == 0 && RacePhase == RacePhaseRacing) {
      StartHitSound();
    }
    const Vec3f n = hit.normal;
    const double j = ImpactAngleDegrees(Dot(n, c.travelDir));
    // The wall step runs after this one: wallHitFrames is the previous frame's.
    if (c.wallHitFrames != 0) continue;
    const bool playerFaster = c.speed >= o.speed;
    const double sp = playerFaster ? c.speed : o.speed;
    const double dot = Dot(n, playerFaster ? c.travelDir : o.travelDir);
    pushes.Push(n, j > 90 ? -sp * dot - 0.01 : sp * dot - 0.01);
  }
  // 4.
  FreeCollisionHitList(list);
}

void PlaceRivalHull() {
  PoseOpponentBody();
  RefreshModelCollision(OpponentDriver.hullModel, kRivalHullFrame);
}

void CheckGutter() {
  PlayerCarRecord& c = PlayerCar;
  const int course = RaceSettings.course;
  auto probe = [&](Vec3f p) {
    return CollideModelSegment(CourseEnv.collisionModel, kGutterFrame, Vec3f{p.x, p.y + kGutterProbe, p.z},
                               Vec3f{p.x, p.y - kGutterProbe, p.z})
               .hit != 0;
  };
  const bool left = probe(c.wheelCentres[0]);
  const bool right = probe(c.wheelCentres[1]);
  if (!left && !right) {
    c.gutterSide = c.gutterSideCopy = c.gutterSound = c.gutterRide = c.gutterState = 0;
    c.gutterSoundLatch = 0;
    return;
  }
  if (c.gutterSound == 0) c.gutterSound = 1;
  const int side = left && right ? 3 : left ? 1 : 2;
  if (course == 8) {
    c.gutterState = 1;
    c.gutterSideCopy = side;
    if (c.driftLeft > 0 || c.driftRight > 0) {
      c.gutterState = 2;
      c.gutterSound = 2;
      return;
    }
    c.gutterSide = side;
  } else if (course == 9) {
    c.gutterState = 2;
    c.gutterSide = c.gutterSideCopy = side;
    if (c.shownSpeed < 80) {
      if (c.shownSpeed >= 10) {
        c.speed -= 2 * c.brakeDecel;
        if (c.gutterSoundLatch == 0) {
          c.gutterSoundLatch = 1;
          if (c.gutterSound == 2) {
            c.gutterSound = 0;
          } else if (c.gutterSound == 0) {
            c.gutterSound = 1;
          }
        }
      }
    } else {
      c.gutterSound = 2;
      c.gutterSoundLatch = 0;
      c.gutterSide = 0;
      c.gutterState = 0;
    }
  }
}
