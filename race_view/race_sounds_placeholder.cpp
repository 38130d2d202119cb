// PLACEHOLDER for the race sounds: goes when the real code lands. Clears the
// requests it would play.
#include "race/start_sequence.h"
#include "race/player_car.h"
#include "race_view/race_sounds.h"

RaceSoundsRecord RaceSounds;

void LoadRaceSounds() {}
void SetRaceSoundVolumes() {}
void LoadEngineSounds() {}

void UpdateRaceSounds() {
  StartSequence.countdownSoundRequest = 0;
  StartSequence.goSoundRequest = 0;
  PlayerCar.gearSound = 0;
}
