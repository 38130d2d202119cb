// The course environment: the course's collision, far and near models and
// its sky, the race shaders, and the per-course words and render targets.
#pragma once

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
  int sectionBannerStyle = 0;  // for the HUD
  int courseShadeKind = 0;     // 0 none, 1 paint shading, 2 paint shading and day/night frames
  int mirrorImage = -1;        // 220 x 54 (screen width at most 800) or 367 x 67
  int screenImages[3] = {-1, -1, -1};  // two for the paint shading, one for the scene
};

extern CourseEnvironmentRecord CourseEnv;

// Requests the course models, sky, cube maps and race shaders (while
// asynchronous loading is on).
void LoadCourse();
// Scales, collision, lights, fog, clip words, render targets and the
// per-course words (PlayerCar.lapsToRun among them). After ResetRaceCamera.
void SetUpCourseEnvironment();
