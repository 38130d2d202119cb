// A menu-like 2D frame (300 sprites, 40 text lines): recorded headless, and
// recorded and played by the OpenGL renderer in a window (run under Xvfb).
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <png.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/draw2d.h"
#include "platform/draw_log.h"
#include "platform/font.h"
#include "platform/headless.h"
#include "platform/image.h"
#include "platform/renderer.h"

namespace {

// The encoded PNG that LoadAssets builds once and then cuts into tiles.
std::string g_png;
std::vector<int> g_tiles;
int g_font = -1;

void LoadAssets() {
  // Both benchmarks call LoadAssets, so a filled tile list means the picture, tiles and font
  // already exist and the call returns at once.
  if (!g_tiles.empty()) return;
  std::vector<uint8_t> px(256 * 256 * 4);
  // Each byte is i * 7 cut to 8 bits, so i = 40 gives 280 - 256 = 24, a varied pattern.
  for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>(i * 7);
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = img.height = 256;
  img.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // libpng's simplified writer is called twice: with a null buffer it only reports the size
  // needed, and the second call writes into the buffer sized from that.
  png_image_write_to_memory(&img, nullptr, &size, 0, px.data(), 0, nullptr);
  g_png.resize(size);
  png_image_write_to_memory(&img, g_png.data(), &size, 0, px.data(), 0, nullptr);
  g_png.resize(size);
  g_tiles.resize(25);
  CreateImageTilesFromMemory(g_png.data(), static_cast<int>(g_png.size()), 25, 5, 5, 48, 48, g_tiles.data(),
                             1, 0, nullptr);
  // When the font file is missing, the stream reads nothing and no font is registered, but a font
  // handle is still asked for.
  std::ifstream f("/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf", std::ios::binary);
  std::string font((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (!font.empty()) KitFontRegisterMemory(font.data(), static_cast<int>(font.size()));
  g_font = CreateFontToHandle("\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E", 16, -1, 3);
}

void RecordMenuFrame() {
  SetDrawTarget(DrawTargetBackBuffer);
  ClearDrawTarget();
  for (int i = 0; i < 300; ++i) {
    SetDrawBlend(i % 3 == 0 ? BlendAlpha : BlendNone, 128 + i % 100);
    // With i = 20 this gives x = 20 + 740 % 600 = 160 and y = 20 + 1060 % 440 = 200, a scale of
    // 0.8 and an angle of 0.2. Every third sprite is alpha-blended, with alpha running from 128 to
    // 227.
    DrawImageRotated(20 + (i * 37) % 600, 20 + (i * 53) % 440, 0.8 + (i % 5) * 0.1, i * 0.01,
                     g_tiles[i % g_tiles.size()], 1);
  }
  // Resets the blend so the text lines do not take the last sprite's mode.
  SetDrawBlend(BlendNone, 255);
  for (int i = 0; i < 40; ++i)
    DrawTextFormattedWithFont(10, 10 + i * 11, MakeScreenColor(255, 255, 255), g_font,
                              "%s %d", "\x83\x81\x83\x6A\x83\x85\x81\x5B Menu item", i);
}

void BM_RecordMenuFrameHeadless(benchmark::State& state) {
  KitSetHeadless(true);
  LoadAssets();
  int frame = 0;
  for (auto _ : state) {
    RecordMenuFrame();
    KitDrawLogClose(frame++, 0);
  }
}
BENCHMARK(BM_RecordMenuFrameHeadless)->Unit(benchmark::kMillisecond);

void BM_RecordAndPlayMenuFrame(benchmark::State& state) {
  // Needs a real display: without one SDL fails to start and the benchmark is skipped.
  KitSetHeadless(false);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError("no display");
    return;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 640, 480, SDL_WINDOW_OPENGL);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!context || KitRendererInit(640, 480) != 0) {
    state.SkipWithError("no GL 3.3 context");
    return;
  }
  LoadAssets();
  int frame = 0;
  for (auto _ : state) {
    RecordMenuFrame();
    KitDrawLogClose(frame++, 0);
    KitRendererPresent(*KitDrawLogLastFrame(), 640, 480);
    // Waits for the GPU so that each timed iteration includes playing the frame, not just sending
    // it.
    glFinish();
  }
  KitRendererShutdown();
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
}
BENCHMARK(BM_RecordAndPlayMenuFrame)->Unit(benchmark::kMillisecond);

}  // namespace
