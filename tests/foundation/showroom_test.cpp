// The showroom: the turning and fixed views, the camera, the glow, the plate
// texture, the dressing words from the save, and the loads and releases (no
// handle left behind, none deleted twice).
#include "foundation/showroom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "foundation/car_paint.h"
#include "foundation/image_registry.h"
#include "foundation/input_pacing.h"
#include "foundation/number_plate.h"
#include "foundation/profile.h"
#include "foundation/resource_pack.h"
#include "platform/draw_log.h"
#include "platform/handles.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "platform/model_data.h"
#include "platform/render3d.h"
#include "tests/support/showroom_fixture.h"
#include "tests/support/test_support.h"

namespace {

// Float pi, for the yaw comparisons below.
constexpr float kPi = 3.14159265358979f;

// Each test gets fresh headless drawing state, an empty image registry, default profile and input,
// a zeroed showroom state, and two packs built in a temporary folder that hold only cars 0, 1 and
// 54, the only cars these tests load.
class ShowroomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KitSetHeadless(true);
    KitHeadlessFullReset();
    ClearImageRegistry();
    DefaultProfile();
    Input = KeyHoldCounters{};
    ShowroomState = ShowroomStateRecord{};
    ASSERT_EQ(OpenPack(&ModelPack, WriteTestPack(dir_.path, "0002.mvkr", ShowroomModelFiles({0, 1, 54})).c_str()), 0);
    ASSERT_EQ(OpenPack(&ImagePack, WriteTestPack(dir_.path, "0001.mvkr", ShowroomImageFiles({0, 1, 54})).c_str()), 0);
  }
  void TearDown() override {
    // The showroom's handles are released before the packs close and the registry is cleared, so
    // each test ends with no live handle.
    ReleaseShowroom();
    ModelPack.Close();
    ImagePack.Close();
    ClearImageRegistry();
    KitHeadlessFullReset();
  }
  // Loads the body, the car's colours and the brand's wheels, then sets the materials for colour
  // 0; the other load words stay 0.
  void LoadCar(int car, int brand) {
    LoadShowroomCar(car, 0, 0, 0);
    LoadShowroomColors(car);
    LoadShowroomWheels(brand);
    SetShowroomMaterials(car, 0);
  }
  // slot, wheel, variant and aura go to words 1, 6, 11 and 16 of DressShowroomCar's sixteen; every
  // other word is 0.
  void Dress(int slot, int wheel, int variant, int aura) {
    DressShowroomCar(slot, 0, 0, 0, 0, wheel, 0, 0, 0, 0, variant, 0, 0, 0, 0, aura);
  }
  // The facing's angle measured from +z toward +x.
  static float Heading() { return std::atan2(ShowroomState.facing.x, ShowroomState.facing.z); }
  TempDir dir_;
};

TEST_F(ShowroomTest, TheTurningViewTurnsOnceIn600FramesAndFiveTimesSlowerWithView) {
  for (bool view : {false, true}) {
    SCOPED_TRACE(view);
    LoadShowroomStage();
    // A hold count of 5 on the key bound to View counts as View held.
    Input.hold[ActiveKeyBindings[ActionView]] = view ? 5 : 0;
    // Holding View makes a turn five times slower: 5 × 600 = 3000 frames.
    const int turn = view ? 3000 : 600;
    for (int f = 0; f < turn / 2; ++f) UpdateShowroomCamera(ShowroomTurning, 0);
    // A full turn brings the facing back to +x, so halfway it points at -x.
    EXPECT_NEAR(ShowroomState.facing.x, -1.0f, 2e-3f);  // half a turn
    for (int f = 0; f < turn / 2; ++f) UpdateShowroomCamera(ShowroomTurning, 0);
    EXPECT_NEAR(ShowroomState.facing.x, 1.0f, 2e-3f);
    EXPECT_NEAR(ShowroomState.facing.z, 0.0f, 2e-2f);
  }
}

TEST_F(ShowroomTest, AFixedViewIsApproachedByAQuarterTurnAFrame) {
  LoadShowroomStage();
  // Starting from yaw 0, the rear view's yaw moves by a quarter turn each frame: pi/2 after one
  // frame and pi after two.
  ShowroomState.facing = Vec3f{0, 0, 1};
  ShowroomState.yaw = 0;
  UpdateShowroomCamera(ShowroomRear, 0);
  EXPECT_NEAR(ShowroomState.yaw, kPi / 2, 1e-5f);
  UpdateShowroomCamera(ShowroomRear, 0);
  EXPECT_NEAR(ShowroomState.yaw, kPi, 1e-5f);
  // From facing (-1, 0, 0) the remaining quarter turn takes one frame.
  ShowroomState.facing = Vec3f{-1, 0, 0};
  ShowroomState.yaw = -kPi / 2;
  UpdateShowroomCamera(ShowroomRear, 0);
  // fabs lets the yaw end at either pi or -pi, which are the same heading.
  EXPECT_NEAR(std::fabs(ShowroomState.yaw), kPi, 1e-5f);
}

TEST_F(ShowroomTest, CameraOfTheViews) {
  LoadShowroomStage();
  struct Case {
    int view;
    float shift;
    Vec3f eye, target;
  };
  const Case cases[] = {
      {ShowroomFront, 100, {195, 35, -150}, {70, 0, -70}},
      {ShowroomTurning, 100, {100, 35, 225}, {100, -10, 0}},
      {ShowroomRear, 0, {-95, 50, 185}, {20, 10, 70}},
      {ShowroomLowFrontSide, 40, {215, 25, 80}, {0, -10, -65}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view);
    // viewShift moves the eye and target away from the fixed position of the view; the expected
    // values are given for each view with its shift.
    ShowroomState.viewShift = c.shift;
    UpdateShowroomCamera(c.view, 0);
    const Vec3f eye = GetCameraEye(), target = GetCameraLookAt();
    EXPECT_NEAR(eye.x, c.eye.x, 1e-3f);
    EXPECT_NEAR(eye.y, c.eye.y, 1e-3f);
    EXPECT_NEAR(eye.z, c.eye.z, 1e-3f);
    EXPECT_NEAR(target.x, c.target.x, 1e-3f);
    EXPECT_NEAR(target.y, c.target.y, 1e-3f);
    EXPECT_NEAR(target.z, c.target.z, 1e-3f);
  }
}

TEST_F(ShowroomTest, TheCameraClosesInIn18Steps) {
  LoadShowroomStage();
  int steps = 0;
  // The loop stops once viewShift is at or below 0. Expecting exactly 0 afterwards shows the
  // eighteenth step lands on 0 and does not pass it.
  while (ShowroomState.viewShift > 0) {
    StepShowroomApproach();
    ++steps;
  }
  EXPECT_EQ(steps, 18);
  EXPECT_EQ(ShowroomState.viewShift, 0);
}

TEST_F(ShowroomTest, GlowScaleAndPlateTexture) {
  // The three points lie on 0.5 + aura / 100, and 999 shows the cap at 1.0.
  EXPECT_DOUBLE_EQ(ShowroomAuraScale(30), 0.8);
  EXPECT_DOUBLE_EQ(ShowroomAuraScale(0), 0.5);
  EXPECT_DOUBLE_EQ(ShowroomAuraScale(50), 1.0);
  EXPECT_DOUBLE_EQ(ShowroomAuraScale(999), 1.0);
  // The plate goes on texture 2 plus the number of extra paints, so 2 gives 4. Both 3 and 4 stay
  // at 4, and -1 stays at 2.
  const int plates[][2] = {{0, 2}, {1, 3}, {2, 4}, {3, 4}, {-1, 2}};
  for (const auto& p : plates) EXPECT_EQ(PlateTextureIndex(p[0]), p[1]) << p[0];
}

// Draw records of models and billboards in one rendered frame.
int Drawn(DrawOp op) {
  // Counts records of op in the current frame's log; callers clear the log before rendering.
  int n = 0;
  for (const DrawRecord& r : KitDrawLogCurrent()) n += r.op == op ? 1 : 0;
  return n;
}

TEST_F(ShowroomTest, ANewAuraGlowsFromTheSecondCallAfterTheChange) {
  LoadShowroomStage();
  LoadCar(0, 0);
  // Worked example: aura 0 gives refresh state 0. The first call with aura 3 gives 1 and still no
  // glow. The second call gives 2, and only then is a billboard drawn.
  const int calls[][2] = {{0, 0}, {3, 0}, {3, 2}, {3, 2}};  // aura, expected refresh state after the call
  const int wantRefresh[] = {0, 1, 2, 2};
  for (int i = 0; i < 4; ++i) {
    KitDrawLogCurrent().clear();
    Dress(0, 0, 0, calls[i][0]);
    UpdateShowroomCamera(ShowroomTurning, 0);
    RenderShowroomCar(0);
    EXPECT_EQ(ShowroomState.auraRefresh, wantRefresh[i]) << i;
    EXPECT_EQ(Drawn(DrawOp::Billboard) > 0, wantRefresh[i] == 2) << i;
  }
  // An aura word the glow does not know shows none.
  for (int bad : {40, 99, -3}) {
    // Each bad word starts from a freshly loaded car and is dressed three times. Even so, refresh
    // and aura type stay 0.
    LoadCar(0, 0);
    for (int i = 0; i < 3; ++i) Dress(0, 0, 0, bad);
    EXPECT_EQ(ShowroomState.auraRefresh, 0) << bad;
    EXPECT_EQ(ShowroomState.auraType, 0) << bad;
  }
}

TEST_F(ShowroomTest, SaveWordsOutOfRangeDressSafely) {
  LoadShowroomStage();
  LoadCar(0, 2);
  Dress(3, 1, 0, 0);
  const int painted = ShowroomState.currentSwatch;
  ASSERT_NE(painted, -1);
  // Slot, wheel number and variant from a doctored save.
  for (int bad : {7, -3, 40, 99}) {
    // The slot word is bad * 10 + 10, that is 80, -20, 410 and 1000, none of them a slot, and the
    // other words carry the bad value itself.
    DressShowroomCar(bad * 10 + 10, 0, bad, bad, bad, bad, bad, bad, bad, 0, bad, bad, 0, 0, bad, bad);
    UpdateShowroomCamera(ShowroomTurning, bad);
    RenderShowroomCar(bad);
    EXPECT_EQ(ShowroomState.currentSwatch, painted) << bad;  // the paint stays
    // Each corner falls back to its design 0 wheel.
    for (int c = 0; c < 4; ++c) EXPECT_EQ(ShowroomState.currentWheels[c], ShowroomState.wheelSets[c][0]);
  }
}

// The four wheels drawn are the design the car wears, and the plate goes on
// the body's texture after its extra paints (car 0 has none, car 54 two).
TEST_F(ShowroomTest, TheCarShowsItsWheelDesignAndThePlateAfterItsPaints) {
  const struct {
    int car, wheel, plateTexture;
  } cases[] = {{0, 3, 2}, {54, 5, 4}};
  LoadShowroomStage();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.car);
    LoadCar(c.car, 2);
    Dress(1, c.wheel, 0, 0);
    UpdateShowroomCamera(ShowroomTurning, 0);
    KitDrawLogCurrent().clear();
    RenderShowroomCar(0);
    std::vector<int> drawn;
    for (const DrawRecord& r : KitDrawLogCurrent())
      if (r.op == DrawOp::Model) drawn.push_back(r.handle);
    // All six designs of brand 2 are loaded at each corner, but only the worn one is drawn, once
    // per corner.
    for (int corner = 0; corner < 4; ++corner)
      for (int n = 0; n < 6; ++n) {
        const int wheel = ShowroomState.wheelSets[corner][n];
        ASSERT_NE(wheel, -1);
        EXPECT_EQ(std::count(drawn.begin(), drawn.end(), wheel), n == c.wheel ? 1 : 0) << corner << " " << n;
      }
    const Model* body = KitModel(ShowroomState.bodyModels[0]);
    ASSERT_NE(body, nullptr);
    ASSERT_NE(PlateViews[0].renderTarget, -1);
    // The body has five textures, and the plate's render target sits only at the expected one.
    ASSERT_EQ(body->textureImages.size(), 5u);
    for (int t = 0; t < 5; ++t)
      EXPECT_EQ(body->textureImages[t] == PlateViews[0].renderTarget, t == c.plateTexture) << t;
  }
}

// The parts a car's dress-up words name, as the garage and the car select
// dress the car: each in its own frame of the body drawn, the two special
// parts too (one fitted and the other not, both ways round). The body's
// part frames are 0..5 aero, 6..11 rear spoiler, 12..17 bonnet, 18/19
// special part A off/on and 20/21 special part B off/on.
TEST_F(ShowroomTest, EachDressUpPartShowsInItsOwnFrame) {
  const struct {
    const char* what;
    int aeroSet, rearSpoiler, bonnet, special1, special2;
    std::set<int> frames;
  } cases[] = {
      {"special part A fitted", 0, 0, 0, 1, 0, {0, 12, 19, 20}},
      {"special part B fitted", 0, 0, 0, 0, 1, {0, 12, 18, 21}},
      {"aero 2, spoiler 3, bonnet 5", 2, 3, 5, 0, 0, {2, 8, 17, 18, 20}},
  };
  LoadShowroomStage();
  LoadCar(0, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CarDressUp car{};
    car.colorSlot = 1;
    car.aeroSet = c.aeroSet;
    car.rearSpoiler = c.rearSpoiler;
    car.bonnet = c.bonnet;
    car.special1 = c.special1;
    car.special2 = c.special2;
    DressShowroomCar(car, 0, 0, 0, 0, 0);
    UpdateShowroomCamera(ShowroomTurning, 0);
    KitDrawLogCurrent().clear();
    RenderShowroomCar(0);
    std::set<int> parts;
    for (const DrawRecord& r : KitDrawLogCurrent()) {
      // Only the body model's meshes count, and frames above 21 are not part frames, so they are
      // left out.
      if (r.op != DrawOp::Model || r.handle != ShowroomState.bodyModels[0]) continue;
      for (const DrawnMesh& m : std::static_pointer_cast<const Draw3DDetail>(r.detail)->meshes)
        if (m.frame <= 21) parts.insert(m.frame);
    }
    EXPECT_EQ(parts, c.frames);
  }
}

TEST_F(ShowroomTest, ReleasesLeaveEveryHandleSlotEmpty) {
  LoadShowroomStage();
  LoadCar(0, 2);
  Dress(0, 5, 1, 3);
  for (int c = 0; c < 4; ++c)
    for (int n = 0; n < 6; ++n) ASSERT_NE(ShowroomState.wheelSets[c][n], -1);
  // Brand 2 to 0: all 24 deleted, only number 0 loaded again.
  LoadShowroomWheels(0);
  for (int c = 0; c < 4; ++c) {
    EXPECT_NE(ShowroomState.wheelSets[c][0], -1);
    for (int n = 1; n < 6; ++n) EXPECT_EQ(ShowroomState.wheelSets[c][n], -1);
  }
  // 8 live models: 1 floor, 2 bodies, 1 shadow and 4 wheels.
  EXPECT_EQ(KitLiveHandleCount(HandleType::Model), 1 + 2 + 1 + 4);  // floor, bodies, shadow, wheels

  // Releasing the car leaves only the floor, which belongs to the stage.
  ReleaseShowroomCar();
  EXPECT_EQ(KitLiveHandleCount(HandleType::Model), 1);
  ReleaseShowroom();
  const ShowroomStateRecord& s = ShowroomState;
  EXPECT_EQ(s.floorModel, -1);
  EXPECT_EQ(s.shadowModel, -1);
  for (int b : s.bodyModels) EXPECT_EQ(b, -1);
  for (const auto& corner : s.wheelSets)
    for (int w : corner) EXPECT_EQ(w, -1);
  for (int sw : s.slotSwatches) EXPECT_EQ(sw, -1);
  for (const CarAura& a : ShowroomAuras) EXPECT_EQ(a.image, -1);
  EXPECT_EQ(KitLiveHandleCount(HandleType::Model), 0);
  EXPECT_EQ(KitLiveHandleCount(HandleType::Image), 0);
  EXPECT_TRUE(ImageRegistry.slots.empty());
  // A second release finds nothing to delete.
  ReleaseShowroom();
  EXPECT_EQ(KitLiveHandleCount(HandleType::Model), 0);
}

TEST_F(ShowroomTest, BrowsingAndReloadingLeaveTheLiveCountsFlat) {
  LoadShowroomStage();
  LoadCar(0, 2);
  const int models = KitLiveHandleCount(HandleType::Model);
  const int images = KitLiveHandleCount(HandleType::Image);
  const size_t registered = ImageRegistry.slots.size();
  const int cars[] = {0, 1, 54};
  for (int i = 0; i < 50; ++i) {
    // Browsing: one car after another without a release in between, and the
    // stage loaded again on top.
    LoadCar(cars[i % 3], 2);
    LoadShowroomStage();
    Dress(i % 10, i % 6, i % 2, i % 4);
  }
  LoadCar(0, 2);
  EXPECT_EQ(KitLiveHandleCount(HandleType::Model), models);
  EXPECT_EQ(KitLiveHandleCount(HandleType::Image), images);
  EXPECT_EQ(ImageRegistry.slots.size(), registered);
  // Fifty release-and-load cycles must also end at the same counts.
  for (int i = 0; i < 50; ++i) {
    ReleaseShowroomCar();
    LoadCar(0, 2);
  }
  EXPECT_EQ(KitLiveHandleCount(HandleType::Model), models);
  EXPECT_EQ(KitLiveHandleCount(HandleType::Image), images);
  EXPECT_EQ(ImageRegistry.slots.size(), registered);
}

TEST_F(ShowroomTest, Car54PaintsItsThirdTextureWithTheSecondSwatchInSlot0) {
  LoadShowroomStage();
  LoadCar(54, 0);
  // Car 54 puts its second swatch on the third texture for slot 0 only. Loading car 0 afterwards
  // turns two-tone off again.
  EXPECT_EQ(ShowroomState.slotThreeTone[0], 1);
  EXPECT_EQ(ShowroomState.slotThreeTone[1], 0);
  EXPECT_EQ(ShowroomState.twoTone, 1);
  LoadCar(0, 0);
  EXPECT_EQ(ShowroomState.twoTone, 0);
}

}  // namespace
