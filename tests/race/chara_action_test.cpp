// Special rival actions: trigger files, the state steps and rival 14's red line.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "foundation/resource_pack.h"
#include "platform/draw_log.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "platform/render3d.h"
#include "race/chara_action.h"
#include "race/rival_tuning.h"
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

}  // namespace
