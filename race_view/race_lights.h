// The race lights and the reflection cube maps.
//
// At night with the real-headlights option three kit lights light the race:
// a directional night light (0), the player's spot headlight (1) and the
// opponent's headlight (2: a spot light, or a red point light against the
// special rival 22). SetUpRaceLights makes them once per race session (from
// the course set-up); the scene drawing places the headlights every frame,
// and the Light key switches the player's, as the replay recorded it.
//
// A CubeMap is a 256 x 256 cube render target per car (0 the player's, 1 the
// opponent's), made per session when the body effect is on; by day the scene
// renders the sky and the far course model into five of its faces around the
// car and the body shader samples it (texture stage 1, the eye in vertex
// register 9).
//
// Handles: every kit handle here is -1 when there is none and is set back to
// -1 when deleted, so a stale handle is never used; an operation on a -1
// handle does nothing. The records live for the program; their kit objects
// per race session (the session release deletes them).
#pragma once

#include <cstdint>

#include "platform/math3d.h"

constexpr int RaceLightNight = 0;
constexpr int RaceLightPlayer = 1;
constexpr int RaceLightOpponent = 2;

// RaceLightRecord.type values.
enum RaceLightType : int {
  RaceLightDirectional = 0,
  RaceLightSpot = 1,
  RaceLightPoint = 2,
};

// A light of the kit with the settings it was made from.
struct RaceLightRecord {
  int handle = -1;  // the kit's light handle
  uint8_t on = 0;   // 1 = the light is in use (object 1: the player's headlight switch)
  float range = 0.0f;
  float attenuation[3] = {0.0f, 0.0f, 0.0f};  // constant, linear, quadratic
  float outerAngle = 0.0f, innerAngle = 0.0f; // spot cone, radians
  int type = -1;  // RaceLightType
  Vec3f direction{0, 0, 0};
  ColorF specular{0, 0, 0, 0}, diffuse{0, 0, 0, 0}, ambient{0, 0, 0, 0};
  Vec3f position{0, 0, 0};
};

extern RaceLightRecord RaceLights[3];

// The headlights' range (6000 at 3D level 0, 34000 at levels 1 and 2,
// doubled on course 13).
extern float HeadlightRange;

// The opponent headlight's own words, set with the light: the special rivals
// fade the light by moving its first attenuation value between its start
// value and 20 (the rival visibility step).
struct OpponentHeadlightWords {
  float rangeFactor = 10.0f;                  // range = factor x HeadlightRange while fading
  float attenuation[3] = {0.2f, 0.0f, 0.000006f};
  float attenuationStart = 0.2f;              // the first value as set up
};

extern OpponentHeadlightWords OpponentHeadlight;

// Where a light that is not in use waits: far above the course, lighting
// nothing in reach.
constexpr Vec3f ParkedLightPosition{0, 9999999, 0};

// Stores the settings, deletes the record's old kit light and makes the new
// one by type (another type makes none: handle -1), with its colours and
// switched on. `on` becomes 1.
void CreateRaceLight(RaceLightRecord* light, int type, Vec3f direction, ColorF specular, ColorF diffuse,
                     ColorF ambient, Vec3f position, float range, float atten0, float atten1, float atten2,
                     float outerAngle, float innerAngle);
// Moves the light (on = 1), or parks it (on = 0: direction (0, 1, 0) at the
// parked position; it keeps its handle and stays switched on in the kit).
void PlaceRaceLight(RaceLightRecord* light, Vec3f direction, Vec3f position);
// Deletes the kit light (handle -1 after).
void DeleteRaceLight(RaceLightRecord* light);

// The headlight range of a 3D level and course (another level keeps
// `previous`).
float HeadlightRangeFor(int quality3d, int course, float previous);

// Once per race session, from the course set-up: the player's headlight
// switch and, at night with real headlights, the three lights (deleted
// otherwise).
void SetUpRaceLights(int course, int quality3d, int headlights, int timeOfDay, int timeAttack);
// Every frame from the scene: at night, and by day on courses 1, 10 and 11,
// the Light key's recorded hold count switches the player's headlight (1 on,
// 60 off; not once the result pages have begun); at night the light is placed
// in front of the car (`position` one frame ahead) or parked.
// The player body's tail lamps (lit while braking, or on the rolling start's
// line brake, until a result page shows; dimmer without the headlight),
// headlamp glass and number plate, from what the car step left: the
// frame's inputs and the player's headlight. At the head of the frame's
// drawing.
void PosePlayerLamps();
// The opponent's tail lamps, headlamp glass and number plate, from the glow
// words the opponent step left. At the head of the frame's drawing, in a
// race with an opponent.
void PoseOpponentLamps();
void PlacePlayerHeadlight(Vec3f forward, Vec3f position, double frontLength, int timeOfDay, int course);
// Every frame at night while the opponent's headlight is in use; `started`:
// the race has started (before, the light sits 20 further ahead).
void PlaceOpponentHeadlight(Vec3f forward, Vec3f position, int started, double frontLength, int timeOfDay);

struct CubeMapRecord {
  int target = -1;  // the cube render target
  Vec3f look[6];    // face directions: +x, -x, +y, -y, +z, -z
  Vec3f up[6];      // their up vectors
};

// 0 the player's car, 1 the opponent's.
extern CubeMapRecord CubeMaps[2];

constexpr int CubeMapSize = 256;

// Makes the cube target (all six faces cleared) and the face vectors.
void InitCubeMap(CubeMapRecord* cube);
// Renders the sky and the far course model around `position` into faces 0,
// 1, 2, 4 and 5 (90-degree view, clip 1..far). The draw target is left on the
// last face.
void CaptureCubeMap(CubeMapRecord* cube, Vec3f position, double farClip);
// The cube on texture stage 1, the eye in vertex register 9, the cube-map
// shader pair active, models through the user shaders.
void BindCubeMap(const CubeMapRecord* cube, Vec3f eye);
// Register 9 and stage 1 reset, user shaders off, then the race's own shader
// choice (SelectRaceShaders).
void UnbindCubeMap();
// Deletes the cube target (-1 after).
void ReleaseCubeMap(CubeMapRecord* cube);
