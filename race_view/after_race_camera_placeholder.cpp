// PLACEHOLDER for the after-race camera: goes when the real code lands. The
// camera stands beside the car, looking at it.
#include "race_view/after_race_camera.h"

AfterRaceCameraRecord AfterRaceCamera;

void ResetAfterRaceCamera(int, int, double) { AfterRaceCamera = {}; }

void BeginAfterRaceCamera(Vec3f, double) {}

void UpdateAfterRaceCamera(Vec3f carPosition, double) {
  AfterRaceCamera.target = AddVectors(carPosition, Vec3f{0, 10, 0});
  AfterRaceCamera.eye = AddVectors(carPosition, Vec3f{150, 60, 0});
  AfterRaceCamera.up = Vec3f{0, 1, 0};
}
