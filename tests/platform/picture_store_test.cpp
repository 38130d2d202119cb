// What the pixel stores learn after decoding (the box of visible texels) and
// the pictures the kit keeps after their last handle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/draw2d.h"
#include "platform/draw_log.h"
#include "platform/gl_share.h"
#include "platform/handles.h"
#include "platform/headless.h"
#include "platform/image.h"
#include "tests/support/picture_fixtures.h"

namespace {

// The expected box is {x0, y0, x1, y1} with exclusive ends around every texel whose alpha is
// non-zero, e.g. alpha only at (8, 0) gives {8, 0, 9, 1}. No visible texel gives an all-zero box.
TEST(PictureBox, TheBoxHoldsEveryTexelWithAlpha) {
  struct Case {
    const char* what;
    int w, h;
    bool hasAlpha;
    uint32_t (*at)(int, int);
    int box[4];
    bool translucent;
  };
  const Case cases[] = {
      {"opaque everywhere", 8, 6, true, [](int, int) -> uint32_t { return 0x102030FFu; }, {0, 0, 8, 6}, false},
      {"a margin around a block", 10, 8, true,
       [](int x, int y) -> uint32_t { return x >= 2 && x < 7 && y >= 3 && y < 5 ? 0xFFFFFFFFu : 0xFFFFFF00u; },
       {2, 3, 7, 5}, true},
      {"one faint texel", 9, 9, true, [](int x, int y) -> uint32_t { return x == 8 && y == 0 ? 0x00000001u : 0u; },
       {8, 0, 9, 1}, true},
      {"nothing visible", 4, 4, true, [](int, int) -> uint32_t { return 0xFFFFFF00u; }, {0, 0, 0, 0}, true},
      {"no alpha: the whole picture, whatever the bytes say", 5, 3, false,
       [](int, int) -> uint32_t { return 0u; }, {0, 0, 5, 3}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DecodedPicture p;
    p.w = c.w;
    p.h = c.h;
    p.hasAlpha = c.hasAlpha;
    p.rgba = MakePixels(c.w, c.h, c.at);
    // Fills in box, boxKnown and translucent from the pixels and the hasAlpha flag.
    KitMeasurePicture(p);
    EXPECT_TRUE(p.boxKnown);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(p.box[k], c.box[k]) << k;
    EXPECT_EQ(p.translucent, c.translucent);
  }
}

TEST(PictureBox, DecodedPicturesKnowTheirBoxAndAFilterForgetsIt) {
  KitSetHeadless(true);
  const std::string png = EncodePng(
      16, 16, MakePixels(16, 16, [](int x, int y) -> uint32_t { return x >= 4 && x < 8 && y >= 5 ? 0xFF0000FFu : 0u; }));
  int image = CreateImageFromMemory(png.data(), static_cast<int>(png.size()), nullptr, 0, 1, 0);
  ASSERT_NE(image, -1);
  std::shared_ptr<PixelStore> s = KitImageStore(image);
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->boxKnown);
  EXPECT_EQ(s->box[0], 4);
  EXPECT_EQ(s->box[1], 5);
  EXPECT_EQ(s->box[2], 8);
  EXPECT_EQ(s->box[3], 16);
  // A blur spreads the alpha beyond the box.
  EXPECT_EQ(ApplyImageFilter(image, ImageFilterGaussian, 8, 100), 0);
  // `s` still points at the same store, so the filter cleared its box in place.
  EXPECT_FALSE(s->boxKnown);
  DeleteHandle(image);
  KitDrawLogClear();
}

class KeptPictures : public ::testing::Test {
 protected:
  // Starts each test from no images, an empty draw log and kept pictures enabled; TearDown
  // disables them again.
  void SetUp() override {
    KitSetHeadless(true);
    KitHeadlessReset();
    DeleteAllImages();
    KitDrawLogClear();
    KitKeptPicturesForTests(true);
    png_ = SolidPng(12, 10, 0x00FF00FFu);
  }
  void TearDown() override {
    KitKeptPicturesForTests(false);
    DeleteAllImages();
    KitDrawLogClear();
  }
  int Load(const std::string& bytes) {
    return CreateImageFromMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, 0, 1, 0);
  }
  std::string png_;
};

TEST_F(KeptPictures, ALoadAfterTheLastHandleWentTakesTheDecodedPicture) {
  int first = Load(png_);
  // The raw pointer is kept only to compare identity after the handle is gone.
  PixelStore* decoded = KitImageStore(first).get();
  DeleteAllImages();
  int again = Load(png_);
  ASSERT_NE(again, -1);
  EXPECT_EQ(KitImageStore(again).get(), decoded);
  // Tiles of the same bytes take it too.
  DeleteHandle(again);
  int tiles[2] = {-1, -1};
  // The tile handles cut from the same bytes are expected to reuse the kept store.
  ASSERT_EQ(CreateImageTilesFromMemory(png_.data(), static_cast<int>(png_.size()), 2, 2, 1, 6, 10, tiles, 1, 0,
                                       nullptr),
            0);
  EXPECT_EQ(KitImageStore(tiles[1]).get(), decoded);
}

TEST_F(KeptPictures, NeverSharedWithALiveHandleNorTakenAfterAChange) {
  int first = Load(png_);
  int second = Load(png_);
  // Two live handles on the same bytes get separate stores.
  EXPECT_NE(KitImageStore(second).get(), KitImageStore(first).get());  // a filter on one must not show on the other
  ApplyImageFilter(first, ImageFilterInvert);
  DeleteAllImages();
  // The inverted picture is not the file's picture any more: decoded again.
  int third = Load(png_);
  std::shared_ptr<PixelStore> s = KitImageStore(third);
  ASSERT_GE(s->rgba.size(), 4u);
  // Byte 1 is green: 255 for the file's picture, 0 if the inverted one had been kept.
  EXPECT_EQ(s->rgba[1], 255);  // green, not inverted
}

TEST_F(KeptPictures, OtherBytesAtTheSameAddressAreDecoded) {
  std::string bytes = png_;
  int first = Load(bytes);
  PixelStore* decoded = KitImageStore(first).get();
  DeleteAllImages();
  const std::string red = SolidPng(12, 10, 0xFF0000FFu);
  ASSERT_EQ(red.size(), bytes.size());
  // Reuses the same buffer and size, so only the contents can tell the loads apart.
  bytes.assign(red);  // same buffer, same size, other contents
  int second = Load(bytes);
  std::shared_ptr<PixelStore> s = KitImageStore(second);
  EXPECT_NE(s.get(), decoded);
  EXPECT_EQ(s->rgba[0], 255);
  EXPECT_EQ(s->rgba[1], 0);
}

TEST_F(KeptPictures, APictureCutByAnAlphaPlaneIsNotTheFilesPicture) {
  const std::string plane = SolidPng(12, 10, 0x000000FFu);  // black: nothing shows
  int cut = CreateImageFromMemory(png_.data(), static_cast<int>(png_.size()), plane.data(),
                                  static_cast<int>(plane.size()), 1, 0);
  ASSERT_NE(cut, -1);
  ASSERT_EQ(KitImageStore(cut)->rgba[3], 0);
  DeleteAllImages();
  int whole = Load(png_);
  // Alpha 255 shows the fully transparent cut picture was not kept for the plain load.
  EXPECT_EQ(KitImageStore(whole)->rgba[3], 255);  // not the cut picture
}

TEST_F(KeptPictures, APrefetchDecodesInTheBackgroundWithoutAHandle) {
  int before = KitImageCount();
  // A prefetch adds no image and no pending load.
  EXPECT_EQ(PrefetchImageFromMemory(png_.data(), static_cast<int>(png_.size())), 0);
  EXPECT_EQ(KitImageCount(), before);
  EXPECT_EQ(GetPendingAsyncLoadCount(), 0);  // not a load anybody waits for
  int image = Load(png_);
  std::shared_ptr<PixelStore> s = KitImageStore(image);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->state, PixelState::Ready);
  // loadHandle below -1 marks a store made by the prefetch rather than by this load.
  EXPECT_LT(s->loadHandle, -1);  // the prefetch's picture, not a decode of its own
  // Null data is refused with -1.
  EXPECT_EQ(PrefetchImageFromMemory(nullptr, 5), -1);
}

}  // namespace
