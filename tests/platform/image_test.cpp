/*
 * Exercises picture handles in headless mode: decoding PNG, BMP, TGA and JPEG bytes from memory,
 * tiles and sub-images that share one pixel store, reloading in place, render targets and
 * DeleteAllImages. Results are read through KitImageStore, which exposes the size, alpha flag,
 * premultiplied pixels and source pointer behind a handle, and through the draw log, whose last
 * record gives the source rectangle, corners and target of the latest draw. Each test starts and
 * ends with no pictures and an empty log. The asynchronous tests keep loads pending until
 * presents, polls or a draw that needs them.
 */
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/draw2d.h"
#include "platform/draw_log.h"
#include "platform/font.h"
#include "platform/gl_share.h"
#include "platform/handles.h"
#include "platform/headless.h"
#include "platform/image.h"
#include "platform/window_internal.h"
#include "tests/support/picture_fixtures.h"

namespace {

// Deleting every picture and clearing the draw log both before and after each test keeps handles,
// image counts and log records from leaking between tests, which KitImageCount and
// KitDrawLogCurrent().back() checks depend on.
class ImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KitSetHeadless(true);
    DeleteAllImages();
    KitDrawLogClear();
  }
  void TearDown() override {
    DeleteAllImages();
    KitDrawLogClear();
  }
};

// Builds a run-length TGA file in memory of one solid colour, with pixels stored in b, g, r, a
// order.
std::string TgaRle32(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  std::string f(18, '\0');
  // Only the low byte of width and height is written, so w and h must stay below 256.
  f[2] = 10, f[12] = static_cast<char>(w), f[14] = static_cast<char>(h), f[16] = 32, f[17] = 0x20;
  int left = w * h;
  // Each run packet covers at most 128 pixels and is followed by one pixel; for 4×4 the 16 pixels
  // make one packet with header 0x80 | 15.
  while (left > 0) {
    int n = std::min(left, 128);
    f += static_cast<char>(0x80 | (n - 1));
    f += static_cast<char>(b), f += static_cast<char>(g), f += static_cast<char>(r), f += static_cast<char>(a);
    left -= n;
  }
  return f;
}

// The first pixel of a picture as the kit keeps it (premultiplied RGBA).
std::vector<uint8_t> FirstPixel(int handle) {
  // An empty result when the handle has no store or fewer than four bytes makes the comparison
  // fail instead of reading past the end.
  std::shared_ptr<PixelStore> s = KitImageStore(handle);
  if (!s || s->rgba.size() < 4) return {};
  return {s->rgba[0], s->rgba[1], s->rgba[2], s->rgba[3]};
}

TEST_F(ImageTest, DecodesEveryFormatFromMemoryWithoutTouchingTheBytes) {
  // The packed value reads R, G, B, A from the high byte down, so 0xFF804080 is 255, 128, 64 at
  // alpha 128; premultiplied, that is 128, 64, 32, as the png rgba case expects, while the grey
  // and rgb encodings drop alpha and come back opaque.
  auto rgba = MakePixels(3, 2, [](int, int) { return 0xFF804080u; });  // alpha 128
  struct Case {
    const char* what;
    std::string bytes;
    int w, h;
    bool alpha;
    std::vector<uint8_t> first;  // premultiplied
  };
  Case cases[] = {
      {"png rgba", EncodePng(3, 2, rgba), 3, 2, true, {128, 64, 32, 128}},
      {"png grey", EncodePng(3, 2, rgba, PNG_FORMAT_GRAY), 3, 2, false, {255, 255, 255, 255}},
      {"png rgb", EncodePng(3, 2, rgba, PNG_FORMAT_RGB), 3, 2, false, {255, 128, 64, 255}},
      {"bmp", SolidBmp(5, 3, 10, 20, 30), 5, 3, false, {10, 20, 30, 255}},
      {"tga rle", TgaRle32(4, 4, 200, 100, 0, 255), 4, 4, true, {200, 100, 0, 255}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string copy = c.bytes;
    int h = CreateImageFromMemory(c.bytes.data(), static_cast<int>(c.bytes.size()), nullptr, 0, 1, 0);
    ASSERT_NE(h, -1);
    std::shared_ptr<PixelStore> s = KitImageStore(h);
    EXPECT_EQ(s->w, c.w);
    EXPECT_EQ(s->h, c.h);
    EXPECT_EQ(s->hasAlpha, c.alpha);
    EXPECT_EQ(FirstPixel(h), c.first);
    // The store keeps the caller's own pointer, and the copy comparison below shows decoding left
    // those bytes unchanged.
    EXPECT_EQ(s->source, c.bytes.data());
    EXPECT_EQ(copy, c.bytes);
    DeleteHandle(h);
  }
  // JPEG is lossy, so colours are checked within 4 of 0x20 and 0xE0, and it never carries alpha.
  std::string jpg = EncodeJpeg(16, 8, MakePixels(16, 8, [](int, int) { return 0x2080E0FFu; }));
  int j = CreateImageFromMemory(jpg.data(), static_cast<int>(jpg.size()), nullptr, 0, 1, 0);
  ASSERT_NE(j, -1);
  std::vector<uint8_t> p = FirstPixel(j);
  EXPECT_NEAR(p[0], 0x20, 4);
  EXPECT_NEAR(p[2], 0xE0, 4);
  EXPECT_EQ(p[3], 255);
  EXPECT_FALSE(KitImageStore(j)->hasAlpha);
}

// Every case must fail with -1 and register nothing, which the final KitImageCount check confirms.
TEST_F(ImageTest, BadInputGivesMinusOne) {
  std::string png = SolidPng(8, 8, 0xFFFFFFFFu);
  std::string jpg = EncodeJpeg(8, 8, MakePixels(8, 8, [](int, int) { return 0xFFFFFFFFu; }));
  struct Case {
    const char* what;
    const void* data;
    int size;
  };
  Case cases[] = {
      {"null", nullptr, 0},
      {"empty", png.data(), 0},
      {"garbage", "not a picture at all", 20},
      {"truncated png", png.data(), static_cast<int>(png.size() / 2)},
      {"png header only", png.data(), 8},
      {"truncated jpeg", jpg.data(), 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CreateImageFromMemory(c.data, c.size, nullptr, 0, 1, 0), -1);
  }
  EXPECT_EQ(KitImageCount(), 0);
}

// A 240×144 strip cut into ten 48×72 cells, five per row: handle i reads column i % 5 and row i /
// 5, so i = 7 gives srcX 96 and srcY 72, while imageW stays the whole picture's 240.
TEST_F(ImageTest, TilesShareOnePictureRowMajor) {
  std::string strip = SolidPng(48 * 5, 72 * 2, 0xFF0000FFu);
  int handles[10];
  ASSERT_EQ(CreateImageTilesFromMemory(strip.data(), static_cast<int>(strip.size()), 10, 5, 1, 48, 72,
                                       handles, 1, 0, nullptr),
            0);
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    ASSERT_NE(handles[i], -1);
    EXPECT_EQ(KitImageStore(handles[i]), KitImageStore(handles[0]));
    ASSERT_EQ(DrawImageRotated(100, 100, 1.0, 0.0, handles[i], 1), 0);
    const DrawRecord& r = KitDrawLogCurrent().back();
    EXPECT_EQ(r.srcX, (i % 5) * 48);
    EXPECT_EQ(r.srcY, (i / 5) * 72);
    EXPECT_EQ(r.srcW, 48);
    EXPECT_EQ(r.srcH, 72);
    EXPECT_EQ(r.imageW, 240);
    // A draw at 100,100 is centred: corner 0 sits half a tile width (24) left and corner 2 half a
    // tile height (36) below.
    EXPECT_FLOAT_EQ(r.x[0], 100 - 24);
    EXPECT_FLOAT_EQ(r.y[2], 100 + 36);
  }
  // The picture outlives a deleted tile.
  DeleteHandle(handles[0]);
  // The tiles share one store, so deleting handle 0 leaves tile 1 drawable.
  EXPECT_EQ(DrawImageRotated(0, 0, 1.0, 0.0, handles[1], 1), 0);

  // Too small for the grid, or missing: every entry becomes -1.
  std::string small = SolidPng(48 * 4, 72, 0xFF0000FFu);
  int cells[5] = {7, 7, 7, 7, 7};
  EXPECT_EQ(CreateImageTilesFromMemory(small.data(), static_cast<int>(small.size()), 5, 5, 1, 48, 72, cells,
                                       1, 0, nullptr),
            -1);
  for (int c : cells) EXPECT_EQ(c, -1);
  // Refilling with 7 shows the null-data case writes -1 itself rather than leaving the last
  // results.
  std::fill(cells, cells + 5, 7);
  EXPECT_EQ(CreateImageTilesFromMemory(nullptr, 0, 5, 5, 1, 48, 72, cells, 1, 0, nullptr), -1);
  for (int c : cells) EXPECT_EQ(c, -1);
}

TEST_F(ImageTest, ReloadKeepsTheHandleAndShowsThroughSubImages) {
  std::string a = SolidPng(16, 16, 0xFF0000FFu), b = SolidPng(32, 8, 0x00FF00FFu);
  int h = CreateImageFromMemory(a.data(), static_cast<int>(a.size()), nullptr, 0, 1, 0);
  int sub = CreateSubImage(2, 2, 4, 4, h);
  ASSERT_NE(sub, -1);
  ASSERT_EQ(ReloadImageFromMemory(b.data(), static_cast<int>(b.size()), h, nullptr, 0, 1, 0), 0);
  EXPECT_EQ(KitImageStore(h)->w, 32);
  EXPECT_EQ(KitImageStore(sub), KitImageStore(h));
  // The sub-image follows the reloaded store, and its first pixel is now the green picture's.
  EXPECT_EQ(FirstPixel(sub), (std::vector<uint8_t>{0, 255, 0, 255}));
  DrawImageStretched(0, 0, 10, 10, h, 0);
  EXPECT_EQ(KitDrawLogCurrent().back().srcW, 32);  // the whole picture follows its new size
  EXPECT_EQ(KitDrawLogCurrent().back().source, b.data());

  // A failed reload keeps the old pixels.
  EXPECT_EQ(ReloadImageFromMemory("junk", 4, h, nullptr, 0, 1, 0), -1);
  EXPECT_EQ(KitImageStore(h)->w, 32);
  // Reloading an unknown handle fails.
  EXPECT_EQ(ReloadImageFromMemory(a.data(), static_cast<int>(a.size()), 12345, nullptr, 0, 1, 0), -1);
}

// Binding a render target first checks that deleting it returns drawing to the back buffer through
// a logged SetTarget record, and that fonts are not images.
TEST_F(ImageTest, DeleteAllImagesTakesEveryPictureButNotTheBackBufferOrFonts) {
  std::string png = SolidPng(96, 72, 0xFFFFFFFFu);
  int pic = CreateImageFromMemory(png.data(), static_cast<int>(png.size()), nullptr, 0, 1, 0);
  int tiles[2];
  CreateImageTilesFromMemory(png.data(), static_cast<int>(png.size()), 2, 2, 1, 48, 72, tiles, 1, 0, nullptr);
  int sub = CreateSubImage(0, 0, 8, 8, pic);
  int target = CreateRenderTargetImage(64, 32, 0);
  int font = CreateFontToHandle("x", 16, -1, 2);
  ASSERT_EQ(SetDrawTarget(target), 0);
  EXPECT_EQ(KitDrawState().target, target);

  DeleteAllImages();
  for (int h : {pic, tiles[0], tiles[1], sub, target}) {
    EXPECT_EQ(KitHandleType(h), HandleType::None);
    EXPECT_EQ(DrawImageRotated(0, 0, 1.0, 0.0, h, 1), -1);
    EXPECT_EQ(DeleteHandle(h), -1);
  }
  EXPECT_EQ(KitDrawState().target, DrawTargetBackBuffer);
  EXPECT_EQ(KitDrawLogCurrent().back().op, DrawOp::SetTarget);
  EXPECT_EQ(KitDrawLogCurrent().back().handle, DrawTargetBackBuffer);
  EXPECT_EQ(KitHandleType(font), HandleType::Font);
  // Nothing in the log clears the back buffer.
  for (const DrawRecord& r : KitDrawLogCurrent()) EXPECT_NE(r.op, DrawOp::Clear);
  DeleteHandle(font);
}

TEST_F(ImageTest, RenderTargetsAreSizedHandlesThatCanBeDrawnAndDrawnInto) {
  struct Case {
    int w, h, alpha;
    bool ok;
  };
  // Zero width, negative height and a 100000-pixel width are rejected; SCOPED_TRACE uses the
  // width, which differs in every case.
  const Case cases[] = {{256, 256, 0, true}, {367, 67, 1, true}, {0, 10, 1, false}, {10, -1, 1, false},
                        {100000, 4, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.w);
    int t = CreateRenderTargetImage(c.w, c.h, c.alpha);
    EXPECT_EQ(t != -1, c.ok);
    if (t == -1) continue;
    EXPECT_EQ(KitImageStore(t)->hasAlpha, c.alpha != 0);
    EXPECT_EQ(DrawImageRotated(0, 0, 1.0, 0.0, t, 1), 0);
    EXPECT_EQ(KitDrawLogCurrent().back().imageW, c.w);
    EXPECT_EQ(SetDrawTarget(t), 0);
    DrawBoxArea(0, 0, 640, 480, MakeScreenColor(255, 0, 0), 1);
    EXPECT_EQ(KitDrawLogCurrent().back().target, t);
    // Going back to the back buffer keeps the next case and the loaded-picture check from starting
    // on a deleted target's state.
    SetDrawTarget(DrawTargetBackBuffer);
  }
  // A loaded picture is not a target.
  std::string png = SolidPng(4, 4, 0xFFFFFFFFu);
  int pic = CreateImageFromMemory(png.data(), static_cast<int>(png.size()), nullptr, 0, 1, 0);
  // Only render targets can be bound; the refusal leaves the current target alone.
  EXPECT_EQ(SetDrawTarget(pic), -1);
  EXPECT_EQ(KitDrawState().target, DrawTargetBackBuffer);
}

}  // namespace

namespace {

// Headless asynchronous loading completes a load at the n-th present after it.
class AsyncImageTest : public ImageTest {
 protected:
  // Two headless presents complete a pending load; TearDown undoes the settings in the reverse
  // order.
  void SetUp() override {
    ImageTest::SetUp();
    KitAsyncSetHeadlessPresents(2);
    SetAsyncLoading(1);
  }
  void TearDown() override {
    SetAsyncLoading(0);
    KitAsyncSetHeadlessPresents(0);
    ImageTest::TearDown();
  }
};

// Four loads pend, since each tile counts on its own; the junk bytes still get a handle because
// decoding happens later.
TEST_F(AsyncImageTest, LoadsArePendingUntilPublishedAndADrawWaits) {
  std::string png = SolidPng(96, 72, 0xFF0000FFu);
  int pic = CreateImageFromMemory(png.data(), static_cast<int>(png.size()), nullptr, 0, 1, 0);
  int tiles[2];
  ASSERT_EQ(CreateImageTilesFromMemory(png.data(), static_cast<int>(png.size()), 2, 2, 1, 48, 72, tiles, 1, 0,
                                       nullptr),
            0);
  int bad = CreateImageFromMemory("junk", 4, nullptr, 0, 1, 0);
  ASSERT_NE(pic, -1);
  ASSERT_NE(bad, -1);  // fails later
  EXPECT_EQ(GetPendingAsyncLoadCount(), 4);
  for (int h : {pic, tiles[0], tiles[1], bad}) EXPECT_EQ(IsHandleLoading(h), 1);

  // A sub-image of a picture still loading is allowed; a render target is made at once.
  int sub = CreateSubImage(0, 0, 8, 8, pic);
  EXPECT_NE(sub, -1);
  int target = CreateRenderTargetImage(16, 16, 1);
  EXPECT_EQ(IsHandleLoading(target), 0);

  // Drawing a tile waits for its load only.
  ASSERT_EQ(DrawImageRotated(0, 0, 1.0, 0.0, tiles[1], 1), 0);
  EXPECT_EQ(KitDrawLogCurrent().back().srcX, 48);
  EXPECT_EQ(IsHandleLoading(tiles[1]), 0);
  EXPECT_EQ(GetPendingAsyncLoadCount(), 3);
  // Drawing the sub-image waits for its parent picture's load.
  ASSERT_EQ(DrawImageRotated(0, 0, 1.0, 0.0, sub, 1), 0);
  EXPECT_EQ(IsHandleLoading(pic), 0);

  // The failed load leaves a failed handle: draws fail, DeleteHandle frees it.
  KitAsyncPoll(true);
  KitAsyncPoll(true);
  EXPECT_EQ(GetPendingAsyncLoadCount(), 0);
  EXPECT_EQ(DrawImageRotated(0, 0, 1.0, 0.0, bad, 1), -1);
  EXPECT_EQ(DeleteHandle(bad), 0);
}

// Cancelled loads never create images, even after the polls that would have finished them.
TEST_F(AsyncImageTest, DeleteAllImagesCancelsPendingLoads) {
  std::string png = SolidPng(8, 8, 0xFFFFFFFFu);
  for (int i = 0; i < 3; ++i) CreateImageFromMemory(png.data(), static_cast<int>(png.size()), nullptr, 0, 1, 0);
  EXPECT_EQ(GetPendingAsyncLoadCount(), 3);
  DeleteAllImages();
  EXPECT_EQ(GetPendingAsyncLoadCount(), 0);
  KitAsyncPoll(true);
  KitAsyncPoll(true);
  EXPECT_EQ(KitImageCount(), 0);
}

}  // namespace

namespace {

// Twelve PNGs, widths 64 to 75, each with red equal to its index and alpha 255, so srcW and the
// first pixel show every decode landed on its own handle; the test shuts the workers down and
// returns to headless for later tests.
TEST_F(ImageTest, WorkerThreadsDecodeWhileTheProgramDraws) {
  KitSetHeadless(false);  // real worker threads; nothing here needs a window
  SetAsyncLoading(1);
  std::vector<std::string> files;
  for (int i = 0; i < 12; ++i) files.push_back(SolidPng(64 + i, 32, 0x000000FFu | (i << 24)));
  std::vector<int> handles;
  for (const std::string& f : files)
    handles.push_back(CreateImageFromMemory(f.data(), static_cast<int>(f.size()), nullptr, 0, 1, 0));
  for (size_t i = 0; i < handles.size(); ++i) {
    ASSERT_EQ(DrawImageRotated(0, 0, 1.0, 0.0, handles[i], 1), 0);
    EXPECT_EQ(KitDrawLogCurrent().back().srcW, 64 + static_cast<int>(i));
    EXPECT_EQ(FirstPixel(handles[i])[0], i);
  }
  EXPECT_EQ(GetPendingAsyncLoadCount(), 0);
  SetAsyncLoading(0);
  KitAsyncShutdown();
  KitSetHeadless(true);
}

}  // namespace
