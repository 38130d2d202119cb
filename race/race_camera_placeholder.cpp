// PLACEHOLDER for the race camera: goes when the real code lands.
#include "race/player_car.h"
#include "race/race_camera.h"
#include "race/race_settings.h"
#include "race/start_sequence.h"

RaceCameraRecord RaceCamera;

void ResetRaceCamera() {
  RaceCamera = {};
  RaceCamera.chaseDistance = 150;
  RaceCamera.farClip = 22000;
  RaceCamera.mirrorFarClip = 8000;
  ResetStartSequence(RaceSettings.course, PlayerCar.spec.capsuleFront, PlayerCar.spec.capsuleRadius,
                     RaceSettings.timeAttack);
}

void UpdateRaceCamera(int) {}

void SetMirrorCamera() {}
