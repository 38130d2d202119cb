// The race camera: the chase and raised views behind the player's car (the
// View key switches them), the field of view that narrows once the race is
// decided, the far clips by 3D level, course and night lighting, the
// rear-view mirror camera, and in playback the replay camera that watches the
// car from points of the course line. Before the countdown the start sequence
// places the camera, after a won race (or any time-attack result) the
// after-race camera does. Setting the camera also places the 3D sound
// listener at the eye.
//
// Lifetime: RaceCamera is reset by ResetRaceCamera at race preparation and at
// every round; eye and target persist between frames (the smoothing works on
// the previous frame's values). ReplayCamera lives from ResetReplayCamera
// (course set-up, playback only) to the next.
#pragma once

#include <cstdint>
#include <type_traits>

#include "platform/math3d.h"

struct RaceCameraRecord {
  int16_t cameraHeightType;  // from the CarSpec
  Vec3f eye, target;
  Vec3f viewDirection;       // unit vector from target to eye
  int viewMode;              // 0 chase view, 1 raised view
  double chaseDistance;      // look-ahead of the look-at point (150)
  double targetLift;         // height of the look-at point
  double followOffset;       // the eye's offset along the car's forward vector
  double eyeLift;            // height of the eye above the car
  double followHeight;       // the raised view's eye offset (negative: behind the car)
  double farClip, mirrorFarClip;
  uint8_t finishView;        // 1 once FinishRace has decided the result
  float fovDegrees;          // vertical field of view
};

static_assert(std::is_trivially_copyable_v<RaceCameraRecord>);

extern RaceCameraRecord RaceCamera;

// The playback camera: a four-phase cycle of three timers that swings the
// eye around the car from course-line points ahead of and behind it.
struct ReplayCameraRecord {
  int phase;             // 0..3
  double a, b, k;        // the cycle's timers
  int lineIndex;         // the course-line point the eye is placed from
  int usablePoints;      // course-line points before the first no-data point
  Vec3f eye, target;
};

extern ReplayCameraRecord ReplayCamera;

// Field of view and far clips of the race.
constexpr float RaceFovDegrees = 70.0f;
constexpr float RaceFovWonDegrees = 60.0f;         // an opponent race won; the intro's end
constexpr float RaceFovTimeAttackDegrees = 55.0f;  // a time-attack run decided; its intro's end

// The race camera's far clip for the 3D level, course, time of day and the
// real-headlights option (8000 at level 0; 22000..38000 by course, 4000 less
// at Night with real headlights).
double RaceFarClip(int quality3d, int course, int timeOfDay, int headlights);
// The mirror's far clip, by the same words (1200 at level 0).
double MirrorFarClip(int quality3d, int course, int timeOfDay, int headlights);

// By PrepareRace (before SetUpCourseEnvironment, which reads farClip) and by
// every StartRound: clips, views, offsets, the after-race camera, the start
// sequence, the course's glow and the field of view 70.
void ResetRaceCamera();
// Once per frame from the scene drawing, with the start sequence's state.
void UpdateRaceCamera(int startState);
// From the mirror drawing: clip 10..mirrorFarClip, and while the race is
// undecided the eye behind the car looking back (stored as the race camera's
// eye and target).
void SetMirrorCamera();
// Sets the kit camera (with up, unless up is (0, 0, 0)) and puts the 3D sound
// listener at the eye, facing the target.
void SetCameraAndListener(Vec3f eye, Vec3f target, Vec3f up);

// Playback only: the replay camera's reset, its cycle step and placement.
void ResetReplayCamera(int course);
void StepReplayCameraCycle();
void PlaceReplayCamera();
