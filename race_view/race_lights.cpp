/*
 * Makes, moves and deletes the three race lights and the two reflection cube maps through the kit.
 * SetUpRaceLights builds the lights once per session through CreateRaceLight. PlacePlayerHeadlight
 * and PlaceOpponentHeadlight then move them through PlaceRaceLight, which parks any light whose on
 * flag is not 1. PosePlayerLamps reads the player light's on flag and PoseOpponentLamps the
 * opponent's glow words to light the body materials. A cube map is made by InitCubeMap, filled by
 * CaptureCubeMap, bound by BindCubeMap and UnbindCubeMap and freed by ReleaseCubeMap.
 */
#include "race_view/race_lights.h"

#include "foundation/car_paint.h"
#include "foundation/number_plate.h"
#include "platform/kit.h"
#include "race/course_env.h"
#include "race/opponent.h"
#include "race/player_car.h"
#include "race/replay.h"
#include "race_view/race_scene.h"
#include "race_view/result_pages.h"

RaceLightRecord RaceLights[3];
// Starts at the value for levels 1 and 2, so a 3D level outside 0..2 keeps 34000 until a known
// level sets it.
float HeadlightRange = 34000.0f;
OpponentHeadlightWords OpponentHeadlight;
CubeMapRecord CubeMaps[2];

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kHeadlightOnHold = 1;    // the Light key pressed
constexpr int kHeadlightOffHold = 60;  // the Light key held for a second
// The opponent character id that gets a red point light instead of a spot headlight.
constexpr int kRival22 = 22;

// On these courses the headlight switch also works by day, and SetUpRaceLights starts it on there.
bool CourseWithDayHeadlights(int course) { return course == 1 || course == 10 || course == 11; }

void DeleteAllRaceLights() {
  for (RaceLightRecord& light : RaceLights) DeleteRaceLight(&light);
}

// Example: position (0, 0, 0), forward (0, 0, 1) and distance 250 give (0, 10, 250); the point is
// also lifted 10 in y.
Vec3f InFront(Vec3f position, Vec3f forward, double distance) {
  return AddVectors(AddVectors(position, ScaleVector(forward, static_cast<float>(distance))), Vec3f{0, 10, 0});
}

Vec3f Raised(Vec3f forward) { return AddVectors(forward, Vec3f{0, 0.05f, 0}); }

}  // namespace

void CreateRaceLight(RaceLightRecord* light, int type, Vec3f direction, ColorF specular, ColorF diffuse,
                     ColorF ambient, Vec3f position, float range, float atten0, float atten1, float atten2,
                     float outerAngle, float innerAngle) {
  light->type = type;
  light->direction = direction;
  light->specular = specular;
  light->diffuse = diffuse;
  light->ambient = ambient;
  light->position = position;
  light->range = range;
  light->attenuation[0] = atten0;
  light->attenuation[1] = atten1;
  light->attenuation[2] = atten2;
  light->outerAngle = outerAngle;
  light->innerAngle = innerAngle;
  // Set before the kit light is made, so SetLightOn below switches the new light on; the old
  // handle is deleted first, so remaking a record leaves no earlier kit light behind.
  light->on = 1;
  DeleteRaceLight(light);
  switch (type) {
    case RaceLightDirectional:
      light->handle = CreateDirectionalLight(direction);
      break;
    case RaceLightSpot:
      light->handle = CreateSpotLight(position, direction, outerAngle, innerAngle, range, atten0, atten1, atten2);
      break;
    case RaceLightPoint:
      light->handle = CreatePointLight(position, range, atten0, atten1, atten2);
      break;
    // An unknown type keeps its stored settings but has handle -1, and the colour calls are
    // skipped.
    default:
      return;
  }
  SetLightSpecular(light->handle, specular);
  SetLightDiffuse(light->handle, diffuse);
  SetLightAmbient(light->handle, ambient);
  SetLightOn(light->handle, light->on);
}

void PlaceRaceLight(RaceLightRecord* light, Vec3f direction, Vec3f position) {
  // A light not in use is moved, not deleted: it keeps its handle and waits at
  // ParkedLightPosition, pointing up.
  if (light->on != 1) {
    direction = Vec3f{0, 1, 0};
    position = ParkedLightPosition;
  }
  light->direction = direction;
  light->position = position;
  if (light->handle == -1) return;
  SetLightDirectionVector(light->handle, direction);
  SetLightLocation(light->handle, position);
}

void DeleteRaceLight(RaceLightRecord* light) {
  if (light->handle != -1) DeleteLight(light->handle);
  light->handle = -1;
}

float HeadlightRangeFor(int quality3d, int course, float previous) {
  // Example: level 1 on course 13 gives 68000, and on any other course 34000; level 0 gives 6000
  // on every course.
  if (quality3d == 0) return 6000.0f;
  if (quality3d == 1 || quality3d == 2) return course == 13 ? 68000.0f : 34000.0f;
  return previous;
}

void SetUpRaceLights(int course, int quality3d, int headlights, int timeOfDay, int timeAttack) {
  HeadlightRange = HeadlightRangeFor(quality3d, course, HeadlightRange);
  // Course 11 doubles the player's constant attenuation from 0.1 to 0.2, dimming the headlight
  // there.
  const float f = course == 11 ? 2.0f : 1.0f;
  RaceLightRecord& player = RaceLights[RaceLightPlayer];
  // By day no kit light exists; only the switch is set, which drives the lamp materials.
  if (timeOfDay == 0) {
    DeleteAllRaceLights();
    player.on = CourseWithDayHeadlights(course) ? 1 : 0;
    return;
  }
  // Without real headlights the switch still starts on, so the lamps glow though no kit light is
  // made.
  if (headlights != 1) {
    DeleteAllRaceLights();
    player.on = 1;
    return;
  }
  const bool red = timeOfDay == 2;
  CreateRaceLight(&RaceLights[RaceLightNight], RaceLightDirectional, Vec3f{0, -1, 0}, ColorF{0, 0, 0, 1},
                  red ? ColorF{1, 0, 0, 1} : ColorF{1, 1, 1, 1}, ColorF{1, 1, 1, 1}, Vec3f{0, 0, 0}, 0, 0, 0, 0, 0,
                  0);
  // The spot starts at the origin pointing up; its outer cone is 1.7453292 radians (100 degrees).
  CreateRaceLight(&player, RaceLightSpot, Vec3f{0, 1, 0}, ColorF{1, 1, 0.8f, 1}, ColorF{1, 1, 0.8f, 1},
                  ColorF{0.1f, 0.1f, 0.1f, 1}, Vec3f{0, 0, 0}, HeadlightRange, 0.1f * f, 0, 0.00000004f, 1.7453292f,
                  kPi);
  RaceLightRecord& opponent = RaceLights[RaceLightOpponent];
  OpponentHeadlightWords& words = OpponentHeadlight;
  // Rival 22's red point light multiplies the range by the factor (6000 x 34000), so mainly its
  // quadratic term limits it.
  if (!timeAttack && OpponentDriver.characterId == kRival22) {
    words.rangeFactor = 6000.0f;
    words.attenuation[0] = 0.0f;
    words.attenuation[1] = 0.0f;
    words.attenuation[2] = 0.000000001f;
    const ColorF redLight{1, 0, 0, 0};
    CreateRaceLight(&opponent, RaceLightPoint, Vec3f{0, 1, 0}, redLight, redLight, redLight, ParkedLightPosition,
                    words.rangeFactor * HeadlightRange, words.attenuation[0], words.attenuation[1],
                    words.attenuation[2], 0, 0);
    opponent.on = 1;
  } else {
    // Other opponents get a spot whose range is divided by the factor, e.g. 34000 / 10 = 3400. In
    // time attack on becomes 0, so PlaceOpponentHeadlight never moves it from the parked position.
    words.rangeFactor = 10.0f;
    words.attenuation[0] = 0.2f;
    words.attenuation[1] = 0.0f;
    words.attenuation[2] = 0.000006f;
    CreateRaceLight(&opponent, RaceLightSpot, Vec3f{0, 1, 0}, ColorF{1, 1, 0.8f, 1}, ColorF{1, 1, 0.8f, 1},
                    ColorF{1, 1, 1, 1}, ParkedLightPosition, HeadlightRange / words.rangeFactor,
                    words.attenuation[0], words.attenuation[1], words.attenuation[2], kPi / 2, kPi);
    opponent.on = timeAttack ? 0 : 1;
  }
  // Kept so the fade knows the constant value it returns to: 0 for rival 22, 0.2 otherwise.
  words.attenuationStart = words.attenuation[0];
  player.on = 1;
}

void PosePlayerLamps() {
  const PlayerCarRecord& c = PlayerCar;
  const int body = PlayerModels.bodyModel;
  const bool headlight = RaceLights[RaceLightPlayer].on != 0;
  const int brake = CurrentDriveInputs().brake;
  // Without a rolling start, braking follows the frame's brake input; with one, it follows the
  // line-brake flag.
  const bool braking = (c.rollingStart == 0 && brake != 0) || (c.rollingStart == 1 && c.lineBrake == 1);
  ColorF tail{headlight ? 0.5f : 0.1f, 0, 0, 0};
  // Example: headlight off and not braking gives a tail glow of 0.1; headlight on gives 0.5;
  // braking before the result pages gives 1 either way.
  if (ResultPageState.pageState == 0 && braking) tail = ColorF{1.0f, 0, 0, 0};
  SetModelMaterialEmissive(body, 0, tail);
  SetModelMaterialEmissive(body, 2, headlight ? ColorF{1, 1, 1, 0} : ColorF{0.1f, 0.1f, 0.1f, 0});
  SetModelTextureImage(body, PlateTextureIndex(c.carSpec.extraPaintCount), PlateViews[0].renderTarget, 0);
}

void PoseOpponentLamps() {
  const OpponentDriverRecord& o = OpponentDriver;
  const float tail = o.tailLampGlow;
  const float glass = o.headlampGlow;
  SetModelMaterialEmissive(o.bodyModel, 0, ColorF{tail, 0, 0, 0});
  SetModelMaterialEmissive(o.bodyModel, 2, ColorF{glass, glass, glass, 0});
  SetModelTextureImage(o.bodyModel, PlateTextureIndex(o.extraPaintCount), PlateViews[1].renderTarget, 0);
}

void PlacePlayerHeadlight(Vec3f forward, Vec3f position, double frontLength, int timeOfDay, int course) {
  RaceLightRecord& light = RaceLights[RaceLightPlayer];
  const bool night = timeOfDay >= 1;
  if (night || CourseWithDayHeadlights(course)) {
    // The replay's accessor serves frames past the arrays from its own slot.
    const int hold = CurrentDriveInputs().lightHold;
    if (ResultPageState.pageState == 0) {
      // Only counts of exactly 1 or 60 act: a tap turns an off light on, and an on light needs the
      // key held until 60; holding longer does not toggle it again.
      if (light.on == 0 && hold == kHeadlightOnHold) {
        light.on = 1;
      } else if (light.on == 1 && hold == kHeadlightOffHold) {
        light.on = 0;
      }
    }
  }
  // By day, on courses 1, 10 and 11, only the switch changes, and no kit light exists to place.
  if (!night) return;
  if (light.on == 1) {
    PlaceRaceLight(&light, Raised(forward), InFront(position, forward, frontLength + 50));
  } else {
    PlaceRaceLight(&light, Vec3f{0, 1, 0}, ParkedLightPosition);
  }
}

void PlaceOpponentHeadlight(Vec3f forward, Vec3f position, int started, double frontLength, int timeOfDay) {
  RaceLightRecord& light = RaceLights[RaceLightOpponent];
  if (timeOfDay < 1 || light.on != 1) return;
  // Example: frontLength 200 gives 270 before the start and 250 after.
  const double distance = frontLength + 50 + (started ? 0 : 20);
  PlaceRaceLight(&light, Raised(forward), InFront(position, forward, distance));
}

void InitCubeMap(CubeMapRecord* cube) {
  // Releasing first means a second call replaces the old target instead of keeping both.
  ReleaseCubeMap(cube);
  // The flag is set only around this creation, so later render targets are made as flat images.
  SetCreateCubeMapFlag(1);
  cube->target = CreateRenderTargetImage(CubeMapSize, CubeMapSize, 1);
  SetCreateCubeMapFlag(0);
  // The up and down faces use -z and +z as up, since a view cannot use its own look axis as up.
  const Vec3f look[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  const Vec3f up[6] = {{0, 1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}, {0, 1, 0}, {0, 1, 0}};
  for (int face = 0; face < 6; ++face) {
    cube->look[face] = look[face];
    cube->up[face] = up[face];
  }
  // The vectors are filled even when creation fails; capture then does nothing.
  if (cube->target == -1) return;
  // Face 3 (down) is never rendered: every face starts black, not undefined.
  for (int face = 0; face < 6; ++face) {
    // A return of 0 means the face is bound; a face that cannot be bound stays uncleared.
    if (SetShaderRenderTarget(0, cube->target, face) == 0) ClearDrawTarget();
  }
  SetDrawTarget(DrawTargetBackBuffer);
}

void CaptureCubeMap(CubeMapRecord* cube, Vec3f position, double farClip) {
  if (cube->target == -1) return;
  // The loop stops at the first face that cannot be bound, so the later faces keep their old
  // image.
  for (int face : {0, 1, 2, 4, 5}) {
    if (SetShaderRenderTarget(0, cube->target, face) != 0) return;
    ClearDrawTarget();
    // A 90-degree view on each face makes neighbouring faces meet at the cube's edges.
    SetCameraPerspectiveFov(kPi / 2);
    SetCameraClipRange(1, static_cast<float>(farClip));
    SetCameraEyeLookAtUp(position, AddVectors(position, cube->look[face]), cube->up[face]);
    DrawWholeModel(CourseEnv.skyModel);
    DrawWholeModel(CourseEnv.farModel);
  }
}

void BindCubeMap(const CubeMapRecord* cube, Vec3f eye) {
  SetShaderTexture(1, cube->target);
  SetVertexShaderConstant4f(9, eye.x, eye.y, eye.z, 0);
  SetActiveVertexShader(CourseEnv.cubeVertexShader);
  SetActivePixelShader(CourseEnv.cubePixelShader);
  SetModelUseUserShaders(1);
}

void UnbindCubeMap() {
  // Clears what BindCubeMap set, then gives the shader choice back to the race.
  ResetVertexShaderConstants(9, 1);
  SetShaderTexture(1, -1);
  SetModelUseUserShaders(0);
  SelectRaceShaders();
}

void ReleaseCubeMap(CubeMapRecord* cube) {
  if (cube->target != -1) DeleteHandle(cube->target);
  cube->target = -1;
}
