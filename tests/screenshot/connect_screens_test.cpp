// The network battle's matchmaking drawn by the real renderer in a window
// under Xvfb, from a small pack of the test's own (the game font, the text
// box, the VS pictures and one course logo in plain colours): the address
// entry with three octets typed, the player display with both names, both
// cars and the peer's course logo, and the connection error. The shots are
// written to the build folder (screenshots/).
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "foundation/course_logos.h"
#include "foundation/menu_look.h"
#include "foundation/profile.h"
#include "foundation/resource_pack.h"
#include "frontend/connect.h"
#include "frontend/main_menu.h"
#include "foundation/image_registry.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "tests/screenshot/screen_helpers.h"
#include "tests/screenshot/shot.h"
#include "tests/support/pack_builder.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/test_support.h"

namespace connect_screens_test {

constexpr int kW = 960, kH = 540;
using mvkr_test::kFontFile;

void Frames(int n) {
  for (int i = 0; i < n; ++i) {
    PumpMessages();
    ConnectFrame();
  }
}

void Type(const char* text) {
  SDL_Event typed{};
  typed.type = SDL_TEXTINPUT;
  std::strcpy(typed.text.text, text);
  ASSERT_EQ(SDL_PushEvent(&typed), 1);
  SDL_Event enter{};
  enter.type = SDL_KEYDOWN;
  enter.key.keysym.scancode = SDL_SCANCODE_RETURN;
  ASSERT_EQ(SDL_PushEvent(&enter), 1);
  Frames(2);
}

bool White(const unsigned char* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; }

TEST(ConnectScreens, AddressEntryPlayerDisplayAndConnectionError) {
  if (!std::filesystem::exists(kFontFile)) GTEST_SKIP() << "no game font source";
  TempDir dir;
  WriteTestPack(dir.path, "0001.mvkr",
                {{"msgothic.ttc", ReadWholeFile(kFontFile)},
                 {"Logo_usui.png", SolidPng(120, 40, 0x20E040FFu)},
                 {"CourseFontBack.png", SolidPng(8, 8, 0x00000000u)},
                 {"VS_Menu01.png", SolidPng(200, 200, 0xE02020FFu)},
                 {"CourseSelectOver.png", SolidPng(200, 40, 0x2040E0FFu)}});
  ScopedWorkingDir cwd(dir.path);
  KitSetHeadless(false);
  OpenPacks();
  DefaultProfile();
  SetPlayerName("ALPHA");
  MainMenu.mode = 3;
  ChangeWindowMode(1);
  ASSERT_EQ(SetScreenMode(kW, kH, 16, 60), 0);
  ASSERT_EQ(StartupKit(), 0) << "no display";
  ASSERT_EQ(InstallGameFont(), 0);
  LoadMenuBackdrop(0);

  // The address entry: "192", "168" and "0" taken, the fourth input focused.
  ConnectInit();
  Frames(16);
  Type("192");
  Type("168");
  Type("0");
  ASSERT_EQ(ConnectScreen.octetStep, 7);
  const Shot entry = GrabScreenshot(kW, kH, "connect_address");
  EXPECT_GT(entry.Count(kW / 2 - 240, kH / 2 - 20, kW / 2 + 240, kH / 2 - 4, White), 200);  // the prompt
  EXPECT_GT(entry.Count(kW / 2 - 200, kH / 2, kW / 2 + 200, kH / 2 + 16, [](const unsigned char* p) {
    return p[0] > 200 && p[1] > 200 && p[2] < 80;
  }), 100);  // the keys line in yellow
  const int typed = entry.Count(kW / 2 - 70, kH / 2 + 20, kW / 2 + 60, kH / 2 + 38, White);
  EXPECT_GT(typed, 60);  // "192.168.  0."
  EXPECT_EQ(entry.Count(kW / 2 + 110, kH / 2 + 20, kW / 2 + 200, kH / 2 + 38, White), 0);
  ConnectEnd();

  // The player display of the chooser waiting for the peer: both names and
  // cars, the peer's course logo (course 3) above the VS picture.
  ConnectInit();
  ConnectState = 10;
  ConnectScreen.role.chooser = 1;
  ConnectPacket& peer = ConnectScreen.receive;
  peer.status = 1;
  std::strcpy(peer.playerName, "BRAVO");
  peer.carId = 4;
  peer.course = 3;
  peer.selectStep = 2;
  LoadCourseLogos();
  ResetCourseLogo(0);  // as the exchange does once the course select is open
  Frames(30);
  const Shot players = GrabScreenshot(kW, kH, "connect_players");
  EXPECT_GT(players.Count(20, kH / 2 - 32, kW / 2 - 60, kH / 2 + 20, White), 300);       // "ALPHA" at 56
  EXPECT_GT(players.Count(kW / 2 + 70, kH / 2 - 32, kW - 20, kH / 2 + 20, White), 300);  // "BRAVO"
  EXPECT_GT(players.Count(20, kH / 2 + 22, kW / 2 - 60, kH / 2 + 40, White), 40);        // own car's name
  EXPECT_GT(players.Count(kW / 2 + 70, kH / 2 + 22, kW - 20, kH / 2 + 40, White), 40);   // peer's car's name
  const Rgb logo = players.MeanAround(kW / 2 - 120, kH / 2 - 100, 4);
  EXPECT_GT(logo.g, 150);  // the course half of the logo in green, left of the centre
  EXPECT_LT(logo.r, 100);
  const Rgb over = players.MeanAround(kW / 2, kH / 2 + 100, 4);
  EXPECT_GT(over.b, 150);  // "CourseSelectOver"
  ReleaseCourseLogos();
  ConnectEnd();

  // The connection error.
  ConnectInit();
  ConnectState = 10;
  ConnectScreen.error = 1;
  Frames(30);
  const Shot error = GrabScreenshot(kW, kH, "connect_error");
  EXPECT_GT(error.Count(kW / 2 - 190, kH / 2 - 20, kW / 2 + 60, kH / 2 - 4, White), 150);  // 接続エラーが発生しました。
  EXPECT_GT(error.Count(kW / 2 - 190, kH / 2, kW / 2 + 60, kH / 2 + 16, White), 150);      // メインメニューに戻ります。
  EXPECT_EQ(ConnectState, 10);
  ConnectEnd();
  ShutdownKit();
}

}  // namespace connect_screens_test
