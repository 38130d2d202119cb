// The start of three courses drawn by the real renderer from the generated
// stage models and skies, as the race camera sees it from behind the car: each
// shows sky above and road below, and the three differ. The shots are written
// to the build folder (screenshots/) for a person to look at.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/camera_light.h"
#include "platform/draw2d.h"
#include "platform/model.h"
#include "tests/screenshot/gl_window.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;

namespace course_views_test {

constexpr int kW = 480, kH = 270;

fs::path ModelFolder() {
  const char* bin = std::getenv("MVKR_BINARY_DIR");
  return fs::path(bin ? bin : ".") / "data" / "0002";
}

// Model textures come from the generated model pack folder by bare name.
int ReadModelFile(const char* path, const void** data, int* size, void*) {
  static std::vector<std::string> keep;
  std::string name = path;
  size_t slash = name.find_last_of("\\/");
  if (slash != std::string::npos) name = name.substr(slash + 1);
  std::string bytes = ReadWholeFile((ModelFolder() / name).string());
  if (bytes.empty()) return -1;
  keep.push_back(std::move(bytes));
  *data = keep.back().data();
  *size = static_cast<int>(keep.back().size());
  return 0;
}

int LoadModel(const std::string& file) {
  std::string text = ReadWholeFile((ModelFolder() / file).string());
  if (text.empty()) return -1;
  return LoadModelFromMemory(text.data(), static_cast<int>(text.size()), ReadModelFile, nullptr, nullptr);
}

struct CourseShot {
  const char* stage;
  const char* sky;
  Vec3f start, heading;
  float skyScale, farClip;
  Vec3f light;
};

Shot Draw(const CourseShot& c) {
  int far = LoadModel(std::string(c.stage) + "_DrawFar.mqo");
  int near = LoadModel(std::string(c.stage) + "_DrawNear.mqo");
  int sky = LoadModel(std::string(c.sky) + ".mqo");
  EXPECT_NE(far, -1) << c.stage;
  EXPECT_NE(near, -1) << c.stage;
  EXPECT_NE(sky, -1) << c.sky;
  // The race camera's raised view behind the car on the grid.
  float hl = std::sqrt(c.heading.x * c.heading.x + c.heading.z * c.heading.z);
  Vec3f h{c.heading.x / hl, 0, c.heading.z / hl};
  Vec3f eye{c.start.x - h.x * 204, c.start.y + 65, c.start.z - h.z * 204};
  Vec3f target{c.start.x + h.x * 150, c.start.y + 28, c.start.z + h.z * 150};
  SetDrawTarget(DrawTargetBackBuffer);
  ClearDrawTarget();
  SetDefaultLightOn(1);
  SetDefaultLightDirectionVector(c.light);
  SetDefaultLightDiffuse(ColorF{1, 1, 1, 1});
  SetCameraPerspectiveFov(70 * 3.14159265f / 180);
  SetCameraClipRange(10, c.farClip);
  SetCameraEyeLookAt(eye, target);
  SetModelScale(sky, Vec3f{c.skyScale, c.skyScale, c.skyScale});
  SetModelPosition(sky, eye);
  for (int m : {far, near}) {
    SetModelScale(m, Vec3f{30, 30, 30});
    SetModelEmissiveScale(m, ColorF{0.1f, 0.1f, 0.1f, 1});
  }
  DrawWholeModel(sky);
  SetModelAlphaTestAll(far, 1, 5, 150);
  DrawWholeModel(far);
  SetModelAlphaTestAll(far, 0, 1, 0);
  SetCameraClipRange(10, c.farClip / 1.5f);
  DrawWholeModel(near);
  SetCameraClipRange(10, c.farClip);
  Shot s = PresentAndReadBack(kW, kH);
  KeepScreenshot(s, std::string("course_") + c.stage);
  for (int m : {far, near, sky}) DeleteModel(m);
  return s;
}

TEST(CourseViews, ThreeCourseStartsShowSkyAndRoadAndDiffer) {
  if (!fs::exists(ModelFolder() / "beginner_DrawNear.mqo")) GTEST_SKIP() << "no generated course models";
  GlWindow w(kW, kH);
  ASSERT_TRUE(w.ok);
  // The start of direction 0 of courses 0, 7 and 13 with their day skies and
  // lights.
  const CourseShot courses[] = {
      {"beginner", "BeginnerSky1", {12845, -45, -1093}, {0, 0, 1}, 96.5f, 38000, {0, -1, -1}},
      {"misaka", "Cloudy", {20293, -164, -35559}, {-0.48f, 0.05f, 0.87f}, 76.5f, 30000, {0, -1, 1}},
      {"Hakone", "BeginnerSky1", {-215207, 11320, -171493}, {0.696f, 0.015f, 0.718f}, 76.5f, 31000, {0, -1, 1}},
  };
  std::vector<Shot> shots;
  for (const CourseShot& c : courses) {
    SCOPED_TRACE(c.stage);
    KitDrawLogClear();
    shots.push_back(Draw(c));
    const Shot& s = shots.back();
    // Sky: a good share of the top quarter is bright and not green (trees
    // stand into it); road: a grey with no strong hue under the car.
    int skyPixels = 0;
    for (int y = 0; y < kH / 4; ++y)
      for (int x = 0; x < kW; ++x) {
        const unsigned char* q = &s.px[(static_cast<size_t>(y) * kW + x) * 4];
        if (q[0] + q[1] + q[2] > 3 * 120 && q[2] + 8 >= q[1] && q[2] + 20 >= q[0]) ++skyPixels;
      }
    EXPECT_GT(skyPixels, kW * kH / 4 / 6) << "too little sky";
    const Rgb under = s.Mean(kW / 2 - 20, kH - 30, kW / 2 + 20, kH - 10);  // under the car
    const double road[3] = {under.r, under.g, under.b};
    double mean = (road[0] + road[1] + road[2]) / 3;
    EXPECT_GT(mean, 35);
    EXPECT_LT(mean, 190);
    for (int k = 0; k < 3; ++k) EXPECT_LT(std::fabs(road[k] - mean), 25) << "channel " << k;
  }
  for (size_t a = 0; a < shots.size(); ++a)
    for (size_t b = a + 1; b < shots.size(); ++b) {
      double diff = 0;
      for (size_t i = 0; i < shots[a].px.size(); i += 4)
        for (int c = 0; c < 3; ++c) diff += std::fabs(double(shots[a].px[i + c]) - shots[b].px[i + c]);
      diff /= double(shots[a].px.size() / 4 * 3);
      EXPECT_GT(diff, 12) << "shots " << a << " and " << b << " look alike";
    }
}

}  // namespace course_views_test
