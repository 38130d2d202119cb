// The course environment: the per-course light, fog, sky, shaders and words,
// the render targets and the course's frames and glow, on the scene fixture.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/gl_share.h"
#include "platform/handles.h"
#include "platform/model_data.h"
#include "platform/render3d.h"
#include "race/course_env.h"
#include "race/opponent.h"
#include "race/player_car.h"
#include "race/race_camera.h"
#include "race/race_settings.h"
#include "race_view/race_lights.h"
#include "tests/support/race_scene_env.h"

namespace {

// Each test starts from default-constructed race, player, opponent, course, cube-map and light
// records, at 3D quality 2 on a 960x540 screen. The table-driven test also calls SetUp again for
// every row, so these defaults come back before each case's own settings.
class CourseEnvTest : public RaceSceneTest {
 protected:
  void SetUp() override {
    RaceSceneTest::SetUp();
    RaceSettings = RaceSettingsRecord{};
    RaceSettings.quality3d = 2;
    RaceSettings.screenWidth = 960;
    RaceSettings.screenHeight = 540;
    PlayerCar = PlayerCarRecord{};
    OpponentDriver = OpponentDriverRecord{};
    CourseEnv = CourseEnvironmentRecord{};
    for (CubeMapRecord& cube : CubeMaps) cube = CubeMapRecord{};
    for (RaceLightRecord& light : RaceLights) light = RaceLightRecord{};
  }

  // What a race preparation does for the course.
  void Prepare() {
    // The camera reset comes before the environment setup. DefaultLightWordsScalesAndGlow depends
    // on this: it sees the course glow still at 0 after Prepare, and sees it set only once it
    // calls ResetRaceCamera itself.
    LoadCourse();
    ResetRaceCamera();
    SetUpCourseEnvironment();
  }

  // Gives the name of frame 0 of the model's geometry. A missing model or a model with no frames
  // gives an empty string, which matches none of the expected sky names, so that case fails the
  // check.
  static std::string SkyName(int model) {
    const Model* m = KitModel(model);
    return m && !m->geometry->frames.empty() ? m->geometry->frames[0].name : "";
  }
};

// One row of inputs (course to rival) followed by the expected environment. The fog range and
// colour are checked only when fog is true. `pairs` covers both shader pairs A and B, and
// `cubePair` covers the cube-map shader pair.
struct EnvCase {
  int course, timeOfDay, headlights, bodyEffect, timeAttack, rival;
  const char* sky;
  bool fog;
  float fogStart, fogEnd;
  int fogR, fogG, fogB;
  bool pairs, cubePair, userShaders;
};

// Fog, sky and shaders by course, time of day, options and rival.
TEST_F(CourseEnvTest, FogSkyAndShadersByCourseTimeOfDayAndRival) {
  // The rows with rival 22 show that the red night sky depends on time attack being off. With
  // timeAttack 1 the same night settings give BeginnerNightsky. Course 11 at time 2 keeps the red
  // fog (3100, 150/0/0) even with headlights on.
  const EnvCase cases[] = {
      {0, 0, 0, 0, 0, -1, "BeginnerSky1", false, 0, 0, 0, 0, 0, false, false, false},
      {0, 0, 0, 1, 0, -1, "BeginnerSky1", false, 0, 0, 0, 0, 0, false, true, false},  // reflections need the pair
      {0, 1, 1, 0, 0, -1, "BeginnerNightsky", false, 0, 0, 0, 0, 0, true, true, true},
      {0, 1, 0, 0, 0, -1, "BeginnerNightsky", false, 0, 0, 0, 0, 0, false, false, false},
      {0, 1, 1, 0, 0, 22, "RedNightsky", false, 0, 0, 0, 0, 0, true, true, true},  // rival 22's red sky
      {0, 1, 1, 0, 1, 22, "BeginnerNightsky", false, 0, 0, 0, 0, 0, true, true, true},
      {0, 2, 0, 0, 0, -1, "RedNightsky", true, 0, 3800, 150, 0, 0, false, false, false},
      {11, 0, 0, 0, 0, -1, "BeginnerSky1", true, 0, 31000, 255, 255, 255, false, false, false},
      {11, 1, 0, 0, 0, -1, "BeginnerNightsky", true, 0, 6200, 155, 155, 155, false, false, false},
      {11, 1, 1, 0, 0, -1, "BeginnerNightsky", true, 0, 1350, 155, 155, 155, true, true, true},
      {11, 2, 1, 0, 0, -1, "RedNightsky", true, 0, 3100, 150, 0, 0, true, true, true},  // red night fog wins
      {1, 0, 0, 0, 0, -1, "AdvancedSky", false, 0, 0, 0, 0, 0, false, false, false},
      {3, 0, 0, 0, 0, -1, "Cloudy", false, 0, 0, 0, 0, 0, false, false, false},
      {9, 0, 0, 0, 0, -1, "BeginnerSky2", false, 0, 0, 0, 0, 0, false, false, false},
      {2, 0, 0, 0, 0, -1, "BeginnerSky", false, 0, 0, 0, 0, 0, false, false, false},
  };
  for (const EnvCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "course " << c.course << " time " << c.timeOfDay << " lights "
                                    << c.headlights << " body " << c.bodyEffect << " ta " << c.timeAttack
                                    << " rival " << c.rival);
    // A full headless reset, then SetUp run directly. This frees the handles and fog state of the
    // previous row and also reruns RaceSceneTest::SetUp, so no row sees another row's models.
    KitHeadlessFullReset();
    SetUp();
    RaceSettings.course = c.course;
    RaceSettings.timeOfDay = c.timeOfDay;
    RaceSettings.headlights = c.headlights;
    RaceSettings.bodyEffect = c.bodyEffect;
    RaceSettings.timeAttack = c.timeAttack;
    OpponentDriver.characterId = c.rival;
    Prepare();
    EXPECT_EQ(SkyName(CourseEnv.skyModel), c.sky);
    EXPECT_EQ(SkyName(CourseEnv.mirrorSkyModel), c.sky);
    // The sky and the mirror sky load the same model but must be separate handles, so they can be
    // scaled differently (96.5 against 38 for course 0 at level 2).
    EXPECT_NE(CourseEnv.skyModel, CourseEnv.mirrorSkyModel);
    const Fog3D& fog = KitFog3D();
    EXPECT_EQ(fog.on, c.fog);
    if (c.fog) {
      EXPECT_FLOAT_EQ(fog.start, c.fogStart);
      EXPECT_FLOAT_EQ(fog.end, c.fogEnd);
      EXPECT_EQ(fog.r, c.fogR);
      EXPECT_EQ(fog.g, c.fogG);
      EXPECT_EQ(fog.b, c.fogB);
    }
    // A value of -1 means the shader was not loaded. A pair counts only when both of its handles
    // are set.
    EXPECT_EQ(CourseEnv.vertexShaderA != -1 && CourseEnv.pixelShaderA != -1, c.pairs);
    EXPECT_EQ(CourseEnv.vertexShaderB != -1 && CourseEnv.pixelShaderB != -1, c.pairs);
    EXPECT_EQ(CourseEnv.cubeVertexShader != -1 && CourseEnv.cubePixelShader != -1, c.cubePair);
    const ShaderState3D& shaders = KitShaderState3D();
    EXPECT_EQ(shaders.useUserShaders, c.userShaders);
    if (c.userShaders) {
      EXPECT_EQ(shaders.vertexShader, CourseEnv.vertexShaderB);  // pair B until the race runs
      EXPECT_EQ(shaders.pixelShader, CourseEnv.pixelShaderB);
    }
    // Cube maps with the body effect (the opponent's outside time attack).
    EXPECT_EQ(CubeMaps[0].target != -1, c.bodyEffect == 1);
    // The second cube map needs the body effect and also needs time attack to be off. The first
    // needs only the body effect.
    EXPECT_EQ(CubeMaps[1].target != -1, c.bodyEffect == 1 && !c.timeAttack);
  }
}

// RaceShaderFilesFor is a pure choice of paths. Only vertex A and pixel B are checked, and the
// first two rows show that the red vertex shader is chosen only for course 11 at time 2 with rival
// 22.
TEST_F(CourseEnvTest, ShaderFilesFollowTheFirstMatchingRule) {
  struct Case {
    int course, timeOfDay;
    bool rival22;
    const char* vertexA;
    const char* pixelB;
  } cases[] = {
      {11, 2, true, "GameData\\Shader\\RedSpotDir\\RedFogSpotDirLight_PhongPS.vso",
       "GameData\\Shader\\FogSpotDir\\FogSpotDirLight_PhongPS.pso"},
      {11, 1, true, "GameData\\Shader\\FogSpot\\FogSpotLight_PhongVS.vso",
       "GameData\\Shader\\FogSpotDir\\FogSpotDirLight_PhongPS.pso"},
      {4, 1, true, "GameData\\Shader\\SpotPoint\\SpotPoint_PhongVS.vso",
       "GameData\\Shader\\SpotPointDir\\SpotPointDir_PhongPS.pso"},
      {4, 1, false, "GameData\\Shader\\Spot\\SpotLight_PhongVS.vso",
       "GameData\\Shader\\SpotDir\\SpotDirLight_PhongPS.pso"},
  };
  for (const Case& c : cases) {
    const RaceShaderFiles f = RaceShaderFilesFor(c.course, c.timeOfDay, c.rival22);
    EXPECT_STREQ(f.vertexA, c.vertexA);
    EXPECT_STREQ(f.pixelB, c.pixelB);
  }
}

TEST_F(CourseEnvTest, DefaultLightWordsScalesAndGlow) {
  RaceSettings.course = 0;
  RaceSettings.timeOfDay = 1;
  Prepare();
  // Night without the real headlights: a dim light from above.
  std::vector<Light3D> lights = KitActiveLights3D();
  ASSERT_FALSE(lights.empty());
  EXPECT_EQ(lights[0].handle, -1);  // the default light
  EXPECT_FLOAT_EQ(lights[0].diffuse.r, 0.2f);
  EXPECT_FLOAT_EQ(lights[0].specular.g, 0);
  EXPECT_FLOAT_EQ(lights[0].direction.y, -1);
  // Preparation also sets the laps to run and the course's banner style and shade kind, here the
  // values for course 0 at night.
  EXPECT_EQ(PlayerCar.lapsToRun, 2);
  EXPECT_EQ(CourseEnv.sectionBannerStyle, 0);
  EXPECT_EQ(CourseEnv.courseShadeKind, 1);
  // The collision, far and near models all share the y scale 30.
  for (int model : {CourseEnv.collisionModel, CourseEnv.farModel, CourseEnv.nearModel}) {
    ASSERT_NE(model, -1);
    EXPECT_FLOAT_EQ(GetModelScale(model).y, 30);
  }
  EXPECT_FLOAT_EQ(GetModelScale(CourseEnv.skyModel).x, 96.5f);  // course 0 at level 2
  EXPECT_FLOAT_EQ(GetModelScale(CourseEnv.mirrorSkyModel).x, 38);
  // Frame 3 of the near model shows by day only; the glow is off until the round.
  EXPECT_EQ(KitModel(CourseEnv.nearModel)->frameVisible[3], 0);
  EXPECT_FLOAT_EQ(KitModel(CourseEnv.farModel)->emissiveScale.r, 0);
  ResetRaceCamera();  // every round
  EXPECT_FLOAT_EQ(KitModel(CourseEnv.farModel)->emissiveScale.r, 0.1f);
  EXPECT_FLOAT_EQ(KitModel(CourseEnv.nearModel)->emissiveScale.g, 0.1f);
  // With headlights on, the next round's reset raises the near model's blue glow to 0.3. It also
  // replaces the default light: there are either no active lights, or the first one is not handle
  // -1.
  RaceSettings.headlights = 1;
  ResetRaceCamera();
  EXPECT_FLOAT_EQ(KitModel(CourseEnv.nearModel)->emissiveScale.b, 0.3f);
  EXPECT_TRUE(KitActiveLights3D().empty() || KitActiveLights3D()[0].handle != -1);  // default light off
}

// Course 13 shows frame 1 at night and frame 2 by day. The last Prepare, with course 0, expects
// both frames visible, so course 13's choice does not carry over.
TEST_F(CourseEnvTest, CourseThirteenShowsItsDayAndNightFrames) {
  RaceSettings.course = 13;
  for (int timeOfDay : {0, 1}) {
    RaceSettings.timeOfDay = timeOfDay;
    Prepare();
    ASSERT_NE(CourseEnv.farModel, -1);
    EXPECT_EQ(CourseEnv.courseShadeKind, 2);
    EXPECT_EQ(KitModel(CourseEnv.farModel)->frameVisible[1], timeOfDay == 1 ? 1 : 0);
    EXPECT_EQ(KitModel(CourseEnv.farModel)->frameVisible[2], timeOfDay == 0 ? 1 : 0);
  }
  RaceSettings.course = 0;
  Prepare();
  EXPECT_EQ(KitModel(CourseEnv.farModel)->frameVisible[1], 1);
  EXPECT_EQ(KitModel(CourseEnv.farModel)->frameVisible[2], 1);
}

// The mirror size depends on screen width: 800 and 640 give 220x54, while 801 and 1920 give
// 367x67. Every screen image is a render target of the full screen size.
TEST_F(CourseEnvTest, RenderTargetsBySizeAndNoneLeftBehind) {
  struct Case {
    int width, height, mirrorW, mirrorH;
  } cases[] = {{800, 450, 220, 54}, {801, 450, 367, 67}, {1920, 1080, 367, 67}, {640, 360, 220, 54}};
  for (const Case& c : cases) {
    RaceSettings.screenWidth = c.width;
    RaceSettings.screenHeight = c.height;
    Prepare();
    std::shared_ptr<PixelStore> mirror = KitImageStore(CourseEnv.mirrorImage);
    ASSERT_TRUE(mirror);
    EXPECT_EQ(mirror->w, c.mirrorW);
    EXPECT_EQ(mirror->h, c.mirrorH);
    for (int image : CourseEnv.screenImages) {
      std::shared_ptr<PixelStore> s = KitImageStore(image);
      ASSERT_TRUE(s);
      EXPECT_EQ(s->w, c.width);
      EXPECT_EQ(s->h, c.height);
      EXPECT_TRUE(s->renderTarget);
    }
  }
  // Two more setups leave the live image count unchanged, so each setup releases the targets it
  // made before making new ones.
  const int images = KitLiveHandleCount(HandleType::Image);
  SetUpCourseEnvironment();
  SetUpCourseEnvironment();
  EXPECT_EQ(KitLiveHandleCount(HandleType::Image), images);
}

// CourseSkySizes is checked without loading a course. Course 5 at night with headlights gives
// 66/32.5, but at time 2 it goes back to the daytime 76.5/38. Course 0 at night without headlights
// keeps its daytime sizes.
TEST_F(CourseEnvTest, SkySizesByLevelCourseAndNightLighting) {
  struct Case {
    int quality, course, timeOfDay, headlights;
    float scene, mirror;
  } cases[] = {
      {0, 0, 1, 1, 15, 7.2f},      {1, 2, 0, 0, 96.5f, 38},    {2, 3, 0, 0, 56, 25},
      {2, 10, 0, 0, 70.5f, 25},    {2, 5, 0, 0, 76.5f, 38},    {2, 5, 1, 1, 66, 32.5f},
      {2, 5, 2, 1, 76.5f, 38},     {2, 0, 1, 0, 96.5f, 38},
  };
  for (const Case& c : cases) {
    const SkySizes s = CourseSkySizes(c.quality, c.course, c.timeOfDay, c.headlights);
    EXPECT_FLOAT_EQ(s.scene, c.scene) << c.quality << " " << c.course << " " << c.timeOfDay;
    EXPECT_FLOAT_EQ(s.mirror, c.mirror) << c.quality << " " << c.course << " " << c.timeOfDay;
  }
}

}  // namespace
