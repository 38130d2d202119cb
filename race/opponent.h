// The race's opponent: a computer driver that plays back the OpponentLine
// with its rival tuning, or, in a network battle, the peer's car as its
// newest valid datagram places it. Its whole state is the OpponentDriver.
//
// Lifetimes: identity, car words and tuning per race (SetUpOpponent); models,
// pictures and car constants per race (LoadOpponentCar, SetUpOpponentCar,
// PaintOpponentCar); drive and progress state per round (PlaceOpponent);
// the rest per frame (UpdateOpponent). Nothing of it runs in time attack.
//
// Every value that comes from outside (the replay header, the peer, the
// OpponentCar) is range-checked by SetUpOpponent before it indexes a table:
// a word out of range takes its stock value (see SanitizeOpponentWords).
#pragma once

#include <cstdint>

#include "foundation/car_dress_up.h"
#include "platform/math3d.h"

constexpr int OpponentNameBytes = 13;

// What the opponent's car can show: the range of each car word in the order
// carId, colour slot, paint type, complete aero, aero set, bonnet, rear
// spoiler, wheel number, wheel brand, special part 1, special part 2, lights,
// plate type; and of its aura. A word outside its range takes 0.
struct OpponentWordRange {
  int lo, hi;
};
constexpr int OpponentCarWordCount = 13;
extern const OpponentWordRange OpponentCarWordRanges[OpponentCarWordCount];
constexpr OpponentWordRange OpponentAuraRange = {0, 9};

struct OpponentDriverRecord {
  // Models and pictures (per race; -1 none).
  int bodyModel = -1;
  int wheelModels[4] = {-1, -1, -1, -1};  // front-left, front-right, rear-left, rear-right
  int swatchImage = -1;                   // first colour swatch of the colour slot
  int secondSwatchImage = -1;
  int shadowModel = -1;
  // The rival's collision hull: a copy of the body model that only the race
  // poses (the drawing poses the body), made by PaintOpponentCar.
  int hullModel = -1;
  int extraPaintCount = 0;  // 0..2, from the car's CarParams

  // Course progress and drive state.
  int phase = 0;  // RivalTuning phase in force: 0..3; 4 after the last gate pass
  int gateState = 0;   // 0..2
  int goalPasses = 0;
  int lapsToRun = 2;
  int opponentFinished = 0;
  int braking = 0;     // brake value of the current line point (the peer's brake input)
  int auraType = 0;
  int auraSecond = 0;
  int paintShadeTargets[2] = {-1, -1};  // screen-sized render targets
  int16_t level = 0;    // computer level 0..8
  int characterId = -1; // rival 0..25; -1 none (street rivals, network peers)
  int variant = 0;      // 0 normal, 1 the special variant
  uint8_t genericDriver = 1;  // 1: no rival-character behaviour

  // Car words, as the RaceSettings fields of the same names.
  int16_t carId = 0, colorSlot = 0, paintType = 0, completeAero = 0, aeroSet = 0, bonnet = 0,
          rearSpoiler = 0, wheelNumber = 0, wheelBrand = 0, special1 = 0, special2 = 0, lights = 0,
          plateType = 0;
  int16_t partsKind = 0;    // from CarParams, for ShowCarParts
  int16_t specialTune = 0;
  int16_t engineKind = 0;   // read by the race sounds
  int16_t bodyTuned = 0;    // 1: Body tuning level 3 or more
  int16_t afterfire = 0;    // from CarParams: 1 shows turbo fire
  int16_t steerLevel = 0;   // Steer tuning level 0..5
  int16_t maxShownSpeed = 200;  // km/h

  int lineIndex = 0;  // the opponent's point on the driving line
  int driveMode = 0;  // 0 speed up, 1 brake, 2 coast
  double speedFactor = 1.0;
  double speed = 0.0;       // world units per frame
  double shownSpeed = 0.0;  // km/h = speed x 40 / 10
  double accelStep = 0.219;
  double decel = 0.23;
  double accelDivisor = 1.4;
  int16_t driftLeft = 0, driftRight = 0;  // of the current line point
  double steerLeft = 0.0, steerRight = 0.0;

  // From CarParams.
  double frontAxle = 0.0, rearAxle = 0.0, halfTrack = 0.0, wheelScale = 1.0, rideHeight = 0.0;

  double yaw = 0.0, pitch = 0.0;
  double brakeDiscGlow = 0.0;  // 0..1
  // The lamps' glow as the opponent step leaves it: the tail lamps (1 braking,
  // else 0.5 with the headlight on, 0.1 off) and the headlamp glass (1 with
  // the headlight on, else 0.1; always 0.1 for rivals 20 and 21). The drawing
  // lights the lamps from them (PoseOpponentLamps, race_view/race_lights.h).
  float tailLampGlow = 0.1f;
  float headlampGlow = 0.1f;
  double wheelSpin = 1.0;      // half turns
  double brakePitch = 0.0;     // 0..0.02
  double bodyRoll = 0.0;       // applied / 10
  int gutterState = 0;
  int gutterSide = 0;

  double shadowHeight = 0.0, shadowScaleX = 1.0, shadowScaleY = 1.0;  // from CarParams
  double rpm = 0.0;  // engine speed: rev-meter needle angle, radians
  float opponentOpacity = 1.0f;
  char displayName[OpponentNameBytes] = {};  // CP932, zero-ended

  Vec3f position{};
  Vec3f wheelCentres[4]{};  // front-left, front-right, rear-left, rear-right
  Vec3f probePoints[2]{};   // front points left and right of travel; [1] is the ground probe
  Vec3f velocity{}, travelDir{}, facing{}, travelSideA{}, travelSideB{}, facingSideA{}, facingSideB{};
  Mat4f sideRotMinus{}, sideRotPlus{};  // RotY(-pi/2), RotY(+pi/2)

  // Network battle: 1 once a datagram of the peer has been accepted (until
  // then the opponent holds still where it was placed). Per race.
  int peerHeard = 0;
};

extern OpponentDriverRecord OpponentDriver;

// The opponent's dress-up words as the race set them up (its aura is the
// aura type; it has no meter, so the meter's words are 0).
CarDressUp ToDressUp(const OpponentDriverRecord& driver);

// ---- set-up (per race) ------------------------------------------------------

// Fills the opponent's identity and car words from the replay header
// (playback), the peer (network) or the OpponentCar, range-checks them, and
// fills the RivalTuning.
void SetUpOpponent();
// The opponent's display name (13 bytes, always zero-ended).
const char* OpponentName();
// Requests the opponent's models and aura pictures.
void LoadOpponentCar();
// Car constants and visible parts, after loading.
void SetUpOpponentCar();
// Paint, scales, render targets, the body's collision, the special action.
void PaintOpponentCar();

// ---- per round ---------------------------------------------------------------

// Places the opponent beside the player's start point and resets its round
// state.
void PlaceOpponent(Vec3f start, int direction, int course);

// ---- per frame ---------------------------------------------------------------

void UpdateOpponent(int racePhase);
void StepOpponentDrive(int racePhase);
void CheckOpponentGates(int direction);
void StopOpponentAtGoal();
void PlaybackLineIndex();

// ---- drawing pieces and the network reset -------------------------------------

void DrawOpponentModels();
void DrawOpponentShadow();
void UpdateOpponentBrakeDiscGlow();
void DrawOpponentAuras();
// The fading of rivals 20 and 22 and the headlight rule of rivals 20 and 21;
// logic (opacity, headlight) that runs whether or not the frame is drawn.
void UpdateRivalVisibility(int racePhase);
// Zeroes both race datagram records and the last send and receive results.
void ResetNetRace();
