/*
 * Sets up, drives and shows the race's single opponent, held in the global OpponentDriver record.
 * SetUpOpponent picks the car words from the replay header, the peer or the stored OpponentCar and
 * range-checks them. LoadOpponentCar, SetUpOpponentCar and PaintOpponentCar then load models, copy
 * car constants and build paint, render targets and the collision hull, in that order.
 * PlaceOpponent resets each round on the grid. Each frame, UpdateOpponent either copies the peer's
 * latest datagram or drives the computer along its line, then moves the car, counts gate passes
 * and re-finds its line point; the remaining functions are drawing and light pieces.
 */
#include "race/opponent.h"

#include <cmath>
#include <cstring>
#include <type_traits>

#include "foundation/car_aura.h"
#include "foundation/car_models.h"
#include "foundation/car_paint.h"
#include "foundation/car_params.h"
#include "foundation/image_registry.h"
#include "foundation/input_pacing.h"
#include "foundation/resource_pack.h"
#include "foundation/rival_catalogue.h"
#include "platform/kit.h"
#include "race/chara_action.h"
#include "race/course_env.h"
#include "race/driving_line.h"
#include "race/opponent_motion.h"
#include "race/player_car.h"
#include "race/race_datagram.h"
#include "race/race_frame.h"
#include "race/race_settings.h"
#include "race/replay.h"
#include "race/rival_tuning.h"
#include "race/start_sequence.h"
#include "race_view/race_lights.h"

// The opponent's whole state. Its default member values hold until SetUpOpponent and the loaders
// fill it.
OpponentDriverRecord OpponentDriver;
// Two auras, both initialised with the same type and second flag; DrawOpponentAuras draws one on
// each travel side.
CarAura OpponentAuras[2];

// Adding a member that is not trivially copyable, such as a std::string, stops the build here.
static_assert(std::is_trivially_copyable_v<OpponentDriverRecord>, "a snapshot of the opponent is a copy");

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr const char* kAuraPicture = "GameData\\Graph\\Race\\Graph_Effect_Aura2.png";
constexpr const char* kShadowModel = "GameData\\Model\\Effect\\Shadow.mqo";

// Start directions by course and direction (used as they stand).
constexpr Vec3f kStartDirection[14][2] = {
    {{0, 0, 1}, {0, 0, -1}},
    {{1, 0, 0}, {-1, 0, 0}},
    {{1, 0, 0}, {-1, 0, 0}},
    {{0.65f, -0.01f, 0.75f}, {-0.65f, 0, -0.75f}},
    {{-0.675f, 0, -0.738f}, {0.8f, 0, -0.5f}},
    {{-0.87f, 0, 0.479f}, {0.99f, 0, -0.04f}},
    {{0.4f, 0, 0.8f}, {-0.8f, 0, 0.5f}},
    {{-0.5f, 0, 0.8f}, {0.8f, 0, -0.5f}},
    {{0.23f, 0, 0.97f}, {-0.2f, 0, -0.9f}},
    {{-0.6f, 0, 0.8f}, {0.2f, 0, -0.9f}},
    {{0.2f, 0, -0.9f}, {0.9f, 0, -0.1f}},
    {{0.6f, 0, 0.8f}, {-0.08f, 0, -0.99f}},
    {{0.7f, 0, -0.7f}, {-0.6f, 0, -0.8f}},
    {{0.696f, 0.015f, 0.718f}, {-1, 0, 0}},
};

}  // namespace

// Value-initialising d leaves every field not copied here at zero.
CarDressUp ToDressUp(const OpponentDriverRecord& o) {
  CarDressUp d{};
  d.colorSlot = o.colorSlot;
  d.paintType = o.paintType;
  d.completeAero = o.completeAero;
  d.aeroSet = o.aeroSet;
  d.bonnet = o.bonnet;
  d.rearSpoiler = o.rearSpoiler;
  d.wheelBrand = o.wheelBrand;
  d.wheelNumber = o.wheelNumber;
  d.special1 = o.special1;
  d.special2 = o.special2;
  d.lights = o.lights;
  d.plateType = o.plateType;
  d.aura = o.auraType;
  return d;
}

// Indexed in the same car-word order as TakeCarWords and SetUpOpponent's pointer table. The car id
// may span every car model; every other word spans a small fixed count.
const OpponentWordRange OpponentCarWordRanges[OpponentCarWordCount] = {
    {0, CarModelCount - 1}, {0, 9}, {0, 2}, {0, 1}, {0, 5}, {0, 5}, {0, 6}, {0, 5}, {0, 4}, {0, 1}, {0, 1},
    {0, 2}, {0, 4}};

namespace {

bool IsZero(Vec3f v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

// Keeps line indices inside the driving-line arrays, including the i + 1 look-ahead. At the last
// point, the look-ahead clamps back to that same point, so ComputerFollowLine gets a zero vector
// and keeps its direction.
int ClampPoint(int i) {
  if (i < 0) return 0;
  if (i > DrivingLinePointCount - 1) return DrivingLinePointCount - 1;
  return i;
}

// The words SetUpOpponent takes from its source, before the checks.
struct OpponentSource {
  int words[13];  // carId .. plateType in the record's order
  int aura, auraSecond, level, characterId, variant, generic, specialTune, engineKind, bodyLevel,
      steerLevel;
};

// The thirteen car words of a record that names them as the race settings
// do (the replay header, the OpponentCar), in that order.
template <class Record>
void TakeCarWords(const Record& r, int* words) {
  // wheelNumber comes before wheelBrand here, as in SetUpOpponent's pointer table. Reordering one
  // without the other sends each value to the wrong field and range.
  const int w[13] = {r.carId,    r.colorSlot,   r.paintType,   r.completeAero, r.aeroSet,
                     r.bonnet,   r.rearSpoiler, r.wheelNumber, r.wheelBrand,   r.special1,
                     r.special2, r.lights,      r.plateType};
  // Copies exactly 13 ints, so words must have room for 13.
  std::memcpy(words, w, sizeof w);
}

OpponentSource FromReplayHeader() {
  const ReplayHeader& h = ReplayData.records[1].header;
  OpponentSource s{};
  TakeCarWords(h, s.words);
  s.aura = h.aura;
  s.auraSecond = h.aura2;
  // The cast keeps the low 16 bits and sign-extends them, so 65535 reads as -1 before
  // ClampComputerLevel sees it.
  s.level = static_cast<int16_t>(h.level);  // 16 bits
  s.characterId = h.characterId;
  s.variant = h.variant;
  s.generic = h.genericDriver != 0 ? 1 : 0;
  s.specialTune = h.specialTune;
  s.engineKind = h.specialTune;  // both from the special tune kind
  s.bodyLevel = h.bodyLevel;
  s.steerLevel = h.steerLevel;
  return s;
}

// The peer's car as the Connect mode copied it from the peer's lobby packet
// into the OpponentCar.
OpponentSource FromPeer() {
  // A peer is taken as a generic driver with no character, variant, level, special tune or second
  // aura. Only its car words, aura and Body and Steer levels come across, and engineKind is fixed
  // at 1.
  const OpponentCarRecord& c = OpponentCar;
  OpponentSource s{};
  TakeCarWords(c, s.words);
  s.aura = c.aura;
  s.auraSecond = 0;
  s.generic = 1;
  s.characterId = -1;
  s.variant = 0;
  s.level = 0;
  s.specialTune = 0;
  s.engineKind = 1;
  s.bodyLevel = c.bodyLevel;
  s.steerLevel = c.steerLevel;
  return s;
}

OpponentSource FromOpponentCar() {
  const OpponentCarRecord& c = OpponentCar;
  OpponentSource s{};
  TakeCarWords(c, s.words);
  s.generic = c.genericDriver != 0 ? 1 : 0;
  // A generic driver drops the stored character and variant, so rival behaviour cannot be set up
  // from leftover fields.
  s.characterId = s.generic ? -1 : c.characterId;
  s.variant = s.generic ? 0 : c.variant;
  s.aura = c.aura;
  s.auraSecond = c.auraSecond;
  s.level = c.level;
  s.specialTune = c.specialTune;
  s.engineKind = c.engineKind;
  s.bodyLevel = c.bodyLevel;
  s.steerLevel = c.steerLevel;
  return s;
}

// Paints the body with the swatches of its colour slot and the gloss of its
// paint type.
void PaintBody() {
  OpponentDriverRecord& o = OpponentDriver;
  // The swatches are loaded first because the ColorSwatchSet read below holds whatever was loaded
  // last.
  LoadColorSwatches(o.carId, o.colorSlot);
  const int slot = o.colorSlot;
  o.swatchImage = ColorSwatchSet.swatch[slot];
  // The second swatch is taken only for cars with extra paint; otherwise secondSwatchImage keeps
  // its earlier handle, which starts at -1.
  if (o.extraPaintCount >= 1) o.secondSwatchImage = ColorSwatchSet.secondSwatch[slot];
  SetPaintTextures(o.bodyModel, o.swatchImage, o.secondSwatchImage, ColorSwatchSet.threeTone,
                   o.extraPaintCount);
  SetPaintGloss(o.bodyModel, o.paintType, o.extraPaintCount);
}

// Body, all four wheels and the shadow change together; the collision hull is not touched.
void SetOpacityAll(float opacity) {
  OpponentDriverRecord& o = OpponentDriver;
  SetModelOpacity(o.bodyModel, opacity);
  for (int w : o.wheelModels) SetModelOpacity(w, opacity);
  SetModelOpacity(o.shadowModel, opacity);
}

bool HeadlightOn() { return RaceLights[RaceLightOpponent].on != 0; }

// The network branch's position, facing and speed from the newest accepted
// datagram; before the first one the opponent stays where it was placed.
void TakePeerState() {
  OpponentDriverRecord& o = OpponentDriver;
  // A positive poll result latches peerHeard, and ResetNetRace clears it again.
  if (NetLink.lastPollResult > 0) OpponentDriver.peerHeard = 1;
  // The network car moves by copying the peer's position rather than by velocity, so
  // MoveOpponentAndWheels adds nothing.
  o.velocity = {0.0f, 0.0f, 0.0f};
  if (OpponentDriver.peerHeard == 0) {
    // Before the peer is heard, a zero facing is taken from the travel direction. PlaceOpponent
    // sets only travelDir, so facing is still zero after it.
    if (IsZero(o.facing)) o.facing = NormalizeVector(o.travelDir);
    o.travelDir = o.facing;
    return;
  }
  const NetRaceRecord& r = NetReceiveRecord;
  o.position = {r.position[0], r.position[1], r.position[2]};
  const Vec3f f{r.facing[0], r.facing[1], r.facing[2]};
  if (!IsZero(f)) o.facing = NormalizeVector(f);  // a zero facing keeps the last one
  o.travelDir = o.facing;
  double shown = r.shownSpeed;
  // The negated test also catches NaN, which fails every comparison: NaN gives 0 and 1500 gives
  // 1000.
  if (!(shown >= 0.0)) shown = 0.0;
  if (shown > 1000.0) shown = 1000.0;
  o.shownSpeed = shown;
  o.braking = r.brake == 1 ? 1 : 0;
}

// Steps 2 to 7 of the network branch, shared by the computer branch.
void GroundAndAttitude(bool computer) {
  OpponentDriverRecord& o = OpponentDriver;
  const RaceSettingsRecord& s = RaceSettings;
  // The travel sides must be fresh before OpponentFollowGround, which crosses the ground normal
  // with travelSideA to get the new travelDir.
  o.travelSideA = TransformDirection(o.travelDir, o.sideRotMinus);
  o.travelSideB = TransformDirection(o.travelDir, o.sideRotPlus);
  OpponentFollowGround(CourseEnv.collisionModel, StartSequence.startState);
  if (s.course == 8 || s.course == 9) {
    CheckOpponentGutter(CourseEnv.collisionModel, s.course);
    if (o.speed < 0.0) o.speed = 0.0;  // the strip never drives a car backwards
  }
  // The facing sides are computed after the ground step, from the facing, which that step does not
  // change.
  o.facingSideA = TransformDirection(o.facing, o.sideRotMinus);
  o.facingSideB = TransformDirection(o.facing, o.sideRotPlus);
  const bool shadeCourse = s.course == 0 || s.course == 5 || s.course == 7 || (computer && s.course == 1);
  // due is cleared every frame, so RenderOpponentPaintShade draws only on frames that re-aim it
  // here. With the frame test, that is at most one frame in three.
  OpponentPaintShade.due = 0;
  if (s.quality3d == 2 && s.timeOfDay == 0 && FramePacer.frameIndex % 3 == 0 && shadeCourse) AimOpponentPaintShade();
  UpdateOpponentAttitude();
}

void ComputerFollowLine(int racePhase) {
  OpponentDriverRecord& o = OpponentDriver;
  // The drive step runs first. The line point read below is the one PlaybackLineIndex found at the
  // end of the previous frame.
  StepOpponentDrive(racePhase);
  if (o.opponentFinished == 0) {
    const int i = ClampPoint(o.lineIndex);
    // The car aims at the next OpponentLine point from its current position. PlaybackLineIndex, by
    // contrast, searches CourseLine.
    const Vec3f to = SubtractVectors(OpponentLine.pointPosition[ClampPoint(i + 1)], o.position);
    if (!IsZero(to)) o.travelDir = NormalizeVector(to);  // at the point itself: keep the direction
    o.facing = OpponentLine.pointFacing[i];
    o.braking = OpponentLine.pointBrake[i];
    o.driftLeft = static_cast<int16_t>(OpponentLine.pointDriftLeft[i]);
    o.driftRight = static_cast<int16_t>(OpponentLine.pointDriftRight[i]);
    o.steerLeft = OpponentLine.pointSteerLeft[i];
    o.steerRight = OpponentLine.pointSteerRight[i];
  } else {
    o.braking = 1;
  }
  // Engine speed: winds down after the finish, else follows the line by 0.04.
  if (racePhase > 1 || o.opponentFinished == 1) {
    // Winding down by 0.04 a frame, an rpm of 1.0 reaches zero in 25 frames. The second test pins
    // any overshoot below zero to 0.
    if (o.rpm > 0.0) o.rpm -= 0.04;
    if (o.rpm <= 0.0) o.rpm = 0.0;
  } else {
    // The fixed 0.04 step keeps rpm hovering within 0.04 of the point's value rather than landing
    // on it.
    const double target = OpponentLine.pointRpm[ClampPoint(o.lineIndex)];
    if (o.rpm < target)
      o.rpm += 0.04;
    else if (o.rpm > target)
      o.rpm -= 0.04;
  }
  GroundAndAttitude(true);
  // Velocity is speed along travelDir, and MoveOpponentAndWheels adds it to the position.
  o.velocity = ScaleVector(o.travelDir, static_cast<float>(o.speed));
  // In race phase 0 the car stays put, whatever its speed.
  if (racePhase == 0 || o.speed == 0.0) o.velocity = {0.0f, 0.0f, 0.0f};
}

}  // namespace

// ---- set-up ------------------------------------------------------------------

void SetUpOpponent() {
  const RaceSettingsRecord& rs = RaceSettings;
  // Playback takes precedence over network, and network over the stored OpponentCar.
  OpponentSource src = rs.playback ? FromReplayHeader() : (rs.network ? FromPeer() : FromOpponentCar());
  OpponentDriverRecord& o = OpponentDriver;
  int* w = src.words;
  // Same order as TakeCarWords and OpponentCarWordRanges: index i of all three must name the same
  // word.
  int16_t* const words[OpponentCarWordCount] = {&o.carId,       &o.colorSlot, &o.paintType,   &o.completeAero,
                                                 &o.aeroSet,     &o.bonnet,    &o.rearSpoiler, &o.wheelNumber,
                                                 &o.wheelBrand,  &o.special1,  &o.special2,    &o.lights,
                                                 &o.plateType};
  for (int i = 0; i < OpponentCarWordCount; ++i)
    *words[i] = CheckedWord(w[i], OpponentCarWordRanges[i].lo, OpponentCarWordRanges[i].hi);
  o.auraType = CheckedWord(src.aura, OpponentAuraRange.lo, OpponentAuraRange.hi);
  o.auraSecond = CheckedWord(src.auraSecond, 0, 1);
  o.level = static_cast<int16_t>(ClampComputerLevel(src.level));
  o.genericDriver = static_cast<uint8_t>(src.generic);
  o.characterId = CheckedWord(src.characterId, -1, 25, -1);
  o.variant = CheckedWord(src.variant, 0, 1);
  o.specialTune = CheckedWord(src.specialTune, 0, 3);
  o.engineKind = CheckedWord(src.engineKind, 0, 3);
  // Only a threshold is kept: Body levels up to 2 give 0, and 3 or more give 1.
  o.bodyTuned = static_cast<int16_t>(src.bodyLevel >= 3 ? 1 : 0);
  o.steerLevel = CheckedWord(src.steerLevel, 0, 5);
  // Called last, so the tuning receives the checked values rather than the raw source words.
  SetRivalTuning(o.characterId, o.variant, o.level, o.genericDriver, rs.course, rs.direction);
}

const char* OpponentName() {
  OpponentDriverRecord& o = OpponentDriver;
  // The ExtraRace test comes first, so the placeholder name wins even in a network race. Each
  // branch fits its text into the 13-byte buffer.
  if (ExtraRace == 2)
    CopyFittedText(o.displayName, OpponentNameBytes, "？？？？？", OpponentNameBytes);
  else if (RaceSettings.network == 1)
    CopyFittedText(o.displayName, OpponentNameBytes, OpponentCar.name, OpponentNameBytes);
  else
    CopyFittedText(o.displayName, OpponentNameBytes, RivalRecord.name, OpponentNameBytes);
  return o.displayName;
}

void LoadOpponentCar() {
  OpponentDriverRecord& o = OpponentDriver;
  LoadCarModel(o.carId, o.completeAero, &o.bodyModel);
  // The order in which the four slot pointers are passed (1, 0, 3, 2) decides which slot each
  // loaded wheel lands in.
  LoadWheelModels(o.wheelBrand, o.wheelNumber, &o.wheelModels[1], &o.wheelModels[0], &o.wheelModels[3],
                  &o.wheelModels[2]);
  // Both auras share the one picture and take this race's aura settings; PlaceOpponent initialises
  // them again each round.
  for (CarAura& a : OpponentAuras) {
    a.image = LoadPackImage(kAuraPicture, &a.image);
    InitCarAura(&a, o.auraType, o.auraSecond);
  }
  o.shadowModel = LoadPackModel(kShadowModel);
}

void SetUpOpponentCar() {
  OpponentDriverRecord& o = OpponentDriver;
  // SetCarParams fills ActiveCarParams, which is read straight after it.
  SetCarParams(o.carId, o.completeAero, o.aeroSet, o.specialTune);
  const CarParams& p = ActiveCarParams;
  o.extraPaintCount = p.extraPaintCount;
  o.partsKind = static_cast<int16_t>(p.partsKind);
  o.afterfire = static_cast<int16_t>(p.afterfire);
  o.frontAxle = p.frontAxle;
  o.rearAxle = p.rearAxle;
  o.halfTrack = p.halfTrack;
  o.wheelScale = p.wheelScale;
  o.rideHeight = p.rideHeight;
  o.shadowHeight = p.shadowHeight;
  o.shadowScaleX = p.shadowScaleX;
  o.shadowScaleY = p.shadowScaleY;
  // Needs bodyTuned and specialTune, so SetUpOpponent must have run before this.
  ShowCarParts(&o.bodyModel, o.carId, o.completeAero, o.aeroSet, o.rearSpoiler, o.bonnet, o.special1,
               o.special2, o.lights, RaceSettings.timeOfDay, o.partsKind, o.bodyTuned, o.specialTune,
               RaceSettings.course);
}

void PaintOpponentCar() {
  OpponentDriverRecord& o = OpponentDriver;
  PaintBody();
  // The body is scaled before the DuplicateModel below, so the hull inherits the 0.5 scale that
  // PoseOpponentBody reads back with GetModelScale.
  SetModelScale(o.bodyModel, {0.5f, 0.5f, 0.5f});
  const float ws = static_cast<float>(o.wheelScale);
  for (int w : o.wheelModels) SetModelScale(w, {ws, ws, ws});
  SetModelScale(o.shadowModel, {static_cast<float>(o.shadowScaleX), static_cast<float>(o.shadowScaleY), 1.0f});
  SetModelTextureFilter(o.shadowModel, 0);  // the shadow's texels stay sharp
  // The targets of an earlier race are deleted first (a failed delete of an
  // already deleted picture does nothing).
  for (int& t : o.paintShadeTargets) {
    // -1 marks a target not yet created; any other handle was made in an earlier race.
    if (t != -1) DeleteHandle(t);
    // The targets are created screen-sized on every call, so a screen size set between races is
    // picked up.
    t = CreateRenderTargetImage(RaceSettings.screenWidth, RaceSettings.screenHeight, 0);
  }
  // The hull the rival collision queries: the body's copy (with its scale),
  // which the race poses and the drawing never touches.
  if (o.hullModel != -1) DeleteModel(o.hullModel);
  o.hullModel = DuplicateModel(o.bodyModel);
  SetupModelCollision(o.hullModel, 4, 8, 8, 8);
  // Runs after the models exist and reads the checked characterId with the race's course and
  // direction.
  LoadCharaAction(o.characterId, &OpponentLine, RaceSettings.course, RaceSettings.direction);
}

void PlaceOpponent(Vec3f start, int direction, int course) {
  OpponentDriverRecord& o = OpponentDriver;
  // These two matrices turn a direction a quarter turn either way about Y. They give the side
  // directions used for the start offset, the ground probes and wheel placement.
  o.sideRotMinus = MakeRotationMatrixY(static_cast<float>(-kPi / 2.0));
  o.sideRotPlus = MakeRotationMatrixY(static_cast<float>(kPi / 2.0));
  // Outside the 14 courses or 2 directions, travelDir keeps its previous value.
  if (course >= 0 && course <= 13 && direction >= 0 && direction <= 1) o.travelDir = kStartDirection[course][direction];
  if (course == 13) {
    o.position = start;
  } else {
    const Mat4f& side = RaceSettings.startSideSwap == 1 ? o.sideRotMinus : o.sideRotPlus;
    // The car is shifted 160 units sideways from the given start; startSideSwap 1 picks the -pi/2
    // side.
    o.position = AddVectors(start, ScaleVector(TransformDirection(o.travelDir, side), 160.0f));
  }
  // The body starts turned along the start direction, so no round begins
  // with the yaw of the last one (the first frame would turn it by at most a
  // quarter turn and a replayed round would differ from its recording).
  o.yaw = std::atan2(static_cast<double>(o.travelDir.x), static_cast<double>(o.travelDir.z));
  // The yaw above measures from +Z towards +X: (1, 0, 0) gives pi/2 and (0, 0, -1) gives pi. Pitch
  // uses y against a fixed 1.
  o.pitch = std::atan2(static_cast<double>(o.travelDir.y), 1.0);
  // Wheels and probes from the grid, so the first ground probe of a round
  // never reads where the last round ended.
  o.travelSideA = TransformDirection(o.travelDir, o.sideRotMinus);
  o.travelSideB = TransformDirection(o.travelDir, o.sideRotPlus);
  // Needs the travel sides just set, because the ground probes are placed from travelSideA and
  // travelSideB.
  PlaceOpponentWheelsAndProbes(NormalizeVector(o.travelDir));
  o.phase = o.gateState = o.goalPasses = o.opponentFinished = o.lineIndex = o.braking = o.driveMode = 0;
  o.speed = o.shownSpeed = o.rpm = o.brakePitch = o.bodyRoll = o.brakeDiscGlow = 0.0;
  o.gutterState = o.gutterSide = 0;
  o.driftLeft = o.driftRight = 0;
  o.steerLeft = o.steerRight = 0.0;
  o.wheelSpin = 1.0;
  o.speedFactor = 1.0;
  o.lapsToRun = 2;
  o.decel = 0.23;
  o.accelStep = 0.219;
  o.velocity = {0.0f, 0.0f, 0.0f};
  // Top shown speed by course: 230 for courses 0 to 3, 280 for 9, 420 for 13 and 200 otherwise.
  // StepOpponentDrive caps speed with it.
  o.maxShownSpeed = static_cast<int16_t>(course >= 0 && course <= 3 ? 230 : (course == 9 ? 280 : (course == 13 ? 420 : 200)));
  static const double kAccelDivisor[ComputerLevelCount] = {2.0, 1.8, 1.5, 1.4, 1.4, 1.4, 1.2, 1.0, 1.0};
  // Level 0 gives divisor 2.0, so accelStep becomes 0.219 / 2.0 = 0.1095. That applies from the
  // second drive step; the first uses the 0.219 set above.
  o.accelDivisor = kAccelDivisor[ClampComputerLevel(o.level)];
  for (CarAura& a : OpponentAuras) InitCarAura(&a, o.auraType, o.auraSecond);
  // Character 20 starts fully transparent, and UpdateRivalVisibility fades it in.
  o.opponentOpacity = o.characterId == 20 ? 0.0f : 1.0f;
  if (o.characterId == 20) SetOpacityAll(0.0f);
  SetModelMaterialEmissive(o.bodyModel, 1, {0.1f, 0.1f, 0.1f, 1.0f});
  if (o.extraPaintCount == 1) SetModelMaterialEmissive(o.bodyModel, 3, {0.1f, 0.1f, 0.1f, 1.0f});
  OpponentLine.lineCounter = 0;
  GapInit(course, direction);
  ResetCharaAction();  // every opponent: nothing of an earlier race's action stays
  const int tod = RaceSettings.timeOfDay;
  // The opponent's light is on at time of day 1 or 2 and on courses 1, 10 and 11.
  // UpdateRivalVisibility may then turn it off for characters 20 and 21.
  RaceLights[RaceLightOpponent].on = (tod == 1 || tod == 2 || course == 1 || course == 10 || course == 11) ? 1 : 0;
}

// ---- per frame ------------------------------------------------------------------

void UpdateOpponent(int racePhase) {
  OpponentDriverRecord& o = OpponentDriver;
  // In a network race the peer's state is followed by the shared ground and attitude steps;
  // otherwise the computer branch drives the line and runs those steps itself.
  if (RaceSettings.network == 1) {
    TakePeerState();
    GroundAndAttitude(false);
  } else {
    ComputerFollowLine(racePhase);
  }
  // Movement, gates and line search follow either branch in this order, so the gates see the moved
  // position and lineIndex is ready for the next frame.
  MoveOpponentAndWheels();
  CheckOpponentGates(RaceSettings.direction);
  PlaybackLineIndex();
  // Tail lamps and headlamp glass, as the drawing lights them.
  const bool lit = HeadlightOn();
  o.tailLampGlow = o.braking == 1 ? 1.0f : (lit ? 0.5f : 0.1f);
  // The character is read from RivalTuning here, not from the opponent record.
  const bool dark = RivalTuning.characterId == 20 || RivalTuning.characterId == 21 || !lit;
  o.headlampGlow = dark ? 0.1f : 1.0f;
}

void StepOpponentDrive(int racePhase) {
  OpponentDriverRecord& o = OpponentDriver;
  // Shown speed comes from the speed before this frame's change: speed 50 gives 50 x 40 / 10 = 200
  // km/h.
  const double shown = o.speed * 40.0 / 10.0;
  o.shownSpeed = shown;
  // Only race phase 1 with no result yet counts as racing. Any other state brakes hard (mode 1),
  // or coasts once finished (mode 2).
  if (racePhase == 1 && RaceResult == 0) {
    if (o.opponentFinished == 1) {
      o.driveMode = 2;
      if (o.speed > 0.0) o.speed -= o.decel;
      // After the finish, a moving car loses decel plus a tenth of it each frame.
      o.speed -= o.decel / 10.0;
    } else if (o.driveMode == 0) {
      o.speed += o.accelStep;
    } else if (o.driveMode == 1) {
      o.speed -= 2.0 * o.decel;
    } else if (o.driveMode == 2) {
      o.speed -= o.decel / 10.0;
    }
  } else {
    o.driveMode = o.opponentFinished == 1 ? 2 : 1;
    if (o.speed > 0.0) o.speed -= o.decel;
    o.speed -= o.driveMode == 1 ? 2.0 * o.decel : o.decel / 10.0;
  }
  // Recomputed after the step, so a divisor change takes effect next frame; divisor 1.4 gives
  // 0.219 / 1.4 ≈ 0.156.
  o.accelStep = 0.219 / o.accelDivisor;
  // The cap tests the shown speed from before the step. A 200 km/h cap sets speed to 2000 / 40 =
  // 50, which shows as 200.
  if (shown > o.maxShownSpeed) o.speed = (o.maxShownSpeed * 10) / 40;
  if (o.speed < 0.0) o.speed = 0.0;
  // OpponentTargetSpeed is called only while racing, unfinished and with no result.
  if (racePhase >= 1 && o.opponentFinished == 0 && RaceResult == 0) OpponentTargetSpeed();
}

void CheckOpponentGates(int direction) {
  OpponentDriverRecord& o = OpponentDriver;
  // Gates A, B (goal line) and C, D (halfway) by direction.
  const int frames[2][4] = {{2, 3, 4, 5}, {3, 2, 5, 4}};
  const int* f = frames[direction == 1 ? 1 : 0];
  const Vec3f top = o.position;
  // A 100-unit segment straight down from the car's position tests each gate frame.
  const Vec3f bottom = SubtractVectors(o.position, {0.0f, 100.0f, 0.0f});
  bool hit[4];
  for (int g = 0; g < 4; ++g) hit[g] = CollideModelSegment(CourseEnv.collisionModel, f[g], top, bottom).hit == 1;
  const bool a = hit[0], b = hit[1], c = hit[2], d = hit[3];
  // Off every gate, the state returns to 0 so the next gate entry can count.
  if (!a && !b && !c && !d) {
    o.gateState = 0;
  } else {
    // With lapsToRun 2: A then B gives goalPasses 1 and phase 0; C then D gives phase 1; B again
    // gives 2 and phase 2; D gives 3; the third B gives 3 and phase 4, and the stop below follows.
    // Reaching B or D from state 0 only sets state 2, so nothing counts.
    if (b) {
      if (o.gateState == 1) {
        o.goalPasses += 1;
        o.gateState = 2;
        o.phase = o.goalPasses == 2 ? 2 : (o.goalPasses == 3 ? 4 : 0);
      } else if (o.gateState == 0) {
        o.gateState = 2;
      }
    }
    // B is tested before A, so a frame touching both from state 0 ends in state 2 and counts
    // nothing.
    if (a && o.gateState == 0) o.gateState = 1;
    if (d) {
      if (o.gateState == 1) {
        o.gateState = 2;
        o.phase = o.goalPasses == 1 ? 1 : (o.goalPasses == 2 ? 3 : 4);
      } else if (o.gateState == 0) {
        o.gateState = 2;
      }
    }
    if (c && o.gateState == 0) o.gateState = 1;
  }
  // Once reached, this stays true each later frame of the round, so StopOpponentAtGoal runs every
  // frame from then on.
  if (o.goalPasses >= o.lapsToRun + 1) StopOpponentAtGoal();
}

void StopOpponentAtGoal() {
  OpponentDriverRecord& o = OpponentDriver;
  o.opponentFinished = 1;
  o.braking = 1;
  // The end of the line counts as no data.
  if (IsNoDataPoint(OpponentLine, o.lineIndex + 1)) {
    // At the line's end, the car stops dead in brake mode.
    o.driveMode = 1;
    o.speed = 0.0;
  } else if (o.speed > 0.0) {
    o.speed -= 1.5 * o.decel;
  }
  if (RaceSettings.course == 11 && RaceSettings.direction == 1) o.speed -= 1.5 * o.decel;
}

void PlaybackLineIndex() {
  OpponentDriverRecord& o = OpponentDriver;
  const int i = o.lineIndex;
  // The window runs 15 points back and 14 ahead: lineIndex 3 scans points 0 to 17. Near the end,
  // the upper bound stops at DrivingLinePointCount.
  const int from = i - 15 > 0 ? i - 15 : 0;
  const int to = i + 15 < DrivingLinePointCount ? i + 15 : DrivingLinePointCount;
  double best = 0.0;
  // If no later point in the window is at least as near as the first one, lineIndex stays as it
  // was.
  for (int k = from; k < to; ++k) {
    const Vec3f& p = CourseLine.pointPosition[k];
    const double dx = static_cast<double>(p.x) - o.position.x;
    const double dy = static_cast<double>(p.y) - o.position.y;
    const double dz = static_cast<double>(p.z) - o.position.z;
    const double d2 = dx * dx + dy * dy + dz * dz;
    if (k == from) {
      best = d2;  // the window's first point only seeds the search
    } else if (d2 <= best) {
      // With <=, ties go to the later point, so the index moves forward between two equally near
      // points.
      best = d2;
      o.lineIndex = k;
    }
  }
}

// ---- drawing pieces and the network reset ------------------------------------------

void DrawOpponentModels() {
  const OpponentDriverRecord& o = OpponentDriver;
  // The wheels are drawn in slot order 1, 2, 3, 0, then the body.
  DrawWholeModel(o.wheelModels[1]);
  DrawWholeModel(o.wheelModels[2]);
  DrawWholeModel(o.wheelModels[3]);
  DrawWholeModel(o.wheelModels[0]);
  DrawWholeModel(o.bodyModel);
}

void DrawOpponentShadow() {
  const OpponentDriverRecord& o = OpponentDriver;
  // Filter 0 is set only for the shadow, then 1 again for whatever is drawn next.
  SetDrawFilter(0);
  DrawWholeModel(o.shadowModel);
  SetDrawFilter(1);
}

void UpdateOpponentBrakeDiscGlow() {
  OpponentDriverRecord& o = OpponentDriver;
  // The glow rises 0.01 a frame while braking and moving (100 frames to full) and falls 0.005
  // otherwise (200 frames from full).
  if (o.braking == 1 && o.speed > 0.0)
    o.brakeDiscGlow += 0.01;
  else
    o.brakeDiscGlow -= 0.005;
  if (o.brakeDiscGlow < 0.0) o.brakeDiscGlow = 0.0;
  if (o.brakeDiscGlow > 1.0) o.brakeDiscGlow = 1.0;
  // Material 2 of every wheel takes the glow as red emission.
  for (int w : o.wheelModels) SetModelMaterialEmissive(w, 2, {static_cast<float>(o.brakeDiscGlow), 0.0f, 0.0f, 1.0f});
}

void DrawOpponentAuras() {
  const OpponentDriverRecord& o = OpponentDriver;
  // The two auras share position and facing and differ only in the side vector.
  DrawCarAura(&OpponentAuras[0], o.position, o.facing, o.travelSideA, 1.0);
  DrawCarAura(&OpponentAuras[1], o.position, o.facing, o.travelSideB, 1.0);
}

void UpdateRivalVisibility(int racePhase) {
  OpponentDriverRecord& o = OpponentDriver;
  // Generic drivers skip all of it, including the headlight rule.
  if (o.genericDriver != 0) return;
  const int id = o.characterId;
  RaceLightRecord& light = RaceLights[RaceLightOpponent];
  // Characters 20 and 21 put the opponent's light out on any frame it is found on.
  if ((id == 20 || id == 21) && light.on == 1) light.on = 0;
  // Only characters 20 and 22 go on to fade.
  if (id != 20 && id != 22) return;
  SetOpacityAll(o.opponentOpacity);
  int fade = 0;  // -1 out, +1 in
  // Character 22 fades out once RaceResult is 1. Character 20 fades out after race phase 1 or once
  // its action starts, and otherwise fades in once the start sequence has begun.
  if (id == 22) {
    if (RaceResult == 1) fade = -1;
  } else if (racePhase > 1 || CharaActionState.state >= 1) {
    fade = -1;
  } else if (StartSequence.startState >= 1) {
    fade = 1;
  }
  if (fade == 0) return;
  OpponentHeadlightWords& words = OpponentHeadlight;
  if (fade < 0) {
    // At 0.05 a frame, opacity goes from 1 to 0 in 20 frames. The first attenuation grows 0.1 a
    // frame until it reaches 20, and then the light goes out.
    o.opponentOpacity -= 0.05f;
    if (o.opponentOpacity <= 0.0f) o.opponentOpacity = 0.0f;
    words.attenuation[0] += 0.1f;
    if (words.attenuation[0] >= 20.0f) {
      words.attenuation[0] = 20.0f;
      light.on = 0;
    }
  } else {
    // Fading in relights the light every frame and lowers the attenuation back to its starting
    // value.
    o.opponentOpacity += 0.05f;
    if (o.opponentOpacity >= 1.0f) o.opponentOpacity = 1.0f;
    words.attenuation[0] -= 0.1f;
    if (words.attenuation[0] <= words.attenuationStart) words.attenuation[0] = words.attenuationStart;
    light.on = 1;
  }
  // On each fading frame, the light is rebuilt from the OpponentHeadlight words with both cone
  // angles at zero.
  light.range = words.rangeFactor * HeadlightRange;
  for (int k = 0; k < 3; ++k) light.attenuation[k] = words.attenuation[k];
  light.outerAngle = light.innerAngle = 0.0f;
  SetLightRangeAndAttenuation(light.handle, light.range, light.attenuation[0], light.attenuation[1],
                              light.attenuation[2]);
  SetLightConeAngles(light.handle, 0.0f, 0.0f);
}

void ResetNetRace() {
  NetSendRecord = NetRaceRecord{};
  NetReceiveRecord = NetRaceRecord{};
  NetLink = NetLinkState{};
  // Clearing peerHeard as well makes the next network race hold the opponent still until a
  // datagram arrives.
  OpponentDriver.peerHeard = 0;
}
