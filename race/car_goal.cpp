/*
 * Counts the player's goal and halfway passes and story gates from collision-model frames found
 * under the car, adds up mileage and a wear value, and prepares the paint-shade and brake-disc
 * visuals. The goal and halfway pairs share one goalGateState, which FirstGateMet and
 * SecondGateMet move, and backwardPasses carries backward crossings from one crossing to the next.
 * CheckGoalLine puts that state back to GateNone on any frame with no gate under the car.
 * AimPaintShade only stores PlayerPaintShade, and RenderPaintShade uses up that request.
 */
#include "race/car_goal.h"

#include <algorithm>
#include <cmath>

#include "foundation/car_paint.h"
#include "platform/camera_light.h"
#include "platform/collision.h"
#include "platform/draw2d.h"
#include "platform/model.h"
#include "race/course_env.h"
#include "race/opponent.h"
#include "race/player_car.h"
#include "race/race_camera.h"
#include "race/race_frame.h"
#include "race/race_settings.h"
#include "race/replay.h"

StoryGateState StoryGateRecord = {0, 0};

PaintShadeAim PlayerPaintShade;

namespace {

constexpr float kGateProbe = 100.0f;  // gates are probed from the car position this far down
constexpr double kMileageDivisor = 44;
constexpr double kCourse13Mileage = 1.153;

// Goal gate state.
enum GateState : int {
  GateNone = 0,
  GateFirstMet = 1,
  GateCrossed = 2,
};

// True when the segment from the car position straight down kGateProbe units hits the given
// collision frame; x and z stay fixed, so only what lies directly below counts.
bool GateUnderCar(int frame) {
  const Vec3f p = PlayerCar.position;
  return CollideModelSegment(CourseEnv.collisionModel, frame, p, Vec3f{p.x, p.y - kGateProbe, p.z}).hit != 0;
}

// The second gate of a pair: a forward crossing (counted by `count`), the end
// of a backward one, or a crossing that began on this gate.
template <typename Count>
void SecondGateMet(Count count) {
  PlayerCarRecord& c = PlayerCar;
  // A backward pass is paid off here instead of counted: with backwardPasses at 1, the next
  // forward crossing only brings it back to 0.
  if (c.goalGateState == GateFirstMet) {
    if (c.backwardPasses == 0) {
      count();
    } else {
      --c.backwardPasses;
    }
    c.goalGateState = GateCrossed;
  } else if (c.goalGateState == GateNone) {
    c.goalGateState = GateCrossed;
  }
}

// The first gate of a pair: a crossing begins, or one against the driving
// order ends (a backward pass).
void FirstGateMet() {
  PlayerCarRecord& c = PlayerCar;
  if (c.goalGateState == GateNone) {
    c.goalGateState = GateFirstMet;
  } else if (c.goalGateState == GateCrossed) {
    c.goalGateState = GateFirstMet;
    ++c.backwardPasses;
  }
}

void RaiseCheckpoint() {
  PlayerCarRecord& c = PlayerCar;
  c.checkpointBanner = 1;
  // The sound is raised only from 0, and CheckGoalLine clears it on frames with no gate under the
  // car, so one crossing raises it once.
  if (c.checkpointSound == 0) c.checkpointSound = 1;
}

void ShadePass(const PaintShadeAim& aim, int target, int swatch, float opacity) {
  const Vec3f ahead = aim.look;
  SetDrawTarget(target);
  ClearDrawTarget();
  SetCameraClipRange(10.0f, 300.0f);
  SetCameraEyeLookAt(aim.eye, ahead);
  DrawImageBillboard(Vec3f{ahead.x, ahead.y - 10.0f, ahead.z}, 0.5f, 0.5f, 500.0f, 0.0f, swatch, 1, 0);
  SetModelFrameOpacity(CourseEnv.nearModel, 3, opacity);
  DrawModelFrame(CourseEnv.nearModel, 3);
  // Full opacity is restored so later draws of frame 3 are not left faded.
  SetModelFrameOpacity(CourseEnv.nearModel, 3, 1.0f);
}

}  // namespace

void CheckGoalLine() {
  PlayerCarRecord& c = PlayerCar;
  const RaceSettingsRecord& s = RaceSettings;
  // 1. Gate frames in driving order.
  const bool reverse = s.direction == 1;
  const bool goalFirst = GateUnderCar(reverse ? 3 : 2);
  const bool goalSecond = GateUnderCar(reverse ? 2 : 3);
  const bool halfFirst = GateUnderCar(reverse ? 5 : 4);
  const bool halfSecond = GateUnderCar(reverse ? 4 : 5);
  // 2.
  if (c.retireState != RetireNone) return;
  // 3.
  if (!goalFirst && !goalSecond && !halfFirst && !halfSecond) {
    // Off every gate, a half-finished crossing is dropped.
    c.checkpointSound = 0;
    c.goalGateState = GateNone;
  }
  // 4, 5. The goal pair, second gate first.
  if (goalSecond) {
    // When both goal gates lie under the car in one frame from FirstMet, the pass is counted here
    // and FirstGateMet then books a backward pass, which the next frame on the second gate alone
    // cancels; one pass results.
    SecondGateMet([] {
      PlayerCarRecord& car = PlayerCar;
      ++car.goalPasses;
      car.halfwayPassed = 0;
      // The first goal pass raises no checkpoint; each pass from the second on does.
      if (car.goalPasses >= 2) RaiseCheckpoint();
    });
  }
  if (goalFirst) FirstGateMet();
  // 6.
  if (c.goalPasses >= c.lapsToRun + 1) FinishRace();
  // 7, 8. The halfway pair.
  if (halfSecond) {
    SecondGateMet([] {
      PlayerCar.halfwayPassed = 1;
      RaiseCheckpoint();
    });
  }
  if (halfFirst) FirstGateMet();
  // 9.
  if (s.network == 1 && OpponentDriver.opponentFinished == 1) FinishRace();
}

void CheckStoryGates() {
  PlayerCarRecord& c = PlayerCar;
  const bool reverse = RaceSettings.direction == 1;
  bool met[4];
  // Frames 8..11 in order, or 11..8 with direction 1; all four are probed before the retire check
  // returns.
  for (int k = 0; k < 4; ++k) met[k] = GateUnderCar(reverse ? 11 - k : 8 + k);
  if (c.retireState != RetireNone) return;
  // Gate k moves state 2k to 2k + 1, which counts at once (2k + 2); the
  // fourth gate in state 6 completes the round.
  for (int k = 0; k < 4; ++k) {
    // Gates are tried in order within one frame, so two gates under the car at once can both
    // count: state 0 with gates 0 and 1 met ends at state 4 with two passes.
    if (!met[k] || c.storyGateState != 2 * k) continue;
    c.storyGateState = k == 3 ? 0 : 2 * k + 2;
    ++c.storyGatePasses;
  }
  StoryGateRecord.count = c.storyGatePasses;
  // The flag is only ever set here.
  if (c.storyGatePasses >= 1) StoryGateRecord.flag = 1;
}

void UpdateMileage() {
  PlayerCarRecord& c = PlayerCar;
  if (RacePhase < RacePhaseRacing || RaceResult != RaceUndecided) return;
  // The frame's move from prevPosition to movedPosition, both set by MoveCarAndWheels, added in
  // hundreds of units.
  c.mileageRaw += VectorLength(SubtractVectors(c.movedPosition, c.prevPosition)) / 100.0;
  // Example: mileageRaw 88 gives mileage 2; on course 13 that becomes 2 / 1.153 = 1.73, truncated
  // to 1.
  c.mileage = static_cast<int>(c.mileageRaw / kMileageDivisor);
  if (RaceSettings.course == 13) c.mileage = static_cast<int>(c.mileage / kCourse13Mileage);
}

void UpdateWearValue(double shownSpeed) {
  PlayerCarRecord& c = PlayerCar;
  // a doubles with the accelerator; the steering and drift terms use a squared, so they grow
  // fourfold.
  const double a = CurrentDriveInputs().accel ? 2 : 1;
  if (c.rollingStart == 1) return;
  // Once the value is at or below 0 it is pinned at 0 and stops dropping; the frame before can
  // still take it below 0.
  if (c.wearValue <= 0) {
    c.wearValue = 0;
    return;
  }
  if (c.steerLeft == 0 && c.steerRight == 0) {
    // Example: shown speed 200 with the accelerator takes 200 / 100 x 2 / 8000 = 0.0005 per frame.
    if (shownSpeed > 0) c.wearValue -= shownSpeed / 100 * a / 8000;
  } else if (c.driftLeft == 0 && c.driftRight == 0) {
    c.wearValue -= (std::max(c.steerLeft, c.steerRight) + 1) * a * a / 2000;
  } else if (c.driftLeft == 1 || c.driftRight == 1) {
    c.wearValue -= (c.slipAngle * c.slipAngle + 1) * a * a / 2000;
  } else {
    // Reached when a drift side is set but neither is in state 1; the divisor 750 drains faster
    // than the 2000 of state 1.
    c.wearValue -= (c.slipAngle * c.slipAngle + 1) * a * a / 750;
  }
}

void AimPaintShade() {
  const PlayerCarRecord& c = PlayerCar;
  const Vec3f p = c.position;
  const Vec3f ahead{static_cast<float>(p.x + c.travelDir.x * 5.0), static_cast<float>(p.y + c.travelDir.y * 5.0),
                    static_cast<float>(p.z + c.travelDir.z * 5.0)};
  PlayerPaintShade = PaintShadeAim{1, Vec3f{p.x, p.y + 200.0f, p.z}, ahead};
  RaceCamera.target = ahead;
}

void RenderPaintShade() {
  if (!PlayerPaintShade.due) return;
  // The aim is copied and due cleared before drawing, so one aimed pass is drawn once however
  // often the drawing calls.
  const PaintShadeAim aim = PlayerPaintShade;
  PlayerPaintShade.due = 0;
  const RaceSettingsRecord& s = RaceSettings;
  const int body = PlayerModels.bodyModel;
  // colorSlot is clamped to the swatch range 0..9.
  const int slot = std::clamp(s.colorSlot, 0, 9);
  ShadePass(aim, CourseEnv.screenImages[0], ColorSwatchSet.swatch[slot], 0.3f);
  SetModelTextureImage(body, 1, CourseEnv.screenImages[0], 0);
  // A second pass, at opacity 0.5 against 0.3, only for cars with extra paint.
  if (PlayerCar.carSpec.extraPaintCount >= 1) {
    ShadePass(aim, CourseEnv.screenImages[1], ColorSwatchSet.secondSwatch[slot], 0.5f);
    SetModelTextureImage(body, 2, CourseEnv.screenImages[1], 0);
    if (s.carId == 54) SetModelTextureImage(body, 3, CourseEnv.screenImages[1], 0);
  }
}

void UpdateBrakeDiscGlow() {
  PlayerCarRecord& c = PlayerCar;
  const bool braking = CurrentDriveInputs().brake != 0 && c.shownSpeed > 0 && c.rollingStart == 0;
  // The glow rises 0.01 per braking frame and falls 0.005 otherwise: 0 to 1 takes 100 frames, back
  // takes 200. It drives only the red channel.
  c.brakeDiscGlow = std::clamp(c.brakeDiscGlow + (braking ? 0.01 : -0.005), 0.0, 1.0);
  const ColorF glow{static_cast<float>(c.brakeDiscGlow), 0, 0, 1};
  for (int w : PlayerModels.wheelModels) SetModelMaterialEmissive(w, 2, glow);
}

void DrawPlayerShadow() { DrawWholeModel(PlayerModels.shadowModel); }
