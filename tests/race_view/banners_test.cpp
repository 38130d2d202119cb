// The race banners: the countdown's golden trace with its resets and jumps,
// CheckPoint and the section labels, the result banners' phases, and the
// banner pictures' load and release.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "foundation/image_registry.h"
#include "foundation/resource_pack.h"
#include "platform/draw_log.h"
#include "platform/handles.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "race/player_car.h"
#include "race_view/banners.h"
#include "tests/support/start_finish_fixture.h"
#include "tests/support/test_support.h"

namespace {

constexpr int kW = 960, kH = 540;

// One picture as a banner drew it.
struct Drawn {
  int handle;
  int blend, factor;
  float cx, cy;   // centre of the drawn quad
  float scaleX;   // drawn width / picture width
  float scaleY;
};

class BannerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KitSetHeadless(true);
    KitHeadlessFullReset();
    WriteStartFinishPacks(dir_.path);
    cwd_ = std::make_unique<ScopedWorkingDir>(dir_.path);
    OpenPacks();
    ClearImageRegistry();
    CountLogos = CountLogoSlots{};
    CountLogoLoad();
    ResetBanners();
    PlayerCar = PlayerCarRecord{};
  }
  void TearDown() override {
    KitHeadlessFullReset();
    ClearImageRegistry();
    cwd_.reset();
  }

  // The pictures one banner call draws.
  template <typename F>
  static std::vector<Drawn> Draws(F call) {
    KitDrawLogCurrent().clear();
    call();
    std::vector<Drawn> out;
    for (const DrawRecord& r : KitDrawLogCurrent()) {
      if (r.op != DrawOp::Image) continue;
      const float w = std::hypot(r.x[1] - r.x[0], r.y[1] - r.y[0]);
      const float h = std::hypot(r.x[3] - r.x[0], r.y[3] - r.y[0]);
      out.push_back(Drawn{r.handle, r.blend, r.factor, (r.x[0] + r.x[1] + r.x[2] + r.x[3]) / 4,
                          (r.y[0] + r.y[1] + r.y[2] + r.y[3]) / 4, w / r.imageW, h / r.imageH});
    }
    return out;
  }

  TempDir dir_;
  std::unique_ptr<ScopedWorkingDir> cwd_;
};

TEST_F(BannerTest, EveryPictureLoadsAndTheReleaseLeavesNone) {
  const int* all[] = {CountLogos.finish, CountLogos.win, CountLogos.lose, CountLogos.retire, CountLogos.checkPoint};
  for (const int* three : all)
    for (int i = 0; i < 3; ++i) EXPECT_NE(three[i], -1);
  for (int h : CountLogos.count) EXPECT_NE(h, -1);
  EXPECT_NE(CountLogos.go, -1);
  EXPECT_NE(CountLogos.timeUpdate[1], -1);
  // "SECTION2.png" heads both rows as one picture; row 0 ends in an empty slot.
  EXPECT_EQ(CountLogos.section[0][0], CountLogos.section[1][0]);
  EXPECT_EQ(CountLogos.section[0][2], -1);
  EXPECT_EQ(KitLiveHandleCount(HandleType::Image), 25);
  // Released and loaded again (as the end of a normal intro does): still 25.
  CountLogoRelease();
  EXPECT_EQ(KitLiveHandleCount(HandleType::Image), 0);
  EXPECT_EQ(CountLogos.section[1][0], -1);
  EXPECT_TRUE(ImageRegistry.slots.empty());
  CountLogoLoad();
  EXPECT_EQ(KitLiveHandleCount(HandleType::Image), 25);
}

// What the countdown draws at a frame: the base layer's picture, alpha
// factor, height above the centre and scale.
struct CountFrame {
  int counter;
  int picture;  // 3, 2, 1 the counts, 0 GO!, -1 nothing
  int baseFactor;
  int baseY;    // drawn centre y - screen centre y
  float baseScale;
};

int PictureNumber(int handle) {
  if (handle == CountLogos.go) return 0;
  for (int i = 0; i < 3; ++i)
    if (handle == CountLogos.count[i]) return i + 1;
  return -99;
}

// The golden trace of a countdown run frame by frame from 0 to 600: values
// as drawn in the frame (the update follows the drawing).
TEST_F(BannerTest, CountdownGoldenTrace) {
  const CountFrame golden[] = {
      {40, -1, 0, 0, 0},
      {41, 3, 0, -200, 0.6f},    // "Count3" fades in from 0 and drops by 20 a frame
      {45, 3, 120, -120, 0.6f},
      {50, 3, 255, -20, 0.6f},   // 270 after nine steps, shown clamped
      {51, 3, 255, 0, 0.6f},     // set to 255 and 200
      {79, 3, 255, 0, 0.6f},
      {89, 3, 0, 180, 0.6f},     // -15 after nine steps down, 380
      {100, 3, 0, 200, 0.6f},    // the reset follows the drawing
      {101, 2, 0, -200, 0.6f},
      {161, 1, 0, -200, 0.6f},
      {220, 1, 0, 200, 0.6f},
      {221, 0, 0, 0, 0.1f},      // GO! grows from 0.1 (the reset at 220)
      {226, 0, 150, 0, 0.6f},
      {240, 0, 255, 0, 0.6f},
      {280, 0, 255, 0, 0.6f},
      {285, 0, 55, 100, 0.6f},   // drops and fades from 280
      {300, 0, 0, 200, 0.6f},
      {400, 0, 0, 200, 0.6f},
      {401, -1, 0, 0, 0},
      {600, -1, 0, 0, 0},
  };
  size_t next = 0;
  for (int counter = 0; counter <= 600 && next < std::size(golden); ++counter) {
    const std::vector<Drawn> d = Draws([&] { CountdownBanner(counter, kW, kH); });
    if (counter != golden[next].counter) continue;
    const CountFrame& g = golden[next++];
    SCOPED_TRACE(counter);
    if (g.picture == -1) {
      EXPECT_TRUE(d.empty());
      continue;
    }
    ASSERT_EQ(d.size(), g.picture == 0 ? 3u : 2u);
    EXPECT_EQ(PictureNumber(d[0].handle), g.picture);
    EXPECT_EQ(d[0].blend, BlendAlpha);
    EXPECT_EQ(d[1].blend, BlendAdd);
    EXPECT_EQ(d[0].factor, g.baseFactor);
    EXPECT_FLOAT_EQ(d[0].cx, kW / 2);
    EXPECT_NEAR(d[0].cy - kH / 2, g.baseY, 0.01);
    EXPECT_NEAR(d[0].scaleX, g.baseScale, 1e-4);
  }
  EXPECT_EQ(next, std::size(golden));
}

TEST_F(BannerTest, CountdownFlashAndGoLayers) {
  std::vector<Drawn> at58, at80, at238, at281;
  for (int counter = 0; counter <= 300; ++counter) {
    std::vector<Drawn> d = Draws([&] { CountdownBanner(counter, kW, kH); });
    if (counter == 58) at58 = d;
    if (counter == 80) at80 = d;
    if (counter == 238) at238 = d;
    if (counter == 281) at281 = d;
  }
  // The count's flash: +20 from 45 (260 after 13 steps) and 20 a frame up to 200.
  EXPECT_EQ(at58[1].factor, 255);
  EXPECT_NEAR(at58[1].cy - kH / 2, 0, 0.01);
  // From 65 it fades by 30 and grows by 0.1 up to 1.4.
  EXPECT_EQ(at80[1].factor, 0);
  EXPECT_NEAR(at80[1].scaleX, 1.4, 1e-4);
  // GO!'s flash shrinks from 1.4 to 0.6 from 225 on, and fades in by 20.
  EXPECT_NEAR(at238[1].scaleX, 0.6, 1e-4);
  EXPECT_EQ(at238[1].factor, 255);
  // GO!'s third layer flashes at 280: 255 then 240 shown at 281, growing by 0.1.
  EXPECT_EQ(at281[2].factor, 240);
  EXPECT_NEAR(at281[2].scaleX, 0.7, 1e-4);
}

// A counter that jumps past a range's last frame skips its reset: the next
// range starts with the values left over.
TEST_F(BannerTest, ACountdownJumpSkipsTheReset) {
  for (int counter = 41; counter <= 90; ++counter) CountdownBanner(counter, kW, kH);
  const std::vector<Drawn> jumped = Draws([] { CountdownBanner(130, kW, kH); });
  ASSERT_EQ(jumped.size(), 2u);
  EXPECT_EQ(PictureNumber(jumped[0].handle), 2);
  EXPECT_NEAR(jumped[0].cy - kH / 2, 200, 0.01);  // the 400 of "Count3", not 0
  EXPECT_NEAR(jumped[1].scaleX, 1.4, 1e-4);

  ResetBanners();
  for (int counter = 41; counter <= 219; ++counter) CountdownBanner(counter, kW, kH);
  const std::vector<Drawn> go = Draws([] { CountdownBanner(230, kW, kH); });
  ASSERT_EQ(go.size(), 3u);
  EXPECT_NEAR(go[0].scaleX, 0.6, 1e-4);  // not the 0.1 the skipped reset at 220 gives
}

TEST_F(BannerTest, CheckPointRunsOnceAndStartsTheSectionLabel) {
  PlayerCar.checkpointBanner = 1;
  int drawnFrames = 0;
  int frames = 0;
  while (PlayerCar.checkpointBanner == 1 && frames < 500) {
    // A second checkpoint while the banner runs changes nothing.
    const int trigger = frames == 30 ? 1 : PlayerCar.checkpointBanner;
    if (!Draws([&] { CheckPointBanner(kW, kH, trigger); }).empty()) ++drawnFrames;
    ++frames;
  }
  EXPECT_EQ(PlayerCar.checkpointBanner, 0);
  EXPECT_EQ(drawnFrames, frames);
  // The flash until frame 7 (the third layer at 280), the fade until frame 16
  // (the flash alpha set to 0), where the count starts; 60 counted.
  EXPECT_EQ(frames, 16 + 60);
  EXPECT_EQ(BannerState.checkPoint.phase, 0);
  EXPECT_EQ(BannerState.section.state, 1);
  // Untriggered, nothing is drawn.
  EXPECT_TRUE(Draws([] { CheckPointBanner(kW, kH, 0); }).empty());
}

TEST_F(BannerTest, CheckPointBlinksFromCounter17) {
  BannerState.checkPoint.phase = 3;
  BannerState.checkPoint.baseAlpha = 255;
  std::vector<int> shown;
  for (int i = 0; i < 30; ++i) {
    const std::vector<Drawn> d = Draws([] { CheckPointBanner(kW, kH, 1); });
    shown.push_back(d[0].factor);
  }
  // Counter 1..30 counted after the drawing: flips at 20 and 25 and 30.
  for (int i = 0; i < 30; ++i) {
    const int counterBefore = i;  // the drawing shows the value before frame i's step
    const int want = counterBefore >= 25 ? 255 : counterBefore >= 20 ? 0 : 255;
    EXPECT_EQ(shown[i], want) << i;
  }
}

struct SectionCase {
  int style, count, half;
  int row, entry;  // the picture expected, or entry -1 for nothing
};

TEST_F(BannerTest, SectionLabelsByStyleCountAndHalf) {
  const SectionCase cases[] = {
      {0, 1, 0, 0, 0},   // "SECTION2"
      {0, 2, 0, 0, 1},   // "FINALLAP"
      {0, 2, 1, 0, -1},  // the empty slot: the second half of the final lap shows nothing
      {1, 0, 1, 1, 0},   // "SECTION2" while at most one checkpoint is passed
      {1, 2, 0, 1, 1},   // "SECTION3"
      {1, 2, 1, 1, 2},   // "FINALSECTION"
      {1, 3, 1, 1, -1},  // past the row: nothing
      {2, 1, 0, 0, -1},  // another style: nothing
  };
  for (const SectionCase& c : cases) {
    BannerState.section = SectionBannerWords{100, 1, 2.0f};
    const std::vector<Drawn> d = Draws([&] { SectionBanner(kW, kH, c.count, c.half, c.style); });
    if (c.entry < 0) {
      EXPECT_TRUE(d.empty()) << c.style << c.count << c.half;
      continue;
    }
    ASSERT_EQ(d.size(), 1u) << c.style << c.count << c.half;
    EXPECT_EQ(d[0].handle, CountLogos.section[c.row][c.entry]);
    EXPECT_NEAR(d[0].scaleX, 1.95, 1e-4);
    EXPECT_NEAR(d[0].cy, kH / 2 - 130, 0.01);
  }
}

TEST_F(BannerTest, SectionLabelZoomsInHoldsAndLeaves) {
  BannerState.section.state = 1;
  int frames = 0;
  int seenStates = 0;
  while (BannerState.section.state != 0 && frames < 1000) {
    seenStates |= 1 << BannerState.section.state;
    SectionBanner(kW, kH, 1, 0, 1);
    ++frames;
  }
  EXPECT_EQ(seenStates, 0b1110);
  // 16 steps to 256 (the scale is at 0.6 after 7), 50 of 0.001, 6 to fade out.
  EXPECT_NEAR(frames, 16 + 51 + 6, 1);
  EXPECT_FLOAT_EQ(BannerState.section.scale, 2.0f);
  EXPECT_EQ(BannerState.section.alpha, 0);
}

TEST_F(BannerTest, FinishFlashesThenHolds) {
  int frames = 0;
  while (BannerState.finish.phase == 0 && frames < 100) {
    FinishBanner(kW, kH);
    ++frames;
  }
  EXPECT_EQ(frames, 8);  // the third layer reaches 280 in 7 steps, the 8th turns the phase
  const std::vector<Drawn> d = Draws([] { FinishBanner(kW, kH); });
  EXPECT_EQ(d[0].factor, 255);
  EXPECT_EQ(d[1].blend, BlendAdd);
  EXPECT_EQ(d[2].blend, BlendAdd);
}

TEST_F(BannerTest, WinBannerAtHalfSizeKeepsItsCentre) {
  BannerStateRecord start = BannerState;
  const std::vector<Drawn> full = Draws([] { WinBanner(kW, kH, 0); });
  BannerState = start;
  const std::vector<Drawn> half = Draws([] { WinBanner(kW, kH, 1); });
  ASSERT_EQ(full.size(), 3u);
  ASSERT_EQ(half.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(half[i].scaleX * 2, full[i].scaleX, 1e-4) << i;
    EXPECT_NEAR(half[i].scaleY * 2, full[i].scaleY, 1e-4) << i;
  }
  EXPECT_FLOAT_EQ(half[0].cx, full[0].cx);
  EXPECT_FLOAT_EQ(half[0].cy, full[0].cy);
  EXPECT_NEAR(full[1].scaleX, 3.0, 1e-4);  // the flash layer starts wide
  EXPECT_EQ(full[1].factor, 255);
}

TEST_F(BannerTest, ResultBannersReachTheirLastPhase) {
  int win = 0, lose = 0, retire = 0;
  for (int f = 0; f < 200; ++f) {
    WinBanner(kW, kH, 0);
    LoseBanner(kW, kH, 0);
    RetireBanner(kW, kH);
    if (BannerState.win.phase == 2 && win == 0) win = f + 1;
    if (BannerState.lose.phase == 1 && lose == 0) lose = f + 1;
    if (BannerState.retire.phase == 2 && retire == 0) retire = f + 1;
  }
  // YOU WIN: the flash fades out in 26 frames (its shrink from 3.0 is over by
  // then), then the third layer takes 6 steps of 50 and the turning frame.
  EXPECT_EQ(win, 26 + 6);
  EXPECT_EQ(lose, 14);  // 13 steps of 20 reach 260, the 14th turns the phase
  EXPECT_EQ(retire, 51 + 8);  // 51 steps of 5 reach 255; then 7 of 40 and the turning frame
  EXPECT_EQ(BannerState.win.baseAlpha, 255);
  EXPECT_NEAR(BannerState.win.flashScaleY, 1.3, 1e-4);
  EXPECT_NEAR(BannerState.lose.thirdScale, 1.3, 1e-4);
  EXPECT_NEAR(BannerState.retire.thirdScale, 1.5, 1e-4);
  EXPECT_EQ(BannerState.retire.thirdAlpha, 0);
}

TEST_F(BannerTest, TimeUpdateHoldsWhileItsFlashIsLowThenPulses) {
  // Phase 1 with a low flash: nothing more happens in that frame.
  BannerState.timeUpdate.phase = 1;
  BannerState.timeUpdate.flashAlpha = 20;
  TimeUpdateBanner(kW, kH, 0);
  EXPECT_EQ(BannerState.timeUpdate.flashAlpha, 40);
  EXPECT_EQ(BannerState.timeUpdate.thirdAlpha, 0);
  TimeUpdateBanner(kW, kH, 0);
  EXPECT_EQ(BannerState.timeUpdate.thirdAlpha, 0);
  TimeUpdateBanner(kW, kH, 0);  // 80: the third layer starts
  EXPECT_EQ(BannerState.timeUpdate.thirdAlpha, 20);

  ResetBanners();
  int seen = 0;
  for (int f = 0; f < 400; ++f) {
    TimeUpdateBanner(kW, kH, 1);
    seen |= 1 << BannerState.timeUpdate.phase;
  }
  EXPECT_EQ(seen, 0b11111);  // 0..4, then 3 and 4 pulse
  const std::vector<Drawn> d = Draws([] { TimeUpdateBanner(kW, kH, 1); });
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(d[0].handle, CountLogos.timeUpdate[1]);
  EXPECT_NEAR(d[0].cy, kH / 2 - 80, 0.01);
  EXPECT_TRUE(Draws([] { TimeUpdateBanner(kW, kH, 2); }).empty());
}

}  // namespace
