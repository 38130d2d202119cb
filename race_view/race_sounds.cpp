/*
 * Loads, levels and steps the race's sounds. LoadRaceSounds fills RaceSounds with every handle
 * (car sounds in 3D, the rest in 2D), and LoadEngineSounds, called after it, reloads both engines
 * and the alarm. SetRaceSoundVolumes sets levels, loop points and 3D ranges from the effect and
 * music volumes. UpdateRaceSounds runs each frame: it takes the rev needle as the engine rpm,
 * steps the meters, runs the live steps except in playback and the extra round, then the music,
 * the ending theme and the playback fade. The race raises request flags in its own records and in
 * RaceSoundRequests, and a sound plays in the frame its flag equals 1.
 */
#include "race_view/race_sounds.h"

#include <cstdio>

#include "foundation/input_pacing.h"
#include "foundation/resource_pack.h"
#include "platform/kit.h"
#include "race/afterfire.h"
#include "race/chara_action.h"
#include "race/driving_line.h"
#include "race/opponent.h"
#include "race/player_car.h"
#include "race/race_camera.h"
#include "race/race_frame.h"
#include "race/race_settings.h"
#include "race/rev_meter.h"
#include "race/start_sequence.h"
#include "race_view/car_effects.h"
#include "race_view/meters.h"
#include "race_view/result_pages.h"
#include "race_view/hud.h"

RaceSoundsRecord RaceSounds;
RaceSoundRequestRecord RaceSoundRequests;
// Persists across frames. It starts at 0, is set to 0.8 by the first active frame without a drift,
// and climbs 0.001 per drifting frame up to 1.0.
double SquealPitchFactor = 0.0;

namespace {

constexpr int kRangeNear = 10000;      // 3D range of the player's sounds (10 m at 1000 units per metre)
constexpr int kRangeOpponent = 5000;
constexpr int kRangeRival22 = 100000;  // rival 22's engine is heard from far away
// Loop start points in milliseconds.
constexpr int kAlarmLoopMs = 10;
constexpr int kSquealLoopMs = 400;
constexpr int kResultLoopMs = 7296;
constexpr int kRival22LinePoints = 70;  // rival 22 is never heard farther than this many line points away

// Seventeen slots hold the largest album, and count says how many of them are used.
struct BgmAlbum {
  const char* folder;
  int count;
  const char* files[17];
  int loopMs[17];
};

// The race music by album, in track order 1.., with the loop starts.
constexpr BgmAlbum kAlbums[RaceBgmAlbumCount] = {
    {"01 R_Track",
     16,
     {"timetrial.ogg", "theme_of_ennis.ogg", "reflectable.ogg", "speedtotheendlessgoal.ogg", "BrazingLancer.ogg",
      "DevidingSlicer.ogg", "celluloid.ogg", "MissingHeart.ogg", "Gen-ou.ogg", "Sen-ou.ogg", "TheShowdown.ogg",
      "solitary.ogg", "Recurrence.ogg", "white_snow.ogg", "VanquishGrudge.ogg",
      "the_escapers_fly_into_the_sky.ogg"},
     {23951, 77090, 42004, 80015, 26714, 14698, 24021, 18000, 14466, 2937, 11034, 50979, 31857, 156104, 1962,
      1567}},
    {"02 Evo_Track",
     17,
     {"Dive.ogg", "tourou.ogg", "D10-02.ogg", "something great.ogg", "EXTERMINATION -Target in Sight-.ogg",
      "The Gates of Hell.ogg", "noir memory.ogg", "Metropolis.ogg", "Blue Wind.ogg", "Theater of Wonderland.ogg",
      "Power For Tommorow.ogg", "TOKYO DRIVE.ogg", "Abstruct Pazule.ogg", "powder snow.ogg", "zinnia.ogg",
      "winter season.ogg", "G555.ogg"},
     {65251, 21284, 26900, 1486, 2600, 15025, 21360, 6443, 49679, 10739, 29210, 5677, 91405, 6594, 27363, 13188,
      43549}},
    {"03 MVK_Track",
     15,
     {"BlueSky.ogg", "huusensyouzyo.ogg", "Fantastic Drive.ogg", "scramble.ogg", "Boss06.ogg",
      "Dancin' With My Android.ogg", "Melancholia.ogg", "NeoRock10.ogg", "sakurayuki.ogg", "Gen-ou.ogg", "soar.ogg",
      "Last Night.ogg", "dance in the sky.ogg", "Snow Blossom.ogg", "lost_shrine.ogg"},
     {65120, 80015, 4163, 31021, 2356, 28920, 13614, 21193, 14199, 34353, 12027, 41087, 13772, 999, 56882}},
    {"04 Chara_Track",
     12,
     {"Yuduki.ogg", "Koharu.ogg", "Takaomi.ogg", "Jesta.ogg", "Gouma.ogg", "Akina.ogg", "Nozomi.ogg", "Haruko.ogg",
      "NozomiDark.ogg", "Syoma.ogg", "Zovu.ogg", "Mikage.ogg"},
     {14348, 22857, 33103, 6761, 8000, 28571, 38812, 6667, 8276, 6400, 22069, 10323}},
};

// Returns null for any album outside the table.
const BgmAlbum* AlbumOf(int album) { return album >= 0 && album < RaceBgmAlbumCount ? &kAlbums[album] : nullptr; }

bool Playing(int sound) { return IsSoundActive(sound) == 1; }
void PlayOnce(int sound) { StartSound(sound, SoundPlayOnce, 1); }
void StartLoop(int sound) { StartSound(sound, SoundPlayLoop, 1); }
// Starts a looping sound only when it is not playing already.
void KeepLooping(int sound) {
  if (!Playing(sound)) StartLoop(sound);
}
void Halt(int sound) { HaltSoundPlayback(sound); }
void PlaceAt(int sound, Vec3f p) { SetSound3DPosition(sound, p); }

int Load(const char* path) { return LoadPackSound(path); }

// An engine type with no file gives -1 instead of a handle.
int LoadEngine(int engineType) {
  const char* path = EngineSoundPath(engineType);
  return path ? Load(path) : -1;
}

bool HasAlarm(int carId) { return carId == 0 || carId == 14 || carId == 29 || carId == 33; }

// The opponent's character when the race has an opponent, else -1.
int OpponentCharacter() { return RaceSettings.timeAttack ? -1 : OpponentDriver.characterId; }

// Both engines are set to the effect volume. The opponent's 3D range is the near range in
// playback, the wide range against rival 22, and the opponent range otherwise.
void SetEngineLevels() {
  RaceSoundsRecord& r = RaceSounds;
  const int rival = OpponentCharacter();
  SetSoundLevel(r.engine[0], r.seVolume);
  SetSoundLevel(r.engine[1], r.seVolume);
  SetSound3DRange(r.engine[0], kRangeNear);
  if (RaceSettings.playback) {
    SetSound3DRange(r.engine[1], kRangeNear);
  } else {
    SetSound3DRange(r.engine[1], rival == 22 ? kRangeRival22 : kRangeOpponent);
  }
  // Both engines start at the origin until StepEngines places them.
  PlaceAt(r.engine[0], Vec3f{0, 0, 0});
  PlaceAt(r.engine[1], Vec3f{0, 0, 0});
}

// Step 3: pitch, place and start both engines.
void StepEngines(bool pages, bool caught, bool retired) {
  RaceSoundsRecord& r = RaceSounds;
  const RaceSettingsRecord& s = RaceSettings;
  const PlayerCarRecord& c = PlayerCar;
  const OpponentDriverRecord& o = OpponentDriver;
  const int rival = OpponentCharacter();
  // Time attack steps the player's engine only.
  for (int car = 0; car < (s.timeAttack ? 1 : 2); ++car) {
    const int sound = r.engine[car];
    const int type = car == 0 ? c.carSpec.engineSoundKind : o.engineKind;
    const int hz = EnginePitchHz(type, car == 0 ? r.engineRpm : o.rpm);
    // The rate is set only for engine types EnginePitchHz knows.
    if (hz >= 0) SetSoundPlaybackRate(sound, hz);
    Vec3f at = c.position;
    if (car == 1) {
      at = o.position;
      if (rival == 22) {
        // The rival is never heard farther than 70 line points behind or ahead.
        int point = -1;
        // Example: with direction 0, the player at point 300 and rival 22 at point 200, the check
        // 200 + 70 <= 300 holds, so the sound sits at point 230.
        if (s.direction == 0 && o.lineIndex + kRival22LinePoints <= c.lineIndex) point = c.lineIndex - kRival22LinePoints;
        if (s.direction == 1 && o.lineIndex - kRival22LinePoints >= c.lineIndex) point = c.lineIndex + kRival22LinePoints;
        if (point >= 0 && point < DrivingLinePointCount) at = OpponentLine.pointPosition[point];
      }
      AdjustSoundPosition(&at);
    }
    PlaceAt(sound, at);
    // A silent engine is restarted in any frame free of result pages and capture, so engine loops
    // resume by themselves.
    bool start = !Playing(sound) && !pages && !caught;
    if (car == 1 && rival == 22 && RaceResult == RaceWin) start = false;
    // The rival 20 test is not limited to car 1, so it keeps the player's engine from restarting
    // as well.
    if (rival == 20 && (RaceResult != RaceUndecided || retired)) start = false;
    if (start) StartLoop(sound);
  }
}

void StepSquealSounds(bool decidedOrCaught) {
  RaceSoundsRecord& r = RaceSounds;
  const PlayerCarRecord& c = PlayerCar;
  for (int i = 0; i < 2; ++i) {
    PlaceAt(r.squeal[i], c.position);
    // A rolling start places the squeal but neither starts nor halts it.
    if (c.rollingStart) continue;
    // The start test reads the volume StepSqueal left last frame, since the new level is set only
    // below.
    if (r.squealVolume[i] > 0 && !decidedOrCaught) {
      KeepLooping(r.squeal[i]);
    } else {
      Halt(r.squeal[i]);
    }
  }
  // The pitch changes only on active frames; otherwise the last pitch stays while the volume
  // falls.
  SquealStep step;
  if (StepSqueal(c.shownSpeed, c.steerLeft, c.steerRight, c.steerLimit, c.driftLeft, c.driftRight, r.seVolume,
                 r.squealVolume, &step)) {
    SetSoundPlaybackRate(r.squeal[0], step.pitchHz[0]);
    SetSoundPlaybackRate(r.squeal[1], step.pitchHz[1]);
  }
  SetSoundLevel(r.squeal[0], r.squealVolume[0]);
  SetSoundLevel(r.squeal[1], r.squealVolume[1]);
}

void StepAfterfire() {
  RaceSoundsRecord& r = RaceSounds;
  // When both cars fire in one frame, the opponent's request comes second and the sound follows
  // the opponent.
  if (Afterfires[0].soundRequest == 1) {
    r.afterfireCar = 0;
    PlaceAt(r.afterfire, PlayerCar.position);
    PlayOnce(r.afterfire);
  }
  if (!RaceSettings.timeAttack && Afterfires[1].soundRequest == 1) {
    r.afterfireCar = 1;
    PlaceAt(r.afterfire, OpponentDriver.position);
    PlayOnce(r.afterfire);
  }
  // One sound for both cars: it follows the car that fired it last.
  PlaceAt(r.afterfire, r.afterfireCar == 1 && !RaceSettings.timeAttack ? OpponentDriver.position : PlayerCar.position);
}

void StepGutter() {
  RaceSoundsRecord& r = RaceSounds;
  const PlayerCarRecord& c = PlayerCar;
  PlaceAt(r.gutterOn, c.position);
  PlaceAt(r.gutterRun, c.position);
  // A gutterSound of 1 plays the entry sound in that frame, and any value of 1 or more keeps the
  // run loop going while the shown speed is at least 40.
  if (c.gutterSound == 0) Halt(r.gutterRun);
  if (c.gutterSound == 1) PlayOnce(r.gutterOn);
  if (c.gutterSound >= 1) {
    if (c.shownSpeed >= 40) {
      KeepLooping(r.gutterRun);
    } else {
      Halt(r.gutterRun);
    }
  }
}

void PlayRequests() {
  RaceSoundsRecord& r = RaceSounds;
  RaceSoundRequestRecord& q = RaceSoundRequests;
  // Each flag is paired with its sound. A flag of 1 plays once and is cleared, so a request is
  // heard once; any other value is left alone.
  const struct {
    int* flag;
    int sound;
  } pairs[] = {{&q.select, r.menuSelect},     {&q.decide, r.menuDecide},         {&q.cancel, r.menuCancel},
               {&q.recordCharge, r.recordCharge}, {&q.recordFull, r.recordFull}, {&q.pointCharge, r.pointCharge},
               {&q.couponOn, r.couponOn},     {&q.couponOff, r.couponOff}};
  for (const auto& p : pairs) {
    if (*p.flag == 1) {
      PlayOnce(p.sound);
      *p.flag = 0;
    }
  }
}

// Steps 3 to 16: the live race's sounds.
void StepLiveSounds() {
  RaceSoundsRecord& r = RaceSounds;
  const RaceSettingsRecord& s = RaceSettings;
  const PlayerCarRecord& c = PlayerCar;
  const int rival = OpponentCharacter();
  const bool pages = ResultPageState.pageState >= 1;
  const bool caught = c.capturedByRival >= 1;
  const bool retired = c.retireState >= 1;
  const bool decided = RaceResult != RaceUndecided;
  // 3. Engines.
  StepEngines(pages, caught, retired);
  // 4. The over-rev alarm, heard at the car.
  PlaceAt(r.alarm, c.position);
  // The alarm is heard only in view mode 0 with the rev meter in zone 3, during an undecided race
  // with no pages and no retirement.
  if (RaceCamera.viewMode == 0 && RevMeter.revMeterZone == 3 && !pages && !retired && !decided) {
    KeepLooping(r.alarm);
  } else {
    Halt(r.alarm);
  }
  // 5. Brake (step 14 would halt it at once in a decided or caught race).
  PlaceAt(r.brake, c.position);
  // A rolling start leaves the brake sound untouched.
  if (!c.rollingStart) {
    const int code = s.raceKeys[RaceKeyBrake];
    // A key code outside the input table counts as not held.
    const int hold = code >= 0 && code < InputCodeCount ? Input.hold[code] : 0;
    if (hold > 0 && c.shownSpeed > 40 && !decided && !caught) {
      KeepLooping(r.brake);
    } else {
      Halt(r.brake);
    }
  }
  // 6. Squeal.
  StepSquealSounds(decided || caught);
  // 7. Gear change.
  PlaceAt(r.gear, c.position);
  if (c.gearSound == 1) PlayOnce(r.gear);
  // The hit sound at the last hit, started in the frame the race asks for it.
  PlaceAt(r.hitSound, c.hitSoundPosition);
  if (c.hitSoundRequest == 1) PlayOnce(r.hitSound);
  // 8. Afterfire.
  StepAfterfire();
  // 9. Gutter.
  StepGutter();
  // 10. Start aura.
  if (r.startAuraState <= 1 && StartSequence.startState == 2 && !Playing(r.startAura)) {
    PlayOnce(r.startAura);
    r.startAuraState = 2;
  }
  // 11. The rival's line, in the frame the race asks for it.
  if (CharaActionState.rivalLineSoundRequest == 1) PlayOnce(r.rivalLine);
  // 12. Countdown.
  if (StartSequence.countdownSoundRequest == 1) PlayOnce(r.count123);
  if (StartSequence.goSoundRequest == 1) PlayOnce(r.countGo);
  // 13. Checkpoint and record update. The race holds its request up until
  // the car leaves the gates; it is heard once, as soon as the last signal
  // has ended.
  if (c.checkpointSound == 0) r.checkpointHeard = 0;
  if (c.checkpointSound == 1 && r.checkpointHeard == 0 && !decided && !caught && !Playing(r.check)) {
    PlayOnce(r.check);
    r.checkpointHeard = 1;
  }
  // In time attack, the update sound restarts each time it ends while the HUD holds state 4, and
  // it is halted once the state changes.
  if (s.timeAttack && RaceHud.timeUpdateState == 4) {
    if (!Playing(r.timeUpdate)) PlayOnce(r.timeUpdate);
  } else {
    Halt(r.timeUpdate);
  }
  // 14. A decided or caught race.
  if (decided) {
    Halt(r.brake);
    Halt(r.squeal[0]);
    Halt(r.squeal[1]);
    Halt(r.check);
  }
  if (caught) {
    // The loop covers all engine slots, including the ones set to -1.
    for (int e : r.engine) Halt(e);
    Halt(r.brake);
    Halt(r.squeal[0]);
    Halt(r.squeal[1]);
    Halt(r.check);
    Halt(r.raceBgm);
  }
  // These are the same cases in which StepEngines stops restarting the opponent's engine, so it
  // falls silent and stays silent.
  if ((rival == 22 && RaceResult == RaceWin) || (rival == 20 && (decided || retired))) Halt(r.engine[1]);
  // 15, 16. The result pages.
  if (pages && AfterRaceAction == AfterRaceRacing) {
    for (int e : r.engine) Halt(e);
    Halt(r.raceBgm);
    Halt(r.youWin);
    Halt(r.youLose);
    Halt(r.retire);
    if (rival != 22) KeepLooping(r.result);
    PlayRequests();
  } else {
    Halt(r.result);
    // A request of the frame that hands control back is heard as well.
    if (AfterRaceAction != AfterRaceRacing) PlayRequests();
  }
}

// Step 17: the race music and the jingles.
void StepMusic() {
  RaceSoundsRecord& r = RaceSounds;
  const RaceSettingsRecord& s = RaceSettings;
  const PlayerCarRecord& c = PlayerCar;
  ResultPageStateRecord& pages = ResultPageState;
  const bool extra = s.extraRace == 1;
  const bool jingle = pages.winJingleRequest >= 1 || pages.loseJingleRequest >= 1;
  if (!s.playback && !Playing(r.raceBgm) && !jingle && !extra && pages.pageState == 0 && !c.capturedByRival) {
    // With a rolling start, the music waits for the countdown frames to begin; otherwise it waits
    // for RacePhaseRacing.
    const bool started = c.rollingStart ? StartSequence.countdownFrames >= 1 : RacePhase >= RacePhaseRacing;
    if (started) StartLoop(r.raceBgm);
  }
  // A jingle request stays at 2 after playing, so the music stays halted and the start test above
  // never restarts it.
  if (jingle) Halt(r.raceBgm);
  if (pages.winJingleRequest == 1) {
    PlayOnce(r.youWin);
    pages.winJingleRequest = 2;
  }
  if (pages.loseJingleRequest == 1) {
    // A retired player hears the retire jingle instead of the loss jingle.
    PlayOnce(c.retireState >= 1 ? r.retire : r.youLose);
    pages.loseJingleRequest = 2;
  }
  // Playback loops the music with none of the live start conditions, except in the extra round.
  if (s.playback && !extra) KeepLooping(r.raceBgm);
}

}  // namespace

// Tracks count from 1. The static buffer is overwritten by each call, and an album or track out of
// range gives null.
const char* RaceBgmPath(int album, int track) {
  static char path[200];
  const BgmAlbum* a = AlbumOf(album);
  if (a == nullptr || track < 1 || track > a->count) return nullptr;
  std::snprintf(path, sizeof path, "GameData\\Sound\\BGM\\%s\\%s", a->folder, a->files[track - 1]);
  return path;
}

// Gives -1 out of range, which SetRaceSoundVolumes reads as no loop point.
int RaceBgmLoopMs(int album, int track) {
  const BgmAlbum* a = AlbumOf(album);
  if (a == nullptr || track < 1 || track > a->count) return -1;
  return a->loopMs[track - 1];
}

// Types 0 and 1 share a file. Any other type gives null, and LoadEngine then gives -1.
const char* EngineSoundPath(int engineType) {
  switch (engineType) {
    case 0:
    case 1:
      return "GameData\\Sound\\engine1.ogg";
    case 2:
      return "GameData\\Sound\\engine2.ogg";
    case 3:
      return "GameData\\Sound\\engine4.ogg";
    default:
      return nullptr;
  }
}

// Type 0 at rpm 5 gives 5 * 1.6 * 10000 + 20000 = 100000 Hz; type 2 at rpm 2 gives 60000 Hz; types
// outside 0..3 give -1.
int EnginePitchHz(int engineType, double rpm) {
  double hz;
  if (engineType == 0) {
    hz = rpm * 1.6 * 10000 + 20000;
  } else if (engineType >= 1 && engineType <= 3) {
    hz = rpm * 1.5 * 10000 + 30000;
  } else {
    return -1;
  }
  // The kit takes 100..200000 Hz; a value outside is held inside before the
  // conversion (a NaN counts as the lowest).
  if (!(hz >= 100)) return 100;
  if (hz > 200000) return 200000;
  return static_cast<int>(hz);
}

bool StepSqueal(double v, double left, double right, double steerMax, int driftLeft, int driftRight, int se,
                int volume[2], SquealStep* out) {
  const bool drifting = driftLeft >= 1 || driftRight >= 1;
  // Active means a shown speed above 40 with either steer past 90% of its limit, or any drift.
  const bool active = (v > 40 && (left > 0.9 * steerMax || right > 0.9 * steerMax)) || drifting;
  out->target[0] = out->target[1] = 0;
  out->pitchHz[0] = out->pitchHz[1] = 0;
  if (active) {
    const double s = left >= right ? left : right;
    if (se > 0) {
      const double byAmount = s * 300;
      // Example: effect volume 200 and steer 0.5 give 150, so channel 0 aims at 150 while channel
      // 1 stays at 0 unless drifting.
      out->target[0] = byAmount < se ? static_cast<int>(byAmount) : se;
    }
    if (drifting) out->target[0] = out->target[1] = se;
    double& f = SquealPitchFactor;
    if (drifting) {
      f = f < 1.0 ? f + 0.001 : 1.0;
    } else {
      f = f > 0.8 ? f - 0.1 : 0.8;
    }
    // Speed 100, steer 0.5 and factor 0.8 give (5000 + 48100) * 0.8 = 42480 Hz, and channel 1
    // gives 44080 Hz.
    out->pitchHz[0] = static_cast<int>((v * v * s + 48100) * f);
    out->pitchHz[1] = static_cast<int>((v * v * s + 50100) * f);
    if (driftLeft == 2 || driftRight == 2) out->target[0] = out->target[1] = se;
  }
  // At least one step each way, so a low effect volume still rises and falls
  // back to silence.
  const int rise = se / 10 > 1 ? se / 10 : 1;
  const int fall = se / 30 > 1 ? se / 30 : 1;
  for (int i = 0; i < 2; ++i) {
    int& vol = volume[i];
    // A fall can overshoot below zero, so a negative volume is brought back to 0 first.
    if (vol < 0) vol = 0;
    const int target = out->target[i];
    // The rise is not capped, so a volume can pass its target and snap back to it the next frame:
    // at 140 aiming for 150 with a rise of 30, it goes to 170, then to 150. Above a nonzero target
    // the volume drops straight to it, and toward zero it falls by se / 30 (10 per frame at se
    // 300).
    if (vol < target) {
      vol += rise;
    } else if (vol > target) {
      vol = target != 0 ? target : vol - fall;
    }
  }
  return active;
}

void AdjustSoundPosition(Vec3f*) {}

void LoadRaceSounds() {
  RaceSoundsRecord& r = RaceSounds;
  const RaceSettingsRecord& s = RaceSettings;
  // Stale requests from a previous race are cleared before any sound exists.
  RaceSoundRequests = RaceSoundRequestRecord{};
  // Sounds loaded between these two calls are 3D.
  MarkNextSoundsAs3D(1);
  r.engine[0] = LoadEngine(PlayerCar.carSpec.engineSoundKind);
  r.engine[1] = s.timeAttack ? -1 : LoadEngine(OpponentDriver.engineKind);
  r.engine[2] = r.engine[3] = -1;
  // The alarm is left to LoadEngineSounds.
  r.alarm = -1;
  r.brake = Load("GameData\\Sound\\brake.ogg");
  r.squeal[0] = Load("GameData\\Sound\\squeal.ogg");
  r.squeal[1] = Load("GameData\\Sound\\squeal.ogg");
  r.hitSound = Load("GameData\\Sound\\hit.ogg");
  r.gear = Load("GameData\\Sound\\Gear.ogg");
  r.afterfire = Load("GameData\\Sound\\AfterFire.ogg");
  r.gutterOn = Load("GameData\\Sound\\GutterOn.ogg");
  r.gutterRun = Load("GameData\\Sound\\GutterRun.ogg");
  MarkNextSoundsAs3D(0);
  r.count123 = Load("GameData\\Sound\\Count123.ogg");
  r.countGo = Load("GameData\\Sound\\CountGO!.ogg");
  r.check = Load("GameData\\Sound\\Check.ogg");
  r.timeUpdate = Load("GameData\\Sound\\TimeUpdate.ogg");
  r.startAura = Load("GameData\\Sound\\StartAura.ogg");
  r.rivalLine = HasRivalLineSound(OpponentCharacter()) ? Load("GameData\\Sound\\SyoumaLine.ogg") : -1;
  r.menuSelect = Load("GameData\\Sound\\Menu\\SELECT.ogg");
  r.menuDecide = Load("GameData\\Sound\\Menu\\OK.ogg");
  r.menuCancel = Load("GameData\\Sound\\Menu\\CANCEL.ogg");
  r.recordCharge = Load("GameData\\Sound\\KiokuCharge.ogg");
  r.recordFull = Load("GameData\\Sound\\KiokuFull.ogg");
  r.pointCharge = Load("GameData\\Sound\\PointCharge.ogg");
  r.couponOn = Load("GameData\\Sound\\CouponOn.ogg");
  r.couponOff = Load("GameData\\Sound\\CouponOff.ogg");
  // The race has drawn Random Select's track already (DrawRaceMusicTrack).
  const char* music = RaceBgmPath(s.bgmAlbum, s.bgmTrack);
  // A missing track leaves the race without music (-1).
  r.raceBgm = music ? Load(music) : -1;
  r.youWin = Load("GameData\\Sound\\BGM\\YouWin.ogg");
  r.youLose = Load("GameData\\Sound\\BGM\\YouLose.ogg");
  r.retire = Load("GameData\\Sound\\BGM\\retire.ogg");
  r.result = Load(ExtraRace == 2 ? "GameData\\Sound\\BGM\\Result_VSGhost.ogg" : "GameData\\Sound\\BGM\\result.ogg");
  r.endingTheme = Load("GameData\\Sound\\BGM\\Nozomi-ed.ogg");
}

void LoadEngineSounds() {
  RaceSoundsRecord& r = RaceSounds;
  const RaceSettingsRecord& s = RaceSettings;
  // The alarm goes too, so a round loads no second copy of it.
  DeleteHandle(r.engine[0]);
  // The opponent's engine handle is deleted only when the race has one.
  if (!s.timeAttack) DeleteHandle(r.engine[1]);
  DeleteHandle(r.alarm);
  MarkNextSoundsAs3D(1);
  r.engine[0] = LoadEngine(PlayerCar.carSpec.engineSoundKind);
  r.engine[1] = s.timeAttack ? -1 : LoadEngine(OpponentDriver.engineKind);
  r.engine[2] = r.engine[3] = -1;
  // Only the listed car ids have an alarm; the level and range calls below also run on the -1 of
  // the others.
  r.alarm = HasAlarm(s.carId) ? Load("GameData\\Sound\\Alarm1.ogg") : -1;
  MarkNextSoundsAs3D(0);
  SetSoundLoopPointMs(r.alarm, kAlarmLoopMs);
  SetSoundLevel(r.alarm, static_cast<int>(r.seVolume * 1.5));
  SetSound3DRange(r.alarm, kRangeNear);
  SetEngineLevels();
  r.startAuraState = 1;
}

void SetRaceSoundVolumes() {
  RaceSoundsRecord& r = RaceSounds;
  const int se = r.seVolume;
  // 1.
  SetEngineLevels();
  // 2.
  SetSoundLoopPointMs(r.alarm, kAlarmLoopMs);
  // The alarm plays louder than the other effects: se 200 gives 300.
  SetSoundLevel(r.alarm, static_cast<int>(se * 1.5));
  SetSound3DRange(r.alarm, kRangeNear);
  SetSoundLoopPointMs(r.brake, kSquealLoopMs);
  SetSoundLevel(r.brake, se);
  SetSound3DRange(r.brake, kRangeNear);
  for (int i = 0; i < 2; ++i) {
    SetSoundLoopPointMs(r.squeal[i], kSquealLoopMs);
    // Squeals start silent, and StepSqueal raises their volumes.
    SetSoundLevel(r.squeal[i], 0);
    SetSound3DRange(r.squeal[i], kRangeNear);
    r.squealVolume[i] = 0;
  }
  for (int sound : {r.hitSound, r.gear, r.afterfire, r.gutterOn, r.gutterRun}) {
    SetSoundLevel(sound, se);
    SetSound3DRange(sound, kRangeNear);
  }
  // 3.
  for (int sound : {r.count123, r.countGo, r.check, r.startAura, r.rivalLine, r.menuSelect, r.menuDecide,
                    r.menuCancel, r.timeUpdate, r.recordCharge, r.recordFull, r.couponOn, r.couponOff}) {
    SetSoundLevel(sound, se);
  }
  // The point charge plays quieter than the other effects: se 150 gives 100.
  SetSoundLevel(r.pointCharge, static_cast<int>(se / 1.5));
  // 4.
  const int loop = RaceBgmLoopMs(RaceSettings.bgmAlbum, RaceSettings.bgmTrack);
  if (loop >= 0) SetSoundLoopPointMs(r.raceBgm, loop);
  // 5.
  for (int sound : {r.raceBgm, r.youWin, r.youLose, r.retire, r.result, r.endingTheme}) {
    SetSoundLevel(sound, r.bgmVolume);
  }
  SetSoundLoopPointMs(r.result, ExtraRace == 2 ? 0 : kResultLoopMs);
  // The playback fade starts from the music volume.
  r.fadeVolume = r.bgmVolume;
}

void UpdateRaceSounds() {
  RaceSoundsRecord& r = RaceSounds;
  const RaceSettingsRecord& s = RaceSettings;
  const PlayerCarRecord& c = PlayerCar;
  // 1. The needles moved just before (the race frame's StepMeterNeedles).
  r.engineRpm = RevMeter.shownAngle;
  StepRaceMeters();
  // 2..16.
  if (!s.playback && s.extraRace != 1) StepLiveSounds();
  // 17.
  StepMusic();
  // 18. The extra round's ending theme, in the frame the race starts it
  // (the race counts its length and hands back: StepRaceClosing).
  if (s.extraRace == 1 && c.endingThemeRequest == 1) PlayOnce(r.endingTheme);
  // 20. A playback fades out once the race has closed it.
  if (s.playback) {
    SetSoundLevel(r.raceBgm, r.fadeVolume);
    SetSoundLevel(r.endingTheme, r.fadeVolume);
    // The level is set before the decrement, so each cut is heard a frame later; a music volume of
    // 150 reaches 0 after 50 closing frames.
    if (c.closingState >= 2) r.fadeVolume -= 3;
  }
}
