// The dress-up shop's four-step plate text entry.
#include <gtest/gtest.h>

#include <string>

#include "foundation/image_registry.h"
#include "foundation/menu_sound.h"
#include "foundation/number_plate.h"
#include "platform/draw_log.h"
#include "platform/headless.h"
#include "platform/kit.h"

namespace {

class PlateInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KitSetHeadless(true);
    KitHeadlessReset();
    DeleteAllImages();
    ClearImageRegistry();
    KitDrawLogClear();
    PlateViews[0].inputStep = 0;
    PlateViews[0].plateType = 0;
  }
  void TearDown() override {
    ReleasePlateViews();
    DeleteAllImages();
    ClearImageRegistry();
  }
  // Runs frames until the entry is over or `limit` frames have passed.
  int Run(int limit) {
    int frames = 0;
    while (PlateViews[0].inputStep != PlateInputDone && frames < limit) {
      PumpMessages();
      SoundRequestFlags[SoundOk] = 0;
      PlateInputFrame(960, 540);
      if (SoundRequestFlags[SoundOk]) ++decides;
      PresentFrame();
      ++frames;
    }
    return frames;
  }
  int decides = 0;
};

TEST_F(PlateInputTest, FourStepsOfTextEntry) {
  // Typed text arrives as UTF-8 (this file's plain literals are CP932).
  KitHeadlessScriptText(2, KitTextEventKind::Commit, reinterpret_cast<const char*>(u8"群馬"));
  KitHeadlessScriptText(2, KitTextEventKind::Enter);
  KitHeadlessScriptText(4, KitTextEventKind::Escape);  // Esc never ends a step
  KitHeadlessScriptText(6, KitTextEventKind::Commit, "500");
  KitHeadlessScriptText(6, KitTextEventKind::Enter);
  KitHeadlessScriptText(8, KitTextEventKind::Enter);  // nothing typed: empty
  KitHeadlessScriptText(10, KitTextEventKind::Commit, "12-3456789012345");  // cut at 10 bytes
  KitHeadlessScriptText(10, KitTextEventKind::Enter);
  int frames = Run(40);
  EXPECT_EQ(PlateViews[0].inputStep, PlateInputDone);
  EXPECT_LT(frames, 40);
  EXPECT_EQ(decides, 4);
  const NumberPlate& p = PlateViews[0].plate;
  EXPECT_STREQ(p.placeName, "群馬");
  EXPECT_STREQ(p.classNumber, "500");
  EXPECT_STREQ(p.hiragana, "");
  EXPECT_STREQ(p.serial, "12-3456789");
  EXPECT_EQ(PlateViews[0].lengths[3], 10);
  EXPECT_NE(PlateViews[0].renderTarget, -1);
}

TEST_F(PlateInputTest, EscapeAloneNeverAdvances) {
  for (int f = 1; f < 20; f += 2) KitHeadlessScriptText(f, KitTextEventKind::Escape);
  Run(20);
  EXPECT_EQ(PlateViews[0].inputStep, 1);
  EXPECT_EQ(decides, 0);
  // The box opened from the centre by 20 a frame.
  EXPECT_EQ(PlateViews[0].boxSlide, 0);
  // The prompt and the hint are drawn through "%s" with the label font.
  const DrawFrame* last = KitDrawLogLastFrame();
  ASSERT_NE(last, nullptr);
  bool prompt = false;
  for (const DrawRecord& r : last->records) {
    if (r.op == DrawOp::Text && r.text == "地名入力") {
      prompt = true;
      EXPECT_EQ(r.x[0], 480 - 190);
      EXPECT_EQ(r.y[0], 270 - 20);
    }
  }
  EXPECT_TRUE(prompt);
}

TEST_F(PlateInputTest, LostInputCountsAsEnded) {
  Run(1);
  ASSERT_EQ(PlateViews[0].inputStep, 1);
  DeleteTextInput(PlateViews[0].textInputs[0]);
  Run(1);
  EXPECT_EQ(PlateViews[0].inputStep, 2);
  EXPECT_STREQ(PlateViews[0].plate.placeName, " ");
}

}  // namespace
