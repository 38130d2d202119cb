// The car drawing of the race with the real renderer in a window under Xvfb,
// from the demo data packs: a body painted by the paint rule shows its swatch
// colour where it is projected, skid marks darken the road under them, smoke
// brightens the picture, the turbo flame shows only out of rest and the lamp
// glow lights the picture around lit tail lamps. Every check is a measured
// pixel property; the shots go to the build folder (screenshots/).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "foundation/car_models.h"
#include "foundation/car_paint.h"
#include "foundation/car_params.h"
#include "foundation/image_registry.h"
#include "foundation/profile.h"
#include "foundation/resource_pack.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "platform/renderer.h"
#include "race/opponent.h"
#include "race/player_car.h"
#include "race_view/car_effects.h"
#include "tests/screenshot/shot.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;

namespace car_effects_test {

constexpr int kW = 640, kH = 360;
constexpr float kPi = 3.14159265f;

// Presents the frame `draw` builds and reads the back buffer.
Shot Take(const std::string& name, const std::function<void()>& draw) {
  PumpMessages();
  SetDrawTarget(DrawTargetBackBuffer);
  ClearDrawTarget();
  draw();
  PresentFrame();
  return GrabScreenshot(kW, kH, name);
}

int Differing(const Shot& a, const Shot& b, int threshold) {
  int n = 0;
  for (size_t i = 0; i < a.px.size(); i += 4) {
    int d = 0;
    for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(a.px[i + c] - b.px[i + c]));
    n += d > threshold ? 1 : 0;
  }
  return n;
}

class CarDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* bin = std::getenv("MVKR_BINARY_DIR");
    if (!bin || !fs::exists(fs::path(bin) / "game" / "0002.mvkr")) GTEST_SKIP() << "no demo data packs";
    for (const char* pack : {"0001.mvkr", "0002.mvkr", "0003.mvkr"})
      fs::copy_file(fs::path(bin) / "game" / pack, fs::path(dir_.path) / pack);
    cwd_ = std::make_unique<ScopedWorkingDir>(dir_.path);
    KitSetHeadless(false);
    OpenPacks();
    DefaultProfile();
    ChangeWindowMode(1);
    ASSERT_EQ(SetScreenMode(kW, kH, 16, 60), 0);
    ASSERT_EQ(StartupKit(), 0) << "no display";
    started_ = true;
  }
  void TearDown() override {
    if (!started_) return;
    DeleteModel(body_);
    PlayerModels = PlayerCarModels{};
    OpponentDriver = OpponentDriverRecord{};
    for (PostEffectRecord& p : PostEffects) ReleasePostEffectScreens(&p);
    for (CarEffectsRecord& fx : CarEffects) {
      DeleteModel(fx.flameModel);
      fx = CarEffectsRecord{};
    }
    DeleteAllImages();
    ClearImageRegistry();
    ShutdownKit();
  }

  // Car 0 as the race sets it up: body, stock parts, paint, facing +z at the
  // origin (turned by pi as the race turns every car).
  void LoadCar(int colorSlot, int timeOfDay) {
    SetCarParams(0, 0, 0, 0);
    LoadCarModel(0, 0, &body_);
    ASSERT_NE(body_, -1);
    ShowCarParts(&body_, 0, 0, 0, 1, 0, 0, 0, 0, timeOfDay, ActiveCarParams.partsKind, 0, 0, 0);
    PaintCarBody(body_, 0, colorSlot, PaintMetallic, ActiveCarParams.extraPaintCount);
    SetModelRotationXYZ(body_, Vec3f{0, kPi, 0});
    SetModelPosition(body_, Vec3f{0, 0, 0});
    PlayerModels.bodyModel = body_;
  }
  // From the front right and above, or from behind.
  static void FrontCamera() {
    SetCameraEyeLookAt(Vec3f{-160, 170, 700}, Vec3f{0, 20, 0});
    SetCameraPerspectiveFov(kPi / 6);
    SetCameraClipRange(10, 3000);
  }
  static void RearCamera() {
    SetCameraEyeLookAt(Vec3f{0, 60, -380}, Vec3f{0, 20, 0});
    SetCameraPerspectiveFov(kPi / 6);
    SetCameraClipRange(10, 3000);
  }

  TempDir dir_;
  std::unique_ptr<ScopedWorkingDir> cwd_;
  bool started_ = false;
  int body_ = -1;
};

// The paint: the swatch of the slot is the body's colour where it is drawn.
TEST_F(CarDrawing, TheBodyShowsItsSlotColour) {
  LoadCar(1, 0);  // car 0 slot 1: VintageRed
  FrontCamera();
  const Shot red = Take("car_paint_red", [&] { DrawWholeModel(body_); });
  PaintCarBody(body_, 0, 3, PaintMetallic, ActiveCarParams.extraPaintCount);  // InnocentBlueMica
  const Shot blue = Take("car_paint_blue", [&] { DrawWholeModel(body_); });
  const int x0 = kW / 2 - 60, x1 = kW / 2 + 60, y0 = kH / 2 - 40, y1 = kH / 2 + 40;
  const auto reddish = [](const unsigned char* p) { return p[0] > p[1] + 50 && p[0] > p[2] + 50; };
  const auto bluish = [](const unsigned char* p) { return p[2] > p[0] + 40 && p[2] > p[1] + 10; };
  const int area = (x1 - x0) * (y1 - y0);
  EXPECT_GT(red.Count(x0, y0, x1, y1, reddish), area / 5);
  EXPECT_LT(red.Count(x0, y0, x1, y1, bluish), area / 50);
  EXPECT_GT(blue.Count(x0, y0, x1, y1, bluish), area / 5);
  EXPECT_LT(blue.Count(x0, y0, x1, y1, reddish), area / 50);
}

// Skid marks darken a light road under them; smoke brightens a dark picture.
TEST_F(CarDrawing, SkidMarksDarkenAndSmokeBrightens) {
  CarEffectsRecord& fx = CarEffects[0];
  LoadTurboFire(&fx, 0, 0, 0);
  ResetCarEffects(&fx);
  // A mark along +z from z -200 to 200 at x 0 (wheel 1), drifting.
  for (int f = 0; f <= 120; ++f) {
    const float z = -200 + f * 400.0f / 120;
    const Vec3f wheels[4] = {{0, 15, z}, {60, 15, z}, {0, 15, z - 120}, {60, 15, z - 120}};
    UpdateCarTrails(&fx, 1, 0, 0, Vec3f{0, 400, -200}, wheels, 0, 0, 1, 100);
  }
  // Looking down on the road from above: the road is a light grey box.
  auto topCamera = [] {
    SetCameraEyeLookAtUp(Vec3f{30, 900, 0}, Vec3f{30, 0, 0}, Vec3f{0, 0, 1});
    SetCameraPerspectiveFov(kPi / 4);
    SetCameraClipRange(10, 3000);
  };
  auto road = [] { DrawBoxArea(0, 0, kW, kH, MakeScreenColor(180, 180, 180), 1); };
  const Shot plain = Take("skid_plain", [&] {
    road();
    topCamera();
  });
  const Shot marked = Take("skid_marks", [&] {
    road();
    topCamera();
    DrawSkidMarks(&fx, Vec3f{30, 900, 0});
  });
  const int darker = Differing(plain, marked, 40);
  EXPECT_GT(darker, 400) << "the marks show";
  EXPECT_LT(darker, kW * kH / 4) << "only the marks";
  EXPECT_LT(marked.Mean(0, 0, kW, kH).g, plain.Mean(0, 0, kW, kH).g);

  // Smoke of the drift, seen from the side on black.
  auto sideCamera = [] {
    SetCameraEyeLookAt(Vec3f{800, 100, 0}, Vec3f{0, 0, 0});
    SetCameraPerspectiveFov(kPi / 4);
    SetCameraClipRange(10, 3000);
  };
  const Shot clear = Take("smoke_none", sideCamera);
  const Shot smoke = Take("smoke", [&] {
    sideCamera();
    DrawCarSmoke(&fx, Vec3f{800, 100, 0});
  });
  EXPECT_GT(smoke.Mean(0, 0, kW, kH).r, clear.Mean(0, 0, kW, kH).r + 2.0);
  EXPECT_GT(Differing(clear, smoke, 30), 1000);
}

// The flame shows behind the car in a burst and not at rest.
TEST_F(CarDrawing, TheTurboFlameShowsOnlyOutOfRest) {
  LoadCar(0, 0);
  CarEffectsRecord& fx = CarEffects[0];
  LoadTurboFire(&fx, 0, 0, 0);
  ResetCarEffects(&fx);
  ASSERT_NE(fx.flameModel, -1);
  const Vec3f forward{0, 0, 1};
  AfterfireRecord fire;
  UpdateAfterfire(&fire, Vec3f{0, 0, 0}, forward, 0, kPi, 1, 3.0);
  PoseTurboFire(&fx, &fire);
  RearCamera();
  const Shot rest = Take("flame_rest", [&] {
    DrawWholeModel(body_);
    DrawTurboFire(&fx, &fire);
  });
  UpdateAfterfire(&fire, Vec3f{0, 0, 0}, forward, 0, kPi, 0, 3.0);  // released: the burst's first frame
  PoseTurboFire(&fx, &fire);
  ASSERT_LT(fire.flameOffset, FlameRestOffset);
  const Shot burst = Take("flame_burst", [&] {
    DrawWholeModel(body_);
    DrawTurboFire(&fx, &fire);
  });
  EXPECT_GT(Differing(rest, burst, 40), 30) << "the flame shows";
}

// Lit tail lamps glow: the pass adds light around them, reddish; unlit lamps
// add nothing.
TEST_F(CarDrawing, LitTailLampsGlow) {
  LoadCar(6, 1);  // a dark grey car at night
  CreatePostEffectScreens(&PostEffects[0], kW, kH, 2);
  auto scene = [&](bool glow) {
    RearCamera();
    DrawWholeModel(body_);
    if (glow) {
      DrawLampGlow(&PostEffects[0], GetCameraEye(), GetCameraLookAt(), GetCameraUp(), GetCameraNearClip(),
                   GetCameraFarClip(), GetCameraFieldOfView(), 1, DrawTargetBackBuffer);
    }
  };
  SetModelMaterialEmissive(body_, BodyMaterialTailLamp, ColorF{0.1f, 0, 0, 1});
  const Shot unlitPlain = Take("glow_unlit_plain", [&] { scene(false); });
  const Shot unlitGlow = Take("glow_unlit", [&] { scene(true); });
  EXPECT_LT(Differing(unlitPlain, unlitGlow, 8), 20) << "nothing lit, nothing added";

  SetModelMaterialEmissive(body_, BodyMaterialTailLamp, ColorF{1, 0, 0, 1});
  const Shot plain = Take("glow_lit_plain", [&] { scene(false); });
  const Shot glow = Take("glow_lit", [&] { scene(true); });
  int redder = 0, greener = 0;
  for (size_t i = 0; i < plain.px.size(); i += 4) {
    redder += glow.px[i] > plain.px[i] + 12 ? 1 : 0;
    greener += glow.px[i + 1] > plain.px[i + 1] + 12 ? 1 : 0;
  }
  EXPECT_GT(redder, 300) << "a halo around the lamps";
  EXPECT_LT(greener, redder / 4) << "the glow has the lamps' colour";
  EXPECT_GE(glow.Mean(0, 0, kW, kH).r, plain.Mean(0, 0, kW, kH).r);
}

}  // namespace car_effects_test
