// Car aura: the first draw, one particle's timeline, the placement along the
// two axes, the colours by type and mode, and a spawn pick that cannot hang.
#include <gtest/gtest.h>

#include <vector>

#include "foundation/car_aura.h"
#include "platform/render3d.h"
#include "tests/foundation/menu_fixtures.h"

namespace {

class CarAuraTest : public MenuTestBase {
 protected:
  void SetUp() override {
    MenuTestBase::SetUp();
    AddPicture("GameData\\Graph\\Race\\Graph_Effect_Aura2.png", 64, 64);
    OpenPacks();
    aura.image = LoadPackImage("GameData\\Graph\\Race\\Graph_Effect_Aura2.png", &aura.image);
    ASSERT_NE(aura.image, -1);
  }

  // One frame's twenty billboards.
  std::vector<DrawRecord> Frame(Vec3f p = {0, 0, 0}, Vec3f a = {1, 0, 0}, Vec3f b = {0, 0, 1}, double s = 1.0) {
    KitDrawLogClear();
    DrawCarAura(&aura, p, a, b, s);
    std::vector<DrawRecord> out;
    for (const DrawRecord& r : KitDrawLogCurrent())
      if (r.op == DrawOp::Billboard) out.push_back(r);
    EXPECT_EQ(out.size(), static_cast<size_t>(CarAuraParticleCount));
    return out;
  }

  static int Busy(const CarAura& a) {
    int n = 0;
    for (int s : a.state) n += s != 0;
    return n;
  }

  CarAura aura;
};

TEST_F(CarAuraTest, TheFirstDrawShowsNothingAndStartsOneParticle) {
  InitCarAura(&aura, 2, 0);
  for (const DrawRecord& r : Frame()) {
    EXPECT_EQ(r.blend, BlendAlpha);
    EXPECT_EQ(r.factor, 0);
  }
  EXPECT_EQ(Busy(aura), 1);
}

// A particle started at the end of frame n: alpha 0 in frame n + 1, 100 in
// n + 2, ... and idle after the advance of frame n + 7.
TEST_F(CarAuraTest, OneParticleRisesAndFadesOverSevenAdvances) {
  KitHeadlessSetRandomSeed(5);
  InitCarAura(&aura, 4, 0);
  Frame();
  int p = -1;
  for (int i = 0; i < CarAuraParticleCount; ++i)
    if (aura.state[i] == 1) p = i;
  ASSERT_NE(p, -1);
  const int factorDrawn[] = {0, 100, 200, 255, 205, 155, 105};  // the kit clamps 300 to 255
  const int riseAfter[] = {10, 20, 30, 40, 50, 60, 60};
  for (int k = 0; k < 7; ++k) {
    std::vector<DrawRecord> drawn = Frame();
    EXPECT_EQ(drawn[p].factor, factorDrawn[k]) << "frame n + " << k + 1;
    EXPECT_EQ(aura.rise[p], riseAfter[k]) << "frame n + " << k + 1;
    EXPECT_EQ(aura.state[p] == 0, k == 6) << "frame n + " << k + 1;
  }
  // One start per frame, each busy for seven advances.
  for (int k = 0; k < 30; ++k) {
    Frame();
    EXPECT_LE(Busy(aura), 7);
  }
}

// Q = P + A (10i - 100) + B s (6i - 60), raised by rise x s; the billboard
// is s x 100 wide. The A offset is not scaled.
TEST_F(CarAuraTest, ParticlesLieAlongTheCarOnBothAxes) {
  InitCarAura(&aura, 1, 0);
  aura.state[7] = 3;
  aura.rise[7] = 40;
  std::vector<DrawRecord> drawn = Frame({1000, 50, -200}, {0, 0, 1}, {1, 0, 0}, 0.5);
  const auto* d = static_cast<const Draw3DDetail*>(drawn[7].detail.get());
  ASSERT_NE(d, nullptr);
  EXPECT_FLOAT_EQ(d->point.x, 1000 + 0.5f * (42 - 60));
  EXPECT_FLOAT_EQ(d->point.y, 50 + 40 * 0.5f);
  EXPECT_FLOAT_EQ(d->point.z, -200 + (70 - 100));
  EXPECT_FLOAT_EQ(d->size, 50.0f);
  EXPECT_FLOAT_EQ(d->anchorX, 0.5f);
  EXPECT_EQ(drawn[7].brightR, 120);
  EXPECT_EQ(drawn[7].brightB, 150);
}

TEST_F(CarAuraTest, ColoursByTypeAndTheBrightColourOfMode1) {
  struct Case {
    int type;
    float base[3], bright[3];
  };
  const Case cases[] = {
      {1, {120, 120, 150}, {120, 120, 150}}, {2, {250, 0, 0}, {250, 0, 0}},   {3, {0, 200, 0}, {0, 200, 0}},
      {4, {0, 0, 150}, {0, 0, 150}},         {5, {110, 110, 255}, {110, 110, 255}},
      {6, {150, 0, 200}, {150, 0, 200}},     {8, {150, 150, 0}, {150, 150, 0}}, {9, {150, 0, 0}, {0, 0, 0}},
      {0, {0, 0, 0}, {0, 0, 0}},             {7, {0, 0, 0}, {0, 0, 0}},         {0x68, {0, 0, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    InitCarAura(&aura, c.type, 0);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(aura.base[k], c.base[k]) << c.type;
      EXPECT_EQ(aura.bright[k], c.bright[k]) << c.type;
      EXPECT_EQ(aura.current[k], c.base[k]) << c.type;
    }
  }
  // Type 9 in mode 1: the whole glow turns dark while a particle is bright,
  // and red again when the next idle particle is reset.
  KitHeadlessSetRandomSeed(3);
  InitCarAura(&aura, 9, 1);
  bool sawDark = false, sawRed = false;
  for (int frame = 0; frame < 20; ++frame) {
    for (const DrawRecord& r : Frame()) {
      if (r.brightR == 0 && r.brightG == 0 && r.brightB == 0) sawDark = true;
      if (r.brightR == 150) sawRed = true;
    }
  }
  EXPECT_TRUE(sawDark);
  EXPECT_TRUE(sawRed);
  // Mode 0 of type 9 never turns dark.
  InitCarAura(&aura, 9, 0);
  for (int frame = 0; frame < 20; ++frame)
    for (const DrawRecord& r : Frame()) EXPECT_EQ(r.brightR, 150);
}

// Every particle busy: the spawn gives up without hanging; one idle particle
// left is found even when the random picks keep missing it.
TEST_F(CarAuraTest, TheSpawnPickIsBounded) {
  InitCarAura(&aura, 2, 0);
  for (int i = 0; i < CarAuraParticleCount; ++i) {
    aura.state[i] = 3;
    aura.rise[i] = 0;
  }
  DrawCarAura(&aura, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 1.0);
  EXPECT_EQ(Busy(aura), CarAuraParticleCount);
  for (int i = 0; i < CarAuraParticleCount; ++i) aura.rise[i] = 0;
  aura.state[13] = 0;
  DrawCarAura(&aura, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 1.0);
  EXPECT_EQ(aura.state[13], 1);
  EXPECT_EQ(Busy(aura), CarAuraParticleCount);
}

}  // namespace
