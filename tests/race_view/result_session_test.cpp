// Whole race sessions on the fixture course through the result pages: the
// end-of-race records are written once, when the menu is reached; a window
// closed on the pages writes nothing, one closed at the menu keeps what was
// already saved.
#include <filesystem>

#include "foundation/input_pacing.h"
#include "frontend/arcade.h"
#include "frontend/challenge.h"
#include "game/race_session.h"
#include "race/player_car.h"
#include "race/race_frame.h"
#include "race/race_settings.h"
#include "race_view/after_race_menu.h"
#include "race_view/result_pages.h"
#include "tests/race/race_test_env.h"

namespace {

namespace fs = std::filesystem;

class ResultSessionTest : public RaceTest {
 protected:
  void SetUp() override {
    RaceTest::SetUp();
    FreshRaceSession(1);  // time attack on course 0
    Profile.driPoints = 1000;
    KitHeadlessSetFrameHook([this](int frame) { OnFrame(frame); });
  }
  void TearDown() override {
    KitHeadlessSetFrameHook({});
    RaceTest::TearDown();
  }

  // After every presented frame: the car is taken past the goal with the
  // record beaten, then the player goes through the pages with Accel and
  // picks Mode select on the menu.
  void OnFrame(int frame) {
    const bool raceFrame = RaceTimers.raceFrameCount == lastFrameCount_ + 1;
    lastFrameCount_ = RaceTimers.raceFrameCount;
    if (!raceFrame) return;
    if (RacePhase == RacePhaseRacing && RaceResult == RaceUndecided) {
      RaceResult = RaceWin;
      PlayerCar.goalPasses = PlayerCar.lapsToRun + 1;
    }
    if (RaceSettings.endState == RaceEndSaved && !sawSave_) {
      sawSave_ = true;
      profileAtSave_ = ReadWholeFile(ProfileFileName);
      bookAtSave_ = ReadWholeFile(SystemRecordFileName);
      if (deleteAfterSave_) {
        fs::remove(ProfileFileName);
        fs::remove(SystemRecordFileName);
      }
    }
    const int page = ResultPageState.pageState;
    if (page == closeOnPage_ && (page != ResultPageMenu || sawSave_)) KitHeadlessRequestClose();
    int bits = 0;
    if (!tapped_) {
      if (page >= ResultPageRun && page <= ResultPageRecord) bits = 1 << ActiveKeyBindings[ActionAccel];
      if (page == ResultPageMenu && ResultPageState.countdown == 0 && ResultMenu.slide >= 0 && !ResultMenu.decided) {
        bits = 1 << ActiveKeyBindings[ResultMenu.cursor < 2 ? ActionRight : ActionAccel];
      }
    }
    tapped_ = bits != 0;
    KitHeadlessScriptPad(frame, bits, 0, 0);
  }

  int lastFrameCount_ = 0;
  bool tapped_ = false;
  bool sawSave_ = false;
  bool deleteAfterSave_ = false;
  int closeOnPage_ = -1;
  std::string profileAtSave_, bookAtSave_;
};

// The records are written once, in the frame the menu is reached: the files
// removed right after that write are never written again.
TEST_F(ResultSessionTest, TheRecordsAreWrittenOnceAtTheMenu) {
  deleteAfterSave_ = true;
  RunRaceSession();
  EXPECT_EQ(AfterRaceAction, 3);
  ASSERT_TRUE(sawSave_);
  EXPECT_FALSE(fs::exists(ProfileFileName));
  EXPECT_FALSE(fs::exists(SystemRecordFileName));
  // What was written holds the paid-out DriPoints and the new record.
  const int paid = Profile.driPoints;
  EXPECT_GT(paid, 1000 + 750);
  ASSERT_TRUE(WriteWholeFile(ProfileFileName, profileAtSave_));
  ASSERT_TRUE(WriteWholeFile(SystemRecordFileName, bookAtSave_));
  DefaultProfile();
  DefaultSystemRecord();
  ASSERT_EQ(LoadProfile(), 0);
  ASSERT_EQ(LoadSystemRecord(), 0);
  EXPECT_EQ(Profile.driPoints, paid);
  EXPECT_EQ(Profile.kiokuTotal.fill, 95);  // grade A (default target times): 95 points
  EXPECT_LT(FindTimeRecord(0, 0, Profile.selectedCar)->total, DefaultTimeRecord(Profile.selectedCar, 0).total);
}

// A window closed on the points page writes nothing: the records are only
// written at the menu.
TEST_F(ResultSessionTest, AWindowClosedOnThePagesWritesNothing) {
  closeOnPage_ = ResultPagePoints;
  RunRaceSession();
  EXPECT_EQ(AfterRaceAction, 0);
  EXPECT_FALSE(sawSave_);
  EXPECT_FALSE(fs::exists(ProfileFileName));
  EXPECT_FALSE(fs::exists(SystemRecordFileName));
}

// A window closed at the menu after the records were written keeps them.
TEST_F(ResultSessionTest, AWindowClosedAtTheMenuKeepsWhatWasSaved) {
  closeOnPage_ = ResultPageMenu;
  RunRaceSession();
  EXPECT_EQ(AfterRaceAction, 0);
  ASSERT_TRUE(sawSave_);
  EXPECT_EQ(ReadWholeFile(ProfileFileName), profileAtSave_);
  EXPECT_EQ(ReadWholeFile(SystemRecordFileName), bookAtSave_);
  const int paid = Profile.driPoints;
  DefaultProfile();
  ASSERT_EQ(LoadProfile(), 0);
  EXPECT_EQ(Profile.driPoints, paid);
  EXPECT_GT(paid, 1000);
}

}  // namespace
