// What the result pages' comments say, over the built packs: after a lost
// race the first page shows the partner's remark about the rival who won
// (the rival does not concede, and the partner speaks as themself: the remark
// names the rival and never the partner), and after the last arcade stage won
// the rival's closing line concedes. The pages themselves pick the text, so
// each outcome's comment is read from what the page draws.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/digit_fonts.h"
#include "foundation/image_registry.h"
#include "foundation/input_pacing.h"
#include "foundation/profile.h"
#include "foundation/resource_pack.h"
#include "platform/draw_log.h"
#include "platform/font.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "race/opponent.h"
#include "race/player_car.h"
#include "race/race_frame.h"
#include "race/race_settings.h"
#include "race_view/hud.h"
#include "race_view/race_sounds.h"
#include "race_view/result_pages.h"
#include "tests/data/built_packs_screen.h"
#include "tests/data/data_files.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

using data_files::Utf8;

// Words by which a rival owns the player's win.
const char8_t* const kConceding[] = {u8"負けを認め", u8"完敗",     u8"参った",       u8"負けた",
                                     u8"きみの勝ち", u8"君の勝ち", u8"お前の勝ち",   u8"おまえの勝ち",
                                     u8"あなたの勝ち"};

bool Concedes(const std::string& text) {
  for (const char8_t* word : kConceding)
    if (text.find(Utf8(word)) != std::string::npos) return true;
  return false;
}

// The same check of a line of the game's text (CP932).
bool ConcedesInGameText(const char* text) {
  return Concedes(KitCp932ToUtf8(text, static_cast<int>(std::strlen(text))));
}

class ResultComments : public BuiltPacksScreen {
 protected:
  void TearDown() override {
    if (started_) ReleaseVsComment();
    BuiltPacksScreen::TearDown();
  }
};

// One outcome of a race against a rival and what its first result page says.
struct Outcome {
  const char* what;
  int arcade, arcadeStage, result, rival, partner, route;
  bool concedes;        // the comment owns the player's win
  const char8_t* names;  // a name the comment says (null: none asked for)
  const char8_t* never;  // a name it never says (null: none)
  bool comment = true;  // the page shows a comment at all
};

// The lines of the comment the first result page draws once it is in (the
// text it draws with the comment's font), joined by newlines.
std::string PageOneText(const Outcome& o) {
  Profile.partner = o.partner;
  RaceSettings = RaceSettingsRecord{};
  RaceSettings.arcade = o.arcade;
  RaceSettings.arcadeStage = o.arcadeStage;
  RaceSettings.carId = Profile.selectedCar;
  RaceSettings.driPointsAfter = Profile.driPoints;
  RaceSettings.deadZone = 0.35f;
  CopyRaceKeys(Profile.keyBindings, RaceSettings.raceKeys);
  OpponentDriver = OpponentDriverRecord{};
  OpponentDriver.characterId = o.rival;
  OpponentDriver.genericDriver = 0;
  OpponentDriver.level = 4;
  PlayerCar = PlayerCarRecord{};
  RaceTimers = RaceTimersRecord{};
  RaceTimers.totalMs = 154321;
  RaceHud = RaceHudStateRecord{};
  ResultArcade = ResultArcadeFigures{};
  ResultArcade.route = o.route;
  ResultArcade.stage = o.arcadeStage;
  RaceResult = o.result;
  RacePhase = RacePhaseFinished;
  AfterRaceAction = 0;
  RaceSoundRequests = RaceSoundRequestRecord{};
  ResultInit();
  for (int f = 0; f < 1200 && !(ResultPageState.pageState == ResultPageRun && ResultPageState.pageSlide == 0 &&
                                ResultPageState.headerSlide == 0);
       ++f) {
    SetDrawTarget(DrawTargetBackBuffer);
    ClearDrawTarget();
    RaceTimers.framesSinceResult = f;
    StepResultPagesGate();
    RunResultPages(0, o.result, f, o.arcade, o.arcadeStage);
    PresentFrame();
  }
  std::string text;
  const DrawFrame* frame = KitDrawLogLastFrame();
  if (ResultPageState.pageState != ResultPageRun || !frame) return "(page 1 never came)";
  for (const DrawRecord& r : frame->records)
    if (r.op == DrawOp::Text && r.width > 0 && r.font == VsComment.font && r.font != -1) text += r.textUtf8 + "\n";
  ResultEnd();
  return text;
}

TEST_F(ResultComments, EachOutcomesCommentSaysWhatItMeans) {
  // Partner 0 (none chosen) is partner 3, コウジ.
  const Outcome outcomes[] = {
      {"an arcade stage lost to rival 5", 1, 1, RaceLose, 5, 0, 0, false, u8"タクヤ", u8"コウジ"},
      {"a challenge race lost to rival 11 beside partner 14", 0, 0, RaceLose, 11, 14, 0, false, u8"タカオミ", u8"アキナ"},
      {"an arcade stage lost to rival 2, who is the partner too", 1, 0, RaceLose, 2, 3, 0, false, nullptr, u8"コウジ"},
      {"the last arcade stage of route 1 won", 1, 3, RaceWin, 15, 0, 0, true, nullptr, u8"コウジ"},
      {"a challenge race won", 0, 0, RaceWin, 5, 0, 0, false, nullptr, nullptr, false},
  };
  for (const Outcome& o : outcomes) {
    SCOPED_TRACE(o.what);
    const std::string text = PageOneText(o);
    if (!o.comment) {
      EXPECT_EQ(text, "") << "the page shows no comment";
      continue;
    }
    ASSERT_NE(text, "") << "the page shows the comment";
    EXPECT_EQ(Concedes(text), o.concedes) << text;
    if (o.names) {
      EXPECT_NE(text.find(Utf8(o.names)), std::string::npos) << text;
    }
    if (o.never) {
      EXPECT_EQ(text.find(Utf8(o.never)), std::string::npos) << text;
    }
  }
}

// Every record of every rival's comment file (what a partner says after a
// race lost to that rival) and every route's closing line (the last stage's
// rival after the player won it), read as the pages read them.
TEST_F(ResultComments, NoRemarkAfterALostRaceConcedesAndEveryClosingLineDoes) {
  int remarks = 0;
  for (int rival = 0; rival < CharacterCount; ++rival)
    for (int partner = 1; partner <= 21; ++partner) {
      SetUpVsComment(partner, rival, 0, 0);
      if (!ReadVsComment(0)) continue;
      ++remarks;
      for (const char* line : VsComment.lines)
        EXPECT_FALSE(ConcedesInGameText(line)) << "rival " << rival << ", partner " << partner;
    }
  EXPECT_EQ(remarks, CharacterCount * 21);
  for (int route = 0; route < 20; ++route) {
    ResultArcade.route = route;
    SetUpVsComment(3, 15, 0, 1);
    ASSERT_EQ(ReadVsComment(1), 1) << "route " << route + 1;
    EXPECT_TRUE(ConcedesInGameText(VsComment.lines[0])) << "route " << route + 1;
  }
}

}  // namespace
