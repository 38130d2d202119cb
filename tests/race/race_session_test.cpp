// The race drivers: the session flow, retries, window close, Escape, the
// arcade stage advance and the extra round, on the fixture course; the
// after-race menu driven with the pad: the handling setting of a retry, and
// the car's plate type and meter taken into the race and written back.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "foundation/car_params.h"
#include "foundation/image_registry.h"
#include "foundation/menu_sound.h"
#include "foundation/number_plate.h"
#include "frontend/arcade.h"
#include "frontend/challenge.h"
#include "frontend/setting.h"
#include "game/race_session.h"
#include "platform/handles.h"
#include "race/player_car.h"
#include "race/race_frame.h"
#include "race/race_settings.h"
#include "race/replay.h"
#include "race_view/after_race_menu.h"
#include "race_view/loading_screen.h"
#include "race_view/meters.h"
#include "race_view/result_pages.h"
#include "tests/race/race_test_env.h"

namespace {

constexpr int kScancodeEscape = 41;

// Live handles of the kinds a race makes, in a fixed order.
using HandleCounts = std::array<int, 6>;
HandleCounts CountHandles() {
  return {KitLiveHandleCount(HandleType::Image), KitLiveHandleCount(HandleType::Font),
          KitLiveHandleCount(HandleType::Sound), KitLiveHandleCount(HandleType::Model),
          KitLiveHandleCount(HandleType::Light), KitLiveHandleCount(HandleType::File)};
}

// What a scripted player does in one race: the result it forces and the
// after-race action it picks once the result has stood for a while.
struct RoundPlan {
  int result;  // 1 win, 2 lose
  int action;  // AfterRaceAction
};

class SessionTest : public RaceTest {
 protected:
  void SetUp() override {
    RaceTest::SetUp();
    Profile.drawLevel = 2;  // the glow render targets are made every round
    FreshRaceSession(1);
  }
  void TearDown() override {
    KitHeadlessSetFrameHook({});
    RaceTest::TearDown();
  }

  // Runs the plans one per round (race frames only): the car is taken to
  // the finish at once, the result forced, and the action picked 100 frames
  // after the result. `seen` records each round's RaceSettings at its start.
  void Script(std::vector<RoundPlan> plans) {
    plans_ = std::move(plans);
    round_ = 0;
    KitHeadlessSetFrameHook([this](int) { OnFrame(); });
  }

  void OnFrame() {
    // Only after a race frame (the loading screen and the link wait present too).
    const bool raceFrame = RaceTimers.raceFrameCount == lastFrameCount_ + 1;
    lastFrameCount_ = RaceTimers.raceFrameCount;
    if (!raceFrame) return;
    if (round_ >= plans_.size()) return;
    const RoundPlan& plan = plans_[round_];
    if (RacePhase == RacePhaseRacing && PlayerCar.goalPasses < PlayerCar.lapsToRun + 1) {
      if (RaceResult == RaceUndecided) {
        started_.push_back(RaceSettings);
        frameCountAtStart_.push_back(RaceTimers.raceFrameCount);
      }
      RaceResult = plan.result;
      PlayerCar.goalPasses = PlayerCar.lapsToRun + 1;
    }
    if (RaceTimers.framesSinceResult == 100 && AfterRaceAction == 0) {
      countsInRound_.push_back(CountHandles());
      AfterRaceAction = plan.action;
      ++round_;
    }
  }

  std::vector<RoundPlan> plans_;
  size_t round_ = 0;
  int lastFrameCount_ = 0;
  std::vector<RaceSettingsRecord> started_;
  std::vector<int> frameCountAtStart_;
  std::vector<HandleCounts> countsInRound_;
};

// Ten retries leave every kind of handle where the first round left it, a
// retry does not prepare the race again, and the session release leaves
// nothing of the race.
TEST_F(SessionTest, RetriesKeepTheHandleCountsAndTheReleaseEmptiesThem) {
  const HandleCounts before = CountHandles();
  std::vector<RoundPlan> plans(11, RoundPlan{1, 1});
  plans.back().action = 3;
  Script(plans);
  RunRaceSession();
  ASSERT_EQ(countsInRound_.size(), 11u);
  for (size_t r = 1; r < countsInRound_.size(); ++r) EXPECT_EQ(countsInRound_[r], countsInRound_[0]) << "round " << r;
  EXPECT_GT(countsInRound_[0][3], 0);  // the race did load models
  // The race frame count runs on across retried rounds: nothing was prepared again.
  for (size_t r = 1; r < frameCountAtStart_.size(); ++r) EXPECT_GT(frameCountAtStart_[r], frameCountAtStart_[r - 1]);
  // The session loads the menu sounds back for the menus that follow.
  MenuSoundRelease();
  EXPECT_EQ(CountHandles(), before);
  EXPECT_EQ(AfterRaceAction, 3);
}

TEST_F(SessionTest, EscapeHeldLoadsNothingAndKeepsTheAction) {
  AfterRaceAction = 2;
  KitHeadlessScriptKeys(0, {kScancodeEscape});
  const HandleCounts before = CountHandles();
  RunRaceSession();
  EXPECT_EQ(AfterRaceAction, 2);
  EXPECT_EQ(CountHandles(), before);
  EXPECT_EQ(KitHeadlessFrameIndex(), 0);
}

// The window closes while the loads are still pending: the loading loop
// ends, the set-up still runs on the pending handles, and the releases
// leave nothing behind.
TEST_F(SessionTest, WindowClosedDuringLoadingStillReleasesEverything) {
  const HandleCounts before = CountHandles();
  KitHeadlessSetAsyncPresents(50);
  KitHeadlessScriptClose(2);
  RunRaceSession();
  EXPECT_LE(KitHeadlessFrameIndex(), 5);
  EXPECT_EQ(CountHandles(), before);
}

TEST_F(SessionTest, WindowClosedInARaceEndsTheSessionThroughItsReleases) {
  const HandleCounts before = CountHandles();
  KitHeadlessScriptClose(400);
  RunRaceSession();
  EXPECT_EQ(AfterRaceAction, 0);
  EXPECT_EQ(CountHandles(), before);
  // Nothing half-done is written.
  EXPECT_FALSE(std::filesystem::exists(ProfileFileName));
  EXPECT_FALSE(std::filesystem::exists(SystemRecordFileName));
}

struct ArcadeCase {
  const char* what;
  int route;
  int firstStage;
  std::vector<RoundPlan> plans;
  std::vector<int> stagesRaced;  // RaceSettings.arcadeStage at each race; -1 the extra round
  int finalStage;
};

void PrintTo(const ArcadeCase& c, std::ostream* os) { *os << c.what; }

class ArcadeStages : public SessionTest, public ::testing::WithParamInterface<ArcadeCase> {};

TEST_P(ArcadeStages, AdvanceByResultAndAction) {
  const ArcadeCase& c = GetParam();
  ArcadeMenu.arcadeFlag = 1;
  ArcadeMenu.route = c.route;
  BeginArcadeRun();
  ArcadeRun.stage = c.firstStage;
  Script(c.plans);
  const HandleCounts before = CountHandles();
  RunArcadeStages();
  std::vector<int> raced;
  for (const RaceSettingsRecord& s : started_) raced.push_back(s.extraRace == 1 ? -1 : s.arcadeStage);
  EXPECT_EQ(raced, c.stagesRaced);
  EXPECT_EQ(ArcadeRun.stage, c.finalStage);
  for (const RaceSettingsRecord& s : started_) {
    EXPECT_EQ(s.timeAttack, s.extraRace == 1 ? 1 : 0) << "the extra round is a solo race";
  }
  EXPECT_EQ(CountHandles(), before);
  EXPECT_EQ(ExtraRace, c.stagesRaced.back() == -1 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ArcadeStages,
    ::testing::Values(
        ArcadeCase{"a lost stage left with 2 runs again; 3 ends the run", 0, 0,
                   {{1, 2}, {2, 2}, {1, 2}, {2, 3}}, {0, 1, 1, 2}, 102},
        ArcadeCase{"the last stage won ends the run at stage 4", 3, 3, {{1, 2}}, {3}, 4},
        ArcadeCase{"route 16: the last stage won runs the extra round", 16, 3, {{1, 2}, {1, 3}}, {3, -1}, 4},
        ArcadeCase{"route 16: the last stage lost runs no extra round", 16, 3, {{2, 3}}, {3}, 103}));

// ---- the after-race menu driven with the pad ---------------------------------------

// The path an image slot was last loaded from ("" when none).
std::string PathOfSlot(const int* slot) {
  for (size_t i = ImageRegistry.slots.size(); i-- > 0;)
    if (ImageRegistry.slots[i] == slot) return ImageRegistry.paths[i];
  return "";
}

// The word at `offset` of the saved profile file, -1 when there is no file.
int SavedWord(size_t offset) {
  const std::string file = ReadWholeFile(ProfileFileName);
  if (file.size() < offset + sizeof(int)) return -1;
  int word = 0;
  std::memcpy(&word, file.data() + offset, sizeof word);
  return word;
}

// Where a word of garage car `car` lies in the profile file (the record's image).
size_t SavedCarWordOffset(int car, size_t fieldOffset) {
  return offsetof(ProfileRecord, garage) + static_cast<size_t>(car) * sizeof(GarageCar) + fieldOffset;
}

// A time attack session played through its after-race menu as a player
// plays it: the car is taken to the finish at once (a win), the result pages
// are passed with Accel, and on the menu Retry is chosen once per entry of
// `targets_`, the handling setting moved to that value with Left and Right
// and confirmed; then Course select ends the session. `roundStart_` looks at
// every round in its first racing frame.
class MenuDrivenSession : public SessionTest {
 protected:
  void Play() {
    KitHeadlessSetFrameHook([this](int frame) {
      if (frame > 200000) {
        if (frame == 200001) ADD_FAILURE() << "stalled at page " << ResultPageState.pageState;
        KitHeadlessRequestClose();
        return;
      }
      KitHeadlessScriptPad(frame, NextBits(), 0, 0);
    });
    RunRaceSession();
    KitHeadlessSetFrameHook({});
  }

  static int Key(int action) { return 1 << ActiveKeyBindings[action]; }

  // One press, then a frame without keys.
  int NextBits() {
    if (RacePhase == RacePhaseRacing && PlayerCar.goalPasses < PlayerCar.lapsToRun + 1) {
      if (RaceResult == RaceUndecided && roundStart_) roundStart_();
      RaceResult = RaceWin;
      PlayerCar.goalPasses = PlayerCar.lapsToRun + 1;
      return lastBits_ = 0;
    }
    lastBits_ = lastBits_ == 0 ? Decide() : 0;
    return lastBits_;
  }

  int Decide() {
    const int page = ResultPageState.pageState;
    if (page >= ResultPageRun && page <= ResultPageRecord) return Key(ActionAccel);
    if (page == ResultPageMenu) {
      if (ResultPageState.countdown > 0 || ResultMenu.decided || ResultMenu.slide < 0) return 0;
      const int bar = retries_ < targets_.size() ? 0 : 1;  // Retry, or Course select
      return ResultMenu.cursor != bar ? Key(ActionRight) : Key(ActionAccel);
    }
    if (page == ResultPageSetting) {
      if (SettingState.slide < -50 || SettingState.result != 0 || retries_ >= targets_.size()) return 0;
      if (!settingOpen_) {
        settingOpen_ = true;
        openedAt_.push_back(SettingState.value);
      }
      const int target = targets_[retries_];
      if (SettingState.value < target) return Key(ActionRight);
      if (SettingState.value > target) return Key(ActionLeft);
      ++retries_;
      settingOpen_ = false;
      return Key(ActionAccel);
    }
    return 0;
  }

  std::vector<int> targets_;
  size_t retries_ = 0;
  bool settingOpen_ = false;
  std::vector<int> openedAt_;  // the value each opening of the setting showed
  std::function<void()> roundStart_;
  int lastBits_ = 0;
};

// Every value of the handling setting, the top one (14) included, chosen on
// the retry's setting screen goes into the retried round (its set-up and its
// meter's badge), into the garage car and the saved file, and comes back as
// the value the setting opens with at the next retry; the last one is in the
// profile loaded after the session.
TEST_F(MenuDrivenSession, TheRetrysHandlingSettingKeepsEveryValueIntoTheRaceAndTheSave) {
  const int car = Profile.selectedCar;
  GarageCar& garageCar = Profile.garage[car];
  garageCar.powerLevel = garageCar.steerLevel = garageCar.bodyLevel = 3;
  garageCar.handlingSetting = 7;
  RaceRequest.handlingSetting = 7;
  for (int v = 0; v <= SettingMaxValue; ++v) targets_.push_back(v);
  targets_.push_back(SettingMaxValue);  // opened at the top value and confirmed as it is
  struct RoundStart {
    int setting, allowed, saved;
    std::string badge;
  };
  std::vector<RoundStart> rounds;
  const size_t savedOffset = SavedCarWordOffset(car, offsetof(GarageCar, handlingSetting));
  roundStart_ = [&] {
    rounds.push_back({RaceSettings.handlingSetting, RaceSettings.settingAllowed, SavedWord(savedOffset),
                      PathOfSlot(&MeterImages.settingBadge)});
  };
  Play();
  EXPECT_EQ(AfterRaceAction, AfterRaceToSelect);
  ASSERT_EQ(rounds.size(), targets_.size() + 1);
  std::vector<int> wantOpened = {7};
  wantOpened.insert(wantOpened.end(), targets_.begin(), targets_.end() - 1);
  EXPECT_EQ(openedAt_, wantOpened);
  for (size_t r = 0; r < rounds.size(); ++r) {
    const int want = r == 0 ? 7 : targets_[r - 1];
    SCOPED_TRACE(testing::Message() << "round " << r << ", setting " << want);
    EXPECT_EQ(rounds[r].setting, want);
    EXPECT_EQ(rounds[r].allowed, 1);
    EXPECT_EQ(rounds[r].badge, HandlingSettingPicture(want));
    if (r > 0) {
      EXPECT_EQ(rounds[r].saved, want);
    }
  }
  EXPECT_EQ(garageCar.handlingSetting, SettingMaxValue);
  DefaultProfile();
  ASSERT_EQ(LoadProfile(), 0);
  EXPECT_EQ(Profile.garage[car].handlingSetting, SettingMaxValue);
}

// The garage car's plate type and meter: the race takes them (its settings,
// the replay's header, the plate it shows, the meter it loads) and the
// end-of-race records write them back unchanged, in memory and in the file.
struct DressUpRow {
  int plateType, meterDesign, meterVariant;
  const char* meterBase;  // the picture the race's meter is built on
};

void PrintTo(const DressUpRow& r, std::ostream* os) {
  *os << "plate " << r.plateType << ", meter " << r.meterDesign << "/" << r.meterVariant;
}

class PlateAndMeterSession : public MenuDrivenSession, public ::testing::WithParamInterface<DressUpRow> {};

TEST_P(PlateAndMeterSession, TheRaceTakesThemAndWritesThemBackUnchanged) {
  const DressUpRow& row = GetParam();
  const int car = Profile.selectedCar;
  GarageCar& garageCar = Profile.garage[car];
  garageCar.plateType = row.plateType;
  garageCar.meterDesign = row.meterDesign;
  garageCar.meterVariant = row.meterVariant;
  struct Seen {
    int plateType = -1, meterDesign = -1, meterVariant = -1;
    int headerPlateType = -1, shownPlateType = -1, meterShownDesign = -1, meterShownVariant = -1;
    std::string meterBase;
  } seen;
  roundStart_ = [&] {
    seen = {RaceSettings.plateType, RaceSettings.meterDesign, RaceSettings.meterVariant,
            ReplayData.records[0].header.plateType, PlateViews[0].plateType, MeterImages.design,
            MeterImages.variant, PathOfSlot(&MeterImages.base)};
  };
  Play();
  EXPECT_EQ(AfterRaceAction, AfterRaceToSelect);
  EXPECT_EQ(seen.plateType, row.plateType);
  EXPECT_EQ(seen.headerPlateType, row.plateType);
  EXPECT_EQ(seen.shownPlateType, row.plateType);
  EXPECT_EQ(seen.meterDesign, row.meterDesign);
  EXPECT_EQ(seen.meterVariant, row.meterVariant);
  EXPECT_EQ(seen.meterShownDesign, row.meterDesign);
  EXPECT_EQ(seen.meterShownVariant, row.meterVariant);
  EXPECT_EQ(seen.meterBase, std::string("GameData\\Graph\\Race\\Meter\\") + row.meterBase);
  EXPECT_EQ(garageCar.plateType, row.plateType);
  EXPECT_EQ(garageCar.meterDesign, row.meterDesign);
  EXPECT_EQ(garageCar.meterVariant, row.meterVariant);
  ASSERT_TRUE(std::filesystem::exists(ProfileFileName));
  DefaultProfile();
  ASSERT_EQ(LoadProfile(), 0);
  EXPECT_EQ(Profile.garage[car].plateType, row.plateType);
  EXPECT_EQ(Profile.garage[car].meterDesign, row.meterDesign);
  EXPECT_EQ(Profile.garage[car].meterVariant, row.meterVariant);
}

// Every plate type, 4 included, and every variant of each meter design.
INSTANTIATE_TEST_SUITE_P(
    Rows, PlateAndMeterSession,
    ::testing::Values(DressUpRow{0, 0, 0, "meterbase.png"}, DressUpRow{1, 0, 1, "meterbase1-2.png"},
                      DressUpRow{2, 1, 0, "meterbase2-1.png"}, DressUpRow{3, 1, 1, "meterbase2-2.png"},
                      DressUpRow{4, 1, 2, "meterbase2-3.png"}, DressUpRow{0, 1, 3, "meterbase2-4.png"},
                      DressUpRow{4, 1, 4, "meterbase2-5.png"}, DressUpRow{1, 2, 0, "meterbase3.png"},
                      DressUpRow{4, 2, 1, "meterbase3-2.png"}));

}  // namespace
