#include <gtest/gtest.h>

#include "foundation/input_pacing.h"
#include "foundation/menu_sound.h"
#include "foundation/profile.h"
#include "foundation/resource_pack.h"
#include "frontend/title.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "tests/frontend/screen_fixture.h"
#include "tests/support/pack_builder.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/test_support.h"

namespace {

class TitleTest : public ScreenTest {
 protected:
  // One caution frame as the title sequence runs it.
  void CautionStep() {
    UpdateInput();
    CautionFrame();
    PresentFrame();
  }
  void TitleStep() {
    UpdateInput();
    TitleFrame();
    PresentFrame();
  }
};

}  // namespace

TEST_F(TitleTest, CautionAcceptsAccelOnlyOnceTheTextIsVisible) {
  // Pressed on page frame 1 or 2 (text alpha 10, 15): ignored; frame 3 (20): accepted.
  struct Case {
    int pressFrame;
    bool accepted;
  } cases[] = {{0, false}, {1, false}, {2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pressFrame);
    KitHeadlessReset();
    const int base = KitHeadlessFrameIndex();
    KitHeadlessScriptPad(base, 0, 0, 0);
    KitHeadlessScriptPad(base + c.pressFrame, Bit(ActionAccel), 0, 0);
    KitHeadlessScriptPad(base + c.pressFrame + 1, 0, 0, 0);
    CautionInit();
    for (int f = 0; f <= c.pressFrame; ++f) CautionStep();
    EXPECT_EQ(Caution.phase == 2, c.accepted);
  }
  // The second page starts with its text at -10, visible from its fourth
  // frame; after an early skip the picture keeps the alpha it had reached.
  for (int i = 0; i < 20 && Caution.phase == 2; ++i) CautionStep();
  EXPECT_EQ(Caution.phase, 3);
  EXPECT_EQ(Caution.textAlpha, -5);  // drawn at -10 in the frame the page began
  const int frozen = Caution.pictureAlpha;
  EXPECT_LT(frozen, 255);
  for (int i = 0; i < 10; ++i) CautionStep();
  EXPECT_EQ(Caution.pictureAlpha, frozen);
}

TEST_F(TitleTest, CautionHeldAccelNeverSkipsAndEachPageLastsOverFiveSeconds) {
  KitHeadlessScriptPad(0, Bit(ActionAccel), 0, 0);  // held from the start
  CautionInit();
  int frames = 0;
  while (Caution.phase < 3 && frames < 1000) {
    CautionStep();
    ++frames;
  }
  EXPECT_GT(frames, 300);  // 5000 ms at 60 frames per second, then the fade
  EXPECT_LT(frames, 330);
  while (Caution.phase < 5 && frames < 2000) {
    CautionStep();
    ++frames;
  }
  EXPECT_EQ(Caution.phase, 5);
  EXPECT_GT(frames, 600);
  EXPECT_LT(frames, 660);
}

TEST_F(TitleTest, CautionPagesEndEvenWhenAFrameTakesLongerThanThePage) {
  // A frame slower than a whole page (a slow start-up, a stalled machine)
  // right at the start of each page: the text still fades in and the page
  // ends by its time.
  CautionInit();
  int frames = 0;
  int stalledPage = 0;
  while (Caution.phase < 5 && frames < 2000) {
    CautionStep();
    ++frames;
    if ((Caution.phase == 1 && stalledPage == 0) || (Caution.phase == 3 && stalledPage == 1)) {
      KitHeadlessAdvanceClock(6000);
      ++stalledPage;
    }
  }
  EXPECT_EQ(stalledPage, 2);
  EXPECT_EQ(Caution.phase, 5);
}

TEST_F(TitleTest, TitleMenuIgnoresInputWhileTheBoxOpensAndStopsAtBothEnds) {
  TitleInit();
  KitHeadlessScriptPad(0, Bit(ActionAccel), 0, 0);
  KitHeadlessScriptPad(1, 0, 0, 0);
  TitleStep();
  EXPECT_EQ(Title.phase, 1);  // the menu ran in the same frame
  EXPECT_EQ(SoundRequestFlags[SoundOk], 1);
  EXPECT_EQ(Title.boxOpening, 25);
  SoundRequestFlags[SoundOk] = 0;
  // Menu frames 2..5: the box is still opening, a fresh Right does nothing.
  for (int f = 0; f < 2; ++f) {
    KitHeadlessScriptPad(KitHeadlessFrameIndex(), Bit(ActionRight), 0, 0);
    KitHeadlessScriptPad(KitHeadlessFrameIndex() + 1, 0, 0, 0);
    TitleStep();
    TitleStep();
  }
  EXPECT_EQ(Title.cursor, 0);
  EXPECT_EQ(Title.boxOpening, 5);
  EXPECT_EQ(SoundRequestFlags[SoundSelect], 0);
  TitleStep();
  EXPECT_EQ(Title.boxOpening, 0);

  auto press = [&](int action) {
    KitHeadlessScriptPad(KitHeadlessFrameIndex(), Bit(action), 0, 0);
    KitHeadlessScriptPad(KitHeadlessFrameIndex() + 1, 0, 0, 0);
    TitleStep();
    TitleStep();
  };
  press(ActionLeft);  // at 0: stays, no sound
  EXPECT_EQ(Title.cursor, 0);
  EXPECT_EQ(SoundRequestFlags[SoundSelect], 0);
  press(ActionRight);
  press(ActionRight);
  press(ActionRight);  // at 2: stays
  EXPECT_EQ(Title.cursor, 2);
  // Accel and Brake in one frame: Brake wins.
  KitHeadlessScriptPad(KitHeadlessFrameIndex(), Bit(ActionAccel) | Bit(ActionBrake), 0, 0);
  TitleStep();
  EXPECT_EQ(Title.phase, 0);
  EXPECT_EQ(Title.boxOpening, 30);
  EXPECT_EQ(SoundRequestFlags[SoundCancel], 1);
  TitleEnd();
}

TEST_F(TitleTest, ExitEntryRequestsNoSound) {
  TitleInit();
  Title.phase = 1;
  Title.boxOpening = 0;
  Title.cursor = 2;
  KitHeadlessScriptPad(0, Bit(ActionAccel), 0, 0);
  TitleStep();
  EXPECT_EQ(Title.phase, 2);
  for (int f : SoundRequestFlags) EXPECT_EQ(f, 0);
  TitleEnd();
}

TEST_F(TitleTest, MusicWaitsForTheMenusDecision) {
  TitleInit();
  EXPECT_EQ(TitleMusic(), MenuMusicNone);
  Title.phase = 1;
  Title.boxOpening = 0;
  EXPECT_EQ(TitleMusic(), MenuMusicNone);
  KitHeadlessScriptPad(0, Bit(ActionAccel), 0, 0);
  TitleStep();
  ASSERT_EQ(Title.phase, 2);
  EXPECT_EQ(TitleMusic(), MenuMusicMenu);
  TitleEnd();
}

TEST_F(TitleTest, ExitReleasesTheMenuSoundsUnlessBrakeWinsTheFrame) {
  // A value standing for a loaded effect: a release sets it to -1.
  constexpr int kLoaded = 0x7FFF0001;
  struct Case {
    int bits;
    int phase;
    int effect;
  } cases[] = {{Bit(ActionAccel), 2, -1}, {Bit(ActionAccel) | Bit(ActionBrake), 0, kLoaded}};
  for (const Case& c : cases) {
    TitleInit();
    MenuSoundBank.effects[SoundCancel] = kLoaded;
    Title.phase = 1;
    Title.boxOpening = 0;
    Title.cursor = 2;
    KitHeadlessScriptPad(KitHeadlessFrameIndex(), c.bits, 0, 0);
    TitleStep();
    EXPECT_EQ(Title.phase, c.phase);
    EXPECT_EQ(MenuSoundBank.effects[SoundCancel], c.effect);
    KitHeadlessScriptPad(KitHeadlessFrameIndex(), 0, 0, 0);
    TitleStep();
    TitleEnd();
  }
  MenuSoundBank.effects[SoundCancel] = -1;
}

TEST_F(TitleTest, LogoGlowRisesOverEightFramesThenFades) {
  LoadTitleLogo();
  // Drawn at 0, 40, ..., 280 over the first eight frames.
  for (int i = 0; i < 7; ++i) DrawTitleLogo(0, 0, 0, 0);
  EXPECT_EQ(TitleLogo.glowAlpha, 280);
  EXPECT_EQ(TitleLogo.phase, 0);
  DrawTitleLogo(0, 0, 0, 0);
  EXPECT_EQ(TitleLogo.phase, 1);
  EXPECT_EQ(TitleLogo.glowAlpha, 255);
  for (int i = 0; i < 26; ++i) DrawTitleLogo(0, 0, 0, 0);
  EXPECT_EQ(TitleLogo.phase, 1);
  DrawTitleLogo(0, 0, 0, 0);
  EXPECT_EQ(TitleLogo.phase, 2);
  TitleEnd();
}

TEST_F(TitleTest, SequenceEndsWhenTheWindowCloses) {
  KitHeadlessScriptClose(10);
  RunTitleSequence();
  EXPECT_LT(Title.phase, 2);
  EXPECT_LE(KitHeadlessFrameIndex(), 12);
}

TEST_F(TitleTest, TheWipeLeavesNoPictureSlotHoldingADeletedHandle) {
  TempDir dir;
  PackFiles files;
  for (const char* name : {"caution1.png", "caution2.png", "caution3.png", "caution4.png",
                           "CautionText1.png", "CautionText2.png", "TITTLEselecter.png",
                           "PRESSENTER.png", "MVK_Rlogo.png", "MVK_Rlogo_Effect.png", "Title.png"})
    files.push_back({name, SolidPng(4, 4, 0xFFFFFFFFu)});
  ASSERT_EQ(OpenPack(&ImagePack, WriteTestPack(dir.path, "0001.mvkr", files).c_str()), 0);
  KitHeadlessScriptClose(3);
  RunTitleSequence();
  for (int slot : {Caution.picture, Caution.text1, Caution.text2, Title.selector, Title.prompt,
                   TitleLogo.logo, TitleLogo.glow, TitleLogo.back})
    EXPECT_EQ(slot, -1);
  EXPECT_EQ(Title.font, -1);
  ImagePack.Close();
}
