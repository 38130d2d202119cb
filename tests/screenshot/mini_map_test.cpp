// The race mini-map drawn by the real renderer from the demo data, in a
// window under Xvfb, with the player on the road of course 0 and the
// opponent's marker near a corner of the square map window, at several turn
// angles: nothing of the map or its markers shows outside the round frame,
// and the road shows around the player's marker. The shots are written to the
// build folder (screenshots/) for a person to look at.
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/image_registry.h"
#include "foundation/profile.h"
#include "foundation/resource_pack.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "race/opponent.h"
#include "race_view/hud.h"
#include "race_view/mini_map.h"
#include "tests/screenshot/shot.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;

namespace mini_map_test {

constexpr int kW = 960, kH = 540;
// The map centre on a 540-line screen, and the frame's outer radius there
// (its picture's disc of 98 pixels at scale 0.8), with a pixel for smoothing.
constexpr int kCx = 130, kCy = kH - 140;
constexpr double kFrameOuter = 98 * 0.8 + 1.0;

struct Rgba {
  int w = 0, h = 0;
  std::vector<unsigned char> px;
};

Rgba DecodePng(const fs::path& path) {
  Rgba out;
  const std::string bytes = ReadWholeFile(path.string());
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&img, bytes.data(), bytes.size())) return out;
  img.format = PNG_FORMAT_RGBA;
  out.px.resize(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, out.px.data(), 0, nullptr)) return Rgba{};
  out.w = static_cast<int>(img.width);
  out.h = static_cast<int>(img.height);
  return out;
}

// The demo map's road: cream, opaque.
bool Road(const unsigned char* p) { return p[0] > 200 && p[1] > 190 && p[2] > 130 && p[0] - p[2] > 25; }

// A road pixel of the map picture with road only (no start mark) for 30
// pixels around and the whole window inside the picture.
bool FindRoad(const Rgba& map, int* outX, int* outY) {
  auto at = [&](int x, int y) { return &map.px[(static_cast<size_t>(y) * map.w + x) * 4]; };
  for (int y = 80; y < map.h - 80; y += 7) {
    for (int x = 80; x < map.w - 80; x += 7) {
      if (!Road(at(x, y))) continue;
      bool clean = true;
      for (int dy = -30; dy <= 30 && clean; ++dy)
        for (int dx = -30; dx <= 30 && clean; ++dx) {
          const unsigned char* p = at(x + dx, y + dy);
          // The start marks are green, red or white discs.
          const bool mark = (p[1] > 200 && p[0] < 120) || (p[0] > 200 && p[1] < 120) ||
                            (p[0] > 240 && p[1] > 240 && p[2] > 240);
          if (mark) clean = false;
        }
      if (clean) {
        *outX = x;
        *outY = y;
        return true;
      }
    }
  }
  return false;
}

// The world position whose map pixel on course 0 is (px, py): the transform is
// linear in x and z.
void WorldOf(double px, double py, float* x, float* z) {
  MapPixel a, b;
  CourseMapPixel(0, 0, 0, &a);
  CourseMapPixel(0, 10000, 10000, &b);
  *x = static_cast<float>((px - a.x) * 10000 / (b.x - a.x));
  *z = static_cast<float>((py - a.y) * 10000 / (b.y - a.y));
}

TEST(MiniMapScreens, TheMapStaysInsideItsFrameAndTheRoadShowsAroundTheCar) {
  const char* bin = std::getenv("MVKR_BINARY_DIR");
  if (!bin || !fs::exists(fs::path(bin) / "game" / "0001.mvkr")) GTEST_SKIP() << "no demo data packs";
  const Rgba map = DecodePng(fs::path(bin) / "data" / "0001" / "RaceMap_Tensenkyo.png");
  ASSERT_EQ(map.w, 1024);
  int roadX = 0, roadY = 0;
  ASSERT_TRUE(FindRoad(map, &roadX, &roadY));
  float x = 0, z = 0;
  WorldOf(roadX + 0.5, roadY + 0.5, &x, &z);
  MapPixel check;
  CourseMapPixel(0, x, z, &check);
  ASSERT_NEAR(check.x, roadX + 0.5, 1.0);
  ASSERT_NEAR(check.y, roadY + 0.5, 1.0);
  // The opponent 55 map pixels right of and below the player: its marker
  // stands near the window's corner, 93 screen pixels from the centre.
  float ox = 0, oz = 0;
  WorldOf(roadX + 0.5 - 55, roadY + 0.5 - 55, &ox, &oz);

  TempDir dir;
  for (const char* pack : {"0001.mvkr", "0002.mvkr", "0003.mvkr"})
    fs::copy_file(fs::path(bin) / "game" / pack, fs::path(dir.path) / pack);
  ScopedWorkingDir cwd(dir.path);
  KitSetHeadless(false);
  OpenPacks();
  DefaultProfile();
  Profile.screenWidth = kW;
  Profile.screenHeight = kH;
  ChangeWindowMode(1);
  ASSERT_EQ(SetScreenMode(kW, kH, 16, 60), 0);
  ASSERT_EQ(StartupKit(), 0) << "no display";

  RaceHud = RaceHudStateRecord{};
  RaceHud.screenWidth = kW;
  RaceHud.screenHeight = kH;
  RaceHudPictures& p = RaceHud.pictures;
  p.courseMap = LoadPackImage("GameData\\Graph\\Race\\Map\\RaceMap_Tensenkyo.png", &p.courseMap);
  p.mapFrame = LoadPackImage("GameData\\Graph\\Race\\MapScreen.png", &p.mapFrame);
  p.playerDot = LoadPackImage("GameData\\Graph\\Race\\PlaPos.png", &p.playerDot);
  p.opponentDot = LoadPackImage("GameData\\Graph\\Race\\ComPos.png", &p.opponentDot);
  ASSERT_NE(p.courseMap, -1);
  ASSERT_NE(p.mapFrame, -1);
  ASSERT_NE(p.playerDot, -1);
  ASSERT_NE(p.opponentDot, -1);
  OpponentDriver = OpponentDriverRecord{};
  OpponentDriver.opponentOpacity = 1.0f;

  for (double heading : {0.0, 0.4, 0.785, 1.3, 2.4, 3.93, 5.5}) {
    SCOPED_TRACE(testing::Message() << "heading " << heading);
    PumpMessages();
    SetDrawTarget(DrawTargetBackBuffer);
    ClearDrawTarget();
    CourseMiniMap(0, 0, x, z, static_cast<float>(heading), ox, oz);
    PresentFrame();
    const Shot shot = GrabScreenshot(kW, kH, "mini_map_" + std::to_string(static_cast<int>(heading * 100)));
    // Nothing beyond the frame's outer circle (the screen is black there).
    int spilled = 0, road = 0;
    for (int y = kCy - 130; y < kH; ++y) {
      for (int xx = 0; xx < kCx + 130; ++xx) {
        const double d = std::hypot(xx + 0.5 - kCx, y + 0.5 - kCy);
        const unsigned char* px = shot.At(xx, y);
        if (d > kFrameOuter && px[0] + px[1] + px[2] > 24) ++spilled;
        // The road around the player's marker, out to 40 pixels.
        if (d >= 14 && d <= 40 && Road(px)) ++road;
      }
    }
    EXPECT_EQ(spilled, 0) << "map pixels outside the frame";
    EXPECT_GT(road, 60) << "the road around the car";
  }
  ShutdownKit();
}

}  // namespace mini_map_test
