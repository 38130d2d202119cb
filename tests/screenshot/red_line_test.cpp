// Rival 14's red line through the real renderer, by day and by night: its
// triangles carry an upward normal, so the kit's lighting shows them like the
// road they lie on.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "platform/camera_light.h"
#include "platform/draw2d.h"
#include "platform/draw_log.h"
#include "platform/handles.h"
#include "platform/headless.h"
#include "platform/render3d.h"
#include "platform/renderer.h"
#include "race/chara_action.h"
#include "race/driving_line.h"
#include "race_view/race_scene.h"
#include "tests/screenshot/gl_window.h"

namespace red_line_test {

constexpr int kW = 320, kH = 240;

struct Window {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool ok = false;
  Window() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    window = SDL_CreateWindow("red line", 0, 0, kW, kH, SDL_WINDOW_OPENGL);
    if (!window) return;
    context = SDL_GL_CreateContext(window);
    if (!context) return;
    ok = KitRendererInit(kW, kH) == 0;
  }
  ~Window() {
    KitDrawLogClear();
    KitRender3DShutdown();
    if (ok) KitRendererShutdown();
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }
};

// The red channel at the centre of the screen after drawing the red line
// seen from above, with the default light as given.
int RedAtCentre(bool lightOn, ColorF diffuse) {
  KitDrawLogClear();
  int white = CreateRenderTargetImage(8, 8, 1);
  SetDrawTarget(white);
  DrawBoxArea(0, 0, 8, 8, MakeScreenColor(255, 255, 255), 1);
  SetDrawTarget(DrawTargetBackBuffer);
  ClearDrawTarget();
  SetCameraEyeLookAt({0, 400, -1}, {0, 0, 0});
  SetCameraPerspectiveFov(3.14159265f / 3);
  SetCameraClipRange(1, 2000);
  SetFogOn(0);
  SetDefaultLightOn(lightOn ? 1 : 0);
  SetDefaultLightDirectionVector({0, -1, -1});
  SetDefaultLightDiffuse(diffuse);

  static DrivingLine line;
  for (int i = 0; i < DrivingLinePointCount; ++i) line.pointPosition[i] = {0.0f, 10.0f, -300.0f + 30.0f * i};
  CharaActionState = CharaActionStateRecord{};
  CharaActionState.line = &line;
  CharaActionState.redLineImage = white;
  CharaActionState.alpha = 255;
  CharaActionState.redLineShown = 1;
  CharaActionState.redLineFrom = 0;
  DrawCharaActionRedLine();

  const std::vector<unsigned char> rgba = PresentAndReadBack(kW, kH).px;
  DeleteHandle(white);
  const unsigned char* p = &rgba[(static_cast<size_t>(kH / 2) * kW + kW / 2) * 4];
  std::printf("red line with the default light %s, diffuse %.1f: %d %d %d\n", lightOn ? "on" : "off",
              diffuse.r, p[0], p[1], p[2]);
  EXPECT_LT(p[1], 10);  // red only
  return p[0];
}

TEST(RedLine, ShowsByDayAndUnderTheNightLight) {
  Window w;
  ASSERT_TRUE(w.ok);
  // By day: the default light at full strength.
  EXPECT_GT(RedAtCentre(true, {1, 1, 1, 1}), 150);
  // At night without real headlights the course dims the default light to
  // 0.2: the line is dimmer but still there.
  EXPECT_GT(RedAtCentre(true, {0.2f, 0.2f, 0.2f, 0.2f}), 20);
  // With the default light switched off the kit's shading leaves the line
  // black where no race light reaches it (the renderer's lighting of unlit
  // geometry is being reworked apart from this).

  // The kit's default light as it starts, for the tests that follow.
  SetDefaultLightOn(1);
  SetDefaultLightDiffuse({1, 1, 1, 1});
  SetDefaultLightDirectionVector({1, -1, 1});
}

}  // namespace red_line_test
