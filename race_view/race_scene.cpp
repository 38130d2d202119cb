/*
 * Draws one race frame. DrawRaceFrame poses the cars and lamps, renders the rear-view mirror into
 * the course's mirror image, and has DrawRaceScene render the 3D scene into the scene image. It
 * then composes the back buffer from the scene image with the brightness, the red and black
 * overlays, the HUD and the credits. SceneConditions is computed from the race settings, the
 * player car and the opponent at the start of each of the two frame functions, and it picks which
 * passes run. Car bodies with reflections are drawn in two passes around a bound cube map, and
 * PaintMeshSlots carries each body's paint mesh list from one pass to the next. Clip ranges, fog,
 * user shaders, blend and brightness are shared draw state, so the steps that narrow or switch
 * them put them back before the next model draws.
 */
#include "race_view/race_scene.h"

#include <algorithm>
#include <cstring>

#include "foundation/car_aura.h"
#include "foundation/input_pacing.h"
#include "foundation/profile.h"
#include "platform/kit.h"
#include "race/afterfire.h"
#include "race/car_goal.h"
#include "race/car_pose.h"
#include "race/chara_action.h"
#include "race/course_env.h"
#include "race/driving_line.h"
#include "race/opponent.h"
#include "race/opponent_motion.h"
#include "race/player_car.h"
#include "race/race_camera.h"
#include "race/race_frame.h"
#include "race/race_settings.h"
#include "race/start_sequence.h"
#include "race_view/car_effects.h"
#include "race_view/credits.h"
#include "race_view/hud.h"
#include "race_view/race_lights.h"
#include "race_view/result_pages.h"

// Index 0 is the player's body and index 1 the opponent's. Each list remembers its model handle,
// and DrawBody empties the list when it is handed another model.
PaintMeshSlotsRecord PaintMeshSlots[2];

namespace {

constexpr double kPi = 3.14159265358979323846;
// Character ids compared with OpponentDriver.characterId.
constexpr int kRival21 = 21;
constexpr int kRival22 = 22;
// The near plane kept by every clip-range change in this file.
constexpr float kNearClip = 10.0f;
// Beyond this distance from the eye, the racing pass skips the opponent's car. The grid pass
// ignores this limit.
constexpr float kOpponentDrawDistance = 10000.0f;
constexpr float kShadowDistance = 2000.0f;
// Sets the size of the red line's static buffers: 150 quads give 600 vertices and 900 indices,
// well inside an unsigned short index.
constexpr int kRedLineQuads = 150;

// The frame's conditions.
struct SceneConditions {
  bool live;            // not a playback
  bool rival22;         // racing the special rival 22
  bool approach;        // rival 22's red tint (without real headlights, not caught)
  bool caught;          // rival 22 has caught the player
  bool reflect;         // body reflections (by day with the body effect)
  // True for any opacity other than exactly zero, so a nearly faded opponent still counts as
  // visible.
  bool opponentVisible;
};

// Read fresh on each call. In time attack, rival22 and therefore approach are false whatever
// characterId holds, and approach is also false once the player is caught.
SceneConditions Conditions() {
  const RaceSettingsRecord& s = RaceSettings;
  SceneConditions c;
  c.live = s.playback == 0;
  c.rival22 = !s.timeAttack && OpponentDriver.characterId == kRival22;
  c.caught = PlayerCar.capturedByRival >= 1;
  c.approach = c.rival22 && s.headlights == 0 && !c.caught;
  c.reflect = s.bodyEffect == 1 && s.timeOfDay == 0;
  c.opponentVisible = OpponentDriver.opponentOpacity != 0.0f;
  return c;
}

// The handle is looked up on every call, so the scene pass, the lamp glow and the composite all
// use whatever SceneImageIndex holds at that moment.
int SceneImage() { return CourseEnv.screenImages[SceneImageIndex]; }

// Both segment ends are the eye, so the segment collapses to a point and this is the plain
// distance to the eye.
float DistanceFromEye(Vec3f point) { return DistancePointToSegment(point, RaceCamera.eye, RaceCamera.eye); }

// A box over the whole screen as the profile sizes it.
void ScreenBox(int r, int g, int b) {
  // The box takes the current blend and brightness, so callers set both before calling and reset
  // them afterwards.
  DrawBoxArea(0, 0, Profile.screenWidth, Profile.screenHeight, MakeScreenColor(r, g, b), 1);
}

// The lamp glow of one view, with the camera the view's pass left.
void LampGlow(PostEffectRecord* effect, int returnTarget) {
  // Any glow image handle left at -1 skips the whole glow.
  if (effect->glowTarget == -1 || effect->glowSmall == -1 || effect->glowBlur == -1) return;
  // The camera getters read whatever camera the preceding pass set: the mirror camera after
  // DrawMirrorView, the race camera after DrawRaceScene. No camera change may come between a
  // view's pass and its glow.
  DrawLampGlow(effect, GetCameraEye(), GetCameraLookAt(), GetCameraUp(), GetCameraNearClip(), GetCameraFarClip(),
               GetCameraFieldOfView(), RaceSettings.timeAttack, returnTarget);
}

// A mesh counts as paint by its material index. With extraPaints 1, meshes of PaintMaterial1 and
// PaintMaterial2 count and PaintMaterial3 meshes do not; with 0, only PaintMaterial1 counts.
bool PaintMeshOfCar(int material, int extraPaints) {
  if (material == PaintMaterial1) return true;
  if (material == PaintMaterial2) return extraPaints >= 1;
  if (material == PaintMaterial3) return extraPaints >= 2;
  return false;
}

void DrawBody(int model, int extraPaints, PaintMeshSlotsRecord* slots, int restOnly) {
  // A list recorded for another body model is dropped, so a rest pass never hides meshes by
  // indices taken from a different model.
  if (slots->model != model) *slots = PaintMeshSlotsRecord{model, 0, {}};
  if (restOnly) {
    // The rest pass hides the recorded meshes, draws the model whole, then shows them again, so
    // later whole-model draws (mirror, plain pass) see the complete body.
    for (int i = 0; i < slots->count; ++i) SetModelMeshVisible(model, slots->mesh[i], 0);
    DrawWholeModel(model);
    for (int i = 0; i < slots->count; ++i) SetModelMeshVisible(model, slots->mesh[i], 1);
    return;
  }
  // The paint pass rebuilds the list on every call.
  slots->count = 0;
  const int meshes = GetModelMeshCount(model);
  for (int i = 0; i < meshes; ++i) {
    if (!PaintMeshOfCar(GetModelMeshMaterialIndex(model, i), extraPaints)) continue;
    // Paint meshes past Capacity are still drawn here but are not recorded, so the rest pass does
    // not hide them.
    if (slots->count < PaintMeshSlotsRecord::Capacity) slots->mesh[slots->count++] = i;
    DrawModelMesh(model, i);
  }
}

void DrawWheels(const int wheels[4]) {
  for (int i = 0; i < 4; ++i) DrawWholeModel(wheels[i]);
}

// The cars of the racing pass (`grid` false) or of the grid pass before the
// countdown (`grid` true: no distance or opacity test for the opponent's
// body and flame).
void DrawCars(const SceneConditions& c, bool grid) {
  const RaceSettingsRecord& s = RaceSettings;
  const OpponentDriverRecord& o = OpponentDriver;
  const Vec3f eye = RaceCamera.eye;
  const bool opponent = !s.timeAttack;
  const bool opponentSolid = o.opponentOpacity >= 0.9f;
  const bool level2 = s.quality3d == 2;
  // The opponent's car.
  if (opponent && (grid || (DistanceFromEye(o.position) < kOpponentDrawDistance && c.opponentVisible))) {
    // The rest pass runs before the paint pass, so it hides the meshes the previous paint call
    // recorded. In the first frame for a model the list is empty and the rest pass draws the whole
    // body.
    if (c.reflect) {
      DrawOpponentBody(1);
      // Cube map 1 is the capture taken at the opponent's position in DrawRaceScene. It is unbound
      // right after the paint pass, so nothing else picks up the reflection.
      BindCubeMap(&CubeMaps[1], eye);
      DrawOpponentBody(0);
      UnbindCubeMap();
      // The body passes cover the body model only, so the wheels are drawn on their own here.
      DrawWheels(o.wheelModels);
    } else {
      DrawOpponentModels();
    }
  }
  // The player's car.
  if (c.reflect) {
    DrawPlayerBody(1);
    BindCubeMap(&CubeMaps[0], eye);
    DrawPlayerBody(0);
    UnbindCubeMap();
    DrawWheels(PlayerModels.wheelModels);
  } else {
    DrawWheels(PlayerModels.wheelModels);
    DrawWholeModel(PlayerModels.bodyModel);
  }
  // Turbo flames.
  if (opponent && o.afterfire >= 1 && (grid || opponentSolid)) DrawTurboFire(&CarEffects[1], &Afterfires[1]);
  if (PlayerCar.carSpec.afterfire >= 1) DrawTurboFire(&CarEffects[0], &Afterfires[0]);
  // Skid marks.
  if (level2) {
    if (opponent && opponentSolid) DrawSkidMarks(&CarEffects[1], eye);
    DrawSkidMarks(&CarEffects[0], eye);
  }
  // Shadows and the brake discs.
  if (opponent) {
    if (DistanceFromEye(o.position) < kShadowDistance && c.opponentVisible) DrawOpponentShadow();
    UpdateOpponentBrakeDiscGlow();
  }
  if (DistanceFromEye(PlayerCar.position) < kShadowDistance) DrawPlayerShadow();
  UpdateBrakeDiscGlow();
  // Smoke.
  if (level2) {
    if (opponent && opponentSolid) DrawCarSmoke(&CarEffects[1], eye);
    DrawCarSmoke(&CarEffects[0], eye);
  }
}

void DrawGridAuras(const SceneConditions& c) {
  const RaceSettingsRecord& s = RaceSettings;
  const PlayerCarRecord& car = PlayerCar;
  // Opponent auras need an aura type and a standing start, except against rival 22, where they are
  // always drawn.
  if ((!s.timeAttack && OpponentDriver.auraType >= 1 && car.rollingStart == 0) || c.rival22) DrawOpponentAuras();
  if (s.aura >= 1 && car.rollingStart == 0) {
    // A car id outside the garage reads as maintenance 0.
    const int maintenance = s.carId >= 0 && s.carId < GarageCarCount ? Profile.garage[s.carId].maintenanceLevel : 0;
    // Maintenance 0 gives 0.5, 30 gives 0.8, and 50 or more is held at 1.0.
    const double scale = std::min(1.0, maintenance / 100.0 + 0.5);
    // Two auras, one for each travel side value of the car.
    DrawCarAura(&PlayerAuras[0], car.position, car.facing, car.travelSideA, scale);
    DrawCarAura(&PlayerAuras[1], car.position, car.facing, car.travelSideB, scale);
  }
}

// Draws a model with the fog and the user shaders off, then puts them back.
void DrawWithoutFogAndShaders(int model, bool userShaders) {
  SetFogOn(0);
  SetModelUseUserShaders(0);
  DrawWholeModel(model);
  SetFogOn(1);
  // User shaders come back on only if the caller had them on, so a frame without night headlights
  // never turns them on here.
  if (userShaders) SetModelUseUserShaders(1);
}

// One car's wheel and body models posed as the race left them.
void PoseCar(const CarPoseRecord& pose, int body, const int wheels[4]) {
  for (int w = 0; w < 4; ++w) {
    SetModelRotationXYZ(wheels[w], pose.wheelTurn[w]);
    SetModelPosition(wheels[w], pose.wheelCentre[w]);
  }
  SetModelPosition(body, pose.bodyPosition);
  // The body's full matrix is built from its own scale and the pose, after the position is set.
  SetModelMatrix(body, CarBodyMatrix(GetModelScale(body), pose));
}

}  // namespace

void PoseRaceCars() {
  const PlayerCarRecord& c = PlayerCar;
  PoseCar(CarPoses[0], PlayerModels.bodyModel, PlayerModels.wheelModels);
  if (c.carSpec.afterfire > 0) PoseTurboFire(&CarEffects[0], &Afterfires[0]);
  // The shadow under the car, tilted by its pitch.
  const int shadow = PlayerModels.shadowModel;
  // The player's shadow is raised by its car spec's shadow height above the car's position.
  SetModelPosition(shadow, Vec3f{c.position.x, static_cast<float>(c.position.y + c.carSpec.shadowHeight), c.position.z});
  // The tilt is the pitch less about a quarter turn, and the heading is the yaw turned half a
  // turn.
  SetModelRotationXYZ(shadow, Vec3f{static_cast<float>(c.pitchA - 1.57), static_cast<float>(c.yaw + kPi), 0});
  // Time attack has no opponent models to pose.
  if (RaceSettings.timeAttack) return;
  const OpponentDriverRecord& o = OpponentDriver;
  PoseCar(CarPoses[1], o.bodyModel, o.wheelModels);
  if (o.afterfire >= 1) PoseTurboFire(&CarEffects[1], &Afterfires[1]);
  SetModelPosition(o.shadowModel, Vec3f{o.position.x, static_cast<float>(o.position.y + o.shadowHeight), o.position.z});
  SetModelRotationXYZ(o.shadowModel,
                      Vec3f{static_cast<float>(o.pitch - 1.57), static_cast<float>(o.yaw + kPi), 0.0f});
}

void SelectRaceShaders() {
  const RaceSettingsRecord& s = RaceSettings;
  // By day or without real headlights, this returns early and leaves the shader state as it is.
  if (s.timeOfDay < 1 || s.headlights != 1) return;
  SetModelUseUserShaders(1);
  if (StartSequence.startState >= StartIntroOver && RaceCamera.finishView == 0 && s.playback == 0) {
    SetActiveVertexShader(CourseEnv.vertexShaderA);
    SetActivePixelShader(CourseEnv.pixelShaderA);
  } else {
    SetActiveVertexShader(CourseEnv.vertexShaderB);
    SetActivePixelShader(CourseEnv.pixelShaderB);
  }
}

void DrawPlayerBody(int restOnly) {
  DrawBody(PlayerModels.bodyModel, PlayerCar.carSpec.extraPaintCount, &PaintMeshSlots[0], restOnly);
}

void DrawOpponentBody(int restOnly) {
  DrawBody(OpponentDriver.bodyModel, OpponentDriver.extraPaintCount, &PaintMeshSlots[1], restOnly);
}

bool DrawMirrorView() {
  const RaceSettingsRecord& s = RaceSettings;
  // No mirror is drawn once the race result has reached RaceWin or beyond in its ordering.
  if (RaceResult >= RaceWin) return false;
  // At 3D level 0, odd frames keep the previous mirror picture. Returning false also skips the
  // mirror's glow and red box in those frames.
  if (s.quality3d == 0 && FramePacer.frameIndex % 2 != 0) return false;
  const CourseEnvironmentRecord& env = CourseEnv;
  SetDrawTarget(env.mirrorImage);
  ClearDrawTarget();
  SetMirrorCamera();
  DrawWholeModel(env.mirrorSkyModel);
  // This still returns true, so the caller adds its glow and red box over the bare sky.
  if (StartSequence.startState <= 2) return true;  // the sky only during the start presentation
  DrawWholeModel(env.farModel);
  const float mirrorFar = static_cast<float>(RaceCamera.mirrorFarClip);
  // The near course is drawn with half the mirror's far clip, and frames 4 and 5 are hidden. Both
  // changes are undone before the opponent draws.
  SetCameraClipRange(kNearClip, mirrorFar * 0.5f);
  SetModelFrameVisible(env.nearModel, 4, 0);
  SetModelFrameVisible(env.nearModel, 5, 0);
  DrawWholeModel(env.nearModel);
  SetModelFrameVisible(env.nearModel, 4, 1);
  SetModelFrameVisible(env.nearModel, 5, 1);
  SetCameraClipRange(kNearClip, mirrorFar);
  if (!s.timeAttack) DrawOpponentModels();
  // Rival 21 at night without real headlights darkens the mirror with a black box at alpha 180.
  if (OpponentDriver.characterId == kRival21 && s.headlights == 0 && s.timeOfDay >= 1) {
    SetDrawBlend(BlendAlpha, 180);
    ScreenBox(0, 0, 0);
    SetDrawBlend(BlendNone, 255);
  }
  return true;
}

void DrawRaceScene() {
  const RaceSettingsRecord& s = RaceSettings;
  const PlayerCarRecord& car = PlayerCar;
  const StartSequenceRecord& start = StartSequence;
  const CourseEnvironmentRecord& env = CourseEnv;
  const SceneConditions c = Conditions();
  // 1. Reflections.
  if (c.reflect) {
    // The cube maps are captured before the scene image is bound and cleared, using the race
    // camera's far clip.
    CaptureCubeMap(&CubeMaps[0], car.position, RaceCamera.farClip);
    if (!s.timeAttack) CaptureCubeMap(&CubeMaps[1], OpponentDriver.position, RaceCamera.farClip);
  }
  // 2..4.
  SelectRaceShaders();
  // The same test SelectRaceShaders uses, so the sky pass turns shaders back on only when that
  // call turned them on.
  const bool userShaders = s.timeOfDay >= 1 && s.headlights == 1;
  SetDrawTarget(SceneImage());
  ClearDrawTarget();
  // The camera updates first; the intro then overrides only its eye.
  UpdateRaceCamera(start.startState);
  // 5. The start presentation's step runs in the race frame; its eye is the
  // race camera's while it runs.
  const bool intro = start.startPhase >= 4 && start.startState <= 2;
  if (intro) RaceCamera.eye = start.eye;
  // 6..8. Sky, far and near course.
  if (s.timeOfDay == 2) {
    DrawWithoutFogAndShaders(env.skyModel, userShaders);
  } else {
    DrawWholeModel(env.skyModel);
  }
  // Alpha testing is on for this view's far course only.
  SetModelAlphaTestAll(env.farModel, 1, 5, 150);
  DrawWholeModel(env.farModel);
  SetModelAlphaTestAll(env.farModel, 0, 1, 0);  // off: the mirror and the cube captures draw it whole
  const float farClip = static_cast<float>(RaceCamera.farClip);
  // The near course is clipped at two thirds of the far clip (30000 becomes 20000), and the full
  // range comes back before the cars.
  SetCameraClipRange(kNearClip, farClip / 1.5f);
  DrawWholeModel(env.nearModel);
  SetCameraClipRange(kNearClip, farClip);
  // 9. Smoke and skid marks follow the cars.
  if (s.quality3d == 2) {
    UpdateCarTrails(&CarEffects[0], car.driftLeft, car.driftRight, car.gutterSideCopy, RaceCamera.eye,
                    car.wheelCentres, car.steerLeft, car.steerRight, car.steerLimit, car.shownSpeed);
    if (!s.timeAttack) {
      const OpponentDriverRecord& o = OpponentDriver;
      // The opponent keeps no steering limit of its own: the player's is the race's.
      UpdateCarTrails(&CarEffects[1], o.driftLeft, o.driftRight, o.gutterSide, RaceCamera.eye, o.wheelCentres,
                      o.steerLeft, o.steerRight, car.steerLimit, o.shownSpeed);
    }
  }
  // 11, 12. The cars: the racing pass (rival 14's red line first), or the
  // grid pass with the auras.
  if (start.startState >= StartIntroOver) {
    // The red line writes depth before the cars, so the cars are depth-tested against it.
    if (!s.timeAttack) DrawCharaActionRedLine();
    DrawCars(c, false);
  }
  // The grid pass draws the auras first, then the cars with no distance or opacity limits.
  if (intro) {
    DrawGridAuras(c);
    DrawCars(c, true);
  }
  // 13. Headlights, placed one frame ahead of the cars.
  PlacePlayerHeadlight(car.facing, AddVectors(car.position, car.velocity), car.carSpec.frontAxle, s.timeOfDay,
                       s.course);
  if (s.headlights == 1 && !s.timeAttack) {
    const OpponentDriverRecord& o = OpponentDriver;
    PlaceOpponentHeadlight(o.facing, AddVectors(o.position, o.velocity), RacePhase != RacePhaseBeforeStart,
                           o.frontAxle, s.timeOfDay);
  }
}

void DrawRaceFrame() {
  const RaceSettingsRecord& s = RaceSettings;
  PlayerCarRecord& car = PlayerCar;
  const StartSequenceRecord& start = StartSequence;
  const CourseEnvironmentRecord& env = CourseEnv;
  const SceneConditions c = Conditions();
  // What the simulation left to draw: both cars' poses, flames and lamps,
  // the paint-shade passes it aimed this frame, the player's first.
  PoseRaceCars();
  PosePlayerLamps();
  if (!s.timeAttack) PoseOpponentLamps();
  RenderPaintShade();
  if (!s.timeAttack) RenderOpponentPaintShade(env.nearModel);
  // 1. The skies follow the eye.
  const Vec3f eye = start.startState <= 2 ? start.eye : RaceCamera.eye;
  SetModelPosition(env.skyModel, eye);
  SetModelPosition(env.mirrorSkyModel, eye);
  // 2..4. The mirror, its lamp glow and rival 22's red box.
  const bool mirrorDrawn = c.live && DrawMirrorView();
  if (mirrorDrawn && s.quality3d == 2 && !s.timeAttack) LampGlow(&PostEffects[1], env.mirrorImage);
  // The overlays use 255 - b as their alpha: b 255 gives an invisible box, and b 155 gives alpha
  // 100.
  const int b = car.sceneBrightness;
  // The mirror's red box shows only while the race is undecided.
  if (mirrorDrawn && c.approach && RaceResult == RaceUndecided) {
    SetDrawTarget(env.mirrorImage);
    SetDrawBrightness(255, 255, 255);
    SetDrawBlend(BlendAlpha, 255 - b);
    ScreenBox(255, 0, 0);
    SetDrawBlend(BlendNone, 255);
  }
  // 5. The scene, unless a result page shows (its last picture stays).
  if (ResultPageState.pageState == 0) {
    DrawRaceScene();
    if (s.quality3d == 2) LampGlow(&PostEffects[0], SceneImage());
  }
  // 6..9. The composite.
  SetDrawTarget(DrawTargetBackBuffer);
  ClearDrawTarget();
  // The extra round filters the scene image in place.
  if (s.extraRace == 1) ApplyImageFilterTo(SceneImage(), SceneImage(), ImageFilterMonochrome, -60, 7);
  // The tint keeps red at 255 and lowers green and blue to b, so b 128 draws the scene at (255,
  // 128, 128).
  if (c.caught || (c.approach && RaceResult == RaceUndecided)) {
    SetDrawBrightness(255, b, b);
  } else {
    SetDrawBrightness(b, b, b);
  }
  DrawImageRotated(s.screenWidth / 2, s.screenHeight / 2, 1.0, 0.0, SceneImage(), 1, 0);
  // The approach overlay over the whole screen, before the HUD.
  if (!c.caught && c.approach) {
    SetDrawBrightness(255, 255, 255);
    SetDrawBlend(BlendAlpha, 255 - b);
    ScreenBox(255, 0, 0);
    SetDrawBlend(BlendNone, 255);
  }
  if (c.caught) {
    SetDrawBrightness(255, 255, 255);
    SetDrawBlend(BlendAlpha, 255 - b);
    ScreenBox(255, 0, 0);  // the blend stays for the HUD
  }
  // 10..12. The HUD and the credits.
  DrawRaceHud();
  // In the extra round, the black box goes over the credits and the HUD and darkens as b falls.
  if (s.extraRace == 1) {
    CreditsRoll();
    SetDrawBlend(BlendAlpha, 255 - b);
    ScreenBox(0, 0, 0);
  }
  // Brightness and blend are reset, which also clears the blend the caught branch left for the
  // HUD.
  SetDrawBrightness(255, 255, 255);
  SetDrawBlend(BlendNone, 0);
}

void DrawCharaActionRedLine() {
  const CharaActionStateRecord& a = CharaActionState;
  if (a.redLineShown == 0 || a.line == nullptr) return;
  const DrivingLine& l = *a.line;
  const Mat4f left = MakeRotationMatrixY(-1.5707963267948966f);
  const Mat4f right = MakeRotationMatrixY(1.5707963267948966f);
  // The step's alpha is held to 0..255 before it is narrowed to a byte.
  const ColorU8 red{255, 0, 0, static_cast<unsigned char>(a.alpha < 0 ? 0 : (a.alpha > 255 ? 255 : a.alpha))};
  // The static buffers are refilled on every call, and only the first quads entries are drawn.
  static Vertex3D vertices[kRedLineQuads * 4];
  static unsigned short indices[kRedLineQuads * 6];
  int quads = 0;
  for (int q = 0; q < kRedLineQuads; ++q) {
    // Both indices are held inside the line. Near its end, k and k1 both land on the last point,
    // and that quad is skipped. For example, with redLineFrom at N-3 (N points), only (N-3, N-2)
    // and (N-2, N-1) are laid.
    int k = a.redLineFrom + q;
    if (k < 0) k = 0;
    if (k > DrivingLinePointCount - 1) k = DrivingLinePointCount - 1;
    const int k1 = k + 1 > DrivingLinePointCount - 1 ? DrivingLinePointCount - 1 : k + 1;
    const Vec3f p0 = SubtractVectors(l.pointPosition[k], {0.0f, 10.0f, 0.0f});
    const Vec3f p1 = SubtractVectors(l.pointPosition[k1], {0.0f, 10.0f, 0.0f});
    const Vec3f d = NormalizeVector(SubtractVectors(p1, p0));
    // Skips a segment whose normalised direction comes back all zero.
    if (d.x == 0.0f && d.y == 0.0f && d.z == 0.0f) continue;  // no length: nothing to lay
    const Vec3f toLeft = ScaleVector(TransformDirection(d, left), 5.0f);
    const Vec3f toRight = ScaleVector(TransformDirection(d, right), 5.0f);
    // The corners run left and right at p0, then left and right at p1, and the triangles (0,1,2)
    // and (2,1,3) cover that strip.
    const Vec3f corners[4] = {AddVectors(p0, toLeft), AddVectors(p0, toRight), AddVectors(p1, toLeft),
                              AddVectors(p1, toRight)};
    const float uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int c = 0; c < 4; ++c) {
      // An upward normal keeps the line lit like the road it lies on.
      vertices[quads * 4 + c] = Vertex3D{corners[c], {0.0f, 1.0f, 0.0f}, red, {0, 0, 0, 0}, uv[c][0], uv[c][1], 0, 0};
    }
    // The base index is at most 149 * 4 = 596, so every index fits an unsigned short.
    const unsigned short b = static_cast<unsigned short>(quads * 4);
    const unsigned short tri[6] = {b, static_cast<unsigned short>(b + 1), static_cast<unsigned short>(b + 2),
                                   static_cast<unsigned short>(b + 2), static_cast<unsigned short>(b + 1),
                                   static_cast<unsigned short>(b + 3)};
    std::memcpy(&indices[quads * 6], tri, sizeof tri);
    ++quads;
  }
  SetDepthTest3D(1);
  SetDepthWrite3D(1);
  // A line with no laid quads draws nothing but still leaves the depth state as it was before the
  // call.
  if (quads > 0) DrawIndexedTriangles3D(vertices, quads * 4, indices, quads * 2, a.redLineImage, 1);
  SetDepthTest3D(0);
  SetDepthWrite3D(0);
}
