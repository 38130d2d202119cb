/*
 * Loads a race's course models, sky, shaders and cube maps, then sets up the light, fog, model
 * scales, collision and render targets for them. Every model, shader and render target lives in a
 * CourseEnv slot that holds -1 or a handle. Each load deletes what the slot held before storing
 * the new handle, so a later race session reuses the slots. LoadCourse runs first and
 * SetUpCourseEnvironment afterwards; the set-up reads RaceCamera.farClip for the fog and the
 * per-course table for the light, HUD banner style and shading.
 */
#include "race/course_env.h"

#include <cstdio>

#include "foundation/course_names.h"
#include "foundation/resource_pack.h"
#include "platform/kit.h"
#include "race/opponent.h"
#include "race/player_car.h"
#include "race/race_camera.h"
#include "race/race_settings.h"
#include "race_view/race_lights.h"

CourseEnvironmentRecord CourseEnv;

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kCourseScale = 30.0f;
constexpr int kRival22 = 22;

// The per-course light and words: the default light's specular colour and
// direction (0, y, z), the HUD's section banner style, the paint shading.
struct CourseLook {
  ColorF specular;
  float y, z;
  int bannerStyle;
  int shadeKind;
};

// One row per course. For example, course 1 gives an orange-red specular {1, 0.2, 0}, light
// direction (0, -1, 1), banner style 0 and shade kind 1; only course 13 has shade kind 2.
const CourseLook kCourseLooks[RaceCourseCount] = {
    {{1, 1, 1, 1}, -1, -1, 0, 1},    {{1, 0.2f, 0, 1}, -1, 1, 0, 1}, {{1, 1, 1, 1}, -1, -1, 0, 0},
    {{1, 1, 1, 1}, -1, -1, 1, 0},    {{1, 1, 1, 1}, -0.8f, -1, 1, 0}, {{1, 1, 1, 1}, -1, -1, 1, 1},
    {{1, 1, 0.8f, 1}, -1, -1, 1, 0}, {{1, 1, 1, 1}, -1, 1, 1, 1},    {{1, 1, 1, 1}, -1, -1, 1, 0},
    {{1, 1, 0.8f, 1}, -1, 1, 1, 0},  {{1, 0.2f, 0, 1}, -1, 1, 1, 0}, {{1, 1, 1, 1}, -1, -1, 1, 0},
    {{1, 1, 1, 1}, -1, -1, 1, 0},    {{1, 1, 1, 1}, -1, 1, 1, 2},
};

// Counts only outside time attack, so a time attack never takes the red night sky or the
// spot-point shaders.
bool Rival22() { return !RaceSettings.timeAttack && OpponentDriver.characterId == kRival22; }

// A course with no stage name gives -1, which ReplaceModel stores after deleting the slot's old
// model.
int LoadStage(int course, const char* suffix) {
  const char* name = CourseStageName(course);
  if (name == nullptr) return -1;
  char path[96];
  std::snprintf(path, sizeof path, "GameData\\Model\\Stage\\%s%s", name, suffix);
  return LoadPackModel(path);
}

void LoadShader(int* slot, const char* path, bool pixel) {
  // The slot's earlier shader is deleted first, so loading again for a new race keeps one handle
  // per slot.
  if (*slot != -1) DeleteShader(*slot);
  *slot = pixel ? LoadPackPixelShader(path) : LoadPackVertexShader(path);
}

void LoadCubeMapShaders() {
  LoadShader(&CourseEnv.cubeVertexShader, CubeMapVertexShaderFile, false);
  LoadShader(&CourseEnv.cubePixelShader, CubeMapPixelShaderFile, true);
}

void ReplaceModel(int* slot, int model) {
  if (*slot != -1) DeleteModel(*slot);
  *slot = model;
}

int RenderTarget(int* slot, int width, int height) {
  if (*slot != -1) DeleteHandle(*slot);  // a target of an earlier set-up (or already gone)
  *slot = CreateRenderTargetImage(width, height, 0);
  return *slot;
}

// Step 2 of the set-up: the default light, the fog and the words by course.
void ApplyCourseLook(int course) {
  const RaceSettingsRecord& s = RaceSettings;
  // A course outside the table returns before the fog is switched off, so the light, words and fog
  // stay as the last set-up left them.
  if (course < 0 || course >= RaceCourseCount) return;
  const CourseLook& look = kCourseLooks[course];
  SetDefaultLightSpecular(look.specular);
  SetDefaultLightDirectionVector(Vec3f{0, look.y, look.z});
  CourseEnv.sectionBannerStyle = look.bannerStyle;
  CourseEnv.courseShadeKind = look.shadeKind;
  // Fog starts off on each set-up, and only course 8 in extra race 2 and course 11 switch it back
  // on. With a far clip of 10000, course 11 at night has its fog end at 500 with real headlights
  // and at 2000 without them.
  SetFogOn(0);
  if (course == 8 && s.extraRace == 2) {
    SetFogOn(1);
    SetFogRange(0, 5000);
    SetFogRgb(0, 0, 0);
  }
  if (course == 11) {
    const float far = static_cast<float>(RaceCamera.farClip);
    SetFogOn(1);
    if (s.timeOfDay == 0) {
      SetFogRange(0, far);
      SetFogRgb(255, 255, 255);
    } else {
      SetFogRange(0, s.headlights == 1 ? far / 20 : far / 5);
      SetFogRgb(155, 155, 155);
    }
  }
}

}  // namespace

const char* CourseStageName(int course) {
  return course >= 0 && course < CourseNameCount ? CourseName(course, CourseSpelling::Stage) : nullptr;
}

const char* CourseSkyFile(int course, int timeOfDay, bool rival22) {
  // The tests run in order. Red night applies on every course, then night (red against rival 22),
  // and only by day does the course pick its sky: course 1 gives AdvancedSky by day but
  // BeginnerNightsky at night.
  if (timeOfDay == 2 || (timeOfDay == 1 && rival22)) return "GameData\\Model\\Sky\\RedNightsky.mqo";
  if (timeOfDay == 1) return "GameData\\Model\\Sky\\BeginnerNightsky.mqo";
  if (course == 1 || course == 10) return "GameData\\Model\\Sky\\AdvancedSky.mqo";
  if (course == 6 || course == 9) return "GameData\\Model\\Sky\\BeginnerSky2.mqo";
  if (course == 3 || course == 7) return "GameData\\Model\\Sky\\Cloudy.mqo";
  if (course == 2) return "GameData\\Model\\Sky\\BeginnerSky.mqo";
  return "GameData\\Model\\Sky\\BeginnerSky1.mqo";
}

RaceShaderFiles RaceShaderFilesFor(int course, int timeOfDay, bool rival22) {
  // The red night's vertex shader carries the pixel shader's name in the pack.
  if (timeOfDay == 2)
    return {"GameData\\Shader\\RedSpotDir\\RedFogSpotDirLight_PhongPS.vso",
            "GameData\\Shader\\RedSpotDir\\RedFogSpotDirLight_PhongPS.pso",
            "GameData\\Shader\\FogSpotDir\\FogSpotDirLight_PhongVS.vso",
            "GameData\\Shader\\FogSpotDir\\FogSpotDirLight_PhongPS.pso"};
  // Course 11 is tested before rival 22, so rival 22 on course 11 gets the fog shaders.
  if (course == 11)
    return {"GameData\\Shader\\FogSpot\\FogSpotLight_PhongVS.vso", "GameData\\Shader\\FogSpot\\FogSpotLight_PhongPS.pso",
            "GameData\\Shader\\FogSpotDir\\FogSpotDirLight_PhongVS.vso",
            "GameData\\Shader\\FogSpotDir\\FogSpotDirLight_PhongPS.pso"};
  if (rival22)
    return {"GameData\\Shader\\SpotPoint\\SpotPoint_PhongVS.vso", "GameData\\Shader\\SpotPoint\\SpotPoint_PhongPS.pso",
            "GameData\\Shader\\SpotPointDir\\SpotPointDir_PhongVS.vso",
            "GameData\\Shader\\SpotPointDir\\SpotPointDir_PhongPS.pso"};
  return {"GameData\\Shader\\Spot\\SpotLight_PhongVS.vso", "GameData\\Shader\\Spot\\SpotLight_PhongPS.pso",
          "GameData\\Shader\\SpotDir\\SpotDirLight_PhongVS.vso", "GameData\\Shader\\SpotDir\\SpotDirLight_PhongPS.pso"};
}

SkySizes CourseSkySizes(int quality3d, int course, int timeOfDay, int headlights) {
  // Level 0 returns before the course rules apply. At level 1 on course 0, at night with
  // headlights, the scene size is 96.5 - 10.5 = 86 and the mirror size is 38 - 5.5 = 32.5.
  if (quality3d == 0) return {15.0f, 7.2f};
  SkySizes size{76.5f, 38.0f};
  if (course >= 0 && course <= 2) size = {96.5f, 38.0f};
  if (course == 3) size = {56.0f, 25.0f};
  if (course == 10) size = {70.5f, 25.0f};
  if (timeOfDay == 1 && headlights == 1) {
    size.scene -= 10.5f;
    size.mirror -= 5.5f;
  }
  return size;
}

void ChooseRaceShaders(int course) {
  const RaceShaderFiles files = RaceShaderFilesFor(course, RaceSettings.timeOfDay, Rival22());
  LoadShader(&CourseEnv.vertexShaderA, files.vertexA, false);
  LoadShader(&CourseEnv.pixelShaderA, files.pixelA, true);
  LoadShader(&CourseEnv.vertexShaderB, files.vertexB, false);
  LoadShader(&CourseEnv.pixelShaderB, files.pixelB, true);
  LoadCubeMapShaders();
}

void LoadCourse() {
  const RaceSettingsRecord& s = RaceSettings;
  // The headlights option loads all three shader pairs whatever the time of day; otherwise the
  // body effect alone loads only the cube-map pair.
  if (s.headlights == 1) {
    ChooseRaceShaders(s.course);
  } else if (s.bodyEffect == 1) {
    LoadCubeMapShaders();  // the reflections by day need their pair too
  }
  ReplaceModel(&CourseEnv.collisionModel, LoadStage(s.course, "_hantei.mqo"));
  ReplaceModel(&CourseEnv.farModel, LoadStage(s.course, "_DrawFar.mqo"));
  ReplaceModel(&CourseEnv.nearModel, LoadStage(s.course, "_DrawNear.mqo"));
  const char* sky = CourseSkyFile(s.course, s.timeOfDay, Rival22());
  // The same file is loaded twice as two models, so the scene sky and the mirror sky can be scaled
  // and rotated apart.
  ReplaceModel(&CourseEnv.skyModel, LoadPackModel(sky));
  ReplaceModel(&CourseEnv.mirrorSkyModel, LoadPackModel(sky));
  if (s.bodyEffect == 1) {
    InitCubeMap(&CubeMaps[0]);
    // Cube map 1 is set up only outside time attack.
    if (!s.timeAttack) InitCubeMap(&CubeMaps[1]);
  }
}

void SetUpCourseEnvironment() {
  const RaceSettingsRecord& s = RaceSettings;
  CourseEnvironmentRecord& env = CourseEnv;
  // 1, 2, 3.
  PlayerCar.lapsToRun = 2;
  ApplyCourseLook(s.course);
  // Runs after ApplyCourseLook, so red night's dark red fog, ending at a tenth of the far clip,
  // replaces any course fog.
  if (s.timeOfDay == 2) {
    SetFogOn(1);
    SetFogRange(0, static_cast<float>(RaceCamera.farClip * 0.1));
    SetFogRgb(150, 0, 0);
  }
  // 4. The default light at night without the real headlights.
  if (s.timeOfDay >= 1 && s.headlights == 0) {
    SetDefaultLightSpecular(ColorF{0, 0, 0, 0});
    SetDefaultLightDirectionVector(Vec3f{0, -1, 0});
    SetDefaultLightDiffuse(ColorF{0.2f, 0.2f, 0.2f, 0.2f});
  } else {
    SetDefaultLightDiffuse(ColorF{1, 1, 1, 1});
  }
  // 5, 6.
  SetModelFrameVisible(env.nearModel, 3, s.timeOfDay == 0 ? 1 : 0);
  for (int model : {env.collisionModel, env.farModel, env.nearModel})
    SetModelScale(model, Vec3f{kCourseScale, kCourseScale, kCourseScale});
  // 7, 8.
  const SkySizes sky = CourseSkySizes(s.quality3d, s.course, s.timeOfDay, s.headlights);
  SetModelScale(env.skyModel, Vec3f{sky.scene, sky.scene, sky.scene});
  SetModelScale(env.mirrorSkyModel, Vec3f{sky.mirror, sky.mirror, sky.mirror});
  // Only the scene sky turns half a turn about y; the mirror sky keeps its facing.
  if (s.course == 1 || s.course == 7 || s.course == 10) SetModelRotationXYZ(env.skyModel, Vec3f{0, kPi, 0});
  // 9, 10.
  SetupModelCollision(env.collisionModel, -1, 8, 8, 8);
  if (s.screenWidth <= 800) {
    RenderTarget(&env.mirrorImage, 220, 54);
  } else {
    RenderTarget(&env.mirrorImage, 367, 67);
  }
  // All three targets match the screen size and are made again on each set-up.
  for (int& image : env.screenImages) RenderTarget(&image, s.screenWidth, s.screenHeight);
  // 11, 12, 13.
  if (s.timeOfDay >= 1 && s.headlights == 1) {
    SetModelUseUserShaders(1);
    SetActiveVertexShader(env.vertexShaderB);
    SetActivePixelShader(env.pixelShaderB);
  } else {
    SetModelUseUserShaders(0);  // an earlier night race may have left them on
  }
  SetUpRaceLights(s.course, s.quality3d, s.headlights, s.timeOfDay, s.timeAttack);
  if (s.playback) ResetReplayCamera(s.course);
  // 14, 15.
  const bool dayNightFrames = env.courseShadeKind == 2;
  SetModelFrameVisible(env.farModel, 1, !dayNightFrames || s.timeOfDay >= 1 ? 1 : 0);
  SetModelFrameVisible(env.farModel, 2, !dayNightFrames || s.timeOfDay == 0 ? 1 : 0);
  SetModelEmissiveScale(env.farModel, ColorF{0, 0, 0, 0});
  SetModelEmissiveScale(env.nearModel, ColorF{0, 0, 0, 0});
}
