// The kit's own window under Xvfb: start-up, caption, the back buffer kept
// across presents and wholesale deletions, and a close that stays closed.
#include <SDL.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/draw2d.h"
#include "platform/handles.h"
#include "platform/headless.h"
#include "platform/image.h"
#include "platform/input.h"
#include "platform/renderer.h"
#include "platform/text_input.h"
#include "platform/win32.h"
#include "platform/window.h"
#include "platform/window_internal.h"
#include "tests/screenshot/shot.h"
#include "tests/support/picture_fixtures.h"

namespace window_test {

constexpr int kW = 320, kH = 240;

int g_restores = 0;
void Restore() { ++g_restores; }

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
  std::vector<unsigned char> first = ReadBackBuffer(kW, kH).px;
  EXPECT_EQ(first[0], 255);
  EXPECT_EQ(first[1], 0);

  // Nothing drawn, pictures all deleted: the last picture stays.
  DeleteAllImages();
  PumpMessages();
  PresentFrame();
  EXPECT_EQ(ReadBackBuffer(kW, kH).px, first);

  // Text entry through SDL's events; the keyboard is kept out of the pad.
  int input = CreateTextInput(8, 0, 0, 0, 0, 0);
  FocusTextInput(input);
  PumpMessages();
  EXPECT_TRUE(SDL_IsTextInputActive());
  SDL_Event typed = {};
  typed.type = SDL_TEXTINPUT;
  std::snprintf(typed.text.text, sizeof typed.text.text, "ab");
  SDL_PushEvent(&typed);
  SDL_Event enter = {};
  enter.type = SDL_KEYDOWN;
  enter.key.keysym.scancode = SDL_SCANCODE_RETURN;
  SDL_PushEvent(&enter);
  PumpMessages();
  char text[16] = "";
  EXPECT_EQ(CopyTextInput(input, text), 0);
  EXPECT_STREQ(text, "ab");
  EXPECT_EQ(GetTextInputState(input), 1);
  EXPECT_FALSE(SDL_IsTextInputActive());
  DeleteTextInput(input);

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
  std::vector<unsigned char> after = ReadBackBuffer(kW, kH).px;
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

// With the window's input scripted (as a benchmark drives the whole program
// under Xvfb) the pad comes from the script, whose frames count the window's
// presents; the frame hook runs at each present and a scripted close closes
// the window. A burst of loads done hands the heap's free pages back once, on
// a loader thread, and that trim queues no other.
TEST(Window, ScriptedInputDrivesTheWindowAndABurstOfLoadsTrimsOnce) {
  KitSetHeadless(false);
  ChangeWindowMode(1);
  ASSERT_EQ(SetScreenMode(kW, kH, 16, 60), 0);
  ASSERT_EQ(StartupKit(), 0) << "no display";
  KitScriptWindowInput(true);
  static int hooked = 0, hookedFrame = -1;
  KitHeadlessSetFrameHook([](int frame) {
    ++hooked;
    hookedFrame = frame;
  });
  const int start = KitHeadlessFrameIndex();
  KitHeadlessScriptPad(start + 1, PadBitButton1 << 2, 0, 0);
  PumpMessages();
  EXPECT_EQ(GetPadBits(PadOne), 0);
  PresentFrame();
  EXPECT_EQ(hooked, 1);
  EXPECT_EQ(hookedFrame, start + 1);
  PumpMessages();
  EXPECT_EQ(GetPadBits(PadOne), PadBitButton1 << 2);

  const std::string png = SolidPng(64, 64, 0x336699FFu);
  SetAsyncLoading(1);
  const int picture = CreateImageFromMemory(png.data(), static_cast<int>(png.size()), nullptr, 0, 1, 0);
  SetAsyncLoading(0);
  ASSERT_NE(picture, -1);
  for (int i = 0; i < 600 && GetPendingAsyncLoadCount() > 0; ++i) {
    PumpMessages();
    PresentFrame();
  }
  ASSERT_EQ(GetPendingAsyncLoadCount(), 0);
  // The trim runs on a loader thread behind the frames, for as long as the
  // machine lets it: it is waited for (a trim that queued another would never
  // let the count reach 0), and then nothing queues one again.
  for (int i = 0; i < 600 && KitAsyncBackgroundCount() > 0; ++i) {
    PumpMessages();
    PresentFrame();
  }
  EXPECT_EQ(KitAsyncBackgroundCount(), 0) << "a trim that queues another";
  int framesWithTrims = 0;
  for (int i = 0; i < 30; ++i) {
    PumpMessages();
    PresentFrame();
    framesWithTrims += KitAsyncBackgroundCount() > 0;
  }
  EXPECT_EQ(framesWithTrims, 0) << "a trim queued with no loads before it";

  KitHeadlessRequestClose();
  EXPECT_EQ(PumpMessages(), 1);
  KitHeadlessSetFrameHook({});
  KitScriptWindowInput(false);
  DeleteHandle(picture);
  EXPECT_EQ(ShutdownKit(), 0);
}

// The program's side of the next test, run in a process of its own: the
// window up (so the kit's own SIGTERM handler is in place), then a message
// box. It tells the test through the pipe named in the environment just
// before the box, and ends with 3 should the box return.
TEST(Window, MessageBoxProcess) {
  const char* fd = std::getenv("MVKR_MESSAGE_BOX_PIPE");
  if (!fd) GTEST_SKIP() << "run by MessageBoxEndsOnASignal";
  KitSetHeadless(false);
  ChangeWindowMode(1);
  ASSERT_EQ(SetScreenMode(kW, kH, 16, 60), 0);
  ASSERT_EQ(StartupKit(), 0) << "no display";
  const char ready = 'r';
  ASSERT_EQ(write(std::atoi(fd), &ready, 1), 1);
  MessageBoxA(nullptr, "\x83\x51\x81\x5B\x83\x80", "", MB_OK);
  std::_Exit(3);
}

// The processes the children file of `pid`'s main thread lists.
std::vector<pid_t> ChildrenOf(pid_t pid) {
  std::vector<pid_t> out;
  std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
  for (long p = 0; in >> p;) out.push_back(static_cast<pid_t>(p));
  return out;
}

// Waits up to 30 s for `pid` to end (it must be a child); false when it did not.
bool Reaped(pid_t pid, int* status) {
  for (int wait = 0; wait < 300; ++wait) {
    if (waitpid(pid, status, WNOHANG) == pid) return true;
    usleep(100000);
  }
  return false;
}

// A message box waits for the player outside the frame loop: SIGTERM must
// still end the program, and the box with it (it is shown by a process of its
// own, which would otherwise stay up).
TEST(Window, MessageBoxEndsOnASignal) {
  // Orphans come to this process, so the box's process can be waited for.
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    setenv("MVKR_MESSAGE_BOX_PIPE", std::to_string(fds[1]).c_str(), 1);
    execl("/proc/self/exe", "tests_screenshot", "--gtest_filter=Window.MessageBoxProcess", nullptr);
    std::_Exit(4);
  }
  close(fds[1]);
  pollfd ready = {fds[0], POLLIN, 0};
  char byte = 0;
  const bool up = poll(&ready, 1, 60000) == 1 && read(fds[0], &byte, 1) == 1;
  close(fds[0]);
  std::vector<pid_t> box;
  for (int wait = 0; up && wait < 100 && box.empty(); ++wait) {
    usleep(100000);  // let the box come up
    box = ChildrenOf(child);
  }
  if (up) usleep(300000);
  kill(child, SIGTERM);
  int status = 0;
  if (!Reaped(child, &status)) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    FAIL() << "the message box outlived SIGTERM";
  }
  bool boxEnded = true;
  for (pid_t p : box) {
    int boxStatus = 0;
    if (!Reaped(p, &boxStatus)) {
      boxEnded = false;
      kill(p, SIGKILL);
      waitpid(p, &boxStatus, 0);
    }
  }
  prctl(PR_SET_CHILD_SUBREAPER, 0);
  ASSERT_TRUE(up) << "the program did not reach its message box";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
  EXPECT_FALSE(box.empty()) << "no process of the box was seen";
  EXPECT_TRUE(boxEnded) << "the box's process stayed up after the program ended";
}

int g_rumbleLow = -1;
int SDLCALL Rumble(void*, Uint16 low, Uint16) {
  g_rumbleLow = low;
  return 0;
}

// A virtual game controller plugged in and out while the window runs.
TEST(Window, ControllerHotPlugButtonsStickAndRumble) {
  KitSetHeadless(false);
  ChangeWindowMode(1);
  ASSERT_EQ(SetScreenMode(kW, kH, 16, 60), 0);
  ASSERT_EQ(StartupKit(), 0) << "no display";
  EXPECT_EQ(StartPadRumble(PadOne, 500, 100, 0), -1);  // no pad yet

  SDL_VirtualJoystickDesc desc = {};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
  desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
  desc.name = "virtual pad";
  desc.Rumble = Rumble;
  int index = SDL_JoystickAttachVirtualEx(&desc);
  ASSERT_GE(index, 0) << SDL_GetError();
  SDL_Joystick* stick = SDL_JoystickOpen(index);
  ASSERT_NE(stick, nullptr);
  PumpMessages();  // the controller arrives

  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_B, 1);
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_START, 1);
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 32767);
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  PumpMessages();
  EXPECT_EQ(GetPadBits(PadOne), PadBitRight | PadBitButton1 << 1 | PadBitButton1 << 7 | PadBitButton1 << 18);
  int x = 0, y = 0;
  EXPECT_EQ(GetPadAxes(PadOneWithKeyboard, &x, &y), 0);
  EXPECT_EQ(x, 1000);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(StartPadRumble(PadOne, 500, 100, 0), 0);
  EXPECT_EQ(g_rumbleLow, 32767);

  SDL_JoystickClose(stick);
  SDL_JoystickDetachVirtual(index);
  PumpMessages();  // and leaves
  EXPECT_EQ(GetPadBits(PadOne), 0);
  EXPECT_EQ(StartPadRumble(PadOne, 500, 100, 0), -1);
  EXPECT_EQ(ShutdownKit(), 0);
}

}  // namespace window_test
