// Car effects: the flame table and the flame's pose, the smoke
// and skid-mark rings and what they draw, the handles of repeated loads, and
// the lamp glow pass with its render targets.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/car_paint.h"
#include "foundation/image_registry.h"
#include "foundation/resource_pack.h"
#include "platform/draw_log.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "platform/render3d.h"
#include "race/opponent.h"
#include "race/player_car.h"
#include "race_view/car_effects.h"
#include "tests/support/car_model_fixture.h"
#include "tests/support/pack_builder.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/test_support.h"

namespace {

// Casts the record's detail to the 3D detail type without checking it, so callers use it only on
// records whose op carries 3D detail (billboards, triangles, model draws).
std::shared_ptr<const Draw3DDetail> Detail(const DrawRecord& r) {
  return std::static_pointer_cast<const Draw3DDetail>(r.detail);
}

// Copies out the records of one op from the current draw log in the order they were logged, so
// indexes into the result follow draw order.
std::vector<DrawRecord> Records(DrawOp op) {
  std::vector<DrawRecord> out;
  for (const DrawRecord& r : KitDrawLogCurrent())
    if (r.op == op) out.push_back(r);
  return out;
}

// ---- The flame table ------------------------------------------------------------------------

struct FlameCase {
  // The car id, the complete-aero level and the special-tune level, passed unchanged to
  // TurboFireCode.
  int carId, completeAero, specialTune;
  const char* code;  // null: no flame
};

// The table pins single cases. Car 29 gives "FD3S" with aero 0 but "FD3STuned" with aero 1. Car 58
// ignores aero and splits on special tune: 0 and 1 give "JCESE1", 2 and 3 give "JCESE2". Ids
// outside the table, including -1, give null.
TEST(TurboFireCode, CodesByCarAeroAndSpecialTune) {
  const FlameCase cases[] = {
      {0, 0, 0, "FD3S"},       {0, 1, 0, "FD3SGenki"},  {1, 1, 0, "86"},          {9, 0, 0, "Actor"},
      {14, 1, 0, "FC3STuned"}, {15, 1, 0, "S15Tuned"},  {29, 0, 0, "FD3S"},        {29, 1, 0, "FD3STuned"},
      {49, 0, 0, "FD3STuned"}, {55, 1, 0, "S15Tuned"},  {64, 1, 0, "R33Tuned"},    {65, 3, 0, "EP82Tuned"},
      {68, 0, 0, "ST205"},     {58, 0, 0, "JCESE1"},    {58, 1, 1, "JCESE1"},      {58, 0, 2, "JCESE2"},
      {58, 0, 3, "JCESE2"},    {27, 0, 0, nullptr},     {56, 1, 0, nullptr},       {69, 0, 0, nullptr},
      {-1, 0, 0, nullptr},
  };
  for (const FlameCase& c : cases) {
    const char* got = TurboFireCode(c.carId, c.completeAero, c.specialTune);
    if (c.code == nullptr) {
      EXPECT_EQ(got, nullptr) << c.carId;
    } else {
      // ASSERT stops this case before EXPECT_STREQ could read a null pointer.
      ASSERT_NE(got, nullptr) << c.carId;
      EXPECT_STREQ(got, c.code) << c.carId << " aero " << c.completeAero << " tune " << c.specialTune;
    }
  }
}

TEST(TurboFireCode, EveryFlameIsAFileOfTheDataSet) {
  const std::set<std::string> listed = DemoManifestPaths();
  // Walks car ids 0 to 68, aero 0 and 1 and tune 0 to 3. Every code returned must name a model
  // file that the demo manifest lists.
  for (int car = 0; car < 69; ++car)
    for (int aero = 0; aero < 2; ++aero)
      for (int tune = 0; tune < 4; ++tune)
        if (const char* code = TurboFireCode(car, aero, tune)) {
          // The path is built with backslashes, so it must match the manifest entries character
          // for character.
          const std::string path = std::string("GameData\\Model\\Cars\\TurboFire\\Fire_") + code + ".mqo";
          EXPECT_TRUE(listed.count(path)) << path;
        }
}

// ---- Turbo fire ------------------------------------------------------------------------------

// ---- Loading: one set of handles per car, however often it loads ----------------------------

class EffectsPackTest : public ::testing::Test {
 protected:
  // Each test starts from a reset headless kit and an empty image registry. It gets two packs
  // written into the fixture's temp directory: one with the smoke and skid pictures, one with
  // three flame models. The frame-count checks tell the flame files apart by their fixture
  // arguments 1, 2 and 3.
  void SetUp() override {
    KitSetHeadless(true);
    KitHeadlessFullReset();
    ClearImageRegistry();
    const PackFiles images = {{"Graph_Effect_Aura2.png", SolidPng(8, 8, 0xFFFFFF80u)},
                              {"Graph_Effect_Squeal.png", SolidPng(4, 4, 0x202020FFu)}};
    const PackFiles models = {{"Fire_FD3S.mqo", SimpleFixtureMqo(1)},
                              {"Fire_JCESE1.mqo", SimpleFixtureMqo(2)},
                              {"Fire_JCESE2.mqo", SimpleFixtureMqo(3)}};
    // OpenPack returns 0 on success; a failed ASSERT here ends the test before any load runs.
    ASSERT_EQ(OpenPack(&ImagePack, WriteTestPack(dir_.path, "0001.mvkr", images).c_str()), 0);
    ASSERT_EQ(OpenPack(&ModelPack, WriteTestPack(dir_.path, "0002.mvkr", models).c_str()), 0);
    // Clears every effects slot so that handles left by an earlier test are not released or
    // counted.
    for (CarEffectsRecord& fx : CarEffects) fx = CarEffectsRecord{};
  }
  // Records are cleared before the wholesale image deletion and the registry clear. The packs are
  // then closed, and the log and kit are reset last, so the next test starts with no live handles.
  void TearDown() override {
    for (CarEffectsRecord& fx : CarEffects) fx = CarEffectsRecord{};
    DeleteAllImages();
    ClearImageRegistry();
    ImagePack.Close();
    ModelPack.Close();
    KitDrawLogClear();
    KitHeadlessFullReset();
  }
  // Owns the directory holding both pack files for the fixture's lifetime.
  TempDir dir_;
};

TEST_F(EffectsPackTest, RepeatedLoadsKeepOneSetOfHandles) {
  LoadTurboFire(&CarEffects[0], 0, 0, 0);
  LoadTurboFire(&CarEffects[1], 58, 0, 3);
  // Baseline after the first two loads: one flame model per car and two pictures (smoke and skid)
  // per car, so 2 models and 4 images.
  const int models = KitLiveHandleCount(HandleType::Model);
  const int images = KitLiveHandleCount(HandleType::Image);
  const size_t registered = ImageRegistry.slots.size();
  EXPECT_EQ(models, 2);
  EXPECT_EQ(images, 4);
  // Ten more loads of the same cars must leave the model, image and registry counts unchanged. A
  // reload has to release what the slot held before.
  for (int round = 0; round < 10; ++round) {
    LoadTurboFire(&CarEffects[0], 0, 0, 0);
    LoadTurboFire(&CarEffects[1], 58, 0, 3);
    EXPECT_EQ(KitLiveHandleCount(HandleType::Model), models) << "round " << round;
    EXPECT_EQ(KitLiveHandleCount(HandleType::Image), images) << "round " << round;
    EXPECT_EQ(ImageRegistry.slots.size(), registered) << "round " << round;
  }
  EXPECT_EQ(GetModelFrameCount(CarEffects[1].flameModel), 3) << "car 58 with special tune 3";
  // Switching car 58 to special tune 1 loads "JCESE1", whose fixture has 2 frames.
  LoadTurboFire(&CarEffects[1], 58, 0, 1);
  EXPECT_EQ(GetModelFrameCount(CarEffects[1].flameModel), 2) << "the opponent's own special tune";
  EXPECT_NE(CarEffects[0].smokeImage, -1);
  EXPECT_NE(CarEffects[0].skidImage, -1);

  // A car without a flame: the previous flame goes and the slot holds -1.
  LoadTurboFire(&CarEffects[1], 27, 0, 0);
  // Car 27 has no flame code: the slot's model is released, so one fewer model is live, and the
  // handle is -1.
  EXPECT_EQ(CarEffects[1].flameModel, -1);
  EXPECT_EQ(KitLiveHandleCount(HandleType::Model), models - 1);
  ResetCarEffects(&CarEffects[1]);  // quiet on -1
  AfterfireRecord fire;
  // The flag argument goes 1 and then 0, the same sequence that brings the flame out of rest in
  // the next test. The nothing-drawn check therefore rests on the missing model, not on the fire
  // being at rest.
  UpdateAfterfire(&fire, Vec3f{}, Vec3f{0, 0, 1}, 0, 0, 1, 3.0);
  UpdateAfterfire(&fire, Vec3f{}, Vec3f{0, 0, 1}, 0, 0, 0, 3.0);
  PoseTurboFire(&CarEffects[1], &fire);
  KitDrawLogClear();
  DrawTurboFire(&CarEffects[1], &fire);
  EXPECT_TRUE(KitDrawLogCurrent().empty());

  // After the session's wholesale deletion the stale picture slots are not
  // released twice, and the next load starts one new set.
  DeleteAllImages();
  ClearImageRegistry();
  LoadTurboFire(&CarEffects[0], 0, 0, 0);
  // Only car 0's new smoke and skid pictures are live and registered, which shows the stale slots
  // were dropped rather than released again.
  EXPECT_EQ(KitLiveHandleCount(HandleType::Image), 2);
  EXPECT_EQ(ImageRegistry.slots.size(), 2u);
}

// ResetCarEffects is expected to scale the flame model to 0.5 on every axis.
TEST_F(EffectsPackTest, ResetScalesTheFlameAndItDrawsOnlyOutOfRest) {
  CarEffectsRecord& fx = CarEffects[0];
  LoadTurboFire(&fx, 0, 0, 0);
  ResetCarEffects(&fx);
  EXPECT_FLOAT_EQ(GetModelScale(fx.flameModel).x, 0.5f);
  AfterfireRecord fire;
  KitDrawLogClear();
  // A default-constructed AfterfireRecord counts as at rest, so DrawTurboFire logs nothing.
  DrawTurboFire(&fx, &fire);
  EXPECT_TRUE(KitDrawLogCurrent().empty()) << "at rest";
  UpdateAfterfire(&fire, Vec3f{100, 0, 0}, Vec3f{0, 0, 1}, 0.25, 3.0, 1, 3.0);
  UpdateAfterfire(&fire, Vec3f{100, 0, 0}, Vec3f{0, 0, 1}, 0.25, 3.0, 0, 3.0);
  EXPECT_FLOAT_EQ(GetModelPosition(fx.flameModel).z, 0.0f) << "the race's step poses no model";
  // The flame sits 4 along the forward vector, turned as the race left it.
  PoseTurboFire(&fx, &fire);
  // Position = car position + 4 × forward = (100, 0, 0) + 4 × (0, 0, 1) = (100, 0, 4).
  EXPECT_FLOAT_EQ(GetModelPosition(fx.flameModel).x, 100.0f);
  EXPECT_FLOAT_EQ(GetModelPosition(fx.flameModel).z, 4.0f);
  DrawTurboFire(&fx, &fire);
  ASSERT_EQ(KitDrawLogCurrent().size(), 1u);
  EXPECT_EQ(KitDrawLogCurrent()[0].handle, fx.flameModel);
  // Row-vector order: the mesh is scaled first, then turned by the fourth argument of
  // UpdateAfterfire about X (0.25) and by the fifth about Y (3.0), then moved to (100, 0, 4).
  const Mat4f expected = MultiplyMatrices(
      MultiplyMatrices(MultiplyMatrices(MakeScaleMatrix(Vec3f{0.5f, 0.5f, 0.5f}), MakeRotationMatrixX(0.25f)),
                       MakeRotationMatrixY(3.0f)),
      MakeTranslationMatrix(Vec3f{100, 0, 4}));
  const Mat4f world = Detail(KitDrawLogCurrent()[0])->world;
  // All sixteen entries are compared so that a wrong multiplication order shows up even where the
  // translation happens to match.
  for (int r = 0; r < 4; ++r)
    for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(world.m[r][k], expected.m[r][k]) << r << k;
}

// ---- Smoke -------------------------------------------------------------------------------------

struct Wheels {
  // Four wheel points, indexed as UpdateCarTrails reads them.
  Vec3f p[4];
};

// Four wheel centres around (x, 0, z), far enough from an eye at the origin.
Wheels WheelsAt(float x, float z) {
  // Wheels 0 and 1 sit at z + 60 and wheels 2 and 3 at z − 60; even indexes are at x − 30 and odd
  // at x + 30.
  return {{{x - 30, 0, z + 60}, {x + 30, 0, z + 60}, {x - 30, 0, z - 60}, {x + 30, 0, z - 60}}};
}

// Fixes the unnamed arguments of UpdateCarTrails at 0, 0 and 1.0, leaving drift, speed, wheels,
// gutter, steering and eye to vary. The default eye is 500 above the origin.
void Trail(CarEffectsRecord* fx, int drift, double speed, const Wheels& w, int gutter = 0, double steer = 0,
           Vec3f eye = Vec3f{0, 500, 0}) {
  UpdateCarTrails(fx, drift, 0, gutter, eye, w.p, steer, 0, 1.0, speed);
}

// Over 28 drifting frames, puffs come on even frames up to frame 24. Frame 25 also emits where the
// tick wraps, and then frame 27. The pattern restarts from the wrap rather than keeping strict
// parity.
TEST(CarSmoke, APuffEverySecondFrameAndTwoWhereTheTickWraps) {
  CarEffectsRecord fx;
  ResetCarEffects(&fx);
  std::vector<int> emitted;
  for (int frame = 0; frame < 28; ++frame) {
    const int before = fx.smokeNext;
    Trail(&fx, 1, 100, WheelsAt(1000, 1000));
    // A frame counts as emitting when smokeNext moved, that is when a ring slot was taken.
    emitted.push_back(fx.smokeNext != before ? 1 : 0);
  }
  const std::vector<int> expected = {1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0,
                                     1, 1, 0, 1};
  EXPECT_EQ(emitted, expected);
  // The drift ends: the ring starts again at slot 0, the puffs fade on.
  Trail(&fx, 0, 100, WheelsAt(1000, 1000));
  // Ending the drift zeroes both the ring cursor and the tick. It does not clear live puffs: slot
  // 0 keeps a non-zero age and goes on ageing.
  EXPECT_EQ(fx.smokeNext, 0);
  EXPECT_EQ(fx.smokeTick, 0);
  EXPECT_GT(fx.puffAge[0], 0);
}

TEST(CarSmoke, APuffLivesFiftyOneFramesFadingByFive) {
  CarEffectsRecord fx;
  ResetCarEffects(&fx);
  // A wheel point with a coordinate of exactly 0 still makes a puff.
  Trail(&fx, 1, 100, WheelsAt(30, 0));
  // Frame k after the emit gives age k and alpha 255 − 5k, so at k = 50 the alpha is 5, the last
  // visible step.
  for (int k = 1; k <= 50; ++k) {
    EXPECT_EQ(fx.puffAge[0], k);
    EXPECT_EQ(fx.puffAlpha[0], 255 - 5 * k);
    Trail(&fx, 0, 100, WheelsAt(30, 0));
  }
  // At age 51 the slot is reset to its empty values: age 0, full alpha, size 1 and zeroed points,
  // so a reused slot starts clean.
  EXPECT_EQ(fx.puffAge[0], 0) << "freed in the 51st frame";
  EXPECT_EQ(fx.puffAlpha[0], 255);
  EXPECT_DOUBLE_EQ(fx.puffSize[0], 1.0);
  EXPECT_FLOAT_EQ(fx.puffPoints[0][0].x, 0.0f);
}

struct SizeCase {
  double speed;
  bool nearEye;
  double afterOne, afterLife;  // size after one frame and after 46 (a puff lives 50)
};

// Growth per frame rises with speed. At 110 a puff grows 0.2 a frame (1.0 → 1.2, then 45 more
// frames → 10.2); at 150 it grows 0.4 (→ 19.4); above 230 it grows 0.6 (→ 28.6). At 70 it would
// pass 3, so it is held at 3. With the eye near the puff, the 231 case is held at 3.
TEST(CarSmoke, PuffSizesBySpeedAndNearness) {
  const SizeCase cases[] = {
      {69.9, false, 1.2, 3.0},   {70, false, 1.2, 3.0},    {110, false, 1.2, 10.2}, {150, false, 1.4, 19.4},
      {229.9, false, 1.4, 19.4}, {230, false, 45.0, 45.0}, {231, false, 1.6, 28.6}, {231, true, 1.6, 3.0},
  };
  for (const SizeCase& c : cases) {
    CarEffectsRecord fx;
    ResetCarEffects(&fx);
    const Vec3f eye = c.nearEye ? Vec3f{1000, 0, 800} : Vec3f{0, 0, 0};  // puff point 3 at (970, 0, 940)
    UpdateCarTrails(&fx, 1, 0, 0, eye, WheelsAt(1000, 1000).p, 0, 0, 1, c.speed);
    // A tolerance of 1e-9 allows for the repeated double additions while still telling one growth
    // step from another.
    EXPECT_NEAR(fx.puffSize[0], c.afterOne, 1e-9) << c.speed;
    // Keep the one puff alive and growing: no more drift, age stays below 51.
    for (int k = 0; k < 45; ++k) UpdateCarTrails(&fx, 0, 0, 0, eye, WheelsAt(1000, 1000).p, 0, 0, 1, c.speed);
    EXPECT_NEAR(fx.puffSize[0], c.afterLife, 1e-9) << c.speed;
  }
  // The size a puff grows to: a larger one is cut back to it.
  const double caps[][2] = {{69.9, 3}, {70, 3}, {71.6, 3}, {110, 22.5}, {150, 45}, {300, 45}};
  for (const auto& cap : caps) {
    CarEffectsRecord fx;
    ResetCarEffects(&fx);
    UpdateCarTrails(&fx, 1, 0, 0, Vec3f{}, WheelsAt(1000, 1000).p, 0, 0, 1, cap[0]);
    // Set directly, past every cap, so that the next update has to apply the cap.
    fx.puffSize[0] = 50;
    UpdateCarTrails(&fx, 0, 0, 0, Vec3f{}, WheelsAt(1000, 1000).p, 0, 0, 1, cap[0]);
    EXPECT_NEAR(fx.puffSize[0], cap[1], 1e-9) << cap[0];
  }
}

TEST(CarSmoke, BillboardsByPuffWithTheirAlphaSizeAndAngles) {
  KitSetHeadless(true);
  KitHeadlessFullReset();
  // Any image handle serves as the smoke picture; a render target is used because it needs no
  // pack.
  const int picture = CreateRenderTargetImage(8, 8, 1);
  CarEffectsRecord fx;
  ResetCarEffects(&fx);
  fx.smokeImage = picture;
  Trail(&fx, 1, 100, WheelsAt(1000, 1000));
  Trail(&fx, 1, 100, WheelsAt(1000, 1000));
  Trail(&fx, 1, 100, WheelsAt(1000, 1000));  // two puffs, aged 3 and 1
  // The eye within 50 of the second wheel point of the puffs.
  const Vec3f eye{1030, 10, 1060};
  KitDrawLogClear();
  DrawCarSmoke(&fx, eye);
  const std::vector<DrawRecord> bb = Records(DrawOp::Billboard);
  // Each puff draws billboards at its points 0, 2 and 3. Point 1 is left out because the eye is
  // within 50 of it.
  ASSERT_EQ(bb.size(), 6u) << "three points of each of two puffs";
  int k = 0;
  for (int puff : {0, 1}) {
    const int a = fx.puffAngle[puff];
    // The three billboards of a puff are turned by a, a + 90 and a + 135 degrees, each reduced
    // modulo 180, in the order of points 0, 2 and 3.
    const int degrees[3] = {a, (a + 90) % 180, (a + 135) % 180};
    for (int point : {0, 2, 3}) {
      const DrawRecord& r = bb[static_cast<size_t>(k)];
      const auto d = Detail(r);
      EXPECT_EQ(r.handle, picture);
      EXPECT_EQ(r.blend, BlendAlpha);
      EXPECT_EQ(r.factor, fx.puffAlpha[puff]);
      EXPECT_TRUE(r.transparent);
      EXPECT_TRUE(d->depthTest);
      // Billboard size is 20 × the puff's size, so a fresh puff of size 1 is 20 units across.
      EXPECT_FLOAT_EQ(d->size, static_cast<float>(fx.puffSize[puff] * 20));
      // The draw takes radians, and the record's degrees are converted here.
      EXPECT_NEAR(d->angle, degrees[k % 3] * 3.14159265358979 / 180, 1e-6);
      EXPECT_FLOAT_EQ(d->point.x, fx.puffPoints[puff][point].x);
      ++k;
    }
  }
  // After the smoke pass the depth test is off again. A plain box draw shows that the blend mode
  // went back to none.
  EXPECT_FALSE(KitDepthTest3D());
  DrawBoxArea(0, 0, 1, 1, 0, 1);
  EXPECT_EQ(KitDrawLogCurrent().back().blend, BlendNone);
  KitDrawLogClear();
  KitHeadlessFullReset();
}

// ---- Skid marks ----------------------------------------------------------------------------

TEST(SkidMarks, GateSampleEveryThirdFrameFirstUnjoinedAndWrap) {
  // A fresh record has every skid counter at 0, which the gate checks below rely on.
  CarEffectsRecord fx;
  ResetCarEffects(&fx);
  // No drift, steering at the limit x 0.9 or at 40 km/h: gated.
  Trail(&fx, 0, 100, WheelsAt(0, 0), 0, 0.9);
  Trail(&fx, 0, 40, WheelsAt(0, 0), 0, 1.0);
  EXPECT_EQ(fx.skidTick, 0);
  // A drift at speed 0 passes the gate.
  for (int f = 0; f < 3; ++f) Trail(&fx, 1, 0, WheelsAt(0, 0));
  EXPECT_EQ(fx.skidNext, 1);
  EXPECT_EQ(fx.skidJoined[0][0], 0);
  EXPECT_EQ(fx.skidJoined[0][1], 0);
  // Hard steering above 40 km/h: a sample every third frame, joined.
  for (int f = 0; f < 3; ++f) Trail(&fx, 0, 41, WheelsAt(0, 10.0f * f), 0, 0.95);
  EXPECT_EQ(fx.skidNext, 2);
  EXPECT_EQ(fx.skidJoined[1][0], 1);
  EXPECT_EQ(fx.skidJoined[1][1], 1);
  EXPECT_EQ(fx.skidLive, 1);
  // The gate closes: the next mark starts unjoined.
  Trail(&fx, 0, 30, WheelsAt(0, 0), 0, 0.95);
  EXPECT_EQ(fx.skidLive, 0);
  for (int f = 0; f < 3; ++f) Trail(&fx, 1, 50, WheelsAt(0, 0));
  EXPECT_EQ(fx.skidNext, 3);
  EXPECT_EQ(fx.skidJoined[2][0], 0);
  // 300 samples wrap the ring.
  while (fx.skidWrapped == 0) Trail(&fx, 1, 50, WheelsAt(0, 0));
  EXPECT_EQ(fx.skidNext, 0);
}

// Gutter 1 blocks side A, 2 blocks side B, 3 blocks both and 0 blocks neither. Side A is points 0
// and 2 and end 0; side B is points 1 and 3 and end 3.
TEST(SkidMarks, TheGutterSideLeavesNoMarkAndResumesUnjoined) {
  struct Case {
    int gutter;
    bool sideA, sideB;  // the side's points set and joined
  };
  for (const Case& c : {Case{1, false, true}, Case{2, true, false}, Case{3, false, false}, Case{0, true, true}}) {
    CarEffectsRecord fx;
    ResetCarEffects(&fx);
    // These frames take a clean sample 0 at z 0 on both sides before the gutter applies.
    for (int f = 0; f < 3; ++f) Trail(&fx, 1, 80, WheelsAt(0, 0));
    // Two frames between samples only move the live ends, and only on sides off the gutter.
    for (int f = 0; f < 2; ++f) Trail(&fx, 1, 80, WheelsAt(0, 5), c.gutter);
    // Between samples the live ends follow only the wheels off the gutter.
    EXPECT_EQ(fx.skidEnds[0].z != 0, c.sideA) << c.gutter;
    EXPECT_EQ(fx.skidEnds[3].z != 0, c.sideB) << c.gutter;
    // The third frame takes sample 1. A gutter side gets zeroed points and joined 0, so its mark
    // resumes unjoined later.
    Trail(&fx, 1, 80, WheelsAt(0, 5), c.gutter);
    EXPECT_EQ(fx.skidPoints[1][0].x != 0, c.sideA) << c.gutter;
    EXPECT_EQ(fx.skidPoints[1][2].x != 0, c.sideA) << c.gutter;
    EXPECT_EQ(fx.skidPoints[1][1].x != 0, c.sideB) << c.gutter;
    EXPECT_EQ(fx.skidPoints[1][3].x != 0, c.sideB) << c.gutter;
    EXPECT_EQ(fx.skidJoined[1][0], c.sideA ? 1 : 0) << c.gutter;
    EXPECT_EQ(fx.skidJoined[1][1], c.sideB ? 1 : 0) << c.gutter;
    // Taking a sample clears every live end back to zero.
    for (const Vec3f& e : fx.skidEnds) EXPECT_FLOAT_EQ(e.z, 0.0f);
  }
}

class SkidDraw : public ::testing::Test {
 protected:
  // The skid picture is a small render target so that no pack is needed.
  void SetUp() override {
    KitSetHeadless(true);
    KitHeadlessFullReset();
    ResetCarEffects(&fx_);
    fx_.skidImage = CreateRenderTargetImage(4, 4, 1);
  }
  void TearDown() override {
    KitDrawLogClear();
    KitHeadlessFullReset();
  }
  // Samples along +z, one every `step` units per frame (a sample every third frame).
  void Lay(int samples, float step, float startZ = 0) {
    // Frame f puts the wheels at startZ + step × f, and a sample falls on frames 2, 5, 8 and so on
    // (3s + 2).
    for (int s = 0; s < samples * 3; ++s) Trail(&fx_, 1, 80, WheelsAt(0, startZ + step * s));
  }
  // Quads drawn by the segment call (the last Triangles record).
  int SegmentQuads() {
    const std::vector<DrawRecord> t = Records(DrawOp::Triangles);
    // Each quad has four vertices, so the count of quads in the last Triangles record is its
    // vertices divided by 4.
    return t.empty() ? 0 : static_cast<int>(Detail(t.back())->vertices.size() / 4);
  }
  CarEffectsRecord fx_;
};

// Three samples laid 10 apart per frame, at frames 2, 5 and 8, so at z 20, 50 and 80 plus each
// wheel's offset.
TEST_F(SkidDraw, BlackDepthTestedQuadsTenWideBelowTheWheels) {
  Lay(3, 10);
  KitDrawLogClear();
  DrawSkidMarks(&fx_, Vec3f{0, 0, 0});
  const std::vector<DrawRecord> t = Records(DrawOp::Triangles);
  ASSERT_EQ(t.size(), 1u) << "no live end right after a sample: the segments only";
  const auto d = Detail(t[0]);
  EXPECT_EQ(t[0].handle, fx_.skidImage);
  EXPECT_TRUE(t[0].transparent);
  EXPECT_TRUE(d->depthTest);
  EXPECT_FALSE(d->vertexDiffuse);
  EXPECT_FALSE(d->vertexSpecular);
  // The material is black and opaque, with no emission and a specular power of 20. Vertex colours
  // are off, so this material sets the look.
  EXPECT_FLOAT_EQ(d->material.diffuse.a, 1.0f);
  EXPECT_FLOAT_EQ(d->material.diffuse.r, 0.0f);
  EXPECT_FLOAT_EQ(d->material.emissive.r, 0.0f);
  EXPECT_FLOAT_EQ(d->material.power, 20.0f);
  // Three samples make one segment per wheel (the first is unjoined).
  ASSERT_EQ(d->vertices.size(), 16u);
  // Four quads of two triangles each: 0-1-2 and 2-3-0, six indices per quad.
  ASSERT_EQ(d->indices.size(), 24u);
  EXPECT_EQ(std::vector<unsigned short>(d->indices.begin(), d->indices.begin() + 6),
            (std::vector<unsigned short>{0, 1, 2, 2, 3, 0}));
  // Wheel 1 from sample 2 (frame 8: z 80 + 60) back to sample 1 (frame 5:
  // z 50 + 60), driving +z: 15 below, 5 to each side, 0.5 longer at the old end.
  const Vec3f n{-30, -15, 140}, o{-30, -15, 109.5f};
  // Vertex order: the new end at +5 and −5, then the old end at −5 and +5, so both triangles keep
  // one winding.
  const Vec3f want[4] = {{n.x + 5, n.y, n.z}, {n.x - 5, n.y, n.z}, {o.x - 5, o.y, o.z}, {o.x + 5, o.y, o.z}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(d->vertices[static_cast<size_t>(k)].position.x, want[k].x, 1e-4) << k;
    EXPECT_NEAR(d->vertices[static_cast<size_t>(k)].position.y, want[k].y, 1e-4) << k;
    EXPECT_NEAR(d->vertices[static_cast<size_t>(k)].position.z, want[k].z, 1e-4) << k;
    EXPECT_FLOAT_EQ(d->vertices[static_cast<size_t>(k)].normal.y, 1.0f);
    EXPECT_FLOAT_EQ(d->vertices[static_cast<size_t>(k)].u, 0.0f);
    EXPECT_EQ(d->vertices[static_cast<size_t>(k)].diffuse.a, 255);
  }
  // The state is handed back.
  EXPECT_FALSE(KitDepthTest3D());
  EXPECT_TRUE(KitVertexDiffuse3D());
  EXPECT_TRUE(KitVertexSpecular3D());
}

// Whatever slot the newest sample lands in after the wrap (0, 1 or 2), the drawing covers 298
// segments per wheel behind it.
TEST_F(SkidDraw, AfterTheWrapTheDrawingCovers298SegmentsBehindTheNewest) {
  for (int extra : {0, 1, 2}) {
    ResetCarEffects(&fx_);
    Lay(300 + extra, 1.0f);
    ASSERT_EQ(fx_.skidNext, extra);
    KitDrawLogClear();
    // The eye at z 500 stays within drawing range of marks that stretch over about 900 units.
    DrawSkidMarks(&fx_, Vec3f{0, 0, 500});
    EXPECT_EQ(SegmentQuads(), 4 * 298) << "skidNext " << extra;
  }
}

TEST_F(SkidDraw, FarAndDegenerateSegmentsAreSkipped) {
  // A drift standing still lays samples on one spot: no segment.
  Lay(5, 0.0f);
  KitDrawLogClear();
  DrawSkidMarks(&fx_, Vec3f{0, 0, 0});
  EXPECT_TRUE(Records(DrawOp::Triangles).empty());
  // 3000 units away: nothing drawn; 2400: drawn.
  ResetCarEffects(&fx_);
  Lay(4, 10.0f);
  KitDrawLogClear();
  // Four samples give two segments per wheel. An eye 3000 above draws none of them, while one at
  // 2300 draws all eight quads.
  DrawSkidMarks(&fx_, Vec3f{0, 3000, 0});
  EXPECT_EQ(SegmentQuads(), 0);
  KitDrawLogClear();
  DrawSkidMarks(&fx_, Vec3f{0, 2300, 0});
  EXPECT_EQ(SegmentQuads(), 8);
}

TEST_F(SkidDraw, TheLiveEndJoinsTheNewestSample) {
  // Sample 0 is taken on frame 2 at z 20 and is unjoined, with skidNext now 1.
  Lay(1, 10.0f);  // sample 0 (unjoined), skidNext 1
  Trail(&fx_, 1, 80, WheelsAt(0, 40));
  KitDrawLogClear();
  DrawSkidMarkEnds(&fx_, Vec3f{0, 0, 0});
  // With only one sample there is no joined mark to extend, so the ends draw nothing.
  EXPECT_TRUE(Records(DrawOp::Triangles).empty()) << "not before the second sample";
  Trail(&fx_, 1, 80, WheelsAt(0, 50));
  Trail(&fx_, 1, 80, WheelsAt(0, 60));  // sample 1 (joined), skidNext 2
  Trail(&fx_, 1, 80, WheelsAt(0, 70));  // the ends follow the wheels
  KitDrawLogClear();
  DrawSkidMarkEnds(&fx_, Vec3f{0, 0, 0});
  const std::vector<DrawRecord> t = Records(DrawOp::Triangles);
  ASSERT_EQ(t.size(), 1u);
  const auto d = Detail(t[0]);
  ASSERT_EQ(d->vertices.size(), 16u);
  // Wheel 0 sits 60 ahead of the car, so the live end is at 70 + 60. The newest sample's end is
  // 0.5 shorter, at 60 + 60 − 0.5.
  EXPECT_NEAR(d->vertices[0].position.z, 70 + 60, 1e-4);       // the live end
  EXPECT_NEAR(d->vertices[2].position.z, 60 + 60 - 0.5, 1e-4);  // the newest sample
  EXPECT_FLOAT_EQ(d->material.power, 20.0f);
}

// ---- Lamp glow -------------------------------------------------------------------------------

class LampGlow : public ::testing::Test {
 protected:
  // Both cars get the same body fixture as separate models, so their draws can be told apart by
  // handle. The opponent is fully opaque, and every post-effect record starts empty.
  void SetUp() override {
    KitSetHeadless(true);
    KitHeadlessFullReset();
    const std::string text = CarBodyFixtureMqo();
    PlayerModels.bodyModel = LoadModelFromMemory(text.data(), int(text.size()), nullptr, nullptr, nullptr);
    OpponentDriver.bodyModel = LoadModelFromMemory(text.data(), int(text.size()), nullptr, nullptr, nullptr);
    OpponentDriver.opponentOpacity = 1.0f;
    for (PostEffectRecord& p : PostEffects) p = PostEffectRecord{};
  }
  void TearDown() override {
    // Screens are released through the public call before the models go, so the live-image counts
    // seen by later tests start at zero.
    for (PostEffectRecord& p : PostEffects) ReleasePostEffectScreens(&p);
    DeleteModel(PlayerModels.bodyModel);
    DeleteModel(OpponentDriver.bodyModel);
    PlayerModels = PlayerCarModels{};
    OpponentDriver = OpponentDriverRecord{};
    KitDrawLogClear();
    KitHeadlessFullReset();
  }
  // Size of a picture as a draw reports it.
  static std::pair<int, int> SizeOf(int image) {
    KitDrawLogClear();
    DrawImageRotated(0, 0, 1.0, 0.0, image, 1);
    const DrawRecord r = KitDrawLogCurrent().back();
    KitDrawLogClear();
    return {r.imageW, r.imageH};
  }
  // The (model, material) pairs drawn into the glow target.
  std::set<std::pair<int, int>> GlowMeshes(const PostEffectRecord& e) {
    std::set<std::pair<int, int>> out;
    for (const DrawRecord& r : KitDrawLogCurrent())
      if (r.op == DrawOp::Model && r.target == e.glowTarget)
        for (const DrawnMesh& m : Detail(r)->meshes) out.insert({r.handle, m.material});
    return out;
  }
};

// Sizes are truncated: 220.9 × 54.5 gives 220 × 54. The small and blur targets are an eighth of
// that: 220 / 8 = 27.5 → 27 and 54 / 8 = 6.75 → 6.
TEST_F(LampGlow, TargetsOnlyAtQualityTwoWithEighthSizes) {
  PostEffectRecord& e = PostEffects[1];
  CreatePostEffectScreens(&e, 220.9f, 54.5f, 2);
  EXPECT_EQ(e.width, 220);
  EXPECT_EQ(e.height, 54);
  EXPECT_EQ(SizeOf(e.glowTarget), std::make_pair(220, 54));
  EXPECT_EQ(SizeOf(e.glowSmall), std::make_pair(27, 6));
  EXPECT_EQ(SizeOf(e.glowBlur), std::make_pair(27, 6));
  for (int quality : {0, 1}) {
    // At quality 0 or 1 no target is made. Recreating also releases the quality-2 targets made
    // just before, so no image stays live.
    CreatePostEffectScreens(&e, 1920, 1080, quality);
    EXPECT_EQ(e.glowTarget, -1);
    EXPECT_EQ(e.glowSmall, -1);
    EXPECT_EQ(e.glowBlur, -1);
    EXPECT_EQ(KitLiveHandleCount(HandleType::Image), 0) << "quality " << quality;
  }
}

TEST_F(LampGlow, FiftyRetriesKeepTheTargetCountFlat) {
  CreatePostEffectScreens(&PostEffects[0], 960, 540, 2);
  CreatePostEffectScreens(&PostEffects[1], 367, 67, 2);
  const int images = KitLiveHandleCount(HandleType::Image);
  // Three targets per record (glow, small, blur) for two records.
  EXPECT_EQ(images, 6);
  for (int round = 0; round < 50; ++round) {
    CreatePostEffectScreens(&PostEffects[0], 960, 540, 2);
    CreatePostEffectScreens(&PostEffects[1], 367, 67, 2);
  }
  EXPECT_EQ(KitLiveHandleCount(HandleType::Image), images);
  ReleasePostEffectScreens(&PostEffects[0]);
  ReleasePostEffectScreens(&PostEffects[1]);
  EXPECT_EQ(KitLiveHandleCount(HandleType::Image), 0);
  EXPECT_EQ(PostEffects[0].glowTarget, -1);
}

// Without created screens the pass logs nothing at all, not even a target switch.
TEST_F(LampGlow, SkippedWithoutTargets) {
  KitDrawLogClear();
  DrawLampGlow(&PostEffects[1], Vec3f{0, 0, -100}, Vec3f{0, 0, 0}, Vec3f{0, 1, 0}, 1, 1000, 1.0f, 0, -2);
  EXPECT_TRUE(KitDrawLogCurrent().empty());
}

TEST_F(LampGlow, LitLampMeshesShrunkBlurredAndAddedTwice) {
  PostEffectRecord& e = PostEffects[0];
  CreatePostEffectScreens(&e, 320, 240, 2);
  const int scene = CreateRenderTargetImage(320, 240, 0);
  const int player = PlayerModels.bodyModel, opponent = OpponentDriver.bodyModel;
  // The player's tail lamps lit, its headlamps just below the threshold; the
  // opponent's headlamps lit.
  SetModelMaterialEmissive(player, BodyMaterialTailLamp, ColorF{0.5f, 0, 0, 1});
  // The lamp threshold lies between 0.49 and 0.5 in emissive red: the player's tail lamp counts as
  // lit, but its headlamp does not.
  SetModelMaterialEmissive(player, BodyMaterialHeadlamp, ColorF{0.49f, 1, 1, 1});
  SetModelMaterialEmissive(opponent, BodyMaterialHeadlamp, ColorF{1, 1, 1, 1});
  const Vec3f eye{0, 50, -300}, at{0, 0, 0}, up{0, 1, 0};
  struct Case {
    int leaveOut;
    float opacity;
    std::set<std::pair<int, int>> drawn;
  };
  // Leaving out 1 drops the opponent from the pass. An opacity of 0.89 drops it too, while 1.0
  // keeps it.
  const Case cases[] = {
      {0, 1.0f, {{player, 0}, {opponent, 2}}},
      {1, 1.0f, {{player, 0}}},
      {0, 0.89f, {{player, 0}}},
  };
  for (const Case& c : cases) {
    OpponentDriver.opponentOpacity = c.opacity;
    SetDrawTarget(scene);
    KitDrawLogClear();
    DrawLampGlow(&e, eye, at, up, 2.0f, 5000.0f, 0.9f, c.leaveOut, scene);
    EXPECT_EQ(GlowMeshes(e), c.drawn) << "leave out " << c.leaveOut << ", opacity " << c.opacity;
    // The pass leaves the camera set to the eye, field of view and far clip it was given.
    EXPECT_EQ(GetCameraEye().z, eye.z);
    EXPECT_FLOAT_EQ(GetCameraFieldOfView(), 0.9f);
    EXPECT_FLOAT_EQ(GetCameraFarClip(), 5000.0f);
  }
  // The whole pass in order.
  const std::vector<DrawRecord>& r = KitDrawLogCurrent();
  std::vector<DrawOp> ops;
  for (const DrawRecord& x : r) ops.push_back(x.op);
  // Switch to the glow target, clear it and draw the lit meshes, then apply two filters. Next,
  // switch back to the scene and add the blurred picture twice.
  const std::vector<DrawOp> want = {DrawOp::SetTarget, DrawOp::Clear, DrawOp::Model,  DrawOp::Filter,
                                    DrawOp::Filter,    DrawOp::SetTarget, DrawOp::Image, DrawOp::Image};
  ASSERT_EQ(ops, want);
  EXPECT_EQ(r[0].handle, e.glowTarget);
  EXPECT_EQ(r[3].handle, e.glowTarget);
  EXPECT_EQ(r[5].handle, scene);
  for (int k : {6, 7}) {
    EXPECT_EQ(r[static_cast<size_t>(k)].handle, e.glowBlur);
    EXPECT_EQ(r[static_cast<size_t>(k)].target, scene);
    EXPECT_EQ(r[static_cast<size_t>(k)].blend, BlendAdd);
    EXPECT_EQ(r[static_cast<size_t>(k)].factor, 255);
    EXPECT_EQ(r[static_cast<size_t>(k)].filter, 1);
    const DrawRecord& img = r[static_cast<size_t>(k)];
    // Each additive draw is centred on the 320 × 240 scene and spans 40 × 8 = 320, so the
    // eighth-size blur is stretched back over the whole screen.
    EXPECT_NEAR((img.x[0] + img.x[2]) / 2, 160, 1e-3);
    EXPECT_NEAR((img.y[0] + img.y[2]) / 2, 120, 1e-3);
    EXPECT_NEAR(img.x[1] - img.x[0], 40 * 8, 1e-3);
  }
  // Blend none and nearest filtering afterwards.
  DrawBoxArea(0, 0, 1, 1, 0, 1);
  EXPECT_EQ(KitDrawLogCurrent().back().blend, BlendNone);
  // Filtering is back to nearest (0) after the pass.
  EXPECT_EQ(KitDrawLogCurrent().back().filter, 0);
}

}  // namespace
