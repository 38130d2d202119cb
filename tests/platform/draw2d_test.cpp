/*
 * Checks the 2D drawing calls in headless mode by reading back the records in the draw log. The
 * tests cover clamping and persistence of blend, brightness, filter and clip state; the corner
 * positions of rotated, pivoted and stretched draws; how sub-images sample their parent; refusal
 * of bad handles; box, gauge, clear and target records; and the CPU filter maths. The fixture
 * resets the shared draw state and loads a solid 40 x 20 picture before each test. Last() reads
 * the newest record.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/draw2d.h"
#include "platform/draw_log.h"
#include "platform/gl_share.h"
#include "platform/handles.h"
#include "platform/headless.h"
#include "platform/image.h"
#include "tests/support/picture_fixtures.h"

namespace {

class Draw2DTest : public ::testing::Test {
 protected:
  // The draw state persists across calls and tests, so each test starts from no blend, full
  // brightness, no filtering and an empty log.
  void SetUp() override {
    KitSetHeadless(true);
    DeleteAllImages();
    SetDrawBlend(BlendNone, 0);
    SetDrawBrightness(255, 255, 255);
    SetDrawFilter(0);
    KitDrawLogClear();
    // Every byte of the colour is 255, so every channel starts at 255; the invert check at the end
    // depends on this.
    png_ = SolidPng(40, 20, 0xFFFFFFFFu);
    pic_ = CreateImageFromMemory(png_.data(), static_cast<int>(png_.size()), nullptr, 0, 1, 0);
    ASSERT_NE(pic_, -1);
  }
  void TearDown() override {
    DeleteAllImages();
    KitDrawLogClear();
  }
  const DrawRecord& Last() { return KitDrawLogCurrent().back(); }
  std::string png_;
  int pic_ = -1;
};

// The xy array holds four (x, y) pairs in record corner order and is compared within 1e-3.
void ExpectCorners(const DrawRecord& r, const float (&xy)[8]) {
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(r.x[i], xy[i * 2], 1e-3) << "corner " << i;
    EXPECT_NEAR(r.y[i], xy[i * 2 + 1], 1e-3) << "corner " << i;
  }
}

TEST_F(Draw2DTest, BlendModesAndFactorsAreClampedAndPersist) {
  struct Case {
    int mode, factor, result, wantMode, wantFactor;
  };
  // The cases run in order and depend on it. Factors are clamped to 0..255, and the two unknown
  // modes return -1 and leave the Subtract/128 set by the case before them.
  const Case cases[] = {
      {BlendNone, -10, 0, BlendNone, 0},      {BlendNone, 0, 0, BlendNone, 0},
      {BlendAlpha, 128, 0, BlendAlpha, 128},  {BlendAlpha, 300, 0, BlendAlpha, 255},
      {BlendAdd, -10, 0, BlendAdd, 0},        {BlendAdd, 300, 0, BlendAdd, 255},
      {BlendSubtract, 128, 0, BlendSubtract, 128},
      {7, 100, -1, BlendSubtract, 128},  // unknown mode: nothing changes
      {-1, 100, -1, BlendSubtract, 128},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << "/" << c.factor);
    EXPECT_EQ(SetDrawBlend(c.mode, c.factor), c.result);
    // The state survives a target change and a present.
    int target = CreateRenderTargetImage(8, 8, 1);
    SetDrawTarget(target);
    SetDrawTarget(DrawTargetBackBuffer);
    KitDrawLogClose(0, 0);
    ASSERT_EQ(DrawImageRotated(10, 10, 1.0, 0.0, pic_, 1), 0);
    EXPECT_EQ(Last().blend, c.wantMode);
    EXPECT_EQ(Last().factor, c.wantFactor);
    DeleteHandle(target);
  }
  // "none with factor 0 still draws": the record is there, and boxes and text share the state.
  SetDrawBlend(BlendNone, 0);
  DrawBoxArea(0, 0, 4, 4, 0, 1);
  EXPECT_EQ(Last().blend, BlendNone);
}

TEST_F(Draw2DTest, BrightnessFilterAndScreenColourClamp) {
  // Brightness is expected clamped per channel: 300 becomes 255, -5 becomes 0, and 128 stays.
  SetDrawBrightness(300, -5, 128);
  SetDrawFilter(1);
  DrawImageRotated(0, 0, 1.0, 0.0, pic_, 0);
  EXPECT_EQ(Last().brightR, 255);
  EXPECT_EQ(Last().brightG, 0);
  EXPECT_EQ(Last().brightB, 128);
  EXPECT_EQ(Last().filter, 1);
  EXPECT_EQ(MakeScreenColor(255, 128, 0), 0xFF8000);
  // Channels are clamped and packed as 0xRRGGBB: -4, 999 and 1 give 00, FF and 01.
  EXPECT_EQ(MakeScreenColor(-4, 999, 1), 0x00FF01);
}

TEST_F(Draw2DTest, AClipCircleIsStampedOnEvery2DDrawUntilCleared) {
  ClearDrawClip();
  DrawImageRotated(0, 0, 1.0, 0.0, pic_, 1);
  EXPECT_EQ(Last().clipRadius, 0) << "no clip at first";
  ASSERT_EQ(SetDrawClipCircle(130, 400, 72), 0);
  // Pictures, boxes and gauges alike, on another target too.
  int target = CreateRenderTargetImage(16, 16, 1);
  SetDrawTarget(target);
  DrawBoxArea(0, 0, 4, 4, 0, 1);
  EXPECT_EQ(Last().clipRadius, 72);
  SetDrawTarget(DrawTargetBackBuffer);
  DeleteHandle(target);
  DrawImageCircularGauge(10, 10, 50, pic_);
  EXPECT_EQ(Last().clipRadius, 72);
  DrawImageRotatedAboutPoint(5, 5, 1, 1, 2.0, 0.5, pic_, 1);
  EXPECT_EQ(Last().clipX, 130);
  EXPECT_EQ(Last().clipY, 400);
  EXPECT_EQ(Last().clipRadius, 72);
  // A radius of 0 or less is refused and keeps the clip.
  EXPECT_EQ(SetDrawClipCircle(1, 2, 0), -1);
  EXPECT_EQ(SetDrawClipCircle(1, 2, -5), -1);
  KitDrawLogClose(0, 0);
  DrawImageRotated(0, 0, 1.0, 0.0, pic_, 1);
  EXPECT_EQ(Last().clipRadius, 72) << "kept across a present";
  EXPECT_EQ(ClearDrawClip(), 0);
  DrawImageRotated(0, 0, 1.0, 0.0, pic_, 1);
  EXPECT_EQ(Last().clipRadius, 0);
  // The headless reset ends a clip left on.
  SetDrawClipCircle(1, 2, 3);
  // A full headless reset clears the clip.
  KitHeadlessFullReset();
  DrawBoxArea(0, 0, 4, 4, 0, 1);
  EXPECT_EQ(Last().clipRadius, 0);
}

TEST_F(Draw2DTest, RotatedDrawsAreCentredMirroredAndTurnedClockwise) {
  const double kPi = 3.14159265358979323846;
  struct Case {
    const char* what;
    double scale, angle;
    int mirror;
    float corners[8];  // TL, TR, BR, BL of the source picture (40 x 20) around (100, 50)
  };
  // Half of 40 x 20 is 20 x 10, so around (100, 50) the corners span 80..120 and 40..60. Mirroring
  // swaps left and right. A negative scale flips both axes. A clockwise quarter turn sends an
  // offset (x, y) to (-y, x): TL (-20,-10) moves to (10,-20), which is (110, 30).
  const Case cases[] = {
      {"plain", 1.0, 0.0, 0, {80, 40, 120, 40, 120, 60, 80, 60}},
      {"scaled", 0.5, 0.0, 0, {90, 45, 110, 45, 110, 55, 90, 55}},
      {"mirrored", 1.0, 0.0, 1, {120, 40, 80, 40, 80, 60, 120, 60}},
      {"negative scale", -1.0, 0.0, 0, {120, 60, 80, 60, 80, 40, 120, 40}},
      {"quarter turn", 1.0, kPi / 2, 0, {110, 30, 110, 70, 90, 70, 90, 30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(DrawImageRotated(100, 50, c.scale, c.angle, pic_, 1, c.mirror), 0);
    ExpectCorners(Last(), c.corners);
    EXPECT_EQ(Last().mirror, c.mirror != 0);
    EXPECT_STREQ(Last().name, "DrawImageRotated");
  }
}

TEST_F(Draw2DTest, PivotDrawsPutThePivotOnThePoint) {
  ASSERT_EQ(DrawImageRotatedAboutPoint(100, 50, 10, 5, 2.0, 0.0, pic_, 1), 0);
  // With pivot (10, 5) at scale 2, the top-left lands at 100 - 20 = 80 and 50 - 10 = 40, and the
  // picture spans 80 x 40.
  ExpectCorners(Last(), {80, 40, 160, 40, 160, 80, 80, 80});
  // Negative y scale flips about the pivot; turn mirrors about it.
  ASSERT_EQ(DrawImageRotatedAboutPointScaledXY(100, 50, 10, 5, 1.0, -0.5, 0.0, pic_, 1, 0), 0);
  // y: 50 - 5 × (-0.5) = 52.5 at the top, and 52.5 + 20 × (-0.5) = 42.5 at the bottom. x: 100 - 10
  // = 90 to 130.
  ExpectCorners(Last(), {90, 52.5f, 130, 52.5f, 130, 42.5f, 90, 42.5f});
  ASSERT_EQ(DrawImageRotatedAboutPointScaledXY(100, 50, 20, 10, 1.0, 1.0, 0.0, pic_, 1, 1), 0);
  // The pivot (20, 10) is the picture's centre, so mirroring about it gives the plain corners with
  // left and right swapped.
  ExpectCorners(Last(), {120, 40, 80, 40, 80, 60, 120, 60});
  EXPECT_TRUE(Last().mirror);
}

TEST_F(Draw2DTest, StretchedDrawsKeepCornerOrderAndAreNeverCulled) {
  struct Case {
    const char* what;
    int x1, y1, x2, y2;
    bool drawn;
  };
  // Reversed coordinates keep the corners in the order given rather than being reordered or
  // culled. A zero width or height still returns 0 but adds no record.
  const Case cases[] = {
      {"normal", 10, 20, 110, 70, true},   {"mirrored", 110, 20, 10, 70, true},
      {"flipped", 10, 70, 110, 20, true},  {"both", 110, 70, 10, 20, true},
      {"zero width", 10, 20, 10, 70, false}, {"zero height", 10, 20, 110, 20, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    size_t before = KitDrawLogCurrent().size();
    ASSERT_EQ(DrawImageStretched(c.x1, c.y1, c.x2, c.y2, pic_, 0), 0);
    ASSERT_EQ(KitDrawLogCurrent().size(), before + (c.drawn ? 1 : 0));
    if (!c.drawn) continue;
    float x1 = static_cast<float>(c.x1), y1 = static_cast<float>(c.y1);
    float x2 = static_cast<float>(c.x2), y2 = static_cast<float>(c.y2);
    ExpectCorners(Last(), {x1, y1, x2, y1, x2, y2, x1, y2});
  }
}

TEST_F(Draw2DTest, SubImagesInsideAcrossAndOutsideTheirParent) {
  struct Case {
    const char* what;
    int x, y, w, h;
    float clip[4];  // sampled part of the parent
  };
  // clip is (x1, y1, x2, y2) limited to the parent's 40 x 20. Across: x 30..50 becomes 30..40, and
  // y -5..15 becomes 0..15. Outside: x2 and y2 fall to 40 and 20, below x1 and y1.
  const Case cases[] = {
      {"inside", 5, 5, 10, 10, {5, 5, 15, 15}},
      {"across", 30, -5, 20, 20, {30, 0, 40, 15}},
      {"outside", 100, 100, 8, 8, {100, 100, 40, 20}},  // empty: draws nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int sub = CreateSubImage(c.x, c.y, c.w, c.h, pic_);
    ASSERT_NE(sub, -1);
    ASSERT_EQ(DrawImageRotatedAboutPoint(0, 0, 0, 0, 1.0, 0.0, sub, 1), 0);
    const DrawRecord& r = Last();
    EXPECT_EQ(r.parent, pic_);
    EXPECT_EQ(r.srcX, c.x);
    EXPECT_EQ(r.srcY, c.y);
    EXPECT_EQ(r.srcW, c.w);  // its own size, so pivots are relative to it
    EXPECT_EQ(r.imageW, 40);
    auto d = std::static_pointer_cast<const Kit2DDetail>(r.detail);
    for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(d->clip[k], c.clip[k]);
    EXPECT_EQ(KitImageStore(sub), KitImageStore(pic_));  // nothing copied
    DeleteHandle(sub);
  }
  // A sub-image survives its parent.
  int sub = CreateSubImage(0, 0, 4, 4, pic_);
  // The sub-image still draws after its parent handle is deleted.
  DeleteHandle(pic_);
  EXPECT_EQ(DrawImageRotated(0, 0, 1.0, 0.0, sub, 1), 0);
  // A zero-width sub-image and a bad parent handle are both refused.
  EXPECT_EQ(CreateSubImage(0, 0, 0, 4, sub), -1);
  EXPECT_EQ(CreateSubImage(0, 0, 4, 4, -1), -1);
}

TEST_F(Draw2DTest, BadHandlesDrawNothing) {
  size_t before = KitDrawLogCurrent().size();
  // Neither 0 nor any of the other values names a picture here, so none of these calls may add a
  // record.
  for (int h : {-1, 0, 12345, 0x7FFFFFFF}) {
    EXPECT_EQ(DrawImageRotated(0, 0, 1.0, 0.0, h, 1), -1);
    EXPECT_EQ(DrawImageStretched(0, 0, 4, 4, h, 1), -1);
    EXPECT_EQ(DrawImageCircularGauge(0, 0, 50, h), -1);
    EXPECT_EQ(ApplyImageFilter(h, ImageFilterInvert), -1);
  }
  EXPECT_EQ(KitDrawLogCurrent().size(), before);
}

TEST_F(Draw2DTest, BoxesGaugesAndTargetsAreRecordedWithTheirState) {
  SetDrawBlend(BlendAlpha, 100);
  ASSERT_EQ(DrawBoxArea(50, 40, 10, 20, MakeScreenColor(255, 0, 0), 0), 0);
  // The corners are expected from (10, 20) to (50, 40), smaller coordinates first even though the
  // first point given is the larger. Fill 0 records an outline.
  ExpectCorners(Last(), {10, 20, 50, 20, 50, 40, 10, 40});
  EXPECT_EQ(Last().colour, 0xFF0000u);
  EXPECT_FALSE(Last().fill);
  EXPECT_EQ(Last().factor, 100);

  // Per the record, 130 is clamped to 100 and -5 to 0. Scale 0.5 makes the picture 20 x 10 around
  // (200, 100).
  ASSERT_EQ(DrawImageCircularGauge(200, 100, 130.0, pic_, -5.0, 0.5), 0);
  auto d = std::static_pointer_cast<const Kit2DDetail>(Last().detail);
  EXPECT_EQ(Last().op, DrawOp::CircularGauge);
  EXPECT_FLOAT_EQ(d->startPercent, 0);
  EXPECT_FLOAT_EQ(d->endPercent, 100);
  EXPECT_FLOAT_EQ(d->scale, 0.5f);
  ExpectCorners(Last(), {190, 95, 210, 95, 210, 105, 190, 105});

  int target = CreateRenderTargetImage(367, 67, 0);
  ASSERT_EQ(SetDrawTarget(target), 0);
  ClearDrawTarget();
  EXPECT_EQ(Last().op, DrawOp::Clear);
  EXPECT_EQ(Last().target, target);
  DrawImageRotated(0, 0, 1.0, 0.0, pic_, 1);
  EXPECT_EQ(Last().target, target);
  // A target deleted on its own gives way to the back buffer.
  DeleteHandle(target);
  DrawImageRotated(0, 0, 1.0, 0.0, pic_, 1);
  EXPECT_EQ(Last().target, DrawTargetBackBuffer);
  // With no mask in use, both mask calls still return 0.
  EXPECT_EQ(ReleaseMaskScreen(), 0);
  EXPECT_EQ(DeleteAllMasks(), 0);
}

TEST_F(Draw2DTest, FilterMathsOnTheCpu) {
  // One premultiplied pixel at a time: (r, g, b, a) -> expected.
  struct Case {
    const char* what;
    int kind, p1, p2;
    uint8_t in[4], out[4];
  };
  // Inverting premultiplied pixels subtracts each channel from alpha: at alpha 128, a channel of
  // 128 becomes 0 and a channel of 0 becomes 128. Each channel may be off by 1.
  const Case cases[] = {
      {"invert", ImageFilterInvert, 0, 0, {255, 0, 100, 255}, {0, 255, 155, 255}},
      {"invert half alpha", ImageFilterInvert, 0, 0, {128, 0, 0, 128}, {0, 128, 128, 128}},
      {"grey", ImageFilterMonochrome, 0, 0, {255, 0, 0, 255}, {76, 76, 76, 255}},
      {"sepia", ImageFilterMonochrome, -60, 7, {100, 100, 100, 255}, {110, 116, 0, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uint8_t out[4];
    ASSERT_TRUE(KitFilterCpu(c.kind, c.p1, c.p2, 0, c.in, 1, 1, out, 1, 1));
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(out[k], c.out[k], 1) << k;
  }
  // Down-scale by 2: box average.
  const uint8_t quad[16] = {0, 0, 0, 255, 100, 0, 0, 255, 0, 200, 0, 255, 0, 0, 40, 255};
  uint8_t one[4];
  ASSERT_TRUE(KitFilterCpu(ImageFilterDownScale, 2, 0, 0, quad, 2, 2, one, 1, 1));
  EXPECT_EQ(one[0], 25);
  EXPECT_EQ(one[1], 50);
  EXPECT_EQ(one[2], 10);
  // Blur keeps a flat picture flat; strength 0 keeps the source.
  std::vector<uint8_t> flat(8 * 8 * 4, 90), blurred(flat.size());
  // Every byte of the picture is 90, so a blur must give the same bytes back.
  ASSERT_TRUE(KitFilterCpu(ImageFilterGaussian, 16, 90, 0, flat.data(), 8, 8, blurred.data(), 8, 8));
  EXPECT_EQ(blurred, flat);
  // Unknown filter kind 99 returns false.
  EXPECT_FALSE(KitFilterCpu(99, 0, 0, 0, flat.data(), 8, 8, blurred.data(), 8, 8));

  // Headless pictures are filtered in place on the CPU.
  ASSERT_EQ(ApplyImageFilter(pic_, ImageFilterInvert), 0);
  EXPECT_EQ(KitImageStore(pic_)->rgba[0], 0);
  EXPECT_EQ(Last().op, DrawOp::Filter);
  EXPECT_EQ(ApplyImageFilter(pic_, 42), -1);
}

}  // namespace
