// Car effects (turbo fire, tyre smoke, skid marks) of both cars and the lamp
// glow post effects of the main view and the mirror.
//
// CarEffects[0] belongs to the player's car, [1] to the opponent's. Per round:
// LoadTurboFire loads the flame model and the smoke and skid pictures (the
// previous ones are released first, so a retried round holds the same number
// of handles), ResetCarEffects clears the states, ReleaseRoundModels releases
// the handles. The effects only draw and play: nothing of the simulation reads
// them, and the smoke's random angles come from the kit's generator, never the
// race's.
//
// Smoke and skid marks exist only at 3D level 2: the scene calls
// UpdateCarTrails, DrawSkidMarks and DrawCarSmoke only there. The flame's
// bursts are the race's (race/afterfire.h); the drawing poses the flame model
// from them at the head of its frame and draws it at every level.
#pragma once

#include <cstdint>
#include <type_traits>

#include "platform/math3d.h"
#include "race/afterfire.h"

constexpr int SmokePuffCount = 25;
constexpr int SkidSampleCount = 300;

// One car's effects. A point with all three coordinates 0 is unset.
struct CarEffectsRecord {
  // Turbo fire.
  int flameModel = -1;  // -1 when the car has none

  // Tyre smoke: a ring of 25 puffs of four billboards.
  int smokeImage = -1;
  int smokeTick = 0;  // emission counter 0..24
  int smokeNext = 0;  // ring index of the next puff
  int puffAge[SmokePuffCount] = {};  // frames since emission; 0 = free slot
  double puffSize[SmokePuffCount] = {};
  int puffAlpha[SmokePuffCount] = {};
  int puffAngle[SmokePuffCount] = {};     // degrees 0..360
  double puffSpeed[SmokePuffCount] = {};  // shown speed (km/h) at emission
  Vec3f puffPoints[SmokePuffCount][4] = {};

  // Skid marks: a ring of 300 samples of the four wheel points.
  int skidImage = -1;
  int skidNext = 0;  // ring index of the next sample
  uint8_t skidWrapped = 0;  // 1 once the ring has wrapped
  uint8_t skidLive = 0;     // 1 while a mark is being laid
  int skidTick = 0;         // frames 0..2 between samples
  Vec3f skidPoints[SkidSampleCount][4] = {};  // wheels 1, 2, 3, 4
  uint8_t skidJoined[SkidSampleCount][2] = {};  // side A (wheels 1, 3), side B (wheels 2, 4)
  Vec3f skidEnds[4] = {};  // the live end of each wheel's mark between two samples
};

static_assert(std::is_trivially_copyable_v<CarEffectsRecord>);

// 0 the player's car, 1 the opponent's.
extern CarEffectsRecord CarEffects[2];

// The flame file code of a car ("FD3S" for "Fire_FD3S.mqo"), its complete-aero
// code when `completeAero` is not 0 and it has one; car 58 by its special-tune
// kind (JCESE1 up to 1, else JCESE2). Null for cars 27 and 56 and ids outside
// 0..68 (no flame).
const char* TurboFireCode(int carId, int completeAero, int specialTuneKind);

// Deletes the previous flame model and releases the previous pictures, loads
// the car's flame model (or -1) and the smoke and skid pictures. Each car
// passes its own special-tune kind.
void LoadTurboFire(CarEffectsRecord* effects, int carId, int completeAero, int specialTuneKind);
// The effect state for a round: flame model scale 0.5, both rings empty.
// Handles are kept.
void ResetCarEffects(CarEffectsRecord* effects);
// Places the flame model where the race's last afterfire step left the
// flame: flameOffset along the car's forward vector from its position,
// turned by flameTurnX and flameTurnY. At the head of the frame's drawing,
// for a car with turbo fire.
void PoseTurboFire(const CarEffectsRecord* effects, const AfterfireRecord* fire);
// Draws the flame model when the flame is not at rest (the caller checks the
// car's afterfire flag and opacity).
void DrawTurboFire(const CarEffectsRecord* effects, const AfterfireRecord* fire);

// One frame of smoke and skid marks: the drift states, the gutter side (0 none,
// 1 side A's front wheel over the gutter, 2 side B's, 3 both), the camera eye,
// the four wheel centres (front A, front B, rear A, rear B), both steering
// amounts and the steering limit, the shown speed in km/h.
void UpdateCarTrails(CarEffectsRecord* effects, int driftLeft, int driftRight, int gutterSide, Vec3f eye,
                     const Vec3f wheels[4], double steerLeft, double steerRight, double steerLimit,
                     double shownSpeed);
// The marks as black quads 10 units wide, up to 2500 from the eye, depth
// tested; the live ends first. Leaves depth test off and vertex colours on.
void DrawSkidMarks(const CarEffectsRecord* effects, Vec3f eye);
void DrawSkidMarkEnds(const CarEffectsRecord* effects, Vec3f eye);
// The live puffs as alpha-blended billboards (none within 50 of the eye).
// Leaves blend none and depth test off.
void DrawCarSmoke(const CarEffectsRecord* effects, Vec3f eye);

// The lamp glow of one view. Per round at 3D level 2 (-1 handles otherwise).
struct PostEffectRecord {
  int width = 0, height = 0;
  int glowTarget = -1, glowSmall = -1, glowBlur = -1;
};

// 0 the main view, 1 the mirror.
extern PostEffectRecord PostEffects[2];

// The three render targets at quality 2: width x height and two of width / 8
// x height / 8 (truncated); the previous ones are deleted first, so a repeated
// call never adds targets. Any other quality: all three -1.
void CreatePostEffectScreens(PostEffectRecord* effect, float width, float height, int quality);
// Deletes the three render targets (-1 after).
void ReleasePostEffectScreens(PostEffectRecord* effect);
// The glow pass: the lit lamp meshes (materials 0 and 2 with emissive red at
// least 0.5) of the player's car, and of the opponent's unless left out or
// fading, drawn with the given camera into glowTarget, shrunk by 8, blurred
// and added twice, scaled up by 8, onto `returnTarget`. Sets the camera only
// (the sound listener stays). Does nothing when a target is missing.
void DrawLampGlow(const PostEffectRecord* effect, Vec3f eye, Vec3f lookAt, Vec3f up, float nearClip,
                  float farClip, float fieldOfView, int leaveOutOpponent, int returnTarget);
