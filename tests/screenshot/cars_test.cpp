// Three generated cars of different classes on a plain stage, drawn by the
// real renderer with their wheels and paint swatches: each shows, and they
// differ from one another.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/camera_light.h"
#include "platform/draw_log.h"
#include "platform/image.h"
#include "platform/model.h"
#include "platform/render3d.h"
#include "platform/renderer.h"

namespace fs = std::filesystem;

namespace cars_test {

constexpr int kW = 480, kH = 240;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

fs::path DataDir() {
  const char* b = std::getenv("MVKR_BINARY_DIR");
  return fs::path(b ? b : "build") / "data";
}

int ReadModelFile(const char* path, const void** data, int* size, void*) {
  static std::map<std::string, std::string> cache;
  std::string bare = path;
  size_t slash = bare.rfind('\\');
  if (slash != std::string::npos) bare = bare.substr(slash + 1);
  auto it = cache.find(bare);
  if (it == cache.end()) {
    std::string bytes = ReadAll(DataDir() / "0002" / bare);
    if (bytes.empty()) return -1;
    it = cache.emplace(bare, bytes).first;
  }
  *data = it->second.data();
  *size = int(it->second.size());
  return 0;
}

int Model(const std::string& bare) {
  static std::vector<std::string> keep;
  keep.push_back(ReadAll(DataDir() / "0002" / bare));
  return LoadModelFromMemory(keep.back().data(), int(keep.back().size()), ReadModelFile, nullptr, nullptr);
}

int Swatch(const std::string& bare) {
  static std::vector<std::string> keep;
  keep.push_back(ReadAll(DataDir() / "0001" / bare));
  return CreateImageFromMemory(keep.back().data(), int(keep.back().size()), nullptr, 0, 1, 0);
}

struct Car {
  const char* body;
  const char* swatch;
  float frontAxle, rearAxle, halfTrack, wheelScale;
};

// The frames the race shows for a car as bought: aero 0, stock spoiler,
// bonnet 0, special parts off, fixed or open lamps, tail lamps.
void ShowStock(int m) {
  for (int f = 0; f < 36; ++f) SetModelFrameVisible(m, f, 0);
  for (int f : {0, 6, 12, 18, 20, 23, 25, 26, 32}) SetModelFrameVisible(m, f, 1);
}

TEST(CarsOnStage, ThreeClassesShowAndDiffer) {
  if (!fs::exists(DataDir() / "0002" / "FD3S.mqo")) GTEST_SKIP() << "the demo data set was not built here";
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_Window* window = SDL_CreateWindow("cars", 0, 0, kW, kH, SDL_WINDOW_OPENGL);
  ASSERT_NE(window, nullptr);
  SDL_GLContext context = SDL_GL_CreateContext(window);
  ASSERT_NE(context, nullptr);
  ASSERT_EQ(KitRendererInit(kW, kH), 0);
  KitDrawLogClear();

  // A coupe (car 0), a tall kei van (car 9) and the large saloon (car 58),
  // side by side, seen from the front right and above.
  const Car cars[3] = {{"FD3S.mqo", "0VintageRed.png", 62.7f, -60.5f, 34.2f, 0.5f},
                       {"Acty.mqo", "0White.png", 50.4f, -54.2f, 29.f, 0.45f},
                       {"JCESE.mqo", "0InnocentBlueMica.png", 74.8f, -74.5f, 40.f, 0.51f}};
  SetCameraEyeLookAt({-160, 170, 700}, {0, 20, 0});
  SetCameraPerspectiveFov(3.14159265f / 6);
  SetCameraClipRange(10, 3000);
  SetDefaultLightOn(1);
  SetDefaultLightDirectionVector({0.4f, -1, 0.6f});
  std::vector<int> models;
  for (int i = 0; i < 3; ++i) {
    const Car& c = cars[i];
    Vec3f pos{float(i - 1) * 170, 0, 0};
    int body = Model(c.body);
    ASSERT_NE(body, -1) << c.body;
    int paint = Swatch(c.swatch);
    ASSERT_NE(paint, -1) << c.swatch;
    SetModelTextureImage(body, 1, paint, 0);
    ShowStock(body);
    // Facing (0, 0, 1): turned by pi, as the race turns every car.
    SetModelScale(body, {0.5f, 0.5f, 0.5f});
    SetModelRotationXYZ(body, {0, 3.14159265f, 0});
    SetModelPosition(body, pos);
    EXPECT_EQ(DrawWholeModel(body), 0);
    models.push_back(body);
    for (float axle : {c.frontAxle, c.rearAxle})
      for (float side : {-1.f, 1.f}) {
        int wheel = Model(side > 0 ? "tire_R.mqo" : "tire_L.mqo");
        ASSERT_NE(wheel, -1);
        SetModelScale(wheel, {c.wheelScale, c.wheelScale, c.wheelScale});
        SetModelRotationXYZ(wheel, {0, 3.14159265f, 0});
        // Facing +z, the car's right is +x: the right wheel goes there.
        SetModelPosition(wheel, {pos.x + side * c.halfTrack, 0, pos.z + axle});
        EXPECT_EQ(DrawWholeModel(wheel), 0);
        models.push_back(wheel);
      }
  }
  KitDrawLogClose(0, 0);
  KitRendererPresent(*KitDrawLogLastFrame(), kW, kH);
  std::vector<unsigned char> rgba(size_t(kW) * kH * 4);
  int bw = 0, bh = 0;
  ASSERT_TRUE(KitRendererReadBackBuffer(&bw, &bh, rgba.data(), int(rgba.size())));
  if (const char* out = std::getenv("MVKR_CARS_PPM")) {
    std::ofstream f(out, std::ios::binary);
    f << "P6\n" << kW << " " << kH << "\n255\n";
    for (size_t i = 0; i < rgba.size(); i += 4) f.write(reinterpret_cast<const char*>(&rgba[i]), 3);
  }

  // Each third of the picture: enough non-background pixels, and the mean
  // colours of the three differ (paint and shape).
  double mean[3][3] = {};
  int covered[3] = {};
  const unsigned char* bg = &rgba[0];
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const unsigned char* p = &rgba[(size_t(y) * kW + size_t(x)) * 4];
      int third = std::min(2, x * 3 / kW);
      if (std::abs(p[0] - bg[0]) + std::abs(p[1] - bg[1]) + std::abs(p[2] - bg[2]) < 12) continue;
      ++covered[third];
      for (int c = 0; c < 3; ++c) mean[third][c] += p[c];
    }
  for (int t = 0; t < 3; ++t) {
    EXPECT_GT(covered[t], kW * kH / 3 / 12) << "car " << t << " barely shows";
    for (double& c : mean[t]) c /= std::max(1, covered[t]);
  }
  for (int a = 0; a < 3; ++a)
    for (int b = a + 1; b < 3; ++b) {
      double d = std::fabs(mean[a][0] - mean[b][0]) + std::fabs(mean[a][1] - mean[b][1]) + std::fabs(mean[a][2] - mean[b][2]);
      EXPECT_GT(d, 30) << "cars " << a << " and " << b << " look alike";
    }
  // The tall van covers more height than the low coupe.
  auto rows = [&](int third) {
    int n = 0;
    for (int y = 0; y < kH; ++y) {
      bool any = false;
      for (int x = third * kW / 3; x < (third + 1) * kW / 3 && !any; ++x) {
        const unsigned char* p = &rgba[(size_t(y) * kW + size_t(x)) * 4];
        any = std::abs(p[0] - bg[0]) + std::abs(p[1] - bg[1]) + std::abs(p[2] - bg[2]) >= 12;
      }
      n += any;
    }
    return n;
  };
  EXPECT_GT(rows(1), rows(0));

  for (int m : models) DeleteModel(m);
  KitDrawLogClear();
  KitRender3DShutdown();
  KitRendererShutdown();
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
}

}  // namespace cars_test
