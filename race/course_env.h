// The course environment: the course's collision, far and near models, its
// sky (a copy for the mirror), the race shaders, the per-course light, fog
// and words, and the screen-size render targets of the race.
//
// Order: LoadCourse requests the models and shaders while asynchronous
// loading is on (race preparation); SetUpCourseEnvironment runs once they
// are in, after ResetRaceCamera (whose far clip it reads). Both once per race
// session; everything here lives until the session release (the models and
// shaders by slot, the render targets with all pictures).
//
// Shaders: at night with the real-headlights option, pair A (while racing)
// and pair B (before the start, after the finish view, in playback) by the
// course; the cube-map pair whenever the body reflections are on (also by
// day: the reflection pass needs it whatever the time of day). A shader that
// is missing leaves -1, which the kit refuses to make active.
#pragma once

#include <type_traits>

struct CourseEnvironmentRecord {
  int collisionModel = -1;  // "..._hantei.mqo" (frames: 0 road, 1 walls, 2/3 goal, 4/5 halfway, ...)
  int farModel = -1;        // "..._DrawFar.mqo"
  int nearModel = -1;       // "..._DrawNear.mqo"
  int skyModel = -1;
  int mirrorSkyModel = -1;
  // The race shaders: pair A, pair B and the cube-map pair.
  int vertexShaderA = -1, pixelShaderA = -1;
  int vertexShaderB = -1, pixelShaderB = -1;
  int cubeVertexShader = -1, cubePixelShader = -1;
  int sectionBannerStyle = 0;  // for the HUD: 0 laps ("FINAL LAP"), 1 sections
  int courseShadeKind = 0;     // 0 none, 1 paint shading, 2 paint shading and day/night frames
  int mirrorImage = -1;        // 220 x 54 (screen width at most 800) or 367 x 67
  int screenImages[3] = {-1, -1, -1};  // 0, 1 the paint shading's; 2 the scene's (SceneImage)
};

static_assert(std::is_trivially_copyable_v<CourseEnvironmentRecord>);

extern CourseEnvironmentRecord CourseEnv;

// Index of the scene's render target in CourseEnv.screenImages.
constexpr int SceneImageIndex = 2;

// The stage name of course 0..13 ("beginner" ...), or null.
const char* CourseStageName(int course);
// The sky model file of a race: by day by course, "RedNightsky" at RedNight
// and at Night against the special rival 22, else the night sky.
const char* CourseSkyFile(int course, int timeOfDay, bool rival22);

// The four shader files of pairs A and B for the course, time of day and
// rival (first rule that applies: RedNight, course 11, rival 22, otherwise).
struct RaceShaderFiles {
  const char* vertexA;
  const char* pixelA;
  const char* vertexB;
  const char* pixelB;
};
RaceShaderFiles RaceShaderFilesFor(int course, int timeOfDay, bool rival22);
constexpr const char* CubeMapVertexShaderFile = "GameData\\Shader\\CubeMap\\CubeMapVS.vso";
constexpr const char* CubeMapPixelShaderFile = "GameData\\Shader\\CubeMap\\CubeMapPS.pso";

// The sky sizes (scene, mirror) for the 3D level, course, time of day and
// the real-headlights option.
struct SkySizes {
  float scene, mirror;
};
SkySizes CourseSkySizes(int quality3d, int course, int timeOfDay, int headlights);

// Requests the course models, the sky twice, the cube maps and the race
// shaders (while asynchronous loading is on).
void LoadCourse();
// Loads pairs A and B and the cube-map pair for the course.
void ChooseRaceShaders(int course);
// Light, fog, per-course words (PlayerCar.lapsToRun among them), model
// scales, collision, render targets, shaders, race lights and the course's
// frames and glow. After ResetRaceCamera.
void SetUpCourseEnvironment();
