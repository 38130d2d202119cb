// The kit's own window under Xvfb: start-up, caption, the back buffer kept
// across presents and wholesale deletions, and a close that stays closed.
#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "platform/draw2d.h"
#include "platform/headless.h"
#include "platform/renderer.h"
#include "platform/window.h"
#include "platform/window_internal.h"

namespace {

constexpr int kW = 320, kH = 240;

int g_restores = 0;
void Restore() { ++g_restores; }

std::vector<unsigned char> BackBuffer() {
  std::vector<unsigned char> px(static_cast<size_t>(kW) * kH * 4, 0);
  int w = 0, h = 0;
  EXPECT_TRUE(KitRendererReadBackBuffer(&w, &h, px.data(), static_cast<int>(px.size())));
  EXPECT_EQ(w, kW);
  EXPECT_EQ(h, kH);
  return px;
}

TEST(Window, StartsWithItsCaptionKeepsTheBackBufferAndCloses) {
  KitSetHeadless(false);
  ChangeWindowMode(1);
  SetWindowCaption("Marivelkaston R");
  SetWindowIconResource(108);
  ASSERT_EQ(SetScreenMode(kW, kH, 16, 60), 0);
  SetWindowResizable(1, 1);
  ASSERT_EQ(StartupKit(), 0) << "no display";
  ASSERT_TRUE(KitHasWindow());
  EXPECT_EQ(std::string(SDL_GetWindowTitle(KitSdlWindow())), "Marivelkaston R");
  EXPECT_EQ(GetShaderModelLevel(), 300);
  EXPECT_EQ(PumpMessages(), 0);

  SetDrawTarget(DrawTargetBackBuffer);
  ClearDrawTarget();
  DrawBoxArea(0, 0, kW / 2, kH, MakeScreenColor(255, 0, 0), 1);
  PresentFrame();
  std::vector<unsigned char> first = BackBuffer();
  EXPECT_EQ(first[0], 255);
  EXPECT_EQ(first[1], 0);

  // Nothing drawn, pictures all deleted: the last picture stays.
  DeleteAllImages();
  PumpMessages();
  PresentFrame();
  EXPECT_EQ(BackBuffer(), first);

  // A lost device: a new context, the restore callback in the next pump, and
  // drawing goes on.
  SetImageRestoreCallback(Restore);
  KitSimulateDeviceLoss();
  EXPECT_EQ(g_restores, 0);
  EXPECT_EQ(PumpMessages(), 0);
  EXPECT_EQ(g_restores, 1);
  EXPECT_EQ(GetShaderModelLevel(), 300);
  SetDrawTarget(DrawTargetBackBuffer);
  ClearDrawTarget();
  DrawBoxArea(kW / 2, 0, kW, kH, MakeScreenColor(0, 0, 255), 1);
  PresentFrame();
  std::vector<unsigned char> after = BackBuffer();
  const unsigned char* right = &after[(static_cast<size_t>(kH / 2) * kW + kW - 1) * 4];
  EXPECT_EQ(right[2], 255);
  EXPECT_EQ(after[0], 0);  // the old contents went with the device
  SetImageRestoreCallback(static_cast<void (*)()>(nullptr));

  // SIGTERM closes the window as the close button does.
  std::raise(SIGTERM);
  EXPECT_NE(PumpMessages(), 0);
  EXPECT_NE(PumpMessages(), 0);  // sticky
  EXPECT_EQ(ShutdownKit(), 0);
  EXPECT_FALSE(KitHasWindow());
}

}  // namespace
