// The race sounds: the engine pitch, the squeal's volumes and pitch, the
// music tables; on the fixture course (whose sound pack holds every race
// sound as a quiet tone) the sounds of a whole race from the grid to the
// result pages, the opponent's engine and rival 22's limit, the extra
// round's closing, a playback's fade, the requests, the rival line, the
// voices and handles left after a session and across ten retries, and the
// music chosen on the BGM selector playing in the race.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "foundation/bgm_selector.h"
#include "foundation/menu_sound.h"
#include "frontend/arcade.h"
#include "frontend/challenge.h"
#include "game/race_session.h"
#include "platform/handles.h"
#include "platform/sound_probe.h"
#include "race/chara_action.h"
#include "race/driving_line.h"
#include "race/opponent.h"
#include "race/player_car.h"
#include "race/race_frame.h"
#include "race/race_settings.h"
#include "race/rev_meter.h"
#include "race/start_sequence.h"
#include "race_view/car_effects.h"
#include "race_view/hud.h"
#include "race_view/race_sounds.h"
#include "race_view/result_pages.h"
#include "tests/race/race_test_env.h"

namespace {

TEST(RaceSoundTables, EnginePitchByType) {
  EXPECT_EQ(EnginePitchHz(0, 1.0), 36000);
  EXPECT_EQ(EnginePitchHz(1, 1.0), 45000);
  EXPECT_EQ(EnginePitchHz(2, 1.0), 45000);
  EXPECT_EQ(EnginePitchHz(3, 2.0), 60000);
  EXPECT_EQ(EnginePitchHz(0, -0.5), 12000);
  EXPECT_EQ(EnginePitchHz(0, 0.12345), static_cast<int>(0.12345 * 1.6 * 10000 + 20000));
  EXPECT_EQ(EnginePitchHz(4, 1.0), -1) << "another type leaves the pitch";
  EXPECT_EQ(EnginePitchHz(-1, 1.0), -1);
  EXPECT_EQ(EnginePitchHz(0, std::numeric_limits<double>::quiet_NaN()), 100);
  EXPECT_EQ(EnginePitchHz(0, 1e12), 200000);
  EXPECT_STREQ(EngineSoundPath(0), "GameData\\Sound\\engine1.ogg");
  EXPECT_STREQ(EngineSoundPath(1), "GameData\\Sound\\engine1.ogg");
  EXPECT_STREQ(EngineSoundPath(2), "GameData\\Sound\\engine2.ogg");
  EXPECT_STREQ(EngineSoundPath(3), "GameData\\Sound\\engine4.ogg");
  EXPECT_EQ(EngineSoundPath(4), nullptr);
}

TEST(RaceSoundTables, MusicFilesAndLoopStarts) {
  EXPECT_STREQ(RaceBgmPath(1, 17), "GameData\\Sound\\BGM\\02 Evo_Track\\G555.ogg");
  EXPECT_EQ(RaceBgmLoopMs(1, 17), 43549);
  EXPECT_STREQ(RaceBgmPath(0, 1), "GameData\\Sound\\BGM\\01 R_Track\\timetrial.ogg");
  // One recording under one bare name, with each album's own loop start.
  EXPECT_STREQ(RaceBgmPath(0, 9), "GameData\\Sound\\BGM\\01 R_Track\\Gen-ou.ogg");
  EXPECT_STREQ(RaceBgmPath(2, 10), "GameData\\Sound\\BGM\\03 MVK_Track\\Gen-ou.ogg");
  EXPECT_EQ(RaceBgmLoopMs(0, 9), 14466);
  EXPECT_EQ(RaceBgmLoopMs(2, 10), 34353);
  EXPECT_STREQ(RaceBgmPath(3, 12), "GameData\\Sound\\BGM\\04 Chara_Track\\Mikage.ogg");
  for (auto [album, track] : {std::pair{0, 0}, {0, 17}, {3, 13}, {4, 1}, {-1, 1}, {1, 99}, {2, -3}}) {
    EXPECT_EQ(RaceBgmPath(album, track), nullptr) << album << " " << track;
    EXPECT_EQ(RaceBgmLoopMs(album, track), -1) << album << " " << track;
  }
}

struct SquealRun {
  std::vector<int> volumes;
  bool active;
};

// Frames of the squeal step with the same inputs; volume 0 of each frame.
SquealRun Squeal(int frames, double speed, double steer, int drift, int se, int volume[2]) {
  SquealRun run{{}, false};
  SquealStep step;
  for (int f = 0; f < frames; ++f) {
    run.active = StepSqueal(speed, steer, 0, 1.25, drift, 0, se, volume, &step);
    run.volumes.push_back(volume[0]);
  }
  return run;
}

TEST(RaceSoundSqueal, VolumesRiseAndFallBySteps) {
  int volume[2] = {0, 0};
  // seVolume 200: a drift aims both at 200, +20 per frame; then -6 to 0.
  SquealRun up = Squeal(11, 80, 0, 1, 200, volume);
  EXPECT_TRUE(up.active);
  EXPECT_EQ(up.volumes, (std::vector<int>{20, 40, 60, 80, 100, 120, 140, 160, 180, 200, 200}));
  EXPECT_EQ(volume[1], 200);
  SquealRun down = Squeal(35, 30, 0, 0, 200, volume);
  EXPECT_FALSE(down.active);
  EXPECT_EQ(down.volumes[0], 194);
  EXPECT_EQ(down.volumes[32], 2);
  EXPECT_EQ(down.volumes[33], -4) << "down to 0 and below for one frame";
  EXPECT_EQ(down.volumes[34], 0);
  // seVolume 15: whole steps of at least one, so a squeal that started stops.
  volume[0] = volume[1] = 0;
  Squeal(20, 80, 0, 2, 15, volume);
  EXPECT_EQ(volume[0], 15);
  Squeal(16, 0, 0, 0, 15, volume);
  EXPECT_EQ(volume[0], 0);
  EXPECT_EQ(volume[1], 0);
  // seVolume 5: heard at all (a step of 1).
  SquealRun low = Squeal(6, 80, 0, 1, 5, volume);
  EXPECT_EQ(low.volumes, (std::vector<int>{1, 2, 3, 4, 5, 5}));
  // Hard steering at speed: the first squeal by the steering amount, the
  // second silent; a non-zero target is taken at once from above.
  volume[0] = 200;
  volume[1] = 0;
  SquealRun steer = Squeal(1, 80, 1.2, 0, 200, volume);
  EXPECT_TRUE(steer.active);
  EXPECT_EQ(volume[0], 200);
  volume[0] = 250;
  Squeal(1, 80, 0.5, 0, 255, volume);  // not above 0.9 of the limit: idle
  EXPECT_EQ(volume[0], 250 - 8);
  volume[0] = 250;
  Squeal(1, 80, 1.2, 0, 100, volume);
  EXPECT_EQ(volume[0], 100);
  Squeal(1, 40, 1.2, 0, 100, volume);  // 40 km/h is not above 40: idle
  EXPECT_EQ(volume[0], 100 - 3);
}

TEST(RaceSoundSqueal, PitchFollowsSpeedSteeringAndTheFactor) {
  int volume[2] = {0, 0};
  SquealStep step;
  SquealPitchFactor = 0.9;
  ASSERT_TRUE(StepSqueal(80, 1.2, 0.3, 1.25, 0, 0, 100, volume, &step));
  EXPECT_EQ(SquealPitchFactor, 0.8);  // 0.9 - 0.1 while not drifting
  EXPECT_EQ(step.target[0], 100);
  EXPECT_EQ(step.target[1], 0);
  // (80 x 80 x 1.2 + 48100) x 0.8 and (... + 50100) x 0.8, truncated.
  EXPECT_EQ(step.pitchHz[0], 44624);
  EXPECT_EQ(step.pitchHz[1], 46224);
  // Steering alone, below the effect volume: 300 x the steering amount.
  ASSERT_TRUE(StepSqueal(80, 0.5, 0, 0.5, 0, 0, 200, volume, &step));
  EXPECT_EQ(step.target[0], 150);
  EXPECT_EQ(step.target[1], 0);
  SquealPitchFactor = 0.8;
  ASSERT_TRUE(StepSqueal(60, 0, 0.4, 1.25, 0, 1, 100, volume, &step));
  EXPECT_EQ(SquealPitchFactor, 0.8 + 0.001);  // drifting: +0.001 up to 1
  EXPECT_EQ(step.pitchHz[0], 39681);  // (60 x 60 x 0.4 + 48100) x 0.801 = 39681.54
  EXPECT_EQ(step.pitchHz[1], 41283);  // (60 x 60 x 0.4 + 50100) x 0.801
  EXPECT_EQ(step.target[0], 100);
  EXPECT_EQ(step.target[1], 100);
  SquealPitchFactor = 1.0;
  StepSqueal(60, 0, 0.4, 1.25, 2, 0, 100, volume, &step);
  EXPECT_EQ(SquealPitchFactor, 1.0);
  const double before = SquealPitchFactor;
  EXPECT_FALSE(StepSqueal(20, 0, 0, 1.25, 0, 0, 100, volume, &step));
  EXPECT_EQ(SquealPitchFactor, before) << "an idle squeal leaves the pitch";
}

// A world with the fixture's sounds, the race's sound words set up by hand.
class RaceSoundState : public RaceTest {
 protected:
  void SetUp() override {
    RaceTest::SetUp();
    RaceSettings = RaceSettingsRecord{};
    RaceSettings.carId = 0;
    RaceSettings.raceKeys[RaceKeyAccel] = 5;
    RaceSettings.raceKeys[RaceKeyBrake] = 4;
    PlayerCar = PlayerCarRecord{};
    OpponentDriver = OpponentDriverRecord{};
    StartSequence = StartSequenceRecord{};
    ResultPageState = ResultPageStateRecord{};
    RaceTimers = RaceTimersRecord{};
    RevMeter = RevMeterRecord{};
    RaceResult = RacePhase = AfterRaceAction = ExtraRace = 0;
    RaceSounds.seVolume = 200;
    RaceSounds.bgmVolume = 180;
    RaceSettings.bgmAlbum = 0;
    RaceSettings.bgmTrack = 1;
  }
  void Load() {
    LoadRaceSounds();
    LoadEngineSounds();
    SetRaceSoundVolumes();
  }
  static SoundState State(int sound) {
    SoundState s;
    EXPECT_TRUE(KitSoundState(sound, &s)) << sound;
    return s;
  }
  static bool Playing(int sound) { return IsSoundActive(sound) == 1; }
};

TEST_F(RaceSoundState, LevelsRangesAndLoopPoints) {
  Load();
  const RaceSoundsRecord& r = RaceSounds;
  EXPECT_EQ(State(r.engine[0]).level, 200);
  EXPECT_TRUE(State(r.engine[0]).is3D);
  EXPECT_FLOAT_EQ(State(r.engine[0]).range, 10000);
  EXPECT_FLOAT_EQ(State(r.engine[1]).range, 5000);
  EXPECT_EQ(r.engine[2], -1);
  EXPECT_EQ(r.engine[3], -1);
  EXPECT_EQ(State(r.alarm).level, 255) << "trunc(200 x 1.5), held at 255";
  EXPECT_EQ(State(r.alarm).loopMs, 10);
  EXPECT_EQ(State(r.brake).loopMs, 400);
  EXPECT_EQ(State(r.squeal[0]).level, 0);
  EXPECT_EQ(State(r.squeal[1]).loopMs, 400);
  EXPECT_NE(r.squeal[0], r.squeal[1]);
  EXPECT_EQ(State(r.pointCharge).level, 133);
  EXPECT_FALSE(State(r.count123).is3D);
  EXPECT_EQ(State(r.raceBgm).loopMs, 23951);
  EXPECT_EQ(State(r.raceBgm).level, 180);
  EXPECT_EQ(State(r.result).loopMs, 7296);
  EXPECT_EQ(r.rivalLine, -1) << "only against rivals 14, 17 and 20";
  EXPECT_EQ(r.fadeVolume, 180);
}

TEST_F(RaceSoundState, EnginesFollowTheRpmAndTheCars) {
  OpponentDriver.engineKind = 2;
  Load();
  const RaceSoundsRecord& r = RaceSounds;
  PlayerCar.carSpec.engineSoundKind = 0;
  PlayerCar.position = Vec3f{100, 5, 200};
  OpponentDriver.position = Vec3f{-300, 5, 900};
  OpponentDriver.rpm = 1.0;
  RevMeter.shownAngle = 0.5;
  UpdateRaceSounds();
  EXPECT_EQ(r.engineRpm, 0.5);
  EXPECT_EQ(State(r.engine[0]).rateHz, 28000);
  EXPECT_EQ(State(r.engine[1]).rateHz, 45000);
  EXPECT_TRUE(Playing(r.engine[0]));
  EXPECT_TRUE(Playing(r.engine[1]));
  EXPECT_FLOAT_EQ(State(r.engine[0]).position.z, 200);
  // The opponent is heard where it is.
  EXPECT_FLOAT_EQ(State(r.engine[1]).position.x, -300);
  EXPECT_FLOAT_EQ(State(r.engine[1]).position.z, 900);
  // On the result pages the engines stop and the result music plays.
  ResultPageState.pageState = 1;
  UpdateRaceSounds();
  EXPECT_FALSE(Playing(r.engine[0]));
  EXPECT_FALSE(Playing(r.engine[1]));
  EXPECT_TRUE(Playing(r.result));
  ResultPageState.pageState = 0;
  UpdateRaceSounds();
  EXPECT_FALSE(Playing(r.result));
  EXPECT_TRUE(Playing(r.engine[0]));
}

TEST_F(RaceSoundState, Rival22IsNeverHeardFartherThanSeventyLinePoints) {
  OpponentDriver.characterId = 22;
  Load();
  for (int i = 0; i < 1000; ++i) OpponentLine.pointPosition[i] = Vec3f{static_cast<float>(i), 0, 0};
  EXPECT_FLOAT_EQ(State(RaceSounds.engine[1]).range, 100000);
  struct Case {
    int direction, player, opponent;
    float heardAt;
  } cases[] = {
      {0, 500, 400, 430},  // 100 behind: at the point 70 behind the player
      {0, 500, 430, 430},  // exactly 70 behind
      {0, 500, 460, -1},   // nearer: where it is
      {1, 500, 600, 570},  // direction 1: ahead in line points
      {1, 500, 560, -1},
  };
  for (const Case& c : cases) {
    RaceSettings.direction = c.direction;
    PlayerCar.lineIndex = c.player;
    OpponentDriver.lineIndex = c.opponent;
    OpponentDriver.position = Vec3f{-5, 0, 7};
    UpdateRaceSounds();
    const SoundState s = State(RaceSounds.engine[1]);
    EXPECT_FLOAT_EQ(s.position.x, c.heardAt >= 0 ? c.heardAt : -5) << c.direction << " " << c.opponent;
  }
  // Won against rival 22: its engine stops; caught: every engine and the music stop.
  RaceResult = RaceWin;
  UpdateRaceSounds();
  EXPECT_FALSE(Playing(RaceSounds.engine[1]));
  EXPECT_TRUE(Playing(RaceSounds.engine[0]));
  RaceResult = RaceUndecided;
  RacePhase = RacePhaseRacing;
  UpdateRaceSounds();
  EXPECT_TRUE(Playing(RaceSounds.raceBgm));
  PlayerCar.capturedByRival = 1;
  UpdateRaceSounds();
  for (int e : RaceSounds.engine) EXPECT_NE(IsSoundActive(e), 1);
  EXPECT_FALSE(Playing(RaceSounds.raceBgm));
  // No result music against rival 22.
  ResultPageState.pageState = 1;
  UpdateRaceSounds();
  EXPECT_FALSE(Playing(RaceSounds.result));
}

TEST_F(RaceSoundState, EffectsFollowTheirTriggers) {
  Load();
  const RaceSoundsRecord& r = RaceSounds;
  PlayerCar.position = Vec3f{10, 0, 20};
  // Start aura once at start state 2.
  StartSequence.startState = 2;
  UpdateRaceSounds();
  EXPECT_TRUE(Playing(r.startAura));
  EXPECT_EQ(r.startAuraState, 2);
  // The count restarts while requested; GO once.
  StartSequence.startState = StartCountdown;
  StartSequence.countdownSoundRequest = 1;
  UpdateRaceSounds();
  EXPECT_TRUE(Playing(r.count123));
  EXPECT_EQ(StartSequence.countdownSoundRequest, 1) << "the race ends its request";
  StartSequence.countdownSoundRequest = 0;
  StartSequence.goSoundRequest = 1;
  UpdateRaceSounds();
  EXPECT_TRUE(Playing(r.countGo));
  EXPECT_EQ(StartSequence.goSoundRequest, 1);
  StartSequence.goSoundRequest = 0;
  // Gear change, checkpoint, gutter.
  PlayerCar.gearSound = 1;
  PlayerCar.checkpointSound = 1;
  PlayerCar.gutterSound = 1;
  PlayerCar.shownSpeed = 60;
  UpdateRaceSounds();
  EXPECT_TRUE(Playing(r.gear));
  EXPECT_EQ(PlayerCar.gearSound, 1);  // the car step ends the request
  EXPECT_TRUE(Playing(r.check));
  EXPECT_EQ(PlayerCar.checkpointSound, 1) << "the race lowers its request";
  EXPECT_TRUE(Playing(r.gutterOn));
  EXPECT_TRUE(Playing(r.gutterRun));
  EXPECT_EQ(PlayerCar.gutterSound, 1);  // the car step moves it on to running
  // The checkpoint signal is heard once while the race holds its request up,
  // and again once the race has lowered it and raised it anew.
  HaltSoundPlayback(r.check);
  UpdateRaceSounds();
  EXPECT_FALSE(Playing(r.check)) << "heard once per raised request";
  PlayerCar.checkpointSound = 0;
  UpdateRaceSounds();
  EXPECT_FALSE(Playing(r.check));
  PlayerCar.checkpointSound = 1;
  UpdateRaceSounds();
  EXPECT_TRUE(Playing(r.check)) << "a new request";
  PlayerCar.gearSound = 0;
  PlayerCar.gutterSound = 1;
  PlayerCar.shownSpeed = 30;
  UpdateRaceSounds();
  EXPECT_FALSE(Playing(r.gutterRun));
  // Brake while the Brake key is held above 40 km/h.
  Input.hold[4] = 3;
  PlayerCar.shownSpeed = 41;
  UpdateRaceSounds();
  EXPECT_TRUE(Playing(r.brake));
  Input.hold[4] = 0;
  UpdateRaceSounds();
  EXPECT_FALSE(Playing(r.brake));
  // The alarm sounds exactly while the meter is in its over-rev zone (chase view).
  RevMeter.revMeterZone = 3;
  UpdateRaceSounds();
  EXPECT_TRUE(Playing(r.alarm));
  EXPECT_FLOAT_EQ(State(r.alarm).position.x, 10) << "heard at the car";
  RevMeter.revMeterZone = 2;
  UpdateRaceSounds();
  EXPECT_FALSE(Playing(r.alarm));
  // Afterfire of the player, then of the opponent: one sound, where it fired.
  Afterfires[0].soundRequest = 1;
  UpdateRaceSounds();
  EXPECT_TRUE(Playing(r.afterfire));
  EXPECT_EQ(Afterfires[0].soundRequest, 1) << "the race ends its request, the sounds only read it";
  Afterfires[0].soundRequest = 0;
  OpponentDriver.position = Vec3f{-40, 0, 0};
  Afterfires[1].soundRequest = 1;
  UpdateRaceSounds();
  Afterfires[1].soundRequest = 0;
  EXPECT_FLOAT_EQ(State(r.afterfire).position.x, -40);
  UpdateRaceSounds();
  EXPECT_FLOAT_EQ(State(r.afterfire).position.x, -40);
  // A decided race silences the brake, the squeals and the checkpoint.
  PlayerCar.checkpointSound = 1;
  RaceResult = RaceLose;
  UpdateRaceSounds();
  EXPECT_FALSE(Playing(r.check));
  EXPECT_EQ(PlayerCar.checkpointSound, 1);
  // The jingles: the lose jingle as retire music after a retire.
  PlayerCar.retireState = 3;
  ResultPageState.loseJingleRequest = 1;
  UpdateRaceSounds();
  EXPECT_TRUE(Playing(r.retire));
  EXPECT_FALSE(Playing(r.youLose));
  EXPECT_EQ(ResultPageState.loseJingleRequest, 2);
  EXPECT_FALSE(Playing(r.raceBgm));
}

// The rival-line sound of rivals 14, 17 and 20 is heard in the frames the
// race asks for it (once per special action), never against another rival.
TEST_F(RaceSoundState, TheRivalLineIsHeardOncePerAction) {
  struct Case {
    int id;
    int plays;
  };
  for (const Case& c : {Case{14, 2}, Case{17, 2}, Case{20, 2}, Case{21, 0}, Case{5, 0}}) {
    OpponentDriver.characterId = c.id;
    PlayerCar.goalPasses = 2;
    PlayerCar.halfwayPassed = 1;
    Load();
    SetRivalLineSoundLength(GetSoundLengthMs(RaceSounds.rivalLine));
    ResetCharaAction();
    StartSequence.startState = 1;
    KitSoundLogClear();
    int plays = 0;
    bool heard = false;
    for (int state : {1, 0, 1}) {
      for (int f = 0; f < 70; ++f) {
        CharaActionState.state = state;  // before the intro is over the action step leaves it
        StepRaceViewLogic();
        UpdateRaceSounds();
        heard = heard || Playing(RaceSounds.rivalLine);
        PresentFrame();
      }
    }
    for (const SoundLogEntry& e : KitSoundLog())
      if (e.op == "StartSound" && e.handle == RaceSounds.rivalLine) ++plays;
    EXPECT_EQ(plays, c.plays) << c.id;
    EXPECT_EQ(heard, c.plays > 0) << c.id;
    EXPECT_EQ(RaceSounds.rivalLine != -1, c.plays > 0) << c.id;
  }
}

TEST_F(RaceSoundState, TheRecordUpdateRepeatsWhileTheFlashShowsIt) {
  RaceSettings.timeAttack = 1;
  Load();
  RaceHud.timeUpdateState = 4;
  UpdateRaceSounds();
  EXPECT_TRUE(Playing(RaceSounds.timeUpdate));
  KitHeadlessAdvanceClock(2000);
  EXPECT_FALSE(Playing(RaceSounds.timeUpdate));
  UpdateRaceSounds();
  EXPECT_TRUE(Playing(RaceSounds.timeUpdate)) << "played again once it ended";
  RaceHud.timeUpdateState = 5;
  UpdateRaceSounds();
  EXPECT_FALSE(Playing(RaceSounds.timeUpdate));
  EXPECT_EQ(RaceSounds.engine[1], -1) << "no opponent engine in time attack";
}

TEST_F(RaceSoundState, RequestsPlayOnTheResultPagesAndAStaleOneIsCleared) {
  RaceSoundRequests.cancel = 1;  // left from an earlier race
  Load();
  EXPECT_EQ(RaceSoundRequests.cancel, 0);
  ResultPageState.pageState = 5;
  RaceSoundRequests.decide = 1;
  RaceSoundRequests.pointCharge = 1;
  UpdateRaceSounds();
  EXPECT_TRUE(Playing(RaceSounds.menuDecide));
  EXPECT_TRUE(Playing(RaceSounds.pointCharge));
  EXPECT_EQ(RaceSoundRequests.decide, 0);
  EXPECT_EQ(RaceSoundRequests.pointCharge, 0);
  // The frame that hands control back plays its request too.
  AfterRaceAction = 1;
  RaceSoundRequests.select = 1;
  UpdateRaceSounds();
  EXPECT_TRUE(Playing(RaceSounds.menuSelect));
  EXPECT_EQ(RaceSoundRequests.select, 0);
  EXPECT_FALSE(Playing(RaceSounds.result));
}

// The frame's closing steps and its sounds, in the race frame's order.
void CloseAndSound() {
  StepRaceClosing();
  UpdateRaceSounds();
}

TEST_F(RaceSoundState, TheExtraRoundClosesWithItsEndingThemeAndHandsBack) {
  RaceSettings.extraRace = 1;
  RaceSettings.timeAttack = 1;
  Load();
  SetEndingThemeLength(GetSoundLengthMs(RaceSounds.endingTheme));
  ASSERT_GT(EndingThemeFrames, 2);
  PlayerCar.sceneBrightness = 1;
  CloseAndSound();
  EXPECT_EQ(PlayerCar.closingState, 1);
  EXPECT_TRUE(Playing(RaceSounds.endingTheme));
  EXPECT_FALSE(Playing(RaceSounds.engine[0])) << "no engine in the extra round";
  // The theme is heard for its length in frames, then the scene fades out.
  for (int f = 1; f < EndingThemeFrames; ++f) CloseAndSound();
  EXPECT_EQ(PlayerCar.closingState, 1);
  EXPECT_EQ(PlayerCar.endingThemeRequest, 0);
  CloseAndSound();
  EXPECT_EQ(PlayerCar.closingState, 2);
  EXPECT_EQ(AfterRaceAction, 0);
  const int b = PlayerCar.sceneBrightness;
  CloseAndSound();
  EXPECT_EQ(PlayerCar.sceneBrightness, b - 1);
  PlayerCar.sceneBrightness = 0;
  CloseAndSound();
  EXPECT_EQ(PlayerCar.closingState, 3);
  EXPECT_EQ(AfterRaceAction, 3);
}

TEST_F(RaceSoundState, APlaybackFadesOutOnAccelFromFrame180OrAtItsResult) {
  RaceSettings.playback = 1;
  Load();
  PlayerCar.sceneBrightness = 255;
  Input.hold[5] = 1;
  RaceTimers.raceFrameCount = 179;
  CloseAndSound();
  EXPECT_EQ(RaceSounds.fadeVolume, 180);
  EXPECT_EQ(PlayerCar.closingState, 0);
  EXPECT_TRUE(Playing(RaceSounds.raceBgm));
  RaceTimers.raceFrameCount = 180;
  CloseAndSound();
  EXPECT_EQ(RaceSounds.fadeVolume, 177);
  EXPECT_EQ(PlayerCar.closingState, 2);
  Input.hold[5] = 0;
  CloseAndSound();
  EXPECT_EQ(RaceSounds.fadeVolume, 174);
  EXPECT_EQ(State(RaceSounds.raceBgm).level, 177) << "the level of the frame before";
  // No engine sounds in a playback.
  EXPECT_FALSE(Playing(RaceSounds.engine[0]));
  // A decided race closes it without Accel.
  PlayerCar.closingState = 0;
  RaceTimers.raceFrameCount = 10;
  RaceResult = RaceLose;
  StepRaceClosing();
  EXPECT_EQ(PlayerCar.closingState, 2);
}

TEST_F(RaceSoundState, MusicOutsideTheTablesLoadsNothingAndRandomSelectDrawsATrack) {
  RaceSettings.bgmTrack = 99;  // a peer's word
  DrawRaceMusicTrack();
  EXPECT_EQ(RaceSettings.bgmTrack, 99);
  LoadRaceSounds();
  EXPECT_EQ(RaceSounds.raceBgm, -1);
  SetRaceSoundVolumes();
  RaceSettings.bgmAlbum = 7;
  RaceSettings.bgmTrack = 1;  // Random Select of an album with no tracks
  DrawRaceMusicTrack();
  EXPECT_EQ(RaceSettings.bgmTrack, 1);
  LoadRaceSounds();
  EXPECT_EQ(RaceSounds.raceBgm, -1);
  // The race draws the track of Random Select.
  for (int i = 0; i < 20; ++i) {
    RaceSettings.bgmAlbum = 3;
    RaceSettings.bgmTrack = 13;  // Random Select of album 3
    DrawRaceMusicTrack();
    EXPECT_GE(RaceSettings.bgmTrack, 1);
    EXPECT_LE(RaceSettings.bgmTrack, 12);
  }
}

// Whole sessions on the fixture course.
class RaceSoundSession : public RaceTest {
 protected:
  void SetUp() override {
    RaceTest::SetUp();
    FreshRaceSession(0);
  }
  void TearDown() override {
    KitHeadlessSetFrameHook({});
    RaceTest::TearDown();
  }
  // Calls `each` after every race frame.
  void Hook(std::function<void()> each) {
    KitHeadlessSetFrameHook([this, each](int) {
      const bool raceFrame = RaceTimers.raceFrameCount == last_ + 1;
      last_ = RaceTimers.raceFrameCount;
      if (raceFrame) each();
    });
  }
  int last_ = 0;
};

TEST_F(RaceSoundSession, TheSoundsFollowARaceAndNoVoiceOutlivesTheSession) {
  RaceRequest.bgmAlbum = 0;
  RaceRequest.bgmTrack = 1;
  std::vector<int> handles;
  bool countHeard = false, musicWithRace = false, engineFollows = true, resultMusic = false;
  int racingFrames = 0;
  Hook([&] {
    const RaceSoundsRecord& r = RaceSounds;
    countHeard = countHeard || IsSoundActive(r.count123) == 1;
    if (RacePhase == RacePhaseRacing) {
      ++racingFrames;
      musicWithRace = musicWithRace || IsSoundActive(r.raceBgm) == 1;
      SoundState s;
      if (ResultPageState.pageState == 0 && KitSoundState(r.engine[0], &s)) {
        engineFollows = engineFollows && s.playing &&
                        s.rateHz == EnginePitchHz(PlayerCar.carSpec.engineSoundKind, RevMeter.shownAngle) &&
                        s.position.x == PlayerCar.position.x && s.position.z == PlayerCar.position.z;
      }
      if (racingFrames == 60) RaceResult = RaceWin;
    }
    if (ResultPageState.pageState >= 1) resultMusic = resultMusic || IsSoundActive(r.result) == 1;
    // The result pages of a won race begin 481 frames after the result.
    if (RaceTimers.framesSinceResult == 540) {
      handles = {r.engine[0], r.engine[1], r.alarm, r.brake, r.squeal[0], r.squeal[1], r.raceBgm, r.result,
                 r.endingTheme, r.count123, r.youWin};
      AfterRaceAction = 3;
    }
  });
  RunRaceSession();
  EXPECT_TRUE(countHeard);
  EXPECT_TRUE(musicWithRace);
  EXPECT_TRUE(engineFollows);
  EXPECT_TRUE(resultMusic);
  ASSERT_FALSE(handles.empty());
  for (int h : handles) {
    SoundState s;
    EXPECT_FALSE(KitSoundState(h, &s)) << "a race sound outlives the session";
  }
  // Only the menu sounds loaded back for the menus live on, and none plays.
  int active = 0;
  for (int h : MenuSoundBank.effects) active += IsSoundActive(h) == 1;
  EXPECT_EQ(active, 0);
  MenuSoundRelease();
  EXPECT_EQ(KitLiveHandleCount(HandleType::Sound), 0);
}

TEST_F(RaceSoundSession, TenRetriesKeepTheSoundHandleCount) {
  std::vector<int> counts;
  int round = 0;
  RaceRequest.mode = 1;
  Hook([&] {
    if (RacePhase == RacePhaseRacing && RaceResult == RaceUndecided) RaceResult = RaceLose;
    if (RaceTimers.framesSinceResult == 30 && AfterRaceAction == 0) {
      counts.push_back(KitLiveHandleCount(HandleType::Sound));
      AfterRaceAction = ++round >= 11 ? 3 : 1;
    }
  });
  RunRaceSession();
  ASSERT_EQ(counts.size(), 11u);
  for (size_t i = 1; i < counts.size(); ++i) EXPECT_EQ(counts[i], counts[0]) << "round " << i;
  EXPECT_GT(counts[0], 20);
}

// What the BGM selector chose is what the race plays.
TEST_F(RaceSoundSession, TheSelectorsChoicePlaysInTheRace) {
  InitBgmSelector(0, 14, 0, 3);
  ASSERT_EQ(BgmSelection.track, 1);
  // Shift down to NO BGM, then up to track 1 again.
  const int down = ActiveKeyBindings[ActionShiftDown], up = ActiveKeyBindings[ActionShiftUp];
  Input.hold[down] = 1;
  HandleBgmSelectorInput(0, 14);
  Input.hold[down] = 0;
  EXPECT_EQ(BgmSelection.track, 0);
  EXPECT_STREQ(BgmSelection.title1, "NO BGM");
  Input.hold[up] = 1;
  HandleBgmSelectorInput(0, 14);
  Input.hold[up] = 0;
  ASSERT_EQ(BgmSelection.track, 1);
  RaceRequest.bgmAlbum = BgmSelection.album;
  RaceRequest.bgmTrack = BgmSelection.track;
  ReleaseBgmSelector();
  const PackBytes music = SoundPack.Read("timetrial.ogg");
  ASSERT_TRUE(music);
  bool played = false;
  Hook([&] {
    SoundState s;
    if (RacePhase == RacePhaseRacing && KitSoundState(RaceSounds.raceBgm, &s) && s.playing) {
      played = played || (s.sourceSize == static_cast<int>(music->size()) &&
                          std::memcmp(s.source, music->data(), music->size()) == 0);
    }
    // The intro and the countdown come first; the music starts with the race.
    if (played || RaceTimers.raceFrameCount >= 1500) AfterRaceAction = 3;
  });
  RunRaceSession();
  EXPECT_TRUE(played);
}

}  // namespace
