// The opponent: a computer driver that plays back its driving line, or the
// network peer as its datagrams report it. Its race state lives in the one
// global OpponentDriver record. Nothing of it runs in a time-attack race.
#pragma once

#include <cstdint>

#include "platform/math3d.h"

struct OpponentDriverRecord {
  // Models and pictures.
  int bodyModel = -1;
  int wheelModels[4] = {-1, -1, -1, -1};  // front-left, front-right, rear-left, rear-right
  int swatchImage = -1, secondSwatchImage = -1;
  int shadowModel = -1;
  int extraPaintCount = 0;
  // Course progress and drive state.
  int phase = 0;
  int gateState = 0;
  int goalPasses = 0;
  int lapsToRun = 2;
  int opponentFinished = 0;  // 1 once the opponent has passed the goal
  int braking = 0;
  int auraType = 0, auraSecond = 0;
  int paintShadeTargets[2] = {-1, -1};
  int16_t level = 0;        // computer level 0..8
  int characterId = -1;     // rival character 0..25, -1 none
  int variant = 0;
  uint8_t genericDriver = 0;
  int16_t carId = 0, colorSlot = 0, paintType = 0, completeAero = 0, aeroSet = 0, bonnet = 0,
          rearSpoiler = 0, wheelNumber = 0, wheelBrand = 0, special1 = 0, special2 = 0, lights = 0,
          plateType = 0;
  int16_t specialTune = 0, engineKind = 0;
  int16_t bodyTuned = 0, afterfire = 0, steerLevel = 0;
  int lineIndex = 0;
  double speed = 0, shownSpeed = 0;
  double steerLeft = 0, steerRight = 0;
  int16_t driftLeft = 0, driftRight = 0;  // of the current line point
  int gutterSide = 0;
  double frontAxle = 0.0;                  // from CarParams
  Vec3f wheelCentres[4]{};                 // front-left, front-right, rear-left, rear-right
  double yaw = 0;
  double rpm = 0;
  float opponentOpacity = 1.0f;
  char displayName[13] = {};
  Vec3f position{}, velocity{}, travelDir{}, facing{};
};

extern OpponentDriverRecord OpponentDriver;

// Identity and car words from a replay header, the peer or the OpponentCar.
void SetUpOpponent();
// The 13-byte display name.
const char* OpponentName();
// Models and aura pictures (asynchronous loads).
void LoadOpponentCar();
// Car parameters and parts, then paint and scales.
void SetUpOpponentCar();
void PaintOpponentCar();
// Places and resets the opponent beside the player's start point.
void PlaceOpponent(Vec3f startPosition, int direction, int course);
// The opponent's frame step.
void UpdateOpponent(int racePhase);
// Zeroes the race datagrams and the link words before a network race.
void ResetNetRace();
// The fading of rivals 20 and 22 and the headlight rule of 20 and 21.
void UpdateRivalVisibility(int racePhase);

// ---- drawing pieces -------------------------------------------------------------

void DrawOpponentModels();
void DrawOpponentShadow();
void UpdateOpponentBrakeDiscGlow();
void DrawOpponentAuras();
