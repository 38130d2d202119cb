// Car and wheel models and the visibility of a body's dress-up parts.
#pragma once

// The body model of car 0..68 (its complete-aero body when `tuned` is not 0
// and the car has one) into *slot; another id leaves the slot unchanged.
void LoadCarModel(int carId, int tuned, int* slot);
// The wheel models of a brand and number: the right-side file into right1 and
// right2, the left-side file into left1 and left2. An unknown brand or number
// leaves all four slots unchanged.
void LoadWheelModels(int wheelBrand, int wheelNumber, int* right1, int* left1, int* right2, int* left2);
// Shows exactly the chosen parts and lamps of the body model.
void ShowCarParts(int* bodyModel, int carId, int completeAero, int aeroSet, int rearSpoiler, int bonnet,
                  int special1, int special2, int lights, int timeOfDay, int lampKind, int bodyTuned,
                  int specialTune, int course);
