// Car and wheel models and the visibility of a body's dress-up parts.
//
// Plain functions without state. The loaders take handles from LoadPackModel
// (every call a new, independent handle; -1 when the file is missing from the
// model pack) and store them in the caller's slots; an id, brand or number out
// of range loads nothing and leaves every slot as it was, so callers preset
// their slots to -1.
//
// Every body model has the same 36 frames (frame i = the i-th object of the
// file): 0..5 aero sets, 6..11 rear spoilers 1..6, 12..17 bonnets 0..5,
// 18/19 special part 1, 20/21 special part 2, 22 and 23 never switched,
// 24 stock lamps closed, 25/26 stock lamps open, 27 lamp part 1 closed,
// 28/29 lamp part 1 open, 30/31 lamp part 2, 32 never switched, 33 the
// reinforced body, 34/35 car 58's normal and special-tune parts.
#pragma once

#include <cstdint>

constexpr int CarBodyFrameCount = 36;

// Wheel sides of WheelModelPath.
enum WheelSide : int { WheelSideRight = 0, WheelSideLeft = 1 };

// The model code of a car's body ("FD3S"; the complete-aero body "FD3S_Genki"
// when `tuned` is not 0 and the car has one), or null for an id outside 0..68.
const char* CarModelCode(int carId, int tuned);

// The pack path of a wheel model into `out` (at most `size` bytes with the
// terminator). Brand 0 ignores the number. False, with `out` untouched, for a
// brand outside 0..4 or a number outside 0..5 with brands 1..4.
bool WheelModelPath(int wheelBrand, int wheelNumber, int side, char* out, int size);

// The body model of car 0..68 (its complete-aero body when `tuned` is not 0
// and the car has one) into *slot; another id leaves the slot unchanged.
void LoadCarModel(int carId, int tuned, int* slot);
// The wheel models of a brand and number: the right-side file into right1 and
// right2, the left-side file into left1 and left2 (each file loaded twice).
// An unknown brand or number leaves all four slots unchanged.
void LoadWheelModels(int wheelBrand, int wheelNumber, int* right1, int* left1, int* right2, int* left2);

// The frame states ShowCarParts sets: per frame 1 shown, 0 hidden, -1 left as
// it is (frames 22, 23 and 32 always; 34 and 35 on cars other than 58; 24..31
// for an unknown `lights` value without the complete aero; 24..26 for a
// negative `lampKind` with `lights` 0).
void CarPartFrames(int carId, int completeAero, int aeroSet, int rearSpoiler, int bonnet, int special1,
                   int special2, int lights, int timeOfDay, int lampKind, int bodyTuned, int specialTune,
                   int course, int8_t frames[CarBodyFrameCount]);

// Shows exactly the chosen parts and lamps of the body model (the frame
// states of CarPartFrames through SetModelFrameVisible). Pop-up lamps are
// closed by day and open at night and by day on courses 1, 10 and 11.
void ShowCarParts(int* bodyModel, int carId, int completeAero, int aeroSet, int rearSpoiler, int bonnet,
                  int special1, int special2, int lights, int timeOfDay, int lampKind, int bodyTuned,
                  int specialTune, int course);
