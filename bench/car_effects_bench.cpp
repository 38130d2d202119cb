// The car effects of one race frame on the headless kit, both cars drifting
// with full rings: the trail update, the skid marks (298 segments of four
// wheel lines each) and the smoke (25 puffs of four billboards each), and the
// lamp glow pass of the main view. Reports the draw records the effects add
// to a frame.
#include <benchmark/benchmark.h>

#include "platform/draw_log.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "race_view/car_effects.h"

namespace {

// Both cars' rings filled by a long drift along +z, the eye just behind.
void FillRings(Vec3f* eye) {
  for (CarEffectsRecord& fx : CarEffects) {
    ResetCarEffects(&fx);
    fx.smokeImage = CreateRenderTargetImage(8, 8, 1);
    fx.skidImage = CreateRenderTargetImage(4, 4, 1);
  }
  for (int f = 0; f < 1000; ++f) {
    const float z = f * 1.5f;
    for (int car = 0; car < 2; ++car) {
      const float x = car * 200.0f;
      const Vec3f wheels[4] = {{x - 30, 0, z + 60}, {x + 30, 0, z + 60}, {x - 30, 0, z - 60}, {x + 30, 0, z - 60}};
      UpdateCarTrails(&CarEffects[car], 1, 0, 0, Vec3f{100, 300, z - 800}, wheels, 0, 0, 1, 120);
    }
  }
  *eye = Vec3f{100, 300, 1000 * 1.5f - 800};
}

void BM_CarEffectsFrame(benchmark::State& state) {
  KitSetHeadless(true);
  KitHeadlessFullReset();
  Vec3f eye{};
  FillRings(&eye);
  float z = 1500;
  size_t records = 0, triangles = 0, billboards = 0;
  for (auto _ : state) {
    z += 1.5f;
    eye.z = z - 800;  // the camera follows the cars
    for (int car = 0; car < 2; ++car) {
      const float x = car * 200.0f;
      const Vec3f wheels[4] = {{x - 30, 0, z + 60}, {x + 30, 0, z + 60}, {x - 30, 0, z - 60}, {x + 30, 0, z - 60}};
      UpdateCarTrails(&CarEffects[car], 1, 0, 0, eye, wheels, 0, 0, 1, 120);
    }
    DrawSkidMarks(&CarEffects[1], eye);
    DrawSkidMarks(&CarEffects[0], eye);
    DrawCarSmoke(&CarEffects[1], eye);
    DrawCarSmoke(&CarEffects[0], eye);
    records = KitDrawLogCurrent().size();
    triangles = billboards = 0;
    for (const DrawRecord& r : KitDrawLogCurrent()) {
      triangles += r.op == DrawOp::Triangles ? 1 : 0;
      billboards += r.op == DrawOp::Billboard ? 1 : 0;
    }
    KitDrawLogClear();
  }
  state.counters["records_per_frame"] = static_cast<double>(records);
  state.counters["triangle_records"] = static_cast<double>(triangles);
  state.counters["billboards"] = static_cast<double>(billboards);
  KitHeadlessFullReset();
}
BENCHMARK(BM_CarEffectsFrame);

void BM_LampGlowPass(benchmark::State& state) {
  KitSetHeadless(true);
  KitHeadlessFullReset();
  CreatePostEffectScreens(&PostEffects[0], 1920, 1080, 2);
  const int scene = CreateRenderTargetImage(1920, 1080, 0);
  for (auto _ : state) {
    DrawLampGlow(&PostEffects[0], Vec3f{0, 100, -500}, Vec3f{0, 0, 0}, Vec3f{0, 1, 0}, 10, 20000, 1.0f, 1, scene);
    KitDrawLogClear();
  }
  ReleasePostEffectScreens(&PostEffects[0]);
  KitHeadlessFullReset();
}
BENCHMARK(BM_LampGlowPass);

}  // namespace
