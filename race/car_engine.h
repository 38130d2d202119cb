// The player's car simulation: engine and gearbox, the per-frame entry of the
// whole car step (drift, steering, ground, walls and goal follow from it).
#pragma once

// One frame of the player's car, in every race phase: takes the start at GO
// (StartSequence state 5: RacePhase 1, state 6), reads this frame's inputs
// from the replay log (CurrentDriveInputs) and moves the car.
void UpdatePlayerCar();

// At every round: the gearAccel slots of the car's gear type = their base
// less the CarSpec's accelOffset.
void ResetGearAccel();
