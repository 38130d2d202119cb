/*
 * Keeps one showroom car on a floor model in the global ShowroomState and ShowroomAuras.
 * LoadShowroomStage sets up floor, lights and the approach distance. LoadShowroomCar loads both
 * body variants with their measurements; LoadShowroomColors and LoadShowroomWheels then fill the
 * swatch and wheel tables, which LoadShowroomCar clears, so they must come after it. On each call,
 * DressShowroomCar picks parts, paint and wheels from those tables, UpdateShowroomCamera turns the
 * car and places the wheels and camera, and RenderShowroomCar draws the scene. Model and image
 * handles use -1 for empty.
 */
#include "foundation/showroom.h"

#include <cmath>

#include "foundation/car_models.h"
#include "foundation/car_paint.h"
#include "foundation/car_params.h"
#include "foundation/image_registry.h"
#include "foundation/input_pacing.h"
#include "foundation/number_plate.h"
#include "foundation/profile.h"
#include "foundation/resource_pack.h"
#include "platform/kit.h"

ShowroomStateRecord ShowroomState;
// The glows drawn along the car's left and right sides; both load the same picture and are set up
// with the same aura type.
CarAura ShowroomAuras[2];

namespace {

constexpr const char* kFloorPath = "GameData\\Model\\Stage\\Menu_Floor.mqo";
constexpr const char* kShadowPath = "GameData\\Model\\Effect\\Shadow2.mqo";
constexpr const char* kAuraPath = "GameData\\Graph\\Race\\Graph_Effect_Aura2.png";
constexpr float kPi = 3.14159265358979f;
constexpr float kHalfPi = kPi / 2;
constexpr int kCarWithGlowingThirdPaint = 54;

// The view modes' fixed settings (mode 0 turns its facing every call).
struct ViewSetting {
  Vec3f facing;
  Vec3f eyeOffset;
  Vec3f target;  // x is added to viewShift
  Vec3f light;
};
// Indexed by view 0..5; row 0's facing is never read, since the turning view keeps turning its own
// facing.
constexpr ViewSetting kViews[6] = {
    {{1, 0, 0}, {0, 35, 200}, {0, -10, 0}, {0, -1, -1}},
    {{1, 0, 0}, {125, 75, 125}, {0, -10, 0}, {0, -1, -1}},
    {{0, 0, -1}, {95, 35, -175}, {-30, 0, -70}, {-1, -1, 1}},
    {{0, 0, -1}, {-95, 50, 185}, {20, 10, 70}, {1, -1, -1}},
    {{1, 0, 0}, {25, 25, 175}, {0, -10, 0}, {0, -1, -1}},
    {{1, 0, 0}, {175, 25, 70}, {-40, -10, -65}, {0, -1, -1}},
};

// -1 marks an empty slot, so a second call on the same slot does nothing.
void DeleteModelSlot(int* slot) {
  if (*slot != -1) DeleteModel(*slot);
  *slot = -1;
}

void ReleaseAuraPictures() {
  for (CarAura& a : ShowroomAuras) {
    if (a.image != -1) ReleaseImage(&a.image);
    a.image = -1;
  }
}

// Releasing first keeps a reload from leaving the earlier handles behind.
void LoadAuraPictures() {
  ReleaseAuraPictures();
  for (CarAura& a : ShowroomAuras) a.image = LoadPackImage(kAuraPath, &a.image);
}

Vec3f TurnY(Vec3f v, float angle) { return TransformDirection(v, MakeRotationMatrixY(angle)); }

Vec3f Along(Vec3f base, Vec3f dir, float amount) { return AddVectors(base, ScaleVector(dir, amount)); }

// Any non-zero variant selects the second body, so the two-entry arrays are never indexed out of
// range.
int Variant(int variant) { return variant != 0 ? 1 : 0; }

}  // namespace

// viewShift starts at 100, which moves eye and target along x; StepShowroomApproach brings it down
// to 0.
void LoadShowroomStage() {
  ShowroomStateRecord& s = ShowroomState;
  DeleteModelSlot(&s.floorModel);
  s.floorModel = LoadPackModel(kFloorPath);
  SetModelScale(s.floorModel, Vec3f{0.4f, 0.4f, 0.4f});
  s.viewShift = 100;
  SetCameraClipRange(0.2f, 700.0f);
  SetDefaultLightOn(0);
  SetDefaultLightOn(1);
  SetDefaultLightDiffuse(ColorF{1, 1, 1, 1});
  SetDefaultLightSpecular(ColorF{1, 1, 1, 1});
  SetDefaultLightDirectionVector(Vec3f{0, -1, -1});
  SetFogOn(0);
  s.facing = Vec3f{1, 0, 0};
  s.eyeOffset = Vec3f{0, 35, 200};
}

void LoadShowroomCar(int carId, int paintType, int aeroSet, int specialTune) {
  // An unknown id returns before anything is released, so the previous car stays shown.
  if (carId < 0 || carId >= CarModelCount) return;
  ShowroomStateRecord& s = ShowroomState;
  // This also frees the wheels and swatches, so LoadShowroomColors and LoadShowroomWheels must be
  // called after this function.
  ReleaseShowroomCar();
  PreviewCarPlate(carId);
  for (int v = 0; v < 2; ++v) {
    LoadCarModel(carId, v, &s.bodyModels[v]);
    // SetCarParams fills the global ActiveCarParams, so each variant's values are copied right
    // after its own call; afterwards ActiveCarParams holds variant 1's values.
    SetCarParams(carId, v, aeroSet, specialTune);
    const CarParams& p = ActiveCarParams;
    s.frontAxle[v] = static_cast<float>(p.frontAxle);
    s.rearAxle[v] = static_cast<float>(p.rearAxle);
    s.halfTrack[v] = static_cast<float>(p.halfTrack);
    s.wheelScale[v] = static_cast<float>(p.wheelScale);
    s.shadowHeight[v] = static_cast<float>(p.shadowHeight);
    s.shadowScaleX[v] = static_cast<float>(p.shadowScaleX);
    s.shadowScaleYZ[v] = static_cast<float>(p.shadowScaleY);
    s.extraPaintCount[v] = p.extraPaintCount;
    s.lampKind[v] = p.partsKind;
  }
  s.auraScaleLevel = Profile.garage[carId].maintenanceLevel;
  s.paintType = paintType;
  const char* first = nullptr;
  const char* second = nullptr;
  // 1 only when slot 0's swatch lookup succeeds and also returns a second path.
  s.twoTone = SwatchPaths(carId, 0, &first, &second) && second != nullptr ? 1 : 0;
  s.shadowModel = LoadPackModel(kShadowPath);
  s.auraRefresh = 0;
  s.auraType = 0;
  s.aura2Type = 0;
  LoadAuraPictures();
  // Type 0 auras are not drawn until a dress call asks for another type.
  for (CarAura& a : ShowroomAuras) InitCarAura(&a, 0, 0);
}

void LoadShowroomColors(int carId) {
  ShowroomStateRecord& s = ShowroomState;
  ReleaseColorSwatches();
  for (int slot = 0; slot < ShowroomColorSlots; ++slot) {
    LoadColorSwatches(carId, slot);
    // threeTone is a single value for the whole set, copied into each slot as that slot is loaded.
    s.slotSwatches[slot] = ColorSwatchSet.swatch[slot];
    s.slotSecondSwatches[slot] = ColorSwatchSet.secondSwatch[slot];
    s.slotThreeTone[slot] = ColorSwatchSet.threeTone;
  }
}

void LoadShowroomWheels(int wheelBrand) {
  ShowroomStateRecord& s = ShowroomState;
  ReleaseShowroomWheels();
  if (wheelBrand < 0 || wheelBrand > 4) return;
  // Brand 0 has one wheel number and brands 1..4 fill every number; any other brand leaves all
  // slots empty.
  const int numbers = wheelBrand == 0 ? 1 : ShowroomWheelNumbers;
  for (int n = 0; n < numbers; ++n) {
    LoadWheelModels(wheelBrand, n, &s.wheelSets[CornerFrontRight][n], &s.wheelSets[CornerRearLeft][n],
                    &s.wheelSets[CornerRearRight][n], &s.wheelSets[CornerFrontLeft][n]);
  }
}

void SetShowroomMaterials(int carId, int) {
  const ShowroomStateRecord& s = ShowroomState;
  const ColorF glow{0.1f, 0.1f, 0.1f, 1};
  for (int v = 0; v < 2; ++v) {
    const int body = s.bodyModels[v];
    const int count = s.extraPaintCount[v];
    SetModelMaterialEmissive(body, BodyMaterialPaint1, glow);
    if (count >= 1) SetModelMaterialEmissive(body, BodyMaterialPaint2, glow);
    // Only this car's third paint material glows; the second paint glows only when the variant has
    // at least one extra paint.
    if (carId == kCarWithGlowingThirdPaint) SetModelMaterialEmissive(body, BodyMaterialPaint3, glow);
    // Uses the paint type stored by LoadShowroomCar, which is not range-checked.
    SetPaintGloss(body, s.paintType, count);
  }
}

void DressShowroomCar(int colorSlot, int carId, int aeroSet, int bonnet, int rearSpoiler, int wheelNumber,
                      int special1, int special2, int lights, int timeOfDay, int variant, int paintType,
                      int bodyTuned, int specialTune, int aura2, int aura) {
  ShowroomStateRecord& s = ShowroomState;
  const int v = Variant(variant);
  int* body = &s.bodyModels[v];
  const bool slotValid = colorSlot >= 0 && colorSlot < ShowroomColorSlots;
  if (slotValid) {
    s.currentSwatch = s.slotSwatches[colorSlot];
    s.currentSecondSwatch = s.slotSecondSwatches[colorSlot];
  }
  ShowCarParts(body, carId, v, aeroSet, rearSpoiler, bonnet, special1, special2, lights, timeOfDay,
               s.lampKind[v], bodyTuned, specialTune, 0);
  // A wheel number out of range falls back to number 0.
  const int number = wheelNumber >= 0 && wheelNumber < ShowroomWheelNumbers ? wheelNumber : 0;
  for (int c = 0; c < 4; ++c) s.currentWheels[c] = s.wheelSets[c][number];
  // With an invalid slot, the body keeps whatever paint textures it already had.
  if (slotValid) {
    SetPaintTextures(*body, s.currentSwatch, s.currentSecondSwatch, s.slotThreeTone[colorSlot],
                     s.extraPaintCount[v]);
  }
  // A paint type outside 0..2 shows as metallic.
  SetPaintGloss(*body, paintType >= 0 && paintType <= 2 ? paintType : PaintMetallic, s.extraPaintCount[v]);
  SetModelScale(*body, Vec3f{0.5f, 0.5f, 0.5f});
  for (int wheel : s.currentWheels) {
    SetModelScale(wheel, Vec3f{s.wheelScale[v], s.wheelScale[v], s.wheelScale[v]});
    SetModelMaterialEmissive(wheel, 2, ColorF{0, 0, 0, 1});
  }
  SetModelTextureImage(*body, PlateTextureIndex(s.extraPaintCount[v]), PlateViews[0].renderTarget, 0);
  SetModelScale(s.shadowModel, Vec3f{s.shadowScaleX[v], s.shadowScaleYZ[v], s.shadowScaleYZ[v]});

  // An aura type the glow does not know shows none.
  if (aura < 0 || aura > 9) aura = 0;
  if (aura2 < 0 || aura2 > 9) aura2 = 0;
  // A change of type is applied on the next call. For example, aura changes 0→3: this call sets
  // auraRefresh to 1; the next call stores the types, reloads the pictures and sets it to 2, which
  // lets RenderShowroomCar draw.
  if (s.auraRefresh == 1) {
    s.auraType = aura;
    s.aura2Type = aura2;
    LoadAuraPictures();
    for (CarAura& a : ShowroomAuras) InitCarAura(&a, aura, 0);
    s.auraRefresh = 2;
  } else if (s.auraType != aura || s.aura2Type != aura2) {
    s.auraRefresh = 1;
  }
}

// The car's completeAero is passed as the variant, so a non-zero value selects the second body.
void DressShowroomCar(const CarDressUp& car, int carId, int timeOfDay, int bodyTuned, int specialTune, int aura2) {
  DressShowroomCar(car.colorSlot, carId, car.aeroSet, car.bonnet, car.rearSpoiler, car.wheelNumber, car.special1,
                   car.special2, car.lights, timeOfDay, car.completeAero, car.paintType, bodyTuned, specialTune, aura2,
                   car.aura);
}

void ShowroomCameraOf(int view, Vec3f* eye, Vec3f* target) {
  const ShowroomStateRecord& s = ShowroomState;
  const float shift = s.viewShift;
  *eye = Vec3f{s.eyeOffset.x + shift, s.eyeOffset.y, s.eyeOffset.z + 0.25f * shift};
  // A view outside 0..5 aims at view 0's target.
  const Vec3f t = view >= 0 && view <= 5 ? kViews[view].target : kViews[0].target;
  *target = Vec3f{shift + t.x, t.y, t.z};
}

void UpdateShowroomCamera(int view, int variant) {
  ShowroomStateRecord& s = ShowroomState;
  const int v = Variant(variant);
  SetCameraPerspectiveFov(1.2217305f);
  s.carCentre = Vec3f{0, 0, 0};
  if (view == ShowroomTurning) {
    // Radians per call; while the view action is held, the car turns at a fifth of its normal
    // rate.
    const float step = ActionHold(ActionView) > 0 ? 0.002094395f : 0.010471975f;
    s.facing = TurnY(s.facing, step);
  } else if (view > 0 && view <= 5) {
    s.facing = kViews[view].facing;
  }
  // An unknown view keeps the previous eye offset and light.
  if (view >= 0 && view <= 5) {
    s.eyeOffset = kViews[view].eyeOffset;
    SetDefaultLightDirectionVector(kViews[view].light);
  }
  // The sides are the facing turned a quarter turn each way and are used for the wheel track and
  // the auras.
  s.leftSide = TurnY(s.facing, -kHalfPi);
  s.rightSide = TurnY(s.facing, kHalfPi);
  TurnShowroomParts();

  const Vec3f front = ScaleVector(s.facing, s.frontAxle[v]);
  const Vec3f rear = ScaleVector(s.facing, s.rearAxle[v]);
  const Vec3f c = s.carCentre;
  // Each wheel sits at the centre plus the facing scaled by its axle distance, plus a side scaled
  // by halfTrack. Facing (1,0,0) gives the front-right wheel at (frontAxle, 0,
  // halfTrack·rightSide.z).
  s.wheelPositions[CornerFrontRight] = Along(AddVectors(c, front), s.rightSide, s.halfTrack[v]);
  s.wheelPositions[CornerRearLeft] = Along(AddVectors(c, rear), s.leftSide, s.halfTrack[v]);
  s.wheelPositions[CornerRearRight] = Along(AddVectors(c, rear), s.rightSide, s.halfTrack[v]);
  s.wheelPositions[CornerFrontLeft] = Along(AddVectors(c, front), s.leftSide, s.halfTrack[v]);

  for (int body : s.bodyModels) {
    SetModelPosition(body, c);
    // Both bodies get the lamp glow on every call, including the body that is not drawn.
    SetModelMaterialEmissive(body, BodyMaterialTailLamp, ColorF{0.1f, 0, 0, 0});
    SetModelMaterialEmissive(body, BodyMaterialHeadlamp, ColorF{0.1f, 0.1f, 0.1f, 0});
  }
  for (int corner = 0; corner < 4; ++corner) SetModelPosition(s.currentWheels[corner], s.wheelPositions[corner]);
  SetModelPosition(s.floorModel, AddVectors(c, Vec3f{0, -5, 0}));
  Vec3f eye, target;
  ShowroomCameraOf(view, &eye, &target);
  SetCameraEyeLookAt(eye, target);
}

void PlaceShowroomStage() {
  const ShowroomStateRecord& s = ShowroomState;
  SetModelPosition(s.floorModel, AddVectors(s.carCentre, Vec3f{0, -5, 0}));
  Vec3f eye, target;
  ShowroomCameraOf(ShowroomTurning, &eye, &target);
  SetCameraEyeLookAt(eye, target);
}

void TurnShowroomParts() {
  ShowroomStateRecord& s = ShowroomState;
  // yaw follows the heading, except when it would move more than a quarter turn. Then it moves
  // exactly a quarter turn, so a big jump takes several calls. For example, yaw 0 and heading 3:
  // yaw becomes π/2 on this call, then 3 on the next.
  const float t = std::atan2(s.facing.x, s.facing.z);
  float d = t - s.yaw;
  if (d > kPi) {
    d -= 2 * kPi;
  } else if (d < -kPi) {
    d += 2 * kPi;
  }
  if (d > kHalfPi) {
    s.yaw = t - (d - kHalfPi);
  } else if (d < -kHalfPi) {
    s.yaw = t - (d + kHalfPi);
  } else {
    s.yaw = t;
  }
  // The models are rotated half a turn from the heading angle.
  const Vec3f rotation{0, s.yaw + kPi, 0};
  for (int body : s.bodyModels) SetModelRotationXYZ(body, rotation);
  for (int wheel : s.currentWheels) SetModelRotationXYZ(wheel, rotation);
}

void RenderShowroomCar(int variant) {
  ShowroomStateRecord& s = ShowroomState;
  const int v = Variant(variant);
  DrawWholeModel(s.floorModel);
  SetModelPosition(s.shadowModel, AddVectors(s.carCentre, Vec3f{0, s.shadowHeight[v], 0}));
  // The tilt follows the facing's y component; the yaw is the same as the body's.
  SetModelRotationXYZ(s.shadowModel, Vec3f{std::atan2(s.facing.y, 1.0f), s.yaw + kPi, 0});
  DrawWholeModel(s.shadowModel);
  // Auras are drawn only after a refresh has finished and when the main type is not 0.
  if (s.auraRefresh >= 2 && s.auraType != 0) {
    const double scale = ShowroomAuraScale(s.auraScaleLevel);
    DrawCarAura(&ShowroomAuras[0], s.carCentre, s.facing, s.leftSide, scale);
    DrawCarAura(&ShowroomAuras[1], s.carCentre, s.facing, s.rightSide, scale);
  }
  // Only the selected variant's body is drawn, after the floor, shadow and auras.
  DrawWholeModel(s.bodyModels[v]);
  for (int corner : {CornerFrontLeft, CornerFrontRight, CornerRearLeft, CornerRearRight})
    DrawWholeModel(s.currentWheels[corner]);
}

// Level 0 gives 0.5 and 30 gives 0.8; any level of 50 or more gives the full 1.0.
double ShowroomAuraScale(int maintenanceLevel) { return std::fmin(1.0, maintenanceLevel / 100.0 + 0.5); }

void StepShowroomApproach() {
  float& shift = ShowroomState.viewShift;
  // Starting from 100, the shift drops by 10 down to 20, then by 2 down to 0, which takes 18
  // calls.
  if (shift > 0) shift -= shift > 20 ? 10.0f : 2.0f;
}

void ReleaseShowroomWheels() {
  ShowroomStateRecord& s = ShowroomState;
  for (auto& corner : s.wheelSets)
    for (int& slot : corner) DeleteModelSlot(&slot);
  // The current wheels only copied handles from wheelSets, so they are just cleared, not deleted.
  for (int& w : s.currentWheels) w = -1;
}

void ReleaseShowroomCar() {
  ShowroomStateRecord& s = ShowroomState;
  DeleteModelSlot(&s.shadowModel);
  for (int& body : s.bodyModels) DeleteModelSlot(&body);
  ReleaseShowroomWheels();
  ReleaseColorSwatches();
  for (int slot = 0; slot < ShowroomColorSlots; ++slot) {
    s.slotSwatches[slot] = -1;
    s.slotSecondSwatches[slot] = -1;
    s.slotThreeTone[slot] = 0;
  }
  s.currentSwatch = -1;
  s.currentSecondSwatch = -1;
  // Plate views and aura pictures are freed here too, so LoadShowroomCar sets them up again.
  ReleasePlateViews();
  ReleaseAuraPictures();
  s.auraRefresh = 0;
  s.auraType = 0;
  s.aura2Type = 0;
}

void ReleaseShowroom() {
  // The floor belongs to the stage, so only ReleaseShowroom frees it; ReleaseShowroomCar keeps it.
  DeleteModelSlot(&ShowroomState.floorModel);
  ReleaseShowroomCar();
}
