// The 2D renderer in a real window: a known frame is played into the back
// buffer and chosen pixels are checked.
#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/draw2d.h"
#include "platform/draw_log.h"
#include "platform/font.h"
#include "platform/headless.h"
#include "platform/image.h"
#include "platform/renderer.h"

// The display libraries (D-Bus under SDL, fontconfig's cache, the software GL
// driver) keep a few allocations for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\nleak:libfontconfig.so\nleak:libX11.so\nleak:libGLX_mesa.so\n"
         "leak:libubsan.so\nleak:swrast_dri.so\nleak:libgallium\n";
}

// The GL driver is loaded and unloaded with every context; kept loaded, its
// allocations stay attributable to it (an unloaded module has no name).
static const bool g_driverPinned = [] {
  for (const char* path : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "/usr/lib/dri/swrast_dri.so"})
    if (dlopen(path, RTLD_NOW | RTLD_NODELETE)) return true;
  return false;
}();

namespace renderer_test {

constexpr int kW = 320, kH = 240;

std::string Png(int w, int h, uint32_t (*at)(int, int)) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t c = at(x, y);
      uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = c >> 24, p[1] = (c >> 16) & 255, p[2] = (c >> 8) & 255, p[3] = c & 255;
    }
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = static_cast<png_uint_32>(w);
  img.height = static_cast<png_uint_32>(h);
  img.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&img, nullptr, &size, 0, px.data(), 0, nullptr);
  std::string out(size, '\0');
  png_image_write_to_memory(&img, out.data(), &size, 0, px.data(), 0, nullptr);
  out.resize(size);
  return out;
}

class RendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KitSetHeadless(false);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no display: " << SDL_GetError();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    window_ = SDL_CreateWindow("renderer test", 0, 0, 2 * kW, 2 * kH, SDL_WINDOW_OPENGL);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    context_ = SDL_GL_CreateContext(window_);
    ASSERT_NE(context_, nullptr) << SDL_GetError();
    ASSERT_EQ(KitRendererInit(kW, kH), 0);
    KitDrawLogClear();
  }
  void TearDown() override {
    DeleteAllImages();
    ResetAllFonts();
    KitRendererShutdown();
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
  }
  void Present() {
    KitDrawLogClose(frames_++, 0);
    KitRendererPresent(*KitDrawLogLastFrame(), 2 * kW, 2 * kH);
    SDL_GL_SwapWindow(window_);
    pixels_.assign(static_cast<size_t>(kW) * kH * 4, 0);
    int w = 0, h = 0;
    ASSERT_TRUE(KitRendererReadBackBuffer(&w, &h, pixels_.data(), static_cast<int>(pixels_.size())));
    ASSERT_EQ(w, kW);
    ASSERT_EQ(h, kH);
    // MVKR_SCREENSHOT_OUT=file.png keeps the picture for a look.
    if (const char* out = std::getenv("MVKR_SCREENSHOT_OUT")) {
      png_image img;
      std::memset(&img, 0, sizeof img);
      img.version = PNG_IMAGE_VERSION;
      img.width = kW;
      img.height = kH;
      img.format = PNG_FORMAT_RGBA;
      png_image_write_to_file(&img, out, 0, pixels_.data(), 0, nullptr);
    }
  }
  const uint8_t* At(int x, int y) { return &pixels_[(static_cast<size_t>(y) * kW + x) * 4]; }
  void ExpectRgb(int x, int y, int r, int g, int b, int tolerance = 3) {
    const uint8_t* p = At(x, y);
    EXPECT_NEAR(p[0], r, tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(p[1], g, tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(p[2], b, tolerance) << "at " << x << "," << y;
  }
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  std::vector<uint8_t> pixels_;
  int frames_ = 0;
};

TEST_F(RendererTest, AKnownFrame) {
  const std::string white = Png(20, 20, [](int, int) -> uint32_t { return 0xFFFFFFFF; });
  // Left half red, right half blue.
  const std::string halves = Png(40, 20, [](int x, int) -> uint32_t { return x < 20 ? 0xFF0000FF : 0x0000FFFF; });
  // A white disc with transparent corners.
  const std::string disc = Png(40, 40, [](int x, int y) -> uint32_t {
    double dx = x + 0.5 - 20, dy = y + 0.5 - 20;
    return dx * dx + dy * dy < 18 * 18 ? 0xFFFFFFFF : 0xFFFFFF00;
  });
  int w = CreateImageFromMemory(white.data(), static_cast<int>(white.size()), nullptr, 0, 1, 0);
  int hv = CreateImageFromMemory(halves.data(), static_cast<int>(halves.size()), nullptr, 0, 1, 0);
  int dc = CreateImageFromMemory(disc.data(), static_cast<int>(disc.size()), nullptr, 0, 1, 0);
  ASSERT_NE(w, -1);
  ASSERT_NE(hv, -1);
  ASSERT_NE(dc, -1);

  SetDrawTarget(DrawTargetBackBuffer);
  ClearDrawTarget();
  // Row 1: blend modes over grey boxes.
  SetDrawBlend(BlendNone, 0);
  DrawBoxArea(0, 0, kW, 40, MakeScreenColor(100, 100, 100), 1);
  DrawImageRotated(20, 20, 1.0, 0.0, w, 1);  // none with factor 0 still draws, opaque
  SetDrawBlend(BlendAlpha, 128);
  DrawImageRotated(60, 20, 1.0, 0.0, w, 1);
  SetDrawBlend(BlendAdd, 100);
  DrawImageRotated(100, 20, 1.0, 0.0, w, 1);
  SetDrawBlend(BlendSubtract, 60);
  DrawImageRotated(140, 20, 1.0, 0.0, w, 1);
  SetDrawBlend(BlendNone, 255);
  SetDrawBrightness(255, 0, 0);
  DrawImageRotated(180, 20, 1.0, 0.0, w, 1);
  SetDrawBrightness(255, 255, 255);
  // The disc with and without transparency.
  DrawImageRotated(230, 20, 1.0, 0.0, dc, 1);
  DrawImageRotated(280, 20, 1.0, 0.0, dc, 0);

  // Row 2: turned and mirrored pictures, the gauge.
  const double kPi = 3.14159265358979323846;
  DrawImageRotated(40, 80, 1.0, kPi / 2, hv, 1);            // red on top, blue below
  DrawImageStretched(120, 70, 80, 90, hv, 1);               // mirrored: blue left, red right
  DrawImageCircularGauge(180, 80, 25.0, dc, 0.0, 1.0);      // only the top-right quarter
  int sub = CreateSubImage(30, 0, 20, 20, hv);              // half outside its parent
  DrawImageStretched(220, 70, 240, 90, sub, 1);

  // Row 3: a render target, drawn into, filtered and drawn.
  int target = CreateRenderTargetImage(32, 32, 1);
  ASSERT_NE(target, -1);
  SetDrawTarget(target);
  ClearDrawTarget();
  DrawBoxArea(0, 0, 32, 16, MakeScreenColor(0, 255, 0), 1);
  SetDrawTarget(DrawTargetBackBuffer);
  DrawImageStretched(10, 110, 42, 142, target, 1);
  int inverted = CreateRenderTargetImage(32, 32, 1);
  ApplyImageFilterTo(target, inverted, ImageFilterInvert);
  DrawImageStretched(60, 110, 92, 142, inverted, 1);
  DrawBoxArea(110, 110, 150, 150, MakeScreenColor(255, 255, 0), 0);  // outline only
  // Filters on the GPU: down-scale, blur, sepia in place.
  int big = CreateRenderTargetImage(16, 16, 1), small = CreateRenderTargetImage(2, 2, 1);
  int blurred = CreateRenderTargetImage(16, 16, 1), grey = CreateRenderTargetImage(8, 8, 0);
  SetDrawTarget(big);
  DrawBoxArea(0, 0, 8, 16, MakeScreenColor(255, 0, 0), 1);
  DrawBoxArea(8, 0, 16, 16, MakeScreenColor(0, 0, 255), 1);
  SetDrawTarget(grey);
  DrawBoxArea(0, 0, 8, 8, MakeScreenColor(100, 100, 100), 1);
  SetDrawTarget(DrawTargetBackBuffer);
  ApplyImageFilterTo(big, small, ImageFilterDownScale, 8);
  ApplyImageFilterTo(inverted, blurred, ImageFilterGaussian, 16, 90);
  ApplyImageFilter(grey, ImageFilterMonochrome, -60, 7);
  DrawImageStretched(160, 110, 200, 150, small, 1);
  DrawImageStretched(210, 110, 242, 142, blurred, 1);
  DrawImageStretched(250, 110, 282, 142, grey, 1);

  // Row 4: Japanese text, edged and antialiased, over grey.
  DrawBoxArea(0, 170, kW, kH, MakeScreenColor(128, 128, 128), 1);
  int edged = CreateFontToHandle("\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E", 32, -1, 3);
  int smooth = CreateFontToHandle("\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E", 32, -1, 2);
  ASSERT_NE(edged, -1);
  DrawTextFormattedWithFont(10, 180, MakeScreenColor(255, 255, 255), edged, "%s", "\x8A\xBF\x8E\x9A");
  DrawTextFormattedWithFont(170, 180, MakeScreenColor(255, 255, 255), smooth, "%s", "\x8A\xBF\x8E\x9A");
  Present();

  ExpectRgb(20, 20, 255, 255, 255);
  ExpectRgb(60, 20, 178, 178, 178);   // 100 + (255 - 100) * 128 / 255
  ExpectRgb(100, 20, 200, 200, 200);  // 100 + 100
  ExpectRgb(140, 20, 40, 40, 40);     // 100 - 60
  ExpectRgb(180, 20, 255, 0, 0);
  ExpectRgb(230, 20, 255, 255, 255);
  ExpectRgb(212, 2, 100, 100, 100);   // transparent corner of the disc
  ExpectRgb(262, 2, 0, 0, 0);         // drawn opaque: the clear corner covers the grey
  ExpectRgb(40, 68, 255, 0, 0);
  ExpectRgb(40, 92, 0, 0, 255);
  ExpectRgb(85, 80, 0, 0, 255);
  ExpectRgb(115, 80, 255, 0, 0);
  ExpectRgb(190, 70, 255, 255, 255);  // inside the quarter
  ExpectRgb(170, 70, 0, 0, 0);
  ExpectRgb(190, 90, 0, 0, 0);
  ExpectRgb(225, 80, 0, 0, 255);      // the part inside its parent
  ExpectRgb(235, 80, 0, 0, 0);        // outside the parent: nothing
  ExpectRgb(20, 115, 0, 255, 0);
  ExpectRgb(20, 135, 0, 0, 0);
  ExpectRgb(70, 115, 255, 0, 255);
  ExpectRgb(110, 130, 255, 255, 0);
  ExpectRgb(130, 130, 0, 0, 0);
  ExpectRgb(170, 130, 255, 0, 0);
  ExpectRgb(190, 130, 0, 0, 255);
  ExpectRgb(226, 113, 255, 0, 255, 8);  // the flat top of the inverted target stays flat
  ExpectRgb(266, 126, 110, 116, 0);

  // Text: white glyph pixels, and black edge pixels only with the edge.
  auto count = [&](int x0, int x1, bool (*pred)(const uint8_t*)) {
    int n = 0;
    for (int y = 172; y < kH; ++y)
      for (int x = x0; x < x1; ++x) n += pred(At(x, y)) ? 1 : 0;
    return n;
  };
  auto isWhite = [](const uint8_t* p) { return p[0] > 240 && p[1] > 240; };
  auto isBlack = [](const uint8_t* p) { return p[0] < 20 && p[1] < 20; };
  auto isBetween = [](const uint8_t* p) { return p[0] > 150 && p[0] < 230; };
  EXPECT_GT(count(0, 160, isWhite), 40);
  EXPECT_GT(count(0, 160, isBlack), 40);
  EXPECT_GT(count(160, kW, isWhite), 40);
  EXPECT_EQ(count(160, kW, isBlack), 0);
  EXPECT_GT(count(160, kW, isBetween), 5);  // antialiased

  // The back buffer keeps its contents across a present with nothing drawn.
  Present();
  ExpectRgb(180, 20, 255, 0, 0);
  ExpectRgb(20, 115, 0, 255, 0);
}

// A clip circle keeps a picture, a box and text inside it, on the back
// buffer and on a render target; the draws after ClearDrawClip show whole.
TEST_F(RendererTest, AClipCircleKeepsDrawsInsideIt) {
  const std::string white = Png(100, 100, [](int, int) -> uint32_t { return 0xFFFFFFFF; });
  int w = CreateImageFromMemory(white.data(), static_cast<int>(white.size()), nullptr, 0, 1, 0);
  ASSERT_NE(w, -1);
  SetDrawTarget(DrawTargetBackBuffer);
  ClearDrawTarget();
  SetDrawBlend(BlendNone, 255);
  ASSERT_EQ(SetDrawClipCircle(60, 60, 30), 0);
  DrawImageRotated(60, 60, 1.0, 0.7, w, 1);                                    // a turned picture
  DrawBoxArea(130, 20, 230, 100, MakeScreenColor(0, 255, 0), 1);               // wholly outside: nothing
  int target = CreateRenderTargetImage(64, 64, 1);
  ASSERT_NE(target, -1);
  SetDrawTarget(target);
  ClearDrawTarget();
  SetDrawClipCircle(32, 32, 16);                                               // target pixels
  DrawBoxArea(0, 0, 64, 64, MakeScreenColor(255, 0, 0), 1);
  ClearDrawClip();
  SetDrawTarget(DrawTargetBackBuffer);
  DrawImageStretched(240, 20, 304, 84, target, 1);
  DrawBoxArea(0, 150, 40, 190, MakeScreenColor(0, 0, 255), 1);                 // after the clip: whole
  Present();

  int inside = 0, outside = 0;
  for (int y = 0; y < 130; ++y)
    for (int x = 0; x < 130; ++x) {
      const double d = std::hypot(x + 0.5 - 60, y + 0.5 - 60);
      const bool lit = At(x, y)[0] > 128;
      if (d < 29 && lit) ++inside;
      if (d > 31 && lit) ++outside;
    }
  EXPECT_GT(inside, 2500);  // about pi 29^2
  EXPECT_EQ(outside, 0);
  ExpectRgb(180, 60, 0, 0, 0);                                                 // the box outside the circle
  ExpectRgb(272, 52, 255, 0, 0);                                               // the target's centre
  ExpectRgb(244, 24, 0, 0, 0);                                                 // its corner, clipped there
  ExpectRgb(20, 170, 0, 0, 255);
}

}  // namespace renderer_test
