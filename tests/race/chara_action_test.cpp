// Special rival actions: trigger files, the state steps and rival 14's red line.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/resource_pack.h"
#include "platform/draw_log.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "platform/render3d.h"
#include "race/chara_action.h"
#include "race/opponent.h"
#include "race/player_car.h"
#include "race/race_settings.h"
#include "race/rival_tuning.h"
#include "race_view/race_scene.h"
#include "tests/support/pack_builder.h"
#include "tests/support/test_support.h"

namespace {

class CharaActionTest : public ::testing::Test {
 protected:
  TempDir dir;
  void SetUp() override {
    KitSetHeadless(true);
    KitHeadlessReset();
    CharaActionState = CharaActionStateRecord{};
    ClearDrivingLine();
  }
  void TearDown() override { ImagePack.Close(); }
  void Pack(const PackFiles& files) {
    std::string path = WriteTestPack(dir.path, "0001.mvkr", files);
    ASSERT_EQ(OpenPack(&ImagePack, path.c_str()), 0);
  }
  // One step with the rival at `i` and the player at `p`, the phase counter
  // passed as it stands and counted down.
  void Step(int id, int i, int p, int phase = 0) {
    const int counter = RivalTuning.phases[phase].burstCounter;
    UpdateCharaAction(id, i, p, {0, 0, 0}, counter, phase);
  }
};

TEST_F(CharaActionTest, TriggerFileNames) {
  char path[128];
  ASSERT_TRUE(CharaActionPath(21, 4, 1, path, sizeof path));
  EXPECT_STREQ(path, "GameData\\ParaData\\CharaAction\\NozomiDark\\Nozomi_Akagi_HC.txt");
  ASSERT_TRUE(CharaActionPath(14, 13, 0, path, sizeof path));
  EXPECT_STREQ(path, "GameData\\ParaData\\CharaAction\\SyoumaLine\\Syouma_.txt");
  ASSERT_TRUE(CharaActionPath(17, 0, 0, path, sizeof path));
  EXPECT_STREQ(path, "GameData\\ParaData\\CharaAction\\HarukoGhost\\Haruko_Beginner_DH.txt");
  ASSERT_TRUE(CharaActionPath(20, -1, 1, path, sizeof path));
  EXPECT_STREQ(path, "GameData\\ParaData\\CharaAction\\HarukoGhost\\Haruko_.txt");
  EXPECT_FALSE(CharaActionPath(22, 0, 0, path, sizeof path));
  EXPECT_FALSE(CharaActionPath(14, 0, 0, path, 20));
}

TEST_F(CharaActionTest, TriggersAreReadWithBoundedLines) {
  Pack({{"Nozomi_Akagi_HC.txt", "500\r\n 1200.9xyz\r\n123456789012345\r\n-3e9\r\nabc\r\n77\r\n"},
        {"Syouma_Beginner_DH.txt", "10\r\n20"}});
  LoadCharaAction(21, &OpponentLine, 4, 1);
  // A long line costs itself only; values no line index can meet are held
  // just past the line's ends.
  const int expected[5] = {500, 1200, DrivingLinePointCount + 1, -2, 0};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(CharaActionState.triggers[k], expected[k]) << k;
  SetRivalTuning(21, 0, 4, 0, 3, 0);
  for (int i : {0, DrivingLinePointCount - 1}) {
    ResetCharaAction();
    CharaActionState.triggers[4] = 9000;
    Step(21, i, i);
    EXPECT_EQ(CharaActionState.state, CharaActionIdle) << i;
  }
  EXPECT_EQ(CharaActionState.line, &OpponentLine);
  EXPECT_EQ(CharaActionState.redLineImage, -1);

  // A short file leaves the rest of the cleared texts: 0.
  LoadCharaAction(14, &OpponentLine, 0, 0);
  const int shortFile[5] = {10, 20, 0, 0, 0};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(CharaActionState.triggers[k], shortFile[k]) << k;
  // A missing file gives five triggers at 0.
  LoadCharaAction(20, &OpponentLine, 7, 0);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(CharaActionState.triggers[k], 0) << k;
  // Other rivals only clear the texts.
  CharaActionState.triggers[0] = 9;
  LoadCharaAction(3, &OpponentLine, 4, 1);
  EXPECT_EQ(CharaActionState.triggers[0], 9);
  EXPECT_EQ(CharaActionState.triggerText[0][0], 0);
}

TEST_F(CharaActionTest, AnActionStartsOnlyNearATriggerWhileTheRivalChases) {
  SetRivalTuning(21, 0, 4, 0, 3, 0);
  CharaActionState.triggers[2] = 500;
  for (int i : {497, 498, 502, 503}) {
    Step(21, i, 1000);
    EXPECT_EQ(CharaActionState.state, CharaActionIdle) << i;
  }
  for (int i : {499, 500, 501}) {
    ResetCharaAction();
    Step(21, i, 400);  // the rival is ahead of the player: no action
    EXPECT_EQ(CharaActionState.state, CharaActionIdle) << i;
    Step(21, i, i);  // level with the player: rival 21 runs at once
    EXPECT_EQ(CharaActionState.state, CharaActionRunning) << i;
  }
  EXPECT_EQ(RivalTuning.phases[0].burstCounter, 700 - 3);
}

TEST_F(CharaActionTest, CountersStartAndEndTheActions) {
  // Rival 14 runs once its counter has come down to 180, 120 frames later.
  SetRivalTuning(14, 0, 4, 0, 3, 0);
  CharaActionState.triggers[0] = 50;
  int frames = 0;
  while (CharaActionState.state != CharaActionRunning && frames < 400) {
    Step(14, 50, 60);
    ++frames;
  }
  EXPECT_EQ(frames, 121);
  EXPECT_EQ(RivalTuning.phases[0].burstCounter, 179);
  // It ends when the counter runs out, and can start again only with frames left.
  RivalTuning.phases[0].burstCounter = 1;
  Step(14, 50, 60);
  EXPECT_EQ(CharaActionState.state, CharaActionRunning);
  Step(14, 50, 60);
  EXPECT_EQ(CharaActionState.state, CharaActionIdle);
  EXPECT_EQ(CharaActionState.visible, 0);

  // Rival 17 with variant 0 has no counter: a triggered action ends at once.
  ResetCharaAction();
  SetRivalTuning(17, 0, 4, 0, 3, 0);
  Step(17, 50, 60);
  EXPECT_EQ(CharaActionState.state, CharaActionIdle);
  EXPECT_EQ(RivalTuning.phases[0].burstCounter, 0);

  // Rival 20 runs once its counter reaches 410.
  SetRivalTuning(20, 0, 4, 0, 3, 0);
  ResetCharaAction();
  frames = 0;
  while (CharaActionState.state != CharaActionRunning && frames < 400) {
    Step(20, 50, 60);
    ++frames;
  }
  EXPECT_EQ(frames, 660 - 410 + 1);

  // A phase past the table counts nothing down and ends the action.
  RivalTuning.gapBudget = 1234;
  UpdateCharaAction(20, 50, 60, {0, 0, 0}, 0, 4);
  EXPECT_EQ(CharaActionState.state, CharaActionIdle);
  EXPECT_EQ(RivalTuning.gapBudget, 1234);
}

TEST_F(CharaActionTest, TheRedLineFadesInByFiveAndOutByTen) {
  SetRivalTuning(14, 0, 4, 0, 3, 0);
  Step(14, 5, 6);  // nothing triggered: the line only becomes visible
  EXPECT_EQ(CharaActionState.alpha, 0);
  EXPECT_EQ(CharaActionState.visible, 1);
  for (int k = 0; k < 3; ++k) Step(14, 5, 6);
  EXPECT_EQ(CharaActionState.alpha, 15);
  CharaActionState.alpha = 253;
  Step(14, 5, 6);
  EXPECT_EQ(CharaActionState.alpha, 255);
  CharaActionState.visible = 0;  // an action has ended
  Step(14, 5, 6);
  EXPECT_EQ(CharaActionState.alpha, 245);
  EXPECT_EQ(CharaActionState.visible, 1);
  // Other rivals do nothing.
  UpdateCharaAction(13, 5, 6, {0, 0, 0}, 0, 0);
  EXPECT_EQ(CharaActionState.alpha, 245);
}

TEST_F(CharaActionTest, TheRedLineFollowsTheLineUpToItsLastPoint) {
  for (int i = 0; i < DrivingLinePointCount; ++i) OpponentLine.pointPosition[i] = {0.0f, 100.0f, 10.0f * i};
  CharaActionState.line = &OpponentLine;
  CharaActionState.triggers[0] = 14350;
  SetRivalTuning(14, 0, 4, 0, 3, 0);
  CharaActionState.alpha = 100;
  CharaActionState.visible = 1;
  Step(14, 14350, 14400);
  ASSERT_EQ(CharaActionState.redLineShown, 1);
  KitDrawLogClear();
  DrawCharaActionRedLine();
  const auto& records = KitDrawLogCurrent();
  ASSERT_EQ(records.size(), 1u);
  const auto* d = static_cast<const Draw3DDetail*>(records[0].detail.get());
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->depthTest);
  EXPECT_TRUE(d->depthWrite);
  // Points 14350..14399: 49 quads of length; the ones past the end have none.
  ASSERT_EQ(d->vertices.size(), 49u * 4);
  ASSERT_EQ(d->indices.size(), 49u * 6);
  const Vertex3D& v = d->vertices[0];
  EXPECT_FLOAT_EQ(v.position.y, 90.0f);
  EXPECT_FLOAT_EQ(std::fabs(v.position.x), 5.0f);
  EXPECT_FLOAT_EQ(v.position.z, 143500.0f);
  EXPECT_EQ(v.diffuse.r, 255);
  EXPECT_EQ(v.diffuse.a, 105);  // this frame: +5
  EXPECT_EQ(v.normal.y, 1.0f);
  EXPECT_FALSE(KitDepthTest3D());
  EXPECT_FALSE(KitDepthWrite3D());
  // Equal no-data points give no quad and no NaN.
  ClearDrivingLine();
  KitDrawLogClear();
  DrawCharaActionRedLine();
  EXPECT_TRUE(KitDrawLogCurrent().empty());
}

// The rival-line sound: asked for once per action while the state is 1,
// rival 20 only in the fourth section, re-armed by state 0 or 2; a re-armed
// action waits for the sound still playing (60 frames here) to end.
TEST_F(CharaActionTest, TheRivalLineSoundIsAskedForOncePerAction) {
  SetRivalLineSoundLength(1000);
  ASSERT_EQ(RivalLineSoundFrames, 60);
  struct Span {
    int state, frames;
  };
  struct Case {
    const char* what;
    int id, checkpoints, half;
    std::vector<Span> states;
    std::vector<int> requestFrames;
  };
  const Case cases[] = {
      {"14: 1, 1, 1", 14, 0, 0, {{1, 70}, {1, 70}, {1, 70}}, {0}},
      {"14: 1, 0, 1", 14, 0, 0, {{1, 70}, {0, 70}, {1, 70}}, {0, 140}},
      {"14: 1, 2, 1", 14, 0, 0, {{1, 70}, {2, 70}, {1, 70}}, {0, 140}},
      {"17: 1, 0, 1 in any section", 17, 0, 0, {{1, 70}, {0, 70}, {1, 70}}, {0, 140}},
      {"20 in the fourth section: 1, 2, 1", 20, 2, 1, {{1, 70}, {2, 70}, {1, 70}}, {0, 140}},
      {"20 in the third section", 20, 2, 0, {{1, 70}}, {}},
      {"20 in the second section", 20, 1, 1, {{1, 70}}, {}},
      {"20 in the first section", 20, 0, 0, {{1, 70}}, {}},
      {"20 past the goal line", 20, 3, 1, {{1, 70}}, {}},
      {"21: an action without the sound", 21, 2, 1, {{1, 70}, {0, 70}, {1, 70}}, {}},
      {"a street driver", -1, 2, 1, {{1, 70}}, {}},
      {"14: at 2 first", 14, 0, 0, {{2, 30}, {1, 40}}, {30}},
      {"14: re-armed while playing, heard again once it ended", 14, 0, 0, {{1, 1}, {0, 1}, {1, 100}}, {0, 60}},
      {"14: re-armed while playing, back at 0 before it ended", 14, 0, 0, {{1, 1}, {0, 1}, {1, 20}, {0, 80}}, {0}},
  };
  for (const Case& c : cases) {
    ResetCharaAction();
    std::vector<int> requests;
    int frame = 0;
    for (const Span& span : c.states) {
      for (int f = 0; f < span.frames; ++f, ++frame) {
        CharaActionState.state = span.state;
        UpdateRivalLineSound(c.id, c.checkpoints, c.half);
        if (CharaActionState.rivalLineSoundRequest == 1) requests.push_back(frame);
      }
    }
    EXPECT_EQ(requests, c.requestFrames) << c.what;
  }
  // Rival 20 waiting at 1 is heard as the player enters the fourth section.
  ResetCharaAction();
  CharaActionState.state = 1;
  UpdateRivalLineSound(20, 2, 0);
  EXPECT_EQ(CharaActionState.rivalLineSoundRequest, 0);
  UpdateRivalLineSound(20, 2, 1);
  EXPECT_EQ(CharaActionState.rivalLineSoundRequest, 1);
  // The race's opponent and player; nothing in a playback, the extra round or
  // a time attack.
  RaceSettings = RaceSettingsRecord{};
  OpponentDriver = OpponentDriverRecord{};
  PlayerCar = PlayerCarRecord{};
  OpponentDriver.characterId = 20;
  PlayerCar.goalPasses = 2;
  PlayerCar.halfwayPassed = 1;
  for (int which = 0; which < 4; ++which) {
    RaceSettings.playback = which == 1;
    RaceSettings.extraRace = which == 2;
    RaceSettings.timeAttack = which == 3;
    ResetCharaAction();
    CharaActionState.state = 1;
    StepRivalLineSound();
    EXPECT_EQ(CharaActionState.rivalLineSoundRequest, which == 0 ? 1 : 0) << which;
  }
  // A new round forgets the last one's sound.
  CharaActionState.state = 1;
  UpdateRivalLineSound(14, 0, 0);
  ResetCharaAction();
  CharaActionState.state = 1;
  UpdateRivalLineSound(14, 0, 0);
  EXPECT_EQ(CharaActionState.rivalLineSoundRequest, 1);
  // No length: nothing holds the next action back.
  SetRivalLineSoundLength(-1);
  EXPECT_EQ(RivalLineSoundFrames, 0);
  // A length no sound has stays in range.
  SetRivalLineSoundLength(2000000000);
  EXPECT_EQ(RivalLineSoundFrames, 120000000);
}

}  // namespace
