// A challenge career through the whole program on the headless kit, with the
// race fixture packs and the challenge's pictures. A scripted player with a
// rank-0 car picks Challenge, races a street rival through the course select
// (course 0, forward, by day; the rival-check cut-in runs before the
// confirmation), wins, and is back on the menu with the gauge rising to 50;
// a second street win fills it; the boss bar opens and the boss race goes
// through the confirm-only setting over the encounter's course logo; the won
// boss race plays the rank-up cut-in and the menu returns with the rank-1
// badge and an empty gauge. Every race is won at once through the test hook.
//
// A second career starts in the boss stage at its last position: both bars
// open, "22/22" shows, and the won boss race plays the stage-complete cut-in
// and leaves the car at rank 25, position 0, one round.
#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "foundation/car_models.h"
#include "foundation/car_params.h"
#include "foundation/course_logos.h"
#include "foundation/digit_fonts.h"
#include "foundation/image_registry.h"
#include "foundation/input_pacing.h"
#include "foundation/profile.h"
#include "foundation/resource_pack.h"
#include "foundation/rival_catalogue.h"
#include "frontend/challenge.h"
#include "frontend/course_select.h"
#include "frontend/course_select_panels.h"
#include "frontend/main_menu.h"
#include "frontend/rival_encounter.h"
#include "frontend/setting.h"
#include "frontend/title.h"
#include "game/program.h"
#include "platform/draw_log.h"
#include "platform/handles.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "race/player_car.h"
#include "race/race_frame.h"
#include "race/race_settings.h"
#include "race/start_sequence.h"
#include "race_view/after_race_menu.h"
#include "race_view/result_pages.h"
#include "tests/e2e/walk_helpers.h"
#include "tests/support/arcade_fixture.h"
#include "tests/support/challenge_fixture.h"
#include "tests/support/pack_builder.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/program_fixture.h"
#include "tests/support/race_fixture.h"
#include "tests/support/test_support.h"

namespace challenge_career_test {

using mvkr_test::kFontFile;

struct RaceSeen {
  RaceRequestRecord request;
  OpponentCarRecord opponent;
  int bossRace = 0;
  int badgeRank = -1;  // the race's own driver rank (its badges)
};

struct CareerLog {
  int lastBits = 0;
  int lastRaceFrame = 0;
  bool inRace = false;
  std::vector<RaceSeen> races;
  int stopAfterRaces = 3;
  // The menu after each race (index = races run before it).
  std::vector<std::vector<double>> gaugeShown{4};
  int cutInFrames = 0;         // frames with a result cue on the challenge screen
  int cueSeen = 0;
  bool menuDuringCutIn = false;
  int rivalCheck = 0;          // the rival-check cut-in's counter while the confirmation waited
  bool settingOverLogo = false;     // the boss's setting drawn over the encounter's course logo
  int confirmOnly = -1;
  bool badgeAfter = false;     // the new rank's badge on the menu after the cut-in
  bool stageCountShown = false;
  bool vetoedBossBar = false;  // the boss bar's veil while the gauge was below 100
  bool streetOnly = false;
  std::vector<std::vector<int>> handles;  // live counts on the menu after each race, once slid in
  int framesAfterLastRace = 0;
};
CareerLog L;

bool DrewPicture(const std::string& bare) {
  const DrawFrame* f = KitDrawLogLastFrame();
  if (!f) return false;
  for (const DrawRecord& r : f->records) {
    if (r.op != DrawOp::Image) continue;
    for (size_t i = ImageRegistry.paths.size(); i-- > 0;) {
      if (*ImageRegistry.slots[i] != r.handle) continue;
      const std::string& p = ImageRegistry.paths[i];
      if (p.substr(p.rfind('\\') + 1) == bare) return true;
      break;
    }
  }
  return false;
}

int DrawsOf(int handle) {
  int n = 0;
  if (const DrawFrame* f = KitDrawLogLastFrame())
    for (const DrawRecord& r : f->records) n += r.op == DrawOp::Image && r.handle == handle;
  return n;
}

void CountedRace() {
  RaceSeen seen;
  seen.request = RaceRequest;
  seen.opponent = OpponentCar;
  seen.bossRace = Challenge.bossRace;
  L.races.push_back(seen);
  L.inRace = true;
  DefaultOuterLoop.runRaceSession();
  L.inRace = false;
}

// In a race: won at once; the result pages with Accel, Next on the menu.
int InRace() {
  const int accel = 1 << ActiveKeyBindings[ActionAccel];
  const bool raceFrame = RaceTimers.raceFrameCount == L.lastRaceFrame + 1;
  L.lastRaceFrame = RaceTimers.raceFrameCount;
  const int page = ResultPageState.pageState;
  if (page == ResultPageRacing) {
    if (raceFrame && RacePhase == RacePhaseRacing && RaceResult == RaceUndecided) {
      L.races.back().badgeRank = RaceSettings.driverRank;
      RaceResult = RaceWin;
      PlayerCar.goalPasses = PlayerCar.lapsToRun + 1;
    }
    return 0;
  }
  if (page >= ResultPageRun && page <= ResultPageRecord) return accel;
  if (page == ResultPageMenu) {
    if (ResultPageState.countdown > 0 || ResultMenu.decided || ResultMenu.slide < 0) return 0;
    return accel;
  }
  return 0;
}

// What the challenge screen shows, every frame.
void Observe() {
  if (L.inRace || MainMenu.decision == 0 || MainMenu.mode != ModeChallenge) return;
  const ChallengeState& c = Challenge;
  const int races = static_cast<int>(L.races.size());
  if (c.resultCue != 0) {
    L.cueSeen = c.resultCue;
    ++L.cutInFrames;
    if (DrewPicture("RivalBar.png") || DrewPicture("GageCover.png")) L.menuDuringCutIn = true;
    return;
  }
  // (The gauge is read once the screen has loaded it: Init presents a
  // "Now Loading..." frame first.)
  if (c.phase == 0 && ChallengeGauge.cover != -1 && races < 4) L.gaugeShown[races].push_back(ChallengeGauge.shown);
  if (c.phase == 0 && c.gauge < 100 && DrewPicture("DressUpBar_NotSelect.png")) L.vetoedBossBar = true;
  if (c.bossStage && DrewPicture("Unlimited_Slash.png") && DrawsOf(DigitFonts.Num4[2]) >= 4) L.stageCountShown = true;
  if (c.phase == 2 && c.choice == 0 && CourseSelect.step == 3)
    L.rivalCheck = std::max(L.rivalCheck, CourseSelectFades.cutInCounter);
  if (c.phase == 2 && c.choice == 1) {
    const ChallengeEncounterRecord& e = ChallengeEncounter;
    if (DrawsOf(CourseLogoImages.courseLogos[e.course]) > 0 && DrewPicture("GetReady.png")) L.settingOverLogo = true;
    L.confirmOnly = SettingState.value;
  }
  if (c.phase == 0 && ChallengeScreen.anim.slide >= 0 && static_cast<int>(L.handles.size()) == races)
    L.handles.push_back({KitLiveHandleCount(HandleType::Image), KitLiveHandleCount(HandleType::Font),
                         KitLiveHandleCount(HandleType::Sound), KitLiveHandleCount(HandleType::Model)});
  if (c.phase == 0 && races >= L.stopAfterRaces && ChallengeScreen.anim.slide >= 0 &&
      DrewPicture(std::string("DriverRank_") + DriverRankCode(c.driverRank) + ".png"))
    L.badgeAfter = true;
}

int ChallengeInput() {
  const int accel = 1 << ActiveKeyBindings[ActionAccel];
  const int right = 1 << ActiveKeyBindings[ActionRight];
  const ChallengeState& c = Challenge;
  const int races = static_cast<int>(L.races.size());
  if (c.resultCue != 0) return accel;  // not read while the cut-in plays
  if (c.phase == 0) {
    if (races >= L.stopAfterRaces) {
      if (++L.framesAfterLastRace > 45) KitHeadlessRequestClose();
      return 0;
    }
    if (ChallengeScreen.anim.slide < 0 || ChallengeGauge.shown < c.gauge) return 0;
    const int wanted = c.gauge >= 100 && !L.streetOnly ? 1 : 0;
    return c.choice != wanted ? right : accel;
  }
  if (c.phase != 2) return 0;
  if (c.choice == 0) {
    if (CourseSelect.step <= 2 && CourseSelectScreen.anim.slide < 0) return 0;
    return accel;
  }
  return SettingState.slide >= 0 ? accel : 0;
}

int Decide() {
  const int accel = 1 << ActiveKeyBindings[ActionAccel];
  const int right = 1 << ActiveKeyBindings[ActionRight];
  if (L.inRace) return InRace();
  if (Caution.phase < 5 || Title.phase == 0) return accel;
  if (Title.phase == 1) return Title.boxOpening == 0 && Title.cursor == 0 ? accel : 0;
  if (MainMenu.decision != 0) return MainMenu.mode == ModeChallenge ? ChallengeInput() : 0;
  return MainMenu.mode != ModeChallenge ? right : accel;
}

// The fixture's course 0 under the names of every course (the results are
// decided by the hook, so where the other courses' grid starts fall does not
// matter).
void CopyCourseZero(PackFiles& image, PackFiles& models) {
  const char* const stages[] = {"advanced", "Ohtarumi", "usui",  "Akagi",  "shigasaka", "sadamine", "misaka",
                                "Haruna",   "matsuhime", "Tsubaki", "nagao", "yabitsu",  "Hakone"};
  const char* const skies[] = {"RedNightsky.mqo", "BeginnerNightsky.mqo", "AdvancedSky.mqo", "BeginnerSky2.mqo",
                               "Cloudy.mqo", "BeginnerSky.mqo"};
  PackFiles extra;
  for (const auto& [name, bytes] : models) {
    if (name.rfind("beginner_", 0) == 0) {
      for (const char* stage : stages) extra.push_back({stage + name.substr(8), bytes});
    } else if (name == "BeginnerSky1.mqo") {
      for (const char* sky : skies) extra.push_back({sky, bytes});
    }
  }
  // The fixture's car under every car's name: street rivals race many models.
  std::string car;
  for (const auto& [name, bytes] : models)
    if (name == "FD3S.mqo") car = bytes;
  std::set<std::string> names;
  for (const auto& [name, bytes] : models) names.insert(name);
  for (int id = 0; id < CarModelCount; ++id)
    for (int tuned = 0; tuned < 2; ++tuned)
      if (const char* code = CarModelCode(id, tuned))
        if (names.insert(std::string(code) + ".mqo").second) extra.push_back({std::string(code) + ".mqo", car});
  models.insert(models.end(), extra.begin(), extra.end());
  (void)image;
}

class ChallengeCareer : public ProgramTest {
 protected:
  TempDir dir;
  ScopedWorkingDir* cwd = nullptr;

  void SetUp() override {
    ProgramTest::SetUp();
    cwd = new ScopedWorkingDir(dir.path);
    PackFiles image = RaceFixtureImageFiles();
    image.push_back({"msgothic.ttc", ReadWholeFile(kFontFile)});
    for (auto& f : ChallengeFixturePictures()) image.push_back(f);
    image.push_back({"GetReady.png", SolidPng(200, 60, 0xE0C040FFu)});
    PackFiles sounds = RaceFixtureSoundFiles();
    for (auto& f : ArcadeFixtureSounds()) sounds.push_back(f);
    PackFiles models = RaceFixtureModelFiles();
    CopyCourseZero(image, models);
    WriteTestPack(dir.path, "0001.mvkr", image);
    WriteTestPack(dir.path, "0002.mvkr", models);
    WriteTestPack(dir.path, "0003.mvkr", sounds);
    Fresh();
  }
  // A freshly started program: the kit, the packs, the profile, the words a
  // run leaves behind (the frame pacer of an earlier run would make the first
  // frames jump by seconds).
  void Fresh() {
    KitHeadlessFullReset();
    OpenPacks();
    DefaultProfile();
    Profile.registered = 1;
    Challenge = ChallengeState{};
    FramePacer = FramePacerState{};
    Input = KeyHoldCounters{};
    Caution = CautionState{};
    Title.phase = 0;
    MainMenu.decision = 0;
  }
  void TearDown() override {
    KitHeadlessSetFrameHook({});
    OuterLoop = DefaultOuterLoop;
    KitHeadlessFullReset();
    delete cwd;
    ProgramTest::TearDown();
  }
  int Run() {
    OuterLoop = DefaultOuterLoop;
    OuterLoop.runRaceSession = CountedRace;
    KitHeadlessSetFrameHook([](int frame) {
      if (frame > 40000) KitHeadlessRequestClose();  // a run that loses its way ends
      Observe();
      const int bits = L.lastBits == 0 ? Decide() : 0;
      L.lastBits = bits;
      KitHeadlessScriptPad(frame, bits, 0, 0);
    });
    return WinMain(nullptr, nullptr, nullptr, 0);
  }
};

TEST_F(ChallengeCareer, TwoStreetWinsFillTheGaugeAndTheWonBossRaisesTheRank) {
  if (!std::filesystem::exists(kFontFile)) GTEST_SKIP() << "no game font source";
  ASSERT_EQ(SaveProfile(), 0);
  L = CareerLog{};
  EXPECT_EQ(Run(), 0);

  ASSERT_EQ(L.races.size(), 3u);
  // The street races: the course select's choice and a generic street rival.
  for (int i = 0; i < 2; ++i) {
    const RaceSeen& r = L.races[i];
    EXPECT_EQ(r.bossRace, 0) << i;
    EXPECT_EQ(r.request.course, 0) << i;
    EXPECT_EQ(r.request.direction, 0) << i;
    EXPECT_EQ(r.request.mode, 0) << i;
    EXPECT_EQ(r.opponent.genericDriver, 1) << i;
    EXPECT_EQ(r.opponent.level, 2) << i;
  }
  EXPECT_GE(L.rivalCheck, 39) << "the rival check runs before the confirmation";
  EXPECT_TRUE(L.vetoedBossBar);
  // The gauge rose from 0 by one a frame: to 50, then to 100.
  for (int after = 1; after <= 2; ++after) {
    const std::vector<double>& g = L.gaugeShown[after];
    ASSERT_FALSE(g.empty()) << after;
    EXPECT_LE(g.front(), 1.0) << after;
    for (size_t i = 1; i < g.size(); ++i) EXPECT_LE(g[i] - g[i - 1], 1.0) << after;
    EXPECT_EQ(g.back(), after * 50.0) << after;
  }
  // The boss race: rank 0's pool, the rival's own road, the neutral setting.
  const RaceSeen& boss = L.races[2];
  EXPECT_EQ(boss.bossRace, 1);
  EXPECT_TRUE(boss.opponent.characterId == 2 || boss.opponent.characterId == 10 ||
              boss.opponent.characterId == 8 || boss.opponent.characterId == 15)
      << boss.opponent.characterId;
  EXPECT_EQ(boss.opponent.genericDriver, 0);
  EXPECT_EQ(boss.opponent.level, 2);
  EXPECT_EQ(boss.request.handlingSetting, 7);
  EXPECT_EQ(boss.request.bgmTrack, 16);
  struct Road {
    int rival, course, direction, timeOfDay;
  };
  for (const Road& road : {Road{2, 0, 0, 0}, Road{10, 1, 1, 0}, Road{8, 1, 0, 1}, Road{15, 2, 0, 0}}) {
    if (road.rival != boss.opponent.characterId) continue;
    EXPECT_EQ(boss.request.course, road.course);
    EXPECT_EQ(boss.request.direction, road.direction);
    EXPECT_EQ(boss.request.timeOfDay, road.timeOfDay);
  }
  EXPECT_EQ(boss.badgeRank, 0) << "the race's badge shows the menu's rank";
  EXPECT_TRUE(L.settingOverLogo);
  EXPECT_EQ(L.confirmOnly, 7);
  // The rank-up cut-in: no menu, no gauge; then the rank-1 badge.
  EXPECT_EQ(L.cueSeen, 1);
  EXPECT_GE(L.cutInFrames, 181);
  EXPECT_FALSE(L.menuDuringCutIn);
  EXPECT_TRUE(L.badgeAfter);
  ASSERT_FALSE(L.gaugeShown[3].empty());
  EXPECT_EQ(L.gaugeShown[3].back(), 0.0);

  DefaultProfile();
  ASSERT_EQ(LoadProfile(), 0);
  const CarChallengeRecord& rec = Profile.challengeRecords[Profile.selectedCar];
  EXPECT_EQ(rec.driverRank, 1);
  EXPECT_EQ(rec.gauge, 0);
  EXPECT_EQ(rec.wins, 3);
  const int bossEntry = boss.request.course * 2 + boss.request.direction;
  EXPECT_EQ(rec.courseWins[0], bossEntry == 0 ? 3 : 2);
  if (bossEntry != 0) {
    EXPECT_EQ(rec.courseWins[bossEntry], 1);
  }
}

TEST_F(ChallengeCareer, TheLastBossOfTheStageCompletesIt) {
  if (!std::filesystem::exists(kFontFile)) GTEST_SKIP() << "no game font source";
  struct Case {
    int rank, rounds, wins;   // at the start, at position 21
    int cue;                  // the cut-in after the win
    int roundsAfter, winsAfter;
  };
  // The first completion, and one at every limit (rank 25, 99 rounds, 99,999 wins).
  for (const Case& c : {Case{24, 0, 0, 2, 1, 1}, Case{25, 99, 99999, 3, 99, 99999}}) {
    SCOPED_TRACE(c.rank);
    Fresh();
    CarChallengeRecord& start = Profile.challengeRecords[Profile.selectedCar];
    start.driverRank = c.rank;
    start.gauge = 100;
    start.topRankCount = 21;
    start.levelUps = c.rounds;
    start.wins = c.wins;
    ASSERT_EQ(SaveProfile(), 0);
    L = CareerLog{};
    L.stopAfterRaces = 1;
    EXPECT_EQ(Run(), 0);

    ASSERT_EQ(L.races.size(), 1u);
    EXPECT_TRUE(L.stageCountShown) << "22/22";
    EXPECT_FALSE(L.vetoedBossBar);
    const RaceSeen& boss = L.races[0];
    EXPECT_EQ(boss.bossRace, 1);
    EXPECT_EQ(boss.opponent.characterId, 22);
    EXPECT_EQ(boss.opponent.level, 8);
    EXPECT_EQ(boss.request.course, 13);
    EXPECT_EQ(boss.request.direction, 0);
    EXPECT_EQ(boss.request.timeOfDay, 1);
    EXPECT_EQ(boss.request.bgmAlbum, 3);
    EXPECT_EQ(boss.request.bgmTrack, 12);
    EXPECT_EQ(boss.badgeRank, c.rank);
    EXPECT_EQ(L.cueSeen, c.cue);
    EXPECT_GE(L.cutInFrames, 181);

    DefaultProfile();
    ASSERT_EQ(LoadProfile(), 0);
    const CarChallengeRecord& rec = Profile.challengeRecords[Profile.selectedCar];
    EXPECT_EQ(rec.driverRank, 25);
    EXPECT_EQ(rec.topRankCount, 0);
    EXPECT_EQ(rec.levelUps, c.roundsAfter);
    EXPECT_EQ(rec.wins, c.winsAfter);
    EXPECT_EQ(rec.gauge, 100);
  }
}

TEST_F(ChallengeCareer, TenRoundsOfRaceAndMenuLeaveTheLiveCountsFlat) {
  if (!std::filesystem::exists(kFontFile)) GTEST_SKIP() << "no game font source";
  ASSERT_EQ(SaveProfile(), 0);
  L = CareerLog{};
  L.stopAfterRaces = 10;
  L.streetOnly = true;
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(L.races.size(), 10u);
  ASSERT_EQ(L.handles.size(), 11u);
  // The first visit comes from the main menu; every visit after a race
  // holds what the first one after a race held.
  for (size_t i = 2; i < L.handles.size(); ++i) EXPECT_EQ(L.handles[i], L.handles[1]) << "after race " << i;
  DefaultProfile();
  ASSERT_EQ(LoadProfile(), 0);
  const CarChallengeRecord& rec = Profile.challengeRecords[Profile.selectedCar];
  EXPECT_EQ(rec.wins, 10);
  EXPECT_EQ(rec.courseWins[0], 10);
  EXPECT_EQ(rec.gauge, 100) << "street wins at a full gauge change nothing";
  EXPECT_EQ(rec.driverRank, 0);
}

}  // namespace challenge_career_test
