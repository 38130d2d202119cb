/*
 * Fills RaceSettings from the race request, the profile and the selected garage car, or in
 * playback from the header of replay record 0, and then builds the player's car, places both cars
 * from the grid table and clears the round state of PlayerCar, RaceTimers and RaceSounds. Every
 * car word from a garage car or a header goes through TakeRaceCarWords, so a recording and its
 * playback hold the same clamped words. The race random sequence is seeded from RaceSeed once in
 * InitRaceSettings and again from RaceSeed mixed with a constant at each grid placement, so every
 * round starts the same draw sequence. ReleaseRoundModels undoes the per-round loads of
 * SetUpPlayerCar and uses the same timeAttack test to skip the opponent's slots.
 */
#include "race/race_settings.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/car_aura.h"
#include "foundation/car_models.h"
#include "foundation/car_paint.h"
#include "foundation/car_params.h"
#include "foundation/image_registry.h"
#include "foundation/input_pacing.h"
#include "foundation/profile.h"
#include "foundation/resource_pack.h"
#include "foundation/track_titles.h"
#include "platform/kit.h"
#include "race/afterfire.h"
#include "race/car_engine.h"
#include "race/car_walls.h"
#include "race/chara_action.h"
#include "race/driving_line.h"
#include "race/opponent.h"
#include "race/player_car.h"
#include "race/race_frame.h"
#include "race/race_random.h"
#include "race/replay.h"
#include "race/wrong_way.h"
#include "race_view/car_effects.h"
#include "race_view/race_lights.h"
#include "race_view/race_sounds.h"

RaceRequestRecord RaceRequest;
RaceSettingsRecord RaceSettings;
CarAura PlayerAuras[2];

namespace {

// How far the player's start moves along travelSideB when startSideSwap is 1; course 13 never
// takes it.
constexpr float kSideSwapOffset = 160.0f;
const char* const kAuraPicture = "GameData\\Graph\\Race\\Graph_Effect_Aura2.png";
const char* const kShadowModel = "GameData\\Model\\Effect\\Shadow.mqo";
// The round's random sequence restarts from the race seed mixed with this.
constexpr uint32_t kRoundSeedMix = 0x5EED0001u;

// Indexed [course][direction]. Each direction has its own start point, not just a reversed
// heading, so both entries of a row must be kept in step with the course.
const GridStart kGrid[RaceCourseCount][2] = {
    {{{12845, -45, -1093}, {0, 0, 1}}, {{13015, -50, -719}, {0, 0, -1}}},
    {{{14333, 11, -9764}, {1, 0, 0}}, {{14662, 9, -9929}, {-1, 0, 0}}},
    {{{5840, 20, -7695}, {1, 0, 0}}, {{6260, 20, -7867}, {-1, 0, 0}}},
    {{{-68277, 5266, -19425}, {0.65f, -0.01f, 0.75f}}, {{71383, -4958, 3410}, {-0.654f, 0.047f, -0.755f}}},
    {{{31833, 3970, 36272}, {-0.675f, 0, -0.738f}}, {{-36979, -7780, -35097}, {0.8f, 0, -0.5f}}},
    {{{49575, 112, -13070}, {-0.87f, 0, 0.479f}}, {{-64845, 1959, 11589}, {0.99f, 0, -0.04f}}},
    {{{-62510, -5505, 32820}, {0.4f, 0, 0.8f}}, {{15400, -11870, 25650}, {-0.8f, 0, 0.5f}}},
    {{{20293, -164, -35559}, {-0.48f, 0.05f, 0.87f}}, {{-27663, -6463, 34305}, {0.895f, 0, -0.447f}}},
    {{{-34614, 6422, -39510}, {0.23f, 0, 0.97f}}, {{35890, -6172, 33348}, {-0.282f, 0, -0.957f}}},
    {{{-11241, 3719, -54045}, {-0.6f, 0, 0.8f}}, {{-1610, -6996, 51451}, {0.195f, 0, -0.98f}}},
    {{{-15873, 4345, 37931}, {0.18f, 0, -0.984f}}, {{-27068, -4225, -32032}, {0.9f, 0, -0.1f}}},
    {{{23419, 2905, -60225}, {0.609f, 0, 0.793f}}, {{16920, -3758, 60597}, {-0.08f, 0, -0.99f}}},
    {{{-9933, -383, 50642}, {0.7f, 0, -0.7f}}, {{24640, -10159, -10660}, {-0.6f, 0, -0.8f}}},
    {{{-215207, 11320, -171493}, {0.696f, 0.015f, 0.718f}}, {{215381, -18450, 155800}, {-1, 0, 0}}},
};

// The car words a race takes from the garage car, checked as a replay's are;
// the meter's words are the car's (a replay records none).
void TakeCarWords(const GarageCar& car) {
  // The meter words travel inside the dress-up and are taken unchecked.
  TakeRaceCarWords({ToDressUp(car), car.transmission, car.powerLevel, car.steerLevel, car.bodyLevel, car.specialTune});
}

// Null when carId is outside 0..GarageCarCount-1 (the request path can hold any profile value), so
// callers skip the garage words rather than index past the garage.
const GarageCar* SelectedGarageCar() {
  const int id = RaceSettings.carId;
  return id >= 0 && id < GarageCarCount ? &Profile.garage[id] : nullptr;
}

// Each word the header has no place for is set to 0, so nothing from the request of an earlier
// race carries into a playback.
void TakeHeaderWords(const ReplayHeader& h) {
  RaceSettingsRecord& s = RaceSettings;
  s.timeAttack = h.timeAttack;
  s.storyChapter = h.storyChapter;
  s.timeOfDay = h.timeOfDay;
  s.carId = h.carId;
  s.handlingSetting = h.handlingSetting;
  // The transmission is read as 16 bits. The words CheckReplayHeaders leaves
  // unchecked are taken in range, as the opponent's are; the meter's words
  // are 0 (a replay records none).
  TakeRaceCarWords({ToDressUp(h), static_cast<int16_t>(h.transmission), h.powerLevel, h.steerLevel, h.bodyLevel,
                    h.specialTune});
  s.course = h.course;
  s.direction = h.direction;
  s.storyEpisode = 0;
  s.startSideSwap = 0;
  s.recordLine = 0;
  std::memset(s.meterFlags, 0, sizeof s.meterFlags);
  s.driverRank = 0;
  s.driPointsAfter = 0;
  s.rankGaugeAfter = 0;
}

// The slot is marked -1 after the delete, so later code can tell it holds no model.
void DeleteModelSlot(int* slot) {
  DeleteModel(*slot);
  *slot = -1;
}

// Both picture handles become -1 after release, marking the effect record as empty.
void ReleaseEffectPictures(CarEffectsRecord* effects) {
  ReleaseImage(&effects->smokeImage);
  ReleaseImage(&effects->skidImage);
  effects->smokeImage = -1;
  effects->skidImage = -1;
}

}  // namespace

// A word outside its range becomes 0, not the nearest bound: a powerLevel of 7 is taken as 0.
void TakeRaceCarWords(const RaceCarWords& w) {
  RaceSettingsRecord& s = RaceSettings;
  const CarDressUp& d = w.dressUp;
  // The ranges CheckReplayHeaders refuses a header outside of.
  PlayerCar.transmission = CheckedWord(w.transmission, 0, 1);
  s.colorSlot = CheckedWord(d.colorSlot, 0, 9);
  s.paintType = CheckedWord(d.paintType, 0, 2);
  s.powerLevel = CheckedWord(w.powerLevel, 0, 5);
  s.steerLevel = CheckedWord(w.steerLevel, 0, 5);
  s.bodyLevel = CheckedWord(w.bodyLevel, 0, 5);
  s.plateType = CheckedWord(d.plateType, 0, 4);
  // The ranges of the opponent's car words.
  s.completeAero = CheckedWord(d.completeAero, 0, 1);
  s.aeroSet = CheckedWord(d.aeroSet, 0, 5);
  s.bonnet = CheckedWord(d.bonnet, 0, 5);
  s.rearSpoiler = CheckedWord(d.rearSpoiler, 0, 6);
  s.wheelNumber = CheckedWord(d.wheelNumber, 0, 5);
  s.wheelBrand = CheckedWord(d.wheelBrand, 0, 4);
  s.special1 = CheckedWord(d.special1, 0, 1);
  s.special2 = CheckedWord(d.special2, 0, 1);
  s.lights = CheckedWord(d.lights, 0, 2);
  s.specialTune = CheckedWord(w.specialTune, 0, 3);
  s.aura = CheckedWord(d.aura, 0, 9);
  // The meter words are copied as they are, with no range.
  s.meterVariant = d.meterVariant;
  s.meterDesign = d.meterDesign;
}

// Example: course 13, direction 1 gives the second entry of the last row; course -1 (a request of
// 14 or more) returns false and leaves `out` as it was.
bool FindGridStart(int course, int direction, GridStart* out) {
  if (course < 0 || course >= RaceCourseCount || direction < 0 || direction > 1) return false;
  *out = kGrid[course][direction];
  return true;
}

// The loop fills every entry, then the four Accel, Brake, ShiftUp and ShiftDown entries are
// overwritten from their Action indices; the other eight keep the stored order.
void CopyRaceKeys(const int bindings[RaceKeyCount], int raceKeys[RaceKeyCount]) {
  for (int i = 0; i < RaceKeyCount; ++i) raceKeys[i] = bindings[i];
  raceKeys[RaceKeyAccel] = bindings[ActionAccel];
  raceKeys[RaceKeyBrake] = bindings[ActionBrake];
  raceKeys[RaceKeyShiftUp] = bindings[ActionShiftUp];
  raceKeys[RaceKeyShiftDown] = bindings[ActionShiftDown];
}

// Two guards: the race key must be 0..11, and the stored code must index Input.hold, else 0.
int RaceKeyHold(int key) {
  if (key < 0 || key >= RaceKeyCount) return 0;
  const int code = RaceSettings.raceKeys[key];
  return code >= 0 && code < InputCodeCount ? Input.hold[code] : 0;
}

// Example: steerLevel 2, brakeOffset 0.01, weight 1200 gives 0.18 - 0.01 - 200 / 10000 * 0.5 =
// 0.16. The clamp also applies to a kept `current`, so an out-of-range level still yields
// 0.05..0.4.
double RoundBrakeDecel(int steerLevel, double brakeOffset, double weight, double current) {
  static const double kBase[6] = {0.14, 0.16, 0.18, 0.19, 0.2, 0.23};
  double decel = current;
  if (steerLevel >= 0 && steerLevel <= 5) decel = kBase[steerLevel] - brakeOffset - (weight - 1000) / 10000 * 0.5;
  if (decel < 0.05) decel = 0.05;
  if (decel > 0.4) decel = 0.4;
  return decel;
}

int GetRaceSetting(int which) {
  switch (which) {
    case 0: return RaceSettings.timeAttack;
    case 1: return RaceSettings.course;
    case 2: return RaceSettings.direction;
    case 3: return RaceSettings.timeOfDay;
    default: return 0;
  }
}

void DrawRaceMusicTrack() {
  RaceSettingsRecord& s = RaceSettings;
  const int count = AlbumTrackCount(s.bgmAlbum);  // 0 for an album outside the table
  // Only the value count + 1 (Random Select) is replaced; the track drawn here is a plain track
  // number, which the replay header then records, so playback draws nothing.
  if (count > 0 && s.bgmTrack == count + 1) s.bgmTrack = GetRandomUpTo(count - 1) + 1;
}

void InitRaceSettings() {
  RaceSettingsRecord& s = RaceSettings;
  const RaceRequestRecord& r = RaceRequest;
  // 1.
  s.screenWidth = Profile.screenWidth;
  s.screenHeight = Profile.screenHeight;
  s.extraRace = ExtraRace;
  // An extra race always records, even when the request asks for a demo.
  s.playback = ExtraRace != 0 ? 0 : (r.demo ? 1 : 0);
  // 2, 3.
  ClearReplayData();
  bool replayRefused = false;
  if (s.playback) {
    int loaded = -1;
    if (r.replaySource == 0) loaded = LoadReplayFile();
    if (RaceRequest.replaySource == 1) loaded = LoadDemoReplay();
    // Any result other than 0 refuses the replay, including -1 left when replaySource is neither 0
    // nor 1.
    replayRefused = loaded != 0;
  }
  // 4.
  s.network = r.network;
  s.socket = -1;
  s.readyPacketSize = 0;
  if (s.network) {
    s.peerAddress = r.peerAddress;
    // A size outside 1..ReadyPacketBytes copies nothing and leaves readyPacketSize 0.
    if (r.readyPacketSize > 0 && r.readyPacketSize <= ReadyPacketBytes) {
      std::memcpy(s.readyPacket, r.readyPacket, static_cast<size_t>(r.readyPacketSize));
      s.readyPacketSize = r.readyPacketSize;
    }
    // When the socket does not open, socket stays negative and the tie to the peer is skipped.
    s.socket = OpenUdpSocket(RacePort);
    // Tied to the peer before any race datagram moves, so a third host's
    // flood is dropped before it can crowd the peer out of the queue. The
    // receive still checks every sender: what came before the tie stays.
    if (s.socket >= 0 && ConnectUdpSocket(s.socket, s.peerAddress, RacePort) != 0)
      WriteLogLine("the race socket could not be tied to the peer; every sender is still checked");
  }
  // 5.
  s.arcade = r.arcade;
  s.arcadeStage = r.arcadeStage;
  // A refused replay takes the request path, so every setting is filled before playback is
  // switched off at the end.
  if (!s.playback || replayRefused) {
    // 6.
    s.recordLine = 0;
    std::memset(s.meterFlags, 0, sizeof s.meterFlags);
    // The extra round is always time attack; a network battle's mode -1 becomes 0.
    s.timeAttack = ExtraRace == 1 ? 1 : (r.mode > 0 ? r.mode : 0);
    s.storyChapter = r.storyChapter;
    s.storyEpisode = r.storyEpisode;
    s.timeOfDay = r.timeOfDay;
    s.direction = r.direction;
    s.startSideSwap = r.startSideSwap;
    // A course of 14 or more becomes -1, which FindGridStart later refuses.
    s.course = r.course >= RaceCourseCount ? -1 : r.course;
    s.carId = Profile.selectedCar;
    // With no garage car the car words and driverRank keep their previous values.
    if (const GarageCar* car = SelectedGarageCar()) {
      TakeCarWords(*car);
      // The badges show the rank the challenge gives the car.
      s.driverRank = std::clamp(Profile.challengeRecords[s.carId].driverRank, 0, 25);
    }
    s.handlingSetting = r.handlingSetting;
    // 7.
    if (s.arcade == 1 && ExtraRace == 0) {
      s.timeAttack = 0;
      s.storyChapter = 0;
      s.storyEpisode = 0;
    }
  } else {
    // 8.
    TakeHeaderWords(ReplayData.records[0].header);
  }
  // 9.
  if (s.playback && !replayRefused) {
    s.bgmAlbum = ReplayData.records[0].header.bgmAlbum;
    s.bgmTrack = ReplayData.records[0].header.bgmTrack;
  } else {
    s.bgmAlbum = r.bgmAlbum;
    s.bgmTrack = r.bgmTrack;
  }
  RaceSounds.bgmVolume = Profile.bgmVolume;
  RaceSounds.seVolume = Profile.seVolume;
  AfterRaceAction = AfterRaceRacing;
  // 10.
  s.retireOption = s.network ? 0 : Profile.retireEnabled;
  s.headlights = Profile.headlights;
  s.quality3d = Profile.drawLevel;
  s.raceInfo = Profile.raceInfo;
  s.fpsDisplay = Profile.fpsDisplay;
  s.bodyEffect = Profile.bodyEffect;
  CopyRaceKeys(ActiveKeyBindings, s.raceKeys);
  RaceResult = RaceUndecided;
  RaceTimers.raceFrameCount = 0;
  s.deadZone = static_cast<float>(Profile.analogDeadZone) / 100.0f;
  // The race's random sequence: a recorded race keeps its seed in the header.
  RaceSeed = s.playback && !replayRefused ? static_cast<uint32_t>(ReplayData.records[0].header.raceSeed)
                                          : static_cast<uint32_t>(GetRandomUpTo(0x7FFFFFFF));
  SeedRaceRandom(RaceSeed);
  // 11..14.
  ClearDrivingLine();
  LoadComLine(s.course, s.direction, 1);
  if (s.network) ResetNetRace();
  if (!s.timeAttack) {
    SetUpOpponent();
    if (!s.recordLine) LoadComLine(s.course, s.direction, 0);
  }
  LoadRollingStartLine(s.course, s.direction);
  // A replay that could not be loaded is not played: no round runs.
  if (replayRefused) {
    s.playback = 0;
    AfterRaceAction = AfterRaceToMainMenu;
  }
}

void LoadPlayerCar() {
  LoadCarModel(RaceSettings.carId, RaceSettings.completeAero, &PlayerModels.bodyModel);
  for (CarAura& aura : PlayerAuras) {
    aura.image = LoadPackImage(kAuraPicture, &aura.image);
    InitCarAura(&aura, RaceSettings.aura, 0);
  }
  PlayerModels.shadowModel = LoadPackModel(kShadowModel);
}

void SetUpPlayerCar() {
  RaceSettingsRecord& s = RaceSettings;
  PlayerCarRecord& c = PlayerCar;
  // 1.
  if (!s.playback) {
    if (const GarageCar* car = SelectedGarageCar()) TakeCarWords(*car);  // tuned after a race, perhaps
  }
  // 2, 3.
  if (s.powerLevel >= 3 && s.steerLevel >= 3 && s.bodyLevel >= 3) {
    s.settingAllowed = 1;
  } else {
    s.handlingSetting = 7;
    s.settingAllowed = 0;
  }
  s.bodyTuned = s.bodyLevel >= 3 ? 1 : 0;
  // These flags are only set here; they are cleared only by InitRaceSettings or TakeHeaderWords,
  // so they stay set through later rounds.
  if (s.powerLevel >= 1) s.meterFlags[0] = 1;
  if (s.bodyLevel >= 1) s.meterFlags[2] = 1;
  // 4.
  SetCarParams(s.carId, s.completeAero, s.aeroSet, s.specialTune);
  CopyCarSpec();
  // 5.
  PlayerCarModels& m = PlayerModels;
  LoadWheelModels(s.wheelBrand, s.wheelNumber, &m.wheelModels[1], &m.wheelModels[0], &m.wheelModels[3],
                  &m.wheelModels[2]);
  // The wheel scale is applied here and again by ApplyCarColour.
  const float wheel = static_cast<float>(c.carSpec.wheelScale);
  for (int w : m.wheelModels) SetModelScale(w, Vec3f{wheel, wheel, wheel});
  // 6.
  LoadEngineSounds();
  // 7.
  c.settingAccelTrim = 0;
  ApplyTuning(s.handlingSetting, c.carSpec.gearType, s.course, &c.carSpec.steerBaseAccel, &c.carSpec.steerBaseLift,
              c.gearTopBase, &c.settingAccelTrim, s.bodyLevel, s.steerLevel, s.powerLevel);
  // gearTopBase is 0-based while gearTop is indexed by gear, so gear g reads entry g - 1.
  for (int g = 1; g <= 6; ++g) c.gearTop[g] = c.gearTopBase[g - 1];
  // Gear 7 is otherwise first written by the drift step, which a rolling
  // start does not run; entry 0 is no gear.
  c.gearTop[7] = c.gearTopBase[6];
  c.gearTop[0] = 0;
  // 8.
  ShowCarParts(&m.bodyModel, s.carId, s.completeAero, s.aeroSet, s.rearSpoiler, s.bonnet, s.special1, s.special2,
               s.lights, s.timeOfDay, c.carSpec.partsKind, s.bodyTuned, s.specialTune, s.course);
  // 9.
  LoadTurboFire(&CarEffects[0], s.carId, s.completeAero, s.specialTune);
  ResetCarEffects(&CarEffects[0]);
  ResetAfterfire(&Afterfires[0]);
  CreatePostEffectScreens(&PostEffects[0], static_cast<float>(s.screenWidth), static_cast<float>(s.screenHeight),
                          s.quality3d);
  // 10.
  if (!s.timeAttack) {
    LoadTurboFire(&CarEffects[1], OpponentDriver.carId, OpponentDriver.completeAero, OpponentDriver.specialTune);
    ResetCarEffects(&CarEffects[1]);
    ResetAfterfire(&Afterfires[1]);
    // Example: a width of 800 gives 220 by 54 opponent screens, 1024 gives 367 by 67.
    const bool narrow = s.screenWidth <= 800;
    CreatePostEffectScreens(&PostEffects[1], narrow ? 220.0f : 367.0f, narrow ? 54.0f : 67.0f, s.quality3d);
  }
}

void ApplyCarColour() {
  const RaceSettingsRecord& s = RaceSettings;
  PaintCarBody(PlayerModels.bodyModel, s.carId, s.colorSlot, s.paintType, PlayerCar.carSpec.extraPaintCount);
  const float wheel = static_cast<float>(PlayerCar.carSpec.wheelScale);
  for (int w : PlayerModels.wheelModels) SetModelScale(w, Vec3f{wheel, wheel, wheel});
  SetModelScale(PlayerModels.shadowModel, Vec3f{PlayerCar.carSpec.shadowScaleX, PlayerCar.carSpec.shadowScaleY, 1.0f});
  SetModelTextureFilter(PlayerModels.shadowModel, 0);  // the shadow's texels stay sharp
}

void PlaceCarsOnGrid() {
  RaceSettingsRecord& s = RaceSettings;
  PlayerCarRecord& c = PlayerCar;
  // 1.
  c.rollingStart = 0;
  OpponentLine.lineCounter = 0;
  // 2, 3.
  GridStart start{c.position, c.travelDir};
  if (FindGridStart(s.course, s.direction, &start)) {
    // Only course 13 starts rolling; the side swap below also skips it.
    if (s.course == 13) c.rollingStart = 1;
    c.position = start.position;
    c.travelDir = c.facing = c.prevFacing = start.heading;
  }
  // The body turned along the heading: no round starts with the yaw the last
  // one ended with (a replayed round would differ from its recording).
  c.yaw = std::atan2(c.facing.x, c.facing.z);
  BuildSideRotations();
  c.travelSideA = TransformDirection(c.travelDir, c.sideRotMinus);
  c.travelSideB = TransformDirection(c.travelDir, c.sideRotPlus);
  // 4.
  if (s.startSideSwap == 1 && s.course != 13) {
    // Moves the player 160 units along travelSideB; the opponent still receives the unshifted
    // start.position.
    c.position = AddVectors(c.position, ScaleVector(c.travelSideB, kSideSwapOffset));
  }
  // The rest of the motion group starts from the grid too, so a round never
  // depends on where the previous one left the car (a replay holds one round).
  c.prevPosition = c.movedPosition = c.position;
  c.velocity = Vec3f{0, 0, 0};
  c.prevFacingAttitude = c.facing;
  c.facingSideA = c.travelSideA;
  c.facingSideB = c.travelSideB;
  // The facing is unchanged since the first yaw, so this gives the same angle, computed in double.
  c.yaw = std::atan2(static_cast<double>(c.facing.x), static_cast<double>(c.facing.z));
  for (Vec3f& w : c.wheelCentres) w = c.position;
  for (Vec3f& p : c.probePoints) p = c.position;
  c.sceneBrightness = 1;
  // 5.
  RaceTimers.totalMs = 0;
  std::memset(RaceTimers.sectionMs, 0, sizeof RaceTimers.sectionMs);
  RaceTimers.framesSinceResult = 0;
  RaceTimers.framesSinceRetire = 0;
  RaceTimers.resultPagesShown = 0;
  s.endState = RaceEndRacing;
  // 6.
  if (!s.timeAttack) {
    // PlaceOpponent gets the grid point before any side swap, not the player's shifted position.
    PlaceOpponent(start.position, s.direction, s.course);
    PlaceRivalHull();
  }
  // 7.
  std::memset(RaceSounds.auraSoundWords, 0, sizeof RaceSounds.auraSoundWords);
  RaceSounds.auraTimer = 0;
  RaceSounds.auraSoundFlag = s.aura >= 1 || (!s.timeAttack && OpponentDriver.auraType >= 1) ? 1 : 0;
  // 8. The headers are written at once, so the recorded round replays
  // faithfully; the round's random sequence restarts from the race seed.
  if (!s.playback) {
    // Recording clears the replay and writes the headers again each round, so a retry replaces the
    // earlier round's recording.
    ClearReplayData();
    WriteReplayHeaders();
    s.driPointsAfter = Profile.driPoints;
    const GarageCar* car = SelectedGarageCar();
    s.rankGaugeAfter = car ? car->rankGauge : 0;
  }
  // Example: RaceSeed 1 seeds the round with 0x5EED0000, a sequence different from the one
  // InitRaceSettings started.
  SeedRaceRandom(RaceSeed ^ kRoundSeedMix);
  // 9.
  SetPadDeadZone(PadOne, s.deadZone);
}

void ResetRaceState() {
  const RaceSettingsRecord& s = RaceSettings;
  PlayerCarRecord& c = PlayerCar;
  // 1.
  RacePhase = RacePhaseBeforeStart;
  RaceResult = RaceUndecided;
  AfterRaceAction = AfterRaceRacing;
  c.capturedByRival = 0;
  c.closingState = 0;
  c.endingThemeRequest = 0;
  c.closingFrames = 0;
  c.retireState = RetireNone;
  // No special action of an earlier race runs on (also in time attack, where
  // no opponent is placed).
  ResetCharaAction();
  c.goalGateState = c.goalPasses = c.backwardPasses = c.halfwayPassed = c.checkpointBanner = 0;
  ResetPlayerCarRound(s.course);
  ResetWrongWay();
  // 2.
  int count = 0;
  for (int p = 0; p < DrivingLinePointCount; ++p) {
    const Vec3f q = CourseLine.pointPosition[p];
    if (q.x != DrivingLineNoData && q.y != DrivingLineNoData && q.z != DrivingLineNoData) ++count;
  }
  c.lineCount = count;
  c.lineStart = 0;
  // 3.
  if (CourseLengthMetres(s.course) > 0) c.courseLength = CourseLengthMetres(s.course);
  // 4.
  ResetGearAccel();
  c.driftWindowLeft = c.driftWindowRight = 15;
  // 5, 6.
  if (CourseRefSpeed(s.course) > 0) c.courseRefSpeed = CourseRefSpeed(s.course);
  // The previous brakeDecel is passed in so a steer level outside 0..5 keeps it, still clamped.
  c.brakeDecel = RoundBrakeDecel(s.steerLevel, c.carSpec.brakeOffset, c.carSpec.weight, c.brakeDecel);
  // 7.
  c.wallSpeedLoss = s.course == 13 ? 0.7 : 0.35;
  c.gripFactor = GripFactorForDriveType(c.carSpec.driveType, c.gripFactor);
  BuildSideRotations();
  // 8.
  for (CarAura& aura : PlayerAuras) InitCarAura(&aura, s.aura, 0);
  // 9.
  const ColorF dim{0.1f, 0.1f, 0.1f, 1.0f};
  SetModelMaterialEmissive(PlayerModels.bodyModel, 1, dim);
  if (c.carSpec.extraPaintCount >= 1) SetModelMaterialEmissive(PlayerModels.bodyModel, 3, dim);
  if (s.carId == 54) SetModelMaterialEmissive(PlayerModels.bodyModel, 4, dim);
  // 10.
  RaceLights[RaceLightPlayer].on =
      s.timeOfDay == 1 || s.timeOfDay == 2 || s.course == 1 || s.course == 10 || s.course == 11 ? 1 : 0;
}

void ReleaseRoundModels() {
  // Each wheel slot is -1 after this, before the next round's SetUpPlayerCar loads new wheels.
  for (int& w : PlayerModels.wheelModels) DeleteModelSlot(&w);
  DeleteModelSlot(&CarEffects[0].flameModel);
  ReleaseEffectPictures(&CarEffects[0]);
  ReleasePostEffectScreens(&PostEffects[0]);
  // Must match the test in SetUpPlayerCar; RaceSettings.timeAttack is not changed between them
  // within a race.
  if (!RaceSettings.timeAttack) {
    DeleteModelSlot(&CarEffects[1].flameModel);
    ReleaseEffectPictures(&CarEffects[1]);
    ReleasePostEffectScreens(&PostEffects[1]);
  }
}

int SoundLengthFrames(int lengthMs) {
  // Example: 1000 ms gives (60000 + 999) / 1000 = 60 frames, 17 ms gives 2; the long long product
  // keeps large lengths from overflowing int.
  return lengthMs > 0 ? static_cast<int>((static_cast<long long>(lengthMs) * 60 + 999) / 1000) : 0;
}
