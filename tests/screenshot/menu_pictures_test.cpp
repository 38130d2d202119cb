// A contact sheet of the front end's and the garage's pictures: one picture
// of each kind drawn by the real renderer from the demo data packs at the
// scale its screen draws it, over a mid-grey ground, in a window under Xvfb.
// Each caption must stand out (light letters with their dark edge) where the
// picture puts it. The sheets are written to the build folder
// (screenshots/menu_sheet_N.png) for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/resource_pack.h"
#include "platform/draw2d.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "tests/screenshot/shot.h"
#include "tests/support/test_support.h"
#include "tools/datagen/manifest.h"

namespace fs = std::filesystem;

namespace menu_pictures_test {

constexpr int kW = 960, kH = 540;

struct Cell {
  const char* path;
  int w, h;                // the picture's size
  double scale;            // as its screen draws it
  float x0, y0, x1, y1;    // the caption, as fractions of the picture
};

// Bars at the unselected 0.3 and the selected 0.7, rival thumbnails at 0.7
// and their names at 0.3, badges at 0.9, graphs at 1.0, the rest as drawn.
// A story expression's and a rival thumbnail's "caption" is the face.
const std::vector<std::vector<Cell>>& Sheets() {
  static const std::vector<std::vector<Cell>> sheets = {
      {
          {"GameData\\Graph\\Menu\\CarSelectBar\\SPIRIT TypeR.png", 400, 140, 0.3, 0.15f, 0.16f, 0.85f, 0.56f},
          {"GameData\\Graph\\Menu\\CarSelectBar\\Atlas VX.png", 400, 140, 0.7, 0.15f, 0.16f, 0.85f, 0.56f},
          {"GameData\\Graph\\Menu\\CourseBar\\CourseBar_Akagi.png", 400, 140, 0.3, 0.15f, 0.16f, 0.85f, 0.56f},
          {"GameData\\Graph\\Menu\\CourseBar\\CourseBar_Hillclimb.png", 400, 140, 0.3, 0.15f, 0.16f, 0.85f, 0.56f},
          {"GameData\\Graph\\Menu\\Arcade\\01_ArcadeBar_MVK.png", 400, 140, 0.3, 0.15f, 0.16f, 0.85f, 0.56f},
          {"GameData\\Graph\\Menu\\Tuning\\PowerTune3.png", 400, 140, 0.7, 0.2f, 0.16f, 0.7f, 0.56f},
          {"GameData\\Graph\\Menu\\Garage\\DressUpBar_Wheel.png", 400, 140, 0.3, 0.15f, 0.16f, 0.85f, 0.56f},
          {"GameData\\Graph\\Arcade\\CharaThum\\CharaThum_Zovu.png", 200, 200, 0.7, 0.39f, 0.14f, 0.61f, 0.35f},
          {"GameData\\Graph\\Arcade\\CharaFont\\CharaFont_Zovu.png", 560, 120, 0.3, 0.33f, 0.12f, 0.67f, 0.6f},
          {"GameData\\Graph\\Menu\\Difficulty\\expert.png", 256, 256, 0.9, 0.3f, 0.25f, 0.7f, 0.6f},
          {"GameData\\Graph\\Menu\\CourseSelect\\Base_S.png", 80, 48, 1.0, 0.6f, 0.3f, 0.85f, 0.66f},
          {"GameData\\Graph\\Menu\\CourseSelect\\CourseLenge\\Lenge_Akagi.png", 320, 80, 0.7, 0.2f, 0.15f, 0.98f, 0.85f},
      },
      {
          {"GameData\\Graph\\Menu\\Tuning\\TuneGraph_PowerTune3.png", 400, 226, 1.0, 0.1f, 0.04f, 0.9f, 0.2f},
          {"GameData\\Graph\\Menu\\Garage\\Wheel\\01 Street\\Street03.png", 256, 256, 0.8, 0.1f, 0.86f, 0.9f, 0.99f},
          {"GameData\\Graph\\Menu\\Garage\\Meter\\02_StreetMeter\\Thum\\Thum_StreetMeter_02.png", 256, 256, 0.8, 0.2f, 0.84f, 0.8f, 0.97f},
          {"GameData\\Graph\\Arcade\\BattleNum\\Battle2.png", 400, 110, 0.8, 0.1f, 0.1f, 0.9f, 0.65f},
          {"GameData\\Graph\\Menu\\Tuning\\TuningClear.png", 600, 150, 0.6, 0.1f, 0.1f, 0.9f, 0.65f},
      },
      {
          {"GameData\\Graph\\Menu\\Option\\Light1.png", 960, 540, 0.65, 0.2f, 0.36f, 0.8f, 0.48f},
          {"GameData\\Graph\\Story\\Chara\\Nozomi03.png", 320, 420, 0.8, 0.37f, 0.2f, 0.63f, 0.36f},
      },
  };
  return sheets;
}

TEST(MenuPictures, ContactSheetsShowEveryCaptionAtItsScreensScale) {
  const char* bin = std::getenv("MVKR_BINARY_DIR");
  if (!bin || !fs::exists(fs::path(bin) / "game" / "0001.mvkr")) GTEST_SKIP() << "no demo data packs";
  // The cells' sizes are the manifest's.
  std::vector<ManifestEntry> entries;
  std::string error;
  const char* source = std::getenv("MVKR_SOURCE_DIR");
  ASSERT_NE(source, nullptr) << "MVKR_SOURCE_DIR names the source tree";
  std::ifstream in(fs::path(source) / "data" / "manifest.txt", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_TRUE(ParseManifest(text, entries, error)) << error;
  for (const std::vector<Cell>& sheet : Sheets())
    for (const Cell& c : sheet) {
      bool listed = false;
      for (const ManifestEntry& e : entries)
        if (e.path == c.path) {
          listed = true;
          EXPECT_EQ(e.width, c.w) << c.path;
          EXPECT_EQ(e.height, c.h) << c.path;
        }
      EXPECT_TRUE(listed) << c.path;
    }

  TempDir dir;
  // Copies: packs are opened for exclusive use, and other tests read the built ones.
  for (const char* pack : {"0001.mvkr", "0002.mvkr", "0003.mvkr"})
    fs::copy_file(fs::path(bin) / "game" / pack, fs::path(dir.path) / pack);
  ScopedWorkingDir cwd(dir.path);

  KitSetHeadless(false);
  OpenPacks();
  ChangeWindowMode(1);
  ASSERT_EQ(SetScreenMode(kW, kH, 16, 60), 0);
  ASSERT_EQ(StartupKit(), 0) << "no display";

  int page = 0;
  for (const std::vector<Cell>& sheet : Sheets()) {
    ++page;
    std::vector<int> images;
    for (const Cell& c : sheet) {
      int slot = -1;
      images.push_back(LoadPackImage(c.path, &slot));
      ASSERT_GE(images.back(), 0) << c.path;
    }
    PumpMessages();
    SetDrawTarget(DrawTargetBackBuffer);
    ClearDrawTarget();
    DrawBoxArea(0, 0, kW, kH, MakeScreenColor(110, 110, 118), 1);
    SetDrawFilter(1);
    // Cells in rows, each picture centred in its cell.
    struct Placed {
      int x0, y0, x1, y1;
    };
    std::vector<Placed> captions;
    int x = 0, y = 0, rowH = 0;
    for (size_t i = 0; i < sheet.size(); ++i) {
      int w = sheet[i].w, h = sheet[i].h;
      int sw = int(w * sheet[i].scale), sh = int(h * sheet[i].scale);
      if (x + sw + 8 > kW) {
        x = 0;
        y += rowH + 8;
        rowH = 0;
      }
      int cx = x + 4 + sw / 2, cy = y + 4 + sh / 2;
      DrawImageRotated(cx, cy, sheet[i].scale, 0.0, images[i], 1);
      int left = cx - sw / 2, top = cy - sh / 2;
      captions.push_back({left + int(sheet[i].x0 * sw), top + int(sheet[i].y0 * sh), left + int(sheet[i].x1 * sw),
                          top + int(sheet[i].y1 * sh)});
      x += sw + 8;
      rowH = std::max(rowH, sh);
    }
    SetDrawFilter(0);
    PresentFrame();
    Shot shot = GrabScreenshot(kW, kH, "menu_sheet_" + std::to_string(page));
    for (size_t i = 0; i < sheet.size(); ++i) {
      SCOPED_TRACE(sheet[i].path);
      const Placed& p = captions[i];
      ASSERT_LE(p.y1, kH) << "the sheet is too full";
      // Letters with their edges make the caption area far from even; the
      // plates and grounds around them are smooth.
      double sum = 0, sum2 = 0;
      int n = 0;
      for (int y = p.y0; y < p.y1; ++y)
        for (int x = p.x0; x < p.x1; ++x, ++n) {
          const unsigned char* px = shot.At(x, y);
          double l = 0.3 * px[0] + 0.59 * px[1] + 0.11 * px[2];
          sum += l;
          sum2 += l * l;
        }
      ASSERT_GT(n, 0);
      double mean = sum / n, spread = std::sqrt(std::max(0.0, sum2 / n - mean * mean));
      EXPECT_GT(spread, 30.0) << "the caption does not stand out";
    }
    DeleteAllImages();
  }
  ShutdownKit();
}

}  // namespace menu_pictures_test
