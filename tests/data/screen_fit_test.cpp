// The demo pictures where the race screens place them: what the drawing code
// records (placement, scale, turn) is played back over the generated
// pictures' own pixels. The loading screen's course map stays on the screen,
// the speed's digits sit on the meter's plain ground (not on its rim, its
// scale or a rev bar drawn over the dial), and a standing partner's name
// stays clear of the comment box and the button guide at the bottom of the
// result page.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/course_logos.h"
#include "foundation/digit_fonts.h"
#include "platform/draw_log.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "race_view/meters.h"
#include "tests/data/data_files.h"

namespace screen_fit_test {

using namespace data_files;

// A picture both decoded here and held by the kit; the bytes outlive the handle.
struct KitPicture {
  std::string bytes;
  Picture pixels;
  int handle = -1;
  explicit KitPicture(const std::string& name) {
    bytes = ReadAll(DataDir() / "0001" / name);
    pixels = LoadPng(DataDir() / "0001" / name);
    handle = CreateImageFromMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, 0, 1, 0);
  }
  ~KitPicture() {
    if (handle != -1) DeleteHandle(handle);
  }
  KitPicture(const KitPicture&) = delete;
  KitPicture& operator=(const KitPicture&) = delete;
};

// Where the centre of source pixel (sx, sy) of a drawn picture lands.
void Land(const DrawRecord& r, double sx, double sy, double* x, double* y) {
  const double u = (sx + 0.5 - r.srcX) / r.srcW, v = (sy + 0.5 - r.srcY) / r.srcH;
  *x = r.x[0] + (r.x[1] - r.x[0]) * u + (r.x[3] - r.x[0]) * v;
  *y = r.y[0] + (r.y[1] - r.y[0]) * u + (r.y[3] - r.y[0]) * v;
}

// The source pixel of an unturned drawn picture under screen point (x, y);
// false off the picture.
bool Under(const DrawRecord& r, double x, double y, int* sx, int* sy) {
  const double u = (x - r.x[0]) / (r.x[1] - r.x[0]), v = (y - r.y[0]) / (r.y[3] - r.y[0]);
  if (u < 0 || u >= 1 || v < 0 || v >= 1) return false;
  *sx = r.srcX + static_cast<int>(u * r.srcW);
  *sy = r.srcY + static_cast<int>(v * r.srcH);
  return true;
}

// The last drawing of a picture, whole or as a round gauge.
const DrawRecord* LastDrawOf(int handle) {
  const DrawRecord* found = nullptr;
  for (const DrawRecord& r : KitDrawLogCurrent())
    if (r.handle == handle && (r.op == DrawOp::Image || r.op == DrawOp::CircularGauge)) found = &r;
  return found;
}

class ScreenFit : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Built()) GTEST_SKIP() << "the demo data set was not built here";
    KitSetHeadless(true);
    KitHeadlessFullReset();
    KitDrawLogClear();
  }
  void TearDown() override { KitHeadlessFullReset(); }
};

TEST_F(ScreenFit, TheLoadingScreensCourseMapStaysOnTheScreen) {
  const char* names[14] = {"Tensenkyo", "Syayogaku", "Ohtarumi", "Usui",    "Akagi",   "Shigasaka", "Sadamine",
                           "Misaka",    "Haruna",    "Matsuhime", "Tsubaki", "Nagao",   "Yabitsu",   "Hakone"};
  for (int course = 0; course < 14; ++course) {
    for (int width : {960, 1280}) {
      SCOPED_TRACE(testing::Message() << "course " << course << " width " << width);
      const int height = width * 9 / 16;
      KitPicture map(std::string("Map_") + names[course] + ".png");
      ASSERT_NE(map.handle, -1);
      CourseLogoImages.loadMap = map.handle;
      PlaceCourseMap(course, width);
      CourseMapPlacement.alpha = 100;
      KitDrawLogCurrent().clear();
      DrawCourseMap();
      const DrawRecord* r = LastDrawOf(map.handle);
      ASSERT_NE(r, nullptr);
      int off = 0, firstX = 0, firstY = 0;
      const Picture& p = map.pixels;
      for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
          if (p.At(x, y)[3] < 24) continue;
          double sx, sy;
          Land(*r, x, y, &sx, &sy);
          if (sx >= 0 && sx < width && sy >= 0 && sy < height) continue;
          if (off++ == 0) firstX = x, firstY = y;
        }
      EXPECT_EQ(off, 0) << "map pixels off the screen, the first at picture (" << firstX << ", " << firstY << ")";
      CourseLogoImages.loadMap = -1;
    }
  }
}

TEST_F(ScreenFit, TheSpeedsDigitsSitOnTheMetersPlainGround) {
  KitPicture digits("Num.png");
  ASSERT_GT(digits.pixels.w, 0);
  ASSERT_EQ(CreateImageTilesFromMemory(digits.bytes.data(), static_cast<int>(digits.bytes.size()), 10, 10, 1,
                                       digits.pixels.w / 10, digits.pixels.h, DigitFonts.Num, 1, 0, nullptr),
            0);
  // Design 1 draws its round rev bar over the dial: the whole ring is checked
  // like the scale, as the gauge may show any part of it. The other designs'
  // bars lie under the plate or below the read-out.
  struct Case {
    int design;
    const char* base;
    const char* face;
    const char* overBar;
  };
  const Case cases[] = {{0, "meterbase.png", "meter1_meter1.png", nullptr},
                        {0, "meterbase1-2.png", "meter1_meter1.png", nullptr},
                        {0, "meterbase.png", "meter1_meter2.png", nullptr},
                        {0, "meterbase.png", "meter1_meter3.png", nullptr},
                        {0, "meterbase1-2.png", "meter1_meter13.png", nullptr},
                        {1, "meterbase2-1.png", "meter2_meter7_2.png", "meter2_RevMeterBar.png"},
                        {1, "meterbase2-5.png", "meter2_meter7_2.png", "meter2_RevMeterBar.png"},
                        {2, "meterbase3.png", "meter3_meter.png", nullptr},
                        {2, "meterbase3-2.png", "meter3_meter.png", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "design " << c.design << " " << c.base << " " << c.face);
    KitPicture base(c.base), face(c.face);
    ASSERT_NE(base.handle, -1);
    ASSERT_NE(face.handle, -1);
    std::unique_ptr<KitPicture> bar;
    if (c.overBar) {
      bar = std::make_unique<KitPicture>(c.overBar);
      ASSERT_NE(bar->handle, -1);
    }
    MeterImages = MeterPictures{};
    MeterImages.design = c.design;
    MeterImages.base = base.handle;
    MeterImages.face = face.handle;
    if (bar) MeterImages.revBar = bar->handle;
    for (int screen : {960, 1920}) {
      const int w = screen, h = screen * 9 / 16;
      KitDrawLogCurrent().clear();
      MeterDraw(w, h, 0);
      const size_t start = KitDrawLogCurrent().size();
      // The widest three digits; the gear comes first.
      MeterDigitsDraw(w, h, 888.0f, 8, -1, 0);
      const std::vector<DrawRecord>& all = KitDrawLogCurrent();
      ASSERT_EQ(all.size(), start + 4);
      const DrawRecord* baseDraw = LastDrawOf(base.handle);
      const DrawRecord* faceDraw = LastDrawOf(face.handle);
      ASSERT_NE(baseDraw, nullptr);
      ASSERT_NE(faceDraw, nullptr);
      const DrawRecord* barDraw = bar ? LastDrawOf(bar->handle) : nullptr;
      if (bar) {
        ASSERT_NE(barDraw, nullptr);
      }
      int offGround = 0, onScale = 0, onBar = 0;
      for (size_t i = start + 1; i < all.size(); ++i) {
        const DrawRecord& d = all[i];
        ASSERT_EQ(d.handle, DigitFonts.Num[8]);
        for (int y = d.srcY; y < d.srcY + d.srcH; ++y)
          for (int x = d.srcX; x < d.srcX + d.srcW; ++x) {
            if (digits.pixels.At(x, y)[3] < 64) continue;
            double sx, sy;
            Land(d, x, y, &sx, &sy);
            int bx, by, fx, fy;
            // The ground: the plate's opaque, dark fill (not its light rim).
            const unsigned char* g = Under(*baseDraw, sx, sy, &bx, &by) ? base.pixels.At(bx, by) : nullptr;
            if (!g || g[3] < 200 || g[0] + g[1] + g[2] > 3 * 90) ++offGround;
            // Nothing of the scale (ticks, numbers, zones) under a digit.
            if (Under(*faceDraw, sx, sy, &fx, &fy) && face.pixels.At(fx, fy)[3] > 64) ++onScale;
            if (barDraw && Under(*barDraw, sx, sy, &fx, &fy) && bar->pixels.At(fx, fy)[3] > 64) ++onBar;
          }
      }
      EXPECT_EQ(offGround, 0) << "digit pixels off the plate's plain ground at " << w << " x " << h;
      EXPECT_EQ(onScale, 0) << "digit pixels over the scale at " << w << " x " << h;
      EXPECT_EQ(onBar, 0) << "digit pixels over the rev bar at " << w << " x " << h;
    }
  }
  DigitFontsRelease();
  MeterImages = MeterPictures{};
}

// The time-attack result page stands the partner's 420-line picture with its
// centre 210 lines above the bottom; its comment box covers the 140 lines
// above the bottom and the button guide the 60 below them.
TEST_F(ScreenFit, AStandingPartnersNameStaysAboveTheCommentAndTheGuide) {
  int pictures = 0;
  for (const ManifestEntry& e : Manifest()) {
    if (e.path.find("Chara\\Stand\\Stand_") == std::string::npos) continue;
    SCOPED_TRACE(e.path);
    ++pictures;
    const Picture p = LoadPng(DataDir() / "0001" / e.bareName);
    ASSERT_EQ(p.h, 420);
    // The name's near-white ink (the skin is the palest of the rest).
    int lowest = -1;
    for (int y = 0; y < p.h; ++y)
      for (int x = 0; x < p.w; ++x) {
        const unsigned char* px = p.At(x, y);
        if (px[3] > 200 && px[0] > 215 && px[1] > 215 && px[2] > 215) lowest = y;
      }
    ASSERT_GE(lowest, 0) << "the name";
    const int bottomGap = 210 + p.h / 2 - 1 - lowest;  // lines between the ink and the screen's bottom
    EXPECT_GT(bottomGap, 140) << "the name reaches down to line " << lowest;
  }
  EXPECT_GT(pictures, 3);
}

}  // namespace screen_fit_test
