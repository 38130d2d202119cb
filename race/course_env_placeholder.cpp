// PLACEHOLDER for the course environment: goes when the real code lands.
// Loads the three course models by the course's stage name, scales the
// collision model and sets two laps.
#include <cstdio>

#include "foundation/resource_pack.h"
#include "platform/kit.h"
#include "race/course_env.h"
#include "race/player_car.h"
#include "race/race_settings.h"

CourseEnvironmentRecord CourseEnv;

namespace {

const char* const kStageNames[14] = {"beginner", "advanced", "Ohtarumi", "usui",    "Akagi",
                                     "shigasaka", "sadamine", "misaka",   "Haruna",  "matsuhime",
                                     "Tsubaki",  "nagao",    "yabitsu",  "Hakone"};

int LoadStage(const char* suffix) {
  const int course = RaceSettings.course;
  if (course < 0 || course > 13) return -1;
  char path[96];
  std::snprintf(path, sizeof path, "GameData\\Model\\Stage\\%s%s", kStageNames[course], suffix);
  return LoadPackModel(path);
}

}  // namespace

void LoadCourse() {
  CourseEnv.collisionModel = LoadStage("_hantei.mqo");
  CourseEnv.farModel = LoadStage("_DrawFar.mqo");
  CourseEnv.nearModel = LoadStage("_DrawNear.mqo");
}

void SetUpCourseEnvironment() {
  SetModelScale(CourseEnv.collisionModel, Vec3f{30, 30, 30});
  SetupModelCollision(CourseEnv.collisionModel, -1, 8, 8, 8);
  PlayerCar.lapsToRun = 2;
  CourseEnv.sectionBannerStyle = RaceSettings.course >= 3 ? 1 : 0;
}
