// The race camera: chase and raised views, the rear-view mirror, the field
// of view by speed and the 3D sound listener at the camera.
#pragma once

#include <cstdint>

#include "platform/math3d.h"

struct RaceCameraRecord {
  int16_t cameraHeightType;  // from the CarSpec
  Vec3f eye, target;
  Vec3f viewDirection;       // unit vector from target to eye
  int viewMode;              // 0 chase view, 1 raised view
  double chaseDistance;      // look-ahead of the look-at point (150)
  double targetLift;
  double followOffset;
  double eyeLift;
  double followHeight;
  double farClip, mirrorFarClip;
  uint8_t finishView;        // 1 once FinishRace has decided the result
  float fovDegrees;
};

extern RaceCameraRecord RaceCamera;

// By PrepareRace (before SetUpCourseEnvironment) and by every StartRound;
// also resets the start sequence (ResetStartSequence).
void ResetRaceCamera();
// Once per frame from the scene drawing.
void UpdateRaceCamera(int startState);
// From the mirror drawing.
void SetMirrorCamera();
