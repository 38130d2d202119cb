// The race lights and the cube maps: the lights a set-up makes, the Light
// key, the placements, stale handles, and the cube map's faces and binding.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/draw_log.h"
#include "platform/gl_share.h"
#include "platform/handles.h"
#include "platform/render3d.h"
#include "race/course_env.h"
#include "race/opponent.h"
#include "race/race_settings.h"
#include "race/replay.h"
#include "race_view/race_lights.h"
#include "race_view/result_pages.h"
#include "tests/support/race_scene_env.h"

namespace {

constexpr float kFloatPi = 3.14159265358979f;

class RaceLightsTest : public RaceSceneTest {
 protected:
  void SetUp() override {
    RaceSceneTest::SetUp();
    RaceSettings = RaceSettingsRecord{};
    for (RaceLightRecord& light : RaceLights) light = RaceLightRecord{};
    OpponentDriver = OpponentDriverRecord{};
    ResultPageState = ResultPageStateRecord{};
    ClearReplayData();
  }

  // The kit light behind a handle as the shading sees it (on lights only).
  static const Light3D* KitLight(int handle) {
    // The vector is static so the returned pointer outlives the call; each call refills it, so a
    // pointer from one KitLight call is only good until the next one.
    static std::vector<Light3D> lights;
    lights = KitActiveLights3D();
    for (const Light3D& l : lights)
      if (l.handle == handle) return &l;
    // Gives null both for a handle that is not a kit light and for a light the kit does not list
    // as active.
    return nullptr;
  }
};

// The level cases: 0 gives 6000, 1 gives 34000, and 2 on course 13 gives 68000. The last case
// shows that any other first value hands back the third argument unchanged, so 3 with 1234 returns
// 1234.
TEST_F(RaceLightsTest, HeadlightRangeByLevelAndCourse) {
  EXPECT_FLOAT_EQ(HeadlightRangeFor(0, 13, 1), 6000);
  EXPECT_FLOAT_EQ(HeadlightRangeFor(1, 4, 1), 34000);
  EXPECT_FLOAT_EQ(HeadlightRangeFor(2, 13, 1), 68000);
  EXPECT_FLOAT_EQ(HeadlightRangeFor(3, 13, 1234), 1234);  // another level keeps the value
}

// Time of day 0 is day: only courses 1, 10 and 11 switch the player's headlight on. Every record
// keeps handle -1, and the kit holds no light afterwards.
TEST_F(RaceLightsTest, ByDayOnlyTheSwitchIsSetAndNoLightIsMade) {
  for (int course : {0, 1, 10, 11, 12}) {
    SetUpRaceLights(course, 2, 1, 0, 0);
    EXPECT_EQ(RaceLights[RaceLightPlayer].on, course == 1 || course == 10 || course == 11 ? 1 : 0) << course;
    for (const RaceLightRecord& light : RaceLights) EXPECT_EQ(light.handle, -1);
  }
  EXPECT_EQ(KitLiveHandleCount(HandleType::Light), 0);
}

// Each case lists a set-up's inputs and the expected records. A rival of -1 means no named rival,
// so only rival 22 turns the opponent light into a point light with range 6000 × 34000.
TEST_F(RaceLightsTest, TheNightLightsOfEachCase) {
  struct Case {
    int course, timeOfDay, headlights, timeAttack, rival;
    int lights;           // kit lights made
    float nightRed, nightGreen;
    int opponentType, opponentOn;
    float opponentRange, playerAtten0;
  } cases[] = {
      {4, 1, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0},
      {4, 1, 1, 0, -1, 3, 1, 1, RaceLightSpot, 1, 3400, 0.1f},
      {11, 1, 1, 0, -1, 3, 1, 1, RaceLightSpot, 1, 3400, 0.2f},
      {4, 2, 1, 0, -1, 3, 1, 0, RaceLightSpot, 1, 3400, 0.1f},                 // red night light
      {4, 1, 1, 0, 22, 3, 1, 1, RaceLightPoint, 1, 6000.0f * 34000.0f, 0.1f},  // rival 22's red point
      {4, 1, 1, 1, 22, 3, 1, 1, RaceLightSpot, 0, 3400, 0.1f},                 // time attack: made, not used
      {13, 1, 1, 0, -1, 3, 1, 1, RaceLightSpot, 1, 6800, 0.1f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.course << " " << c.timeOfDay << " " << c.headlights << " "
                                    << c.timeAttack << " " << c.rival);
    // The rival id must be set before SetUpRaceLights, which reads it to pick the opponent light's
    // type and range.
    OpponentDriver.characterId = c.rival;
    SetUpRaceLights(c.course, 2, c.headlights, c.timeOfDay, c.timeAttack);
    EXPECT_EQ(KitLiveHandleCount(HandleType::Light), c.lights);
    EXPECT_EQ(RaceLights[RaceLightPlayer].on, 1);
    // With headlights 0 no kit light exists, so only the player's switch is checked and the record
    // fields are skipped.
    if (c.lights == 0) continue;
    const RaceLightRecord& night = RaceLights[RaceLightNight];
    EXPECT_EQ(night.type, RaceLightDirectional);
    EXPECT_FLOAT_EQ(night.diffuse.r, c.nightRed);
    EXPECT_FLOAT_EQ(night.diffuse.g, c.nightGreen);
    EXPECT_FLOAT_EQ(night.specular.r, 0);
    EXPECT_FLOAT_EQ(night.ambient.b, 1);
    const RaceLightRecord& player = RaceLights[RaceLightPlayer];
    EXPECT_EQ(player.type, RaceLightSpot);
    // Course 13 doubles the player's range, 68000 against 34000, matching HeadlightRangeFor's
    // value for course 13 at level 2.
    EXPECT_FLOAT_EQ(player.range, c.course == 13 ? 68000 : 34000);
    EXPECT_FLOAT_EQ(player.attenuation[0], c.playerAtten0);
    EXPECT_FLOAT_EQ(player.attenuation[2], 0.00000004f);
    // 1.7453292 is 100 degrees in radians. The inner angle of pi is wider than this, which is why
    // the kit clamps inner to outer below.
    EXPECT_FLOAT_EQ(player.outerAngle, 1.7453292f);
    EXPECT_FLOAT_EQ(player.innerAngle, kFloatPi);
    const RaceLightRecord& opponent = RaceLights[RaceLightOpponent];
    EXPECT_EQ(opponent.type, c.opponentType);
    EXPECT_EQ(opponent.on, c.opponentOn);
    EXPECT_FLOAT_EQ(opponent.range, c.opponentRange);
    EXPECT_FLOAT_EQ(OpponentHeadlight.attenuationStart, opponent.attenuation[0]);
    // No placement has run yet, so the opponent light still sits at the parked height of 9999999.
    EXPECT_FLOAT_EQ(opponent.position.y, 9999999);
    // The kit lights carry the same settings (the spot's inner cone clamped to the outer).
    const Light3D* kit = KitLight(player.handle);
    ASSERT_NE(kit, nullptr);
    EXPECT_EQ(kit->type, LightType::Spot);
    EXPECT_FLOAT_EQ(kit->range, player.range);
    EXPECT_FLOAT_EQ(kit->inner, kit->outer);
    EXPECT_FLOAT_EQ(kit->ambient.r, 0.1f);
  }
  // Without the option at night the lights go again.
  SetUpRaceLights(4, 2, 0, 1, 0);
  EXPECT_EQ(KitLiveHandleCount(HandleType::Light), 0);
  for (const RaceLightRecord& light : RaceLights) EXPECT_EQ(light.handle, -1);
}

// Type 3 is none of the light types. CreateRaceLight still deletes the kit light already held in
// the record, then leaves the handle at -1.
TEST_F(RaceLightsTest, CreatingAnUnknownTypeDeletesTheOldLightAndKeepsNone) {
  RaceLightRecord light;
  CreateRaceLight(&light, RaceLightPoint, {0, 1, 0}, {1, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 1}, {1, 2, 3}, 100, 1, 0,
                  0, 0, 0);
  ASSERT_NE(light.handle, -1);
  const int old = light.handle;
  CreateRaceLight(&light, 3, {0, 1, 0}, {1, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 1}, {1, 2, 3}, 100, 1, 0, 0, 0, 0);
  EXPECT_EQ(light.handle, -1);
  EXPECT_EQ(KitHandleType(old), HandleType::None);
  // With handle -1 the placement touches no kit light, so the live count stays 0.
  PlaceRaceLight(&light, {0, 0, 1}, {5, 5, 5});  // quietly nothing in the kit
  EXPECT_EQ(KitLiveHandleCount(HandleType::Light), 0);
}

// With on set to 0, placement moves the light to the parked height pointing straight up instead of
// deleting it. It stays active in the kit with the same handle, ready to be placed again once on
// is 1.
TEST_F(RaceLightsTest, AParkedLightKeepsItsHandle) {
  SetUpRaceLights(4, 2, 1, 1, 0);
  RaceLightRecord& player = RaceLights[RaceLightPlayer];
  const int handle = player.handle;
  player.on = 0;
  PlaceRaceLight(&player, {0, 0, 1}, {10, 20, 30});
  EXPECT_EQ(player.handle, handle);
  const Light3D* kit = KitLight(handle);
  ASSERT_NE(kit, nullptr);  // still switched on in the kit
  EXPECT_FLOAT_EQ(kit->position.y, 9999999);
  EXPECT_FLOAT_EQ(kit->direction.y, 1);
  player.on = 1;
  PlaceRaceLight(&player, {0, 0, 1}, {10, 20, 30});
  EXPECT_FLOAT_EQ(KitLight(handle)->position.z, 30);
}

TEST_F(RaceLightsTest, TheLightKeySwitchesThePlayersHeadlightAsRecorded) {
  SetUpRaceLights(4, 2, 1, 1, 0);
  RaceLightRecord& player = RaceLights[RaceLightPlayer];
  const Vec3f forward{0, 0, 1}, position{100, 0, 200};
  // Stores the hold count in the recorded replay for frames below ReplayFrameCount and in the live
  // slot at or past it, then places the headlight. This mirrors how the placement picks its
  // source.
  auto frame = [&](int f, int hold) {
    ReplayCursor.replayFrame = f;
    if (f < ReplayFrameCount) {
      ReplayData.records[0].lightHold[f] = static_cast<int16_t>(hold);
    } else {
      ReplayLiveFrame.lightHold = static_cast<int16_t>(hold);
    }
    PlacePlayerHeadlight(forward, position, 60, 1, 4);
  };
  frame(0, 0);
  EXPECT_EQ(player.on, 1);
  // On: placed ahead of the car, pointing forward and a little up.
  const Light3D* kit = KitLight(player.handle);
  ASSERT_NE(kit, nullptr);
  // The light sits 110 ahead of the car along the forward vector and 10 above it.
  EXPECT_FLOAT_EQ(kit->position.z, 200 + 110);
  EXPECT_FLOAT_EQ(kit->position.y, 10);
  EXPECT_GT(kit->direction.y, 0);
  // Holds 1 to 59 do not reach the 60 passed to the placement, so the light stays on.
  for (int hold = 1; hold < 60; ++hold) frame(hold, hold);
  EXPECT_EQ(player.on, 1);
  frame(60, 60);  // held for a second: off, parked
  EXPECT_EQ(player.on, 0);
  EXPECT_FLOAT_EQ(KitLight(player.handle)->position.y, 9999999);
  // The hold must drop back to 0 before a new hold of 1 counts as a fresh press that switches the
  // light on again.
  frame(61, 0);
  frame(62, 1);  // pressed: on again
  EXPECT_EQ(player.on, 1);
  // Frame 18000 reads the replay's live slot, not past the arrays.
  frame(ReplayFrameCount, 60);
  EXPECT_EQ(player.on, 0);
  // Once the result pages have begun the key does nothing.
  ResultPageState.pageState = 1;
  frame(100, 1);
  EXPECT_EQ(player.on, 0);
}

TEST_F(RaceLightsTest, ByDayOnLitCoursesTheSwitchFollowsTheKeyButNoLightIsPlaced) {
  // Course 1 by day switches the headlight on but creates no kit light. The key still toggles the
  // switch, and the kit stays empty.
  SetUpRaceLights(1, 2, 1, 0, 0);
  ASSERT_EQ(RaceLights[RaceLightPlayer].on, 1);
  ReplayCursor.replayFrame = 5;
  ReplayData.records[0].lightHold[5] = 60;
  PlacePlayerHeadlight({0, 0, 1}, {0, 0, 0}, 60, 0, 1);
  EXPECT_EQ(RaceLights[RaceLightPlayer].on, 0);
  EXPECT_EQ(KitLiveHandleCount(HandleType::Light), 0);
  // On a course without day headlights the key is not read.
  SetUpRaceLights(4, 2, 1, 0, 0);
  ReplayData.records[0].lightHold[5] = 1;
  PlacePlayerHeadlight({0, 0, 1}, {0, 0, 0}, 60, 0, 4);
  EXPECT_EQ(RaceLights[RaceLightPlayer].on, 0);
}

TEST_F(RaceLightsTest, TheOpponentsHeadlightSitsFurtherAheadBeforeTheStart) {
  SetUpRaceLights(4, 2, 1, 1, 0);
  const RaceLightRecord& opponent = RaceLights[RaceLightOpponent];
  // With third argument 0 the opponent light is placed 130 ahead along the forward vector; with 1
  // it is placed 110 ahead, and the kit light follows.
  PlaceOpponentHeadlight({1, 0, 0}, {0, 0, 0}, 0, 60, 1);
  EXPECT_FLOAT_EQ(opponent.position.x, 130);
  PlaceOpponentHeadlight({1, 0, 0}, {0, 0, 0}, 1, 60, 1);
  EXPECT_FLOAT_EQ(opponent.position.x, 110);
  EXPECT_FLOAT_EQ(KitLight(opponent.handle)->position.x, 110);
  // In time attack the light exists but is never placed.
  SetUpRaceLights(4, 2, 1, 1, 1);
  PlaceOpponentHeadlight({1, 0, 0}, {0, 0, 0}, 1, 60, 1);
  EXPECT_FLOAT_EQ(RaceLights[RaceLightOpponent].position.y, 9999999);
}

TEST_F(RaceLightsTest, CubeMapFacesAreClearedAtCreationAndCapturedWithoutTheDownFace) {
  CubeMapRecord cube;
  KitDrawLogClear();
  const int images = KitLiveHandleCount(HandleType::Image);
  // Makes one 256-wide cube render target and clears each face.
  InitCubeMap(&cube);
  ASSERT_NE(cube.target, -1);
  EXPECT_EQ(KitLiveHandleCount(HandleType::Image), images + 1);
  std::shared_ptr<PixelStore> store;
  ASSERT_TRUE(KitImageIsTarget(cube.target, &store));
  EXPECT_TRUE(store->cube);
  EXPECT_EQ(store->w, 256);
  // All six faces cleared once.
  std::vector<int> cleared;
  int face = -1;
  // Clear records carry only the target, so each clear is credited to the face of the most recent
  // SetTarget on the cube.
  for (const DrawRecord& r : KitDrawLogCurrent()) {
    if (r.op == DrawOp::SetTarget && r.handle == cube.target)
      face = static_cast<const Kit2DDetail*>(r.detail.get())->targetFace;
    if (r.op == DrawOp::Clear && r.target == cube.target) cleared.push_back(face);
  }
  EXPECT_EQ(cleared, (std::vector<int>{0, 1, 2, 3, 4, 5}));
  // Face 3 looks down, with up pointing along -z. It is the face the capture leaves out.
  EXPECT_FLOAT_EQ(cube.up[2].z, -1);
  EXPECT_FLOAT_EQ(cube.look[3].y, -1);

  // Capture: the sky and the far model into faces 0, 1, 2, 4 and 5.
  CourseEnv = CourseEnvironmentRecord{};
  CourseEnv.skyModel = LoadPackModel("GameData\\Model\\Sky\\BeginnerSky1.mqo");
  CourseEnv.farModel = LoadPackModel("GameData\\Model\\Stage\\beginner_DrawFar.mqo");
  ASSERT_NE(CourseEnv.skyModel, -1);
  ASSERT_NE(CourseEnv.farModel, -1);
  KitDrawLogClear();
  // Each captured face draws the sky and then the far model through a 90-degree camera. The camera
  // has near clip 1, far clip equal to the third argument, and its eye at the given position. That
  // gives two draws for each of faces 0, 1, 2, 4 and 5.
  CaptureCubeMap(&cube, {100, 50, 200}, 31000);
  std::vector<int> faces;
  for (const DrawRecord& r : KitDrawLogCurrent()) {
    if (r.op != DrawOp::Model) continue;
    const auto* d = static_cast<const Draw3DDetail*>(r.detail.get());
    faces.push_back(d->cubeFace);
    EXPECT_EQ(r.target, cube.target);
    EXPECT_FLOAT_EQ(d->scene->camera.fov, kFloatPi / 2);
    EXPECT_FLOAT_EQ(d->scene->camera.nearClip, 1);
    EXPECT_FLOAT_EQ(d->scene->camera.farClip, 31000);
    EXPECT_FLOAT_EQ(d->scene->camera.eye.z, 200);
  }
  EXPECT_EQ(faces, (std::vector<int>{0, 0, 1, 1, 2, 2, 4, 4, 5, 5}));
  // Release frees the image and resets the target to -1. A capture after that draws nothing.
  ReleaseCubeMap(&cube);
  EXPECT_EQ(cube.target, -1);
  EXPECT_EQ(KitLiveHandleCount(HandleType::Image), images);
  CaptureCubeMap(&cube, {0, 0, 0}, 100);  // nothing without a target
  KitDrawLogClear();
}

TEST_F(RaceLightsTest, BindAndUnbindSetAndResetRegisterNineAndStageOne) {
  CubeMapRecord cube;
  InitCubeMap(&cube);
  CourseEnv = CourseEnvironmentRecord{};
  CourseEnv.cubeVertexShader = LoadPackVertexShader(CubeMapVertexShaderFile);
  CourseEnv.cubePixelShader = LoadPackPixelShader(CubeMapPixelShaderFile);
  ASSERT_NE(CourseEnv.cubeVertexShader, -1);
  // Bind puts the cube on texture stage 1 and the given position into constant register 9, and
  // switches to the cube-map shader pair.
  BindCubeMap(&cube, {1, 2, 3});
  // s is a reference to the kit's live shader state, so the checks after UnbindCubeMap see the
  // reset values.
  const ShaderState3D& s = KitShaderState3D();
  EXPECT_EQ(s.textures[1], cube.target);
  EXPECT_FLOAT_EQ(s.constants[9][0], 1);
  EXPECT_FLOAT_EQ(s.constants[9][2], 3);
  EXPECT_EQ(s.vertexShader, CourseEnv.cubeVertexShader);
  EXPECT_EQ(s.pixelShader, CourseEnv.cubePixelShader);
  EXPECT_TRUE(s.useUserShaders);
  UnbindCubeMap();  // by day the race's own shader choice adds nothing
  EXPECT_EQ(s.textures[1], -1);
  EXPECT_FLOAT_EQ(s.constants[9][0], 0);
  EXPECT_FALSE(s.useUserShaders);
  ReleaseCubeMap(&cube);
}

}  // namespace
