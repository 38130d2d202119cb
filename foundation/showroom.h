// The 3D showroom: one car on a floor, turning slowly or held in a fixed
// view, with its colour, paint, wheels, dress-up parts, number plate and aura
// glow. The car select and every garage screen show their car with it.
//
// Callers, in order:
//   1. when the screen starts: LoadShowroomStage;
//   2. when a car is to be shown: LoadShowroomCar, LoadShowroomColors,
//      LoadShowroomWheels, SetShowroomMaterials;
//   3. every frame while the car is shown: DressShowroomCar,
//      UpdateShowroomCamera, RenderShowroomCar; while no car is shown:
//      PlaceShowroomStage, then the caller draws `floorModel`;
//   4. another wheel brand: LoadShowroomWheels with the new brand;
//   5. the car leaves the stage: ReleaseShowroomCar; the screen ends:
//      ReleaseShowroom.
//
// Handle slots hold -1 when empty; every load first deletes what its slots
// still hold and every release sets them back to -1, so the calls may come in
// any order without deleting a handle twice or leaking one. The dressing
// words come from the save file: a colour slot outside 0..9 keeps the paint
// as it is, a wheel number outside 0..5 shows wheel 0, a paint type outside
// 0..2 the metallic gloss, any body variant but 0 the complete-aero body and
// an aura outside 0..9 no glow.
#pragma once

#include <type_traits>

#include "foundation/car_aura.h"
#include "foundation/car_dress_up.h"
#include "platform/math3d.h"

constexpr int ShowroomColorSlots = 10;
constexpr int ShowroomWheelNumbers = 6;

// Corners, in this order everywhere.
enum ShowroomCorner : int {
  CornerFrontRight = 0,
  CornerRearLeft = 1,
  CornerRearRight = 2,
  CornerFrontLeft = 3,
};

struct ShowroomStateRecord {
  int bodyModels[2] = {-1, -1};  // [0] plain body, [1] complete-aero body
  int floorModel = -1;
  int wheelSets[4][ShowroomWheelNumbers] = {{-1, -1, -1, -1, -1, -1},
                                            {-1, -1, -1, -1, -1, -1},
                                            {-1, -1, -1, -1, -1, -1},
                                            {-1, -1, -1, -1, -1, -1}};
  int currentWheels[4] = {-1, -1, -1, -1};
  int shadowModel = -1;
  int slotSwatches[ShowroomColorSlots] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  int slotSecondSwatches[ShowroomColorSlots] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  int slotThreeTone[ShowroomColorSlots] = {};
  int currentSwatch = -1;
  int currentSecondSwatch = -1;
  int twoTone = 0;  // 1 when the shown car's colours have two swatches each
  float yaw = 0;
  int paintType = 0;
  int extraPaintCount[2] = {};
  int lampKind[2] = {};
  float frontAxle[2] = {};
  float rearAxle[2] = {};
  float halfTrack[2] = {};
  float wheelScale[2] = {};
  float shadowHeight[2] = {};
  float shadowScaleX[2] = {};
  float shadowScaleYZ[2] = {};
  int auraScaleLevel = 0;
  int auraRefresh = 0;  // 0 idle, 1 reload in the next call, 2 glowing
  int auraType = 0;
  int aura2Type = 0;
  float viewShift = 100;  // sideways camera shift; the screens slide it
  Vec3f facing = {1, 0, 0};
  Vec3f leftSide = {0, 0, 1};
  Vec3f rightSide = {0, 0, -1};
  Vec3f carCentre = {0, 0, 0};
  Vec3f wheelPositions[4] = {};
  Vec3f eyeOffset = {0, 35, 200};
};

static_assert(std::is_trivially_copyable_v<ShowroomStateRecord>);

// The program's one showroom (program lifetime).
extern ShowroomStateRecord ShowroomState;
// The two glows of the shown car: [0] along its left side, [1] its right.
extern CarAura ShowroomAuras[2];

// The floor "GameData\Model\Stage\Menu_Floor.mqo" (a floor still loaded is
// deleted first) scaled by 0.4; viewShift 100; camera clip range 0.2..700;
// the default light off and on, white, from (0, -1, -1); fog off; facing
// (1, 0, 0); eye offset (0, 35, 200).
void LoadShowroomStage();

// Loads car 0..68 (a car still shown is released first): its plate into
// PlateViews 0, both bodies (the plain one twice for a car without a
// complete-aero body) with their CarParams values, the shadow, and the two
// glows' pictures, aura state idle. ActiveCarParams is left holding the
// complete-aero variant. Another id loads nothing.
void LoadShowroomCar(int carId, int paintType, int aeroSet, int specialTune);
// The swatches of the ten colour slots of car 0..68 (the swatches still held
// are released first).
void LoadShowroomColors(int carId);
// Wheel brand 0: the stock wheels into wheel number 0; 1..4: all six numbers;
// another brand none. The wheels still held are deleted first.
void LoadShowroomWheels(int wheelBrand);
// Emissive and gloss of the paint materials of both bodies, by their own
// extra paint counts (material 4 of car 54 glows too). The variant is not
// used.
void SetShowroomMaterials(int carId, int variant);

// One frame's dressing of the shown body (before UpdateShowroomCamera): the
// colour slot's swatches and gloss, the parts and lamps, the wheels of
// `wheelNumber`, scales, the plate texture, the shadow scale, and one step of
// the glow refresh (a new aura shows from the second call after it changes).
void DressShowroomCar(int colorSlot, int carId, int aeroSet, int bonnet, int rearSpoiler, int wheelNumber,
                      int special1, int special2, int lights, int timeOfDay, int variant, int paintType,
                      int bodyTuned, int specialTune, int aura2, int aura);
// The same for a car's dress-up words (its complete aero is the body variant;
// the meter's words are not shown).
void DressShowroomCar(const CarDressUp& car, int carId, int timeOfDay, int bodyTuned, int specialTune, int aura2);

// View modes of UpdateShowroomCamera.
enum ShowroomView : int {
  ShowroomTurning = 0,  // whole car, turning (0.6 degrees a frame, 0.12 with View held)
  ShowroomHighFront = 1,
  ShowroomFront = 2,
  ShowroomRear = 3,
  ShowroomLowSide = 4,
  ShowroomLowFrontSide = 5,
};

// Once per frame while a car is shown: field of view, the car's heading
// (TurnShowroomParts), wheel, body and floor positions, light and camera.
void UpdateShowroomCamera(int view, int variant);
// Floor in place and the camera of the turning view; draws nothing.
void PlaceShowroomStage();
// Turns both bodies and the current wheels toward `facing`, at most a
// quarter turn per call.
void TurnShowroomParts();
// Draws floor, shadow, glows, body and wheels.
void RenderShowroomCar(int variant);

// The glow's size for a maintenance level: min(1, level / 100 + 0.5).
double ShowroomAuraScale(int maintenanceLevel);

// The camera closing in: viewShift shrinks while positive, by 10 above 20,
// else by 2 (100 -> 0 in 18 calls).
void StepShowroomApproach();

// Deletes the shadow, both bodies and all wheels, releases the swatches, the
// plate pictures and the glows' pictures. The floor stays.
void ReleaseShowroomCar();
// Deletes the floor, then ReleaseShowroomCar.
void ReleaseShowroom();
// Deletes all 24 wheel models.
void ReleaseShowroomWheels();

// The eye and target of the camera of `view` for the current viewShift
// (what UpdateShowroomCamera sets).
void ShowroomCameraOf(int view, Vec3f* eye, Vec3f* target);
