// The race sounds: both engines with their pitch following the engine rpm,
// the brake and tyre squeal, the gear change, afterfire, gutter and over-rev
// alarm, the start and countdown sounds, the checkpoint and record-update
// signals, the race music chosen before the race, the win, lose, retire and
// result music, the sounds the screens inside a race request, the fade-out
// of a playback and the extra round's ending theme (the race closes both:
// StepRaceClosing).
//
// Calls: LoadRaceSounds once per session while the loading screen runs,
// LoadEngineSounds from the car set-up (at the race set-up and before every
// round), SetRaceSoundVolumes once after loading, UpdateRaceSounds once per
// race frame right after the scene drawing (the needles have just moved:
// race/rev_meter.h). Every sound is deleted at once by the session's release
// (DeleteAllSounds); no voice plays on after it.
//
// Handles are -1 when not loaded; a sound missing from the pack gives -1 and
// every call on it does nothing. The words the race writes for the sounds
// stay in its records, and the race alone moves them on: PlayerCar.gearSound
// and hitSoundRequest (1 in the frame of a gear change or a hit), gutterSound
// (1 in the frame the gutter is entered, 2 running), checkpointSound (1 while
// the car is still at the gates that raised it), the afterfire requests
// (race/afterfire.h), the StartSequence count and GO requests (1 in their
// frame) and the special action's rival-line request (CharaActionState, 1 in
// the frame it is asked for, once per action). This step only plays them.
// The result pages' jingle requests and the requests of the screens inside a
// race are the screens' own, and this step moves them on.
//
// Lifetime: the handles per race session; bgm words and volumes per race
// (InitRaceSettings); the state words per round; SquealPitchFactor for the
// program (it keeps its last value from race to race).
#pragma once

#include "platform/math3d.h"

constexpr int RaceBgmAlbumCount = 4;

struct RaceSoundsRecord {
  // Per race, from the race settings (the album and track are
  // RaceSettings' own).
  int bgmVolume = 0, seVolume = 0;  // 0..255, from the Profile
  // Sound handles.
  int engine[4] = {-1, -1, -1, -1};  // 0 player, 1 opponent; 2 and 3 always -1
  int alarm = -1, brake = -1;
  int squeal[2] = {-1, -1};
  int hitSound = -1;  // the wall and rival hit (played by the wall collision)
  int gear = -1, raceBgm = -1, endingTheme = -1, youWin = -1, youLose = -1, retire = -1, result = -1;
  int check = -1, timeUpdate = -1, count123 = -1, countGo = -1;
  int startAura = -1, menuSelect = -1, menuDecide = -1, menuCancel = -1;
  int recordCharge = -1, recordFull = -1, pointCharge = -1;
  int afterfire = -1, gutterOn = -1, gutterRun = -1, couponOn = -1, couponOff = -1, rivalLine = -1;
  // Per frame and per round.
  double engineRpm = 0;      // the player's engine rpm of this frame (needle 0's angle, radians)
  int startAuraState = 0;    // 1 armed at every car set-up, 2 played
  int fadeVolume = 0;        // the music volume while a playback fades out
  int squealVolume[2] = {0, 0};
  int afterfireCar = 0;      // 0 the player, 1 the opponent: where the afterfire sound last fired
  int checkpointHeard = 0;   // 1 once the race's raised checkpoint request was heard, until it is lowered
  // The aura sound words of the race set-up (cleared at every round).
  int auraSoundFlag = 0;     // 1 when either car has an aura
  int auraSoundWords[5] = {};
  int auraTimer = 0;
};

extern RaceSoundsRecord RaceSounds;

// The request flags of the screens that run inside a race (result pages,
// after-race menu, handling setting, tuning and maintenance flows): a flag at
// 1 plays its sound once from its beginning on the result pages and is
// cleared. Cleared by LoadRaceSounds.
struct RaceSoundRequestRecord {
  int select, decide, cancel, recordCharge, recordFull, pointCharge, couponOn, couponOff;
};

extern RaceSoundRequestRecord RaceSoundRequests;

// The squeal pitch factor: 0 at program start, then 0.8..1.0; one value for
// the whole program.
extern double SquealPitchFactor;

// The race music file of album 0..3 and track 1..count (under
// "GameData\Sound\BGM\" in the album's folder), or null outside the table.
const char* RaceBgmPath(int album, int track);
// Its loop start in ms, or -1 outside the table.
int RaceBgmLoopMs(int album, int track);
// The engine sound file of engine sound type 0..3, or null for another type.
const char* EngineSoundPath(int engineType);

// Every race sound of the session except the alarm (3D where the sound is
// heard at a car), the race music of the race's album and track (drawn by
// the race beforehand for Random Select), and the result music
// by the ExtraRace word. Clears the request flags.
void LoadRaceSounds();
// Per round (from the car set-up): the engines of the cars in play and the
// alarm (car ids 0, 14, 29 and 33) deleted and loaded again, their levels,
// ranges and positions; arms the start-aura sound.
void LoadEngineSounds();
// Levels, 3D ranges and loop points of every race sound (once per session).
void SetRaceSoundVolumes();
// Once per race frame, after the scene drawing.
void UpdateRaceSounds();

// Where a sound source is heard: the kit's listener faces along the race
// camera's view, so a source is heard where it is and is left unchanged.
void AdjustSoundPosition(Vec3f* position);

// The squeal's target volumes, pitches and volume steps of one frame (step 6
// of the frame's sounds) without the kit: shown speed, steering amounts and
// their maximum, the drift states and seVolume; updates `volume` and the
// pitch factor. Returns false when the squeal is idle (the pitches are left
// unset then).
struct SquealStep {
  int target[2];
  int pitchHz[2];
};
bool StepSqueal(double speed, double steerLeft, double steerRight, double steerMax, int driftLeft, int driftRight,
                int seVolume, int volume[2], SquealStep* out);
// The engine pitch in Hz of engine sound type 0..3 at `rpm`, or -1 for
// another type (the pitch is left as it is).
int EnginePitchHz(int engineType, double rpm);
