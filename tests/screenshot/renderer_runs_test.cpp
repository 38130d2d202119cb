// The renderer's shortcuts in a real window: pictures drawn only inside the
// box of their visible texels, runs of billboards that keep each one's tint,
// model buffers made again for a new GL context, model blending that does
// not depend on the record before, and draws that change nothing left out.
#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/camera_light.h"
#include "platform/draw2d.h"
#include "platform/draw_log.h"
#include "platform/handles.h"
#include "platform/headless.h"
#include "platform/image.h"
#include "platform/model.h"
#include "platform/render3d.h"
#include "platform/renderer.h"
#include "tests/screenshot/gl_window.h"
#include "tests/support/picture_fixtures.h"

// As the GL driver in renderer_test.cpp: the EGL libraries are sometimes
// loaded while a window is made and unloaded at once, and what they keep for
// the life of the process then looks leaked. Kept loaded, it stays reachable.
static const bool g_eglPinned = [] {
  bool egl = dlopen("libEGL.so.1", RTLD_NOW | RTLD_NODELETE) != nullptr;
  bool mesa = dlopen("libEGL_mesa.so.0", RTLD_NOW | RTLD_NODELETE) != nullptr;
  return egl && mesa;
}();

namespace renderer_runs_test {

constexpr int kW = 160, kH = 120;

struct Window {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool ok = false;
  Window() {
    KitSetHeadless(false);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    window = SDL_CreateWindow("runs", 0, 0, kW, kH, SDL_WINDOW_OPENGL);
    if (!window) return;
    context = SDL_GL_CreateContext(window);
    if (!context) return;
    ok = KitRendererInit(kW, kH) == 0;
  }
  ~Window() {
    KitDrawLogClear();  // the records hold pictures that must go while the renderer lives
    DeleteAllImages();
    KitRender3DShutdown();
    if (ok) KitRendererShutdown();
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }
};

int Picture(const std::string& png) {
  static std::vector<std::string> keep;
  keep.push_back(png);
  return CreateImageFromMemory(keep.back().data(), static_cast<int>(keep.back().size()), nullptr, 0, 1, 0);
}

// 20 x 20, a white 4 x 4 square in the middle, transparent around it.
std::string SquareInMargin() {
  return EncodePng(20, 20, MakePixels(20, 20, [](int x, int y) -> uint32_t {
                     return x >= 8 && x < 12 && y >= 8 && y < 12 ? 0xFFFFFFFFu : 0xFFFFFF00u;
                   }));
}

TEST(RendererRuns, APictureWithAMarginKeepsItsSmoothEdges) {
  Window w;
  ASSERT_TRUE(w.ok);
  int square = Picture(SquareInMargin());
  ASSERT_NE(square, -1);
  SetDrawTarget(DrawTargetBackBuffer);
  ClearDrawTarget();
  // Four times the size, bilinear: the square's edge fades over about four
  // pixels on each side, outside the square's own texels.
  SetDrawFilter(1);
  DrawImageRotated(40, 60, 4.0, 0.0, square, 1);
  SetDrawFilter(0);
  // The same picture blurred in place spreads beyond the square.
  int blurred = Picture(SquareInMargin());
  ApplyImageFilter(blurred, ImageFilterGaussian, 8, 100);
  DrawImageRotated(120, 60, 4.0, 0.0, blurred, 1);
  Shot s = PresentAndReadBack(kW, kH);
  // Square texels 8..12 land on x 32..48; pixel 30 samples at texel 7.625,
  // between the last transparent texel and the first white one.
  EXPECT_GT(s.At(30, 60)[0], 20);
  EXPECT_LT(s.At(30, 60)[0], 235);
  EXPECT_EQ(s.At(40, 60)[0], 255);
  EXPECT_EQ(s.At(20, 60)[0], 0);
  // The blur reaches texel 6 (pixel 104 + 2) and beyond.
  EXPECT_GT(s.At(106, 60)[0], 0);
  EXPECT_GT(s.At(120, 46)[0], 0);
}

TEST(RendererRuns, BillboardsOfOneRunKeepTheirOwnTint) {
  Window w;
  ASSERT_TRUE(w.ok);
  int white = CreateRenderTargetImage(8, 8, 1);
  SetDrawTarget(white);
  DrawBoxArea(0, 0, 8, 8, MakeScreenColor(255, 255, 255), 1);
  SetDrawTarget(DrawTargetBackBuffer);
  ClearDrawTarget();
  SetCameraEyeLookAt({0, 0, -10}, {0, 0, 0});
  SetCameraPerspectiveFov(3.14159265f / 3);
  SetCameraClipRange(1, 100);
  SetFogOn(0);
  // One picture, one blend mode: one run, three tints.
  SetDrawBlend(BlendAlpha, 255);
  SetDrawBrightness(255, 0, 0);
  DrawImageBillboard({-3, 0, 0}, 0.5f, 0.5f, 2, 0, white, 1, 0);
  SetDrawBrightness(0, 255, 0);
  DrawImageBillboard({0, 0, 0}, 0.5f, 0.5f, 2, 0, white, 1, 0);
  SetDrawBrightness(255, 255, 255);
  SetDrawBlend(BlendAlpha, 128);
  DrawImageBillboard({3, 0, 0}, 0.5f, 0.5f, 2, 0, white, 1, 0);
  SetDrawBlend(BlendNone, 255);
  Shot s = PresentAndReadBack(kW, kH);
  const unsigned char* red = s.At(kW / 2 - 36, kH / 2);
  const unsigned char* green = s.At(kW / 2, kH / 2);
  const unsigned char* grey = s.At(kW / 2 + 36, kH / 2);
  EXPECT_GT(red[0], 250);
  EXPECT_LT(red[1], 5);
  EXPECT_LT(green[0], 5);
  EXPECT_GT(green[1], 250);
  EXPECT_NEAR(grey[0], 128, 3);
  EXPECT_NEAR(grey[2], 128, 3);
  DeleteHandle(white);
}

const char* kQuadMqo =
    "Metasequoia Document\nFormat Text Ver 1.0\nMaterial 1 {\n"
    "\t\"glass\" col(1 1 1 0.5) dif(0) amb(0) emi(1) spc(0) power(5)\n}\n"
    "Object \"quad\" {\n\tvertex 4 {\n\t\t-2 -2 0\n\t\t-2 2 0\n\t\t2 2 0\n\t\t2 -2 0\n\t}\n"
    "\tface 1 {\n\t\t4 V(0 1 2 3) M(0) UV(0 0 0 1 1 1 1 0)\n\t}\n}\nEof\n";

void LookAtTheQuad() {
  SetCameraEyeLookAt({0, 0, -10}, {0, 0, 0});
  SetCameraPerspectiveFov(3.14159265f / 3);
  SetCameraClipRange(1, 100);
  SetFogOn(0);
}

TEST(RendererRuns, AModelDrawsAgainInANewContext) {
  static const std::string text = kQuadMqo;
  int model = -1;
  {
    Window first;
    ASSERT_TRUE(first.ok);
    model = LoadModelFromMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, nullptr);
    ASSERT_NE(model, -1);
    SetDrawTarget(DrawTargetBackBuffer);
    ClearDrawTarget();
    LookAtTheQuad();
    DrawWholeModel(model);
    PresentAndReadBack(kW, kH);
  }
  Window second;
  ASSERT_TRUE(second.ok);
  SetDrawTarget(DrawTargetBackBuffer);
  ClearDrawTarget();
  LookAtTheQuad();
  DrawWholeModel(model);
  Shot s = PresentAndReadBack(kW, kH);
  EXPECT_GT(s.At(kW / 2, kH / 2)[0], 100);  // half-transparent white over black
  DeleteModel(model);
}

TEST(RendererRuns, ATranslucentModelBlendsAfterAnOpaqueBillboard) {
  static const std::string text = kQuadMqo;
  Window w;
  ASSERT_TRUE(w.ok);
  int model = LoadModelFromMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, nullptr);
  ASSERT_NE(model, -1);
  int red = CreateRenderTargetImage(8, 8, 1);
  SetDrawTarget(red);
  DrawBoxArea(0, 0, 8, 8, MakeScreenColor(255, 0, 0), 1);
  SetDrawTarget(DrawTargetBackBuffer);
  ClearDrawTarget();
  LookAtTheQuad();
  // A red wall behind, drawn opaque (blend none, not transparent), then the
  // half-transparent white quad in front of it.
  SetDrawBlend(BlendNone, 255);
  DrawImageBillboard({0, 0, 5}, 0.5f, 0.5f, 30, 0, red, 0, 0);
  DrawWholeModel(model);
  Shot s = PresentAndReadBack(kW, kH);
  const unsigned char* p = s.At(kW / 2, kH / 2);
  EXPECT_NEAR(p[0], 255, 3);       // white over red
  EXPECT_NEAR(p[1], 128, 4);       // half of the white
  DeleteModel(model);
  DeleteHandle(red);
}

// A solid 8 x 8 picture of one colour, made by drawing into a render target.
int Solid(int r, int g, int b) {
  int image = CreateRenderTargetImage(8, 8, 1);
  SetDrawTarget(image);
  DrawBoxArea(0, 0, 8, 8, MakeScreenColor(r, g, b), 1);
  SetDrawTarget(DrawTargetBackBuffer);
  return image;
}

TEST(RendererRuns, DrawsThatChangeNothingAreLeftOutButStillWriteDepth) {
  Window w;
  ASSERT_TRUE(w.ok);
  int red = Solid(255, 0, 0);
  SetDrawTarget(DrawTargetBackBuffer);
  ClearDrawTarget();
  // 2D, left half: a box of factor 0 for each blend mode that uses the
  // factor adds nothing; with BlendNone the factor does not count.
  struct Box {
    int blend, x;
    bool drawn;
  };
  const Box boxes[] = {{BlendAlpha, 0, false}, {BlendAdd, 20, false}, {BlendNone, 40, true}};
  for (const Box& b : boxes) {
    SetDrawBlend(b.blend, 0);
    DrawBoxArea(b.x, 0, b.x + 20, 20, MakeScreenColor(0, 0, 255), 1);
  }
  // 3D, right half: an invisible billboard that writes depth in front still
  // hides the red one behind it; one that writes no depth does not.
  LookAtTheQuad();
  SetDepthTest3D(1);
  SetDepthWrite3D(1);
  SetDrawBlend(BlendAlpha, 0);
  DrawImageBillboard({2, 1.5f, 0}, 0.5f, 0.5f, 2, 0, red, 0, 0);
  SetDepthWrite3D(0);
  DrawImageBillboard({2, -1.5f, 0}, 0.5f, 0.5f, 2, 0, red, 0, 0);
  SetDrawBlend(BlendNone, 255);
  DrawImageBillboard({2, 1.5f, 5}, 0.5f, 0.5f, 4, 0, red, 0, 0);
  DrawImageBillboard({2, -1.5f, 5}, 0.5f, 0.5f, 4, 0, red, 0, 0);
  SetDepthTest3D(0);
  Shot s = PresentAndReadBack(kW, kH);
  for (const Box& b : boxes) {
    SCOPED_TRACE(b.x);
    EXPECT_EQ(s.At(b.x + 10, 10)[2], b.drawn ? 255 : 0);
  }
  // The camera looks along +z; the front billboards' middles.
  int x = kW / 2 + static_cast<int>(2.0 / (10 * 0.57735) * kH / 2);
  int up = kH / 2 - static_cast<int>(1.5 / (10 * 0.57735) * kH / 2);
  int down = kH / 2 + static_cast<int>(1.5 / (10 * 0.57735) * kH / 2);
  EXPECT_LT(s.At(x, up)[0], 5);     // hidden behind the invisible one
  EXPECT_GT(s.At(x, down)[0], 250);  // seen through the one without depth
  DeleteHandle(red);
}

}  // namespace renderer_runs_test
