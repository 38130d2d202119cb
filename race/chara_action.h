// Special rival actions: rivals 14, 17, 20 and 21 start an action at fixed
// points of their driving line while they chase the player (rival 14 lays a
// red line on the road ahead of itself). While an action runs (state 2) the
// rival may burst (rival tuning), and the visibility, the player's rival
// collision and the race sounds react to it.
//
// Lifetimes: the trigger points per race (LoadCharaAction); state, visible,
// alpha and the rival-line sound's words per round (ResetCharaAction, for
// every opponent); the rest per frame (UpdateCharaAction, in the race
// frame's order whether or not anything is drawn). The race scene draws rival
// 14's red line from what the step left (DrawCharaActionRedLine,
// race_view/race_scene.h) and writes nothing here.
//
// Trigger files: five lines, CR LF, at most 9 characters each (the rest of a
// longer line is dropped), each read like strtod in the C locale and
// truncated to an int, then held to -2..DrivingLinePointCount + 1. They are
// only compared with line indices.
#pragma once

#include "race/driving_line.h"

constexpr int CharaTriggerCount = 5;
constexpr int CharaTriggerTextBytes = 10;

enum CharaActionStep : int {
  CharaActionIdle = 0,
  CharaActionTriggered = 1,
  CharaActionRunning = 2,
};

struct CharaActionStateRecord {
  int redLineImage = -1;               // rival 14's red line picture, else -1
  const DrivingLine* line = nullptr;   // the line the red line follows (the OpponentLine)
  char triggerText[CharaTriggerCount][CharaTriggerTextBytes] = {};
  int triggers[CharaTriggerCount] = {};
  int state = CharaActionIdle;  // CharaActionStep
  int visible = 0;              // 1: the red line's alpha rises
  int alpha = 0;                // 0..255
  // What this frame's step left for the drawing: 1 when rival 14's red line
  // is shown from line point redLineFrom, with `alpha`.
  int redLineShown = 0;
  int redLineFrom = 0;
  // The rival-line sound of rivals 14, 17 and 20 (the race asks for it, the
  // race sounds play it): asked for once per action while its state is 1.
  int rivalLineState = 0;         // 1 once asked for; back to 0 at state 0 or 2
  int rivalLineFrames = 0;        // frames the sound still plays, counted here
  int rivalLineSoundRequest = 0;  // 1 in the frame the sound is to start
};

extern CharaActionStateRecord CharaActionState;

// True for the rivals with a special action (14, 17, 20, 21).
bool HasCharaAction(int characterId);

// The trigger file of the rival on the course and direction into `out`;
// false for a rival without one or when it does not fit.
bool CharaActionPath(int characterId, int course, int direction, char* out, int outBytes);

// Clears the trigger texts; for rivals 14, 17, 20 and 21 loads the triggers
// (all 0 when the file is missing) and, for rival 14, the red line picture.
void LoadCharaAction(int characterId, const DrivingLine* line, int course, int direction);

// state, visible and alpha back to 0 (every round, every opponent).
void ResetCharaAction();

// One frame of the action of rival `characterId` at its line index
// `rivalIndex` with the player at `playerIndex`; `counter` is the burst
// counter of the rival's tuning phase `phase` as it was before the call
// (counted down here; a phase outside 0..3 has none).
void UpdateCharaAction(int characterId, int rivalIndex, int playerIndex, Vec3f playerPosition,
                       int counter, int phase);

// UpdateCharaAction for the race's opponent and player: the opponent's
// characterId, lineIndex and phase with the burst counter of that phase (0 for
// a phase outside 0..3), the player's lineIndex and position. Called in the
// frame order from the third start state on, in races with an opponent.
void StepCharaAction();

// True for the rivals whose action has the rival-line sound (14, 17, 20).
bool HasRivalLineSound(int characterId);

// The rival-line sound's length in whole frames (rounded up), 0 when it has
// none; taken once the race's sounds are loaded.
extern int RivalLineSoundFrames;
void SetRivalLineSoundLength(int lengthMs);

// One frame of the rival-line sound for rival `characterId`, after this
// frame's action step, with the player at `checkpointCount` and
// `halfSectionFlag`: the last request ends and a frame of the sound's playing
// time passes; then, while the action's state is 1, the sound is not playing
// and it was not asked for in this action, it is asked for (rival 20 only in
// the fourth section: checkpoint count 2 and half-section flag 1). State 0 or
// 2 re-arms it.
void UpdateRivalLineSound(int characterId, int checkpointCount, int halfSectionFlag);
// UpdateRivalLineSound for the race's opponent and player; in a playback or
// the extra round the race asks for no sound. Called in the frame order right
// after StepCharaAction's place, in races with an opponent.
void StepRivalLineSound();
