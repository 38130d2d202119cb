// The race request the game modes leave, the race's own settings copied from
// it, and the set-up of the player's car and of every round.
//
// Order of calls (game/race_session.h gives the whole order): InitRaceSettings
// once per race, LoadPlayerCar during the loading screen, SetUpPlayerCar and
// ApplyCarColour after it; then every round SetUpPlayerCar, PlaceCarsOnGrid,
// ResetRaceState, and after every round ReleaseRoundModels.
//
// Lifetime: RaceRequest is written by the modes before a race and not read
// again while it runs. RaceSettings lives from InitRaceSettings to the next
// one; a retried round keeps it (SetUpPlayerCar refreshes the car words).
#pragma once

#include <cstdint>
#include <type_traits>

#include "foundation/car_aura.h"
#include "foundation/car_dress_up.h"
#include "platform/math3d.h"
#include "platform/udp.h"

constexpr int RaceCourseCount = 14;  // courses 0..13
constexpr int RacePort = 57737;      // UDP port of the race datagram, both sides
constexpr int RaceKeyCount = 12;

// A word read from outside (a replay header, a peer's datagram) as the race
// takes it: `v` inside lo..hi, else the stock value.
inline int16_t CheckedWord(int v, int lo, int hi, int stock = 0) {
  return static_cast<int16_t>((v >= lo && v <= hi) ? v : stock);
}

// The matchmaking packet of a network battle in bytes, as the race hands it
// on (it never reads its fields).
constexpr int ReadyPacketBytes = 208;

// The player's car words a race takes: from the selected garage car when it
// races, from the replay's header when it plays one back. Both go through
// TakeRaceCarWords, which holds each word to the range the replay's header
// is checked against (a word outside it takes the stock value 0), so a race
// records only words its playback takes as they are.
struct RaceCarWords {
  CarDressUp dressUp;
  int transmission, powerLevel, steerLevel, bodyLevel, specialTune;
};
// Into RaceSettings (the transmission into PlayerCar), each word checked but
// the meter's, which the race takes as they are.
void TakeRaceCarWords(const RaceCarWords& words);

// What the game modes leave for the race.
struct RaceRequestRecord {
  int course;          // 0..13; 14 or more = no real course
  int direction;       // 0 or 1
  int timeOfDay;       // 0 Day, 1 Night, 2 RedNight
  int storyChapter;    // 0 none
  int storyEpisode;
  int network;         // 1 = network battle
  int startSideSwap;   // 1 = this side starts beside the start point
  int mode;            // 1 time attack, 0 challenge or arcade, -1 network battle
  Ipv4Address peerAddress;
  int bgmAlbum, bgmTrack;
  int handlingSetting;  // 0..14
  int arcade, arcadeStage;  // 1 and 0..3 for a stage of an arcade run (the race reads no other word of it)
  int demo;            // 1 = play a replay back instead of racing
  int replaySource;    // 0 the replay file, 1 a demo file
  int titleDemo;       // 1 = the title's idle demo (its loading screen shows no mode logo)
  // Network battle: the matchmaking's last packet, which says this side is
  // ready (readyPacketSize 0: none).
  unsigned char readyPacket[ReadyPacketBytes];
  int readyPacketSize;
};

extern RaceRequestRecord RaceRequest;

// Race key table entries, in race order (Accel/Brake and ShiftUp/ShiftDown
// swapped against the stored key bindings).
enum RaceKey : int {
  RaceKeyDown = 0,
  RaceKeyLeft = 1,
  RaceKeyRight = 2,
  RaceKeyUp = 3,
  RaceKeyAccel = 4,
  RaceKeyBrake = 5,
  RaceKeyShiftUp = 6,
  RaceKeyShiftDown = 7,
  RaceKeyView = 8,
  RaceKeyRetire = 9,
  RaceKeyLight = 10,
  RaceKeySpecial = 11,
};

// endState values.
enum RaceEndState : int {
  RaceEndRacing = 0,
  RaceEndMenuReached = 1,  // the result flow reached the after-race menu
  RaceEndSaved = 2,        // SaveRaceRecords ran
};

// The race's own copy of the request, the car and the options. Per race.
// The player's car's dress-up words are the CarDressUp it is built on.
struct RaceSettingsRecord : CarDressUp {
  int course;          // 0..13, -1 when the request named 14 or more
  int timeOfDay;
  int direction;
  int storyChapter, storyEpisode;
  int timeAttack;      // 1 = solo race against the record book (also the extra round)
  int arcade, arcadeStage;
  int network;
  Ipv4Address peerAddress;
  int socket;          // the race's UDP socket tied to the peer (ConnectUdpSocket), -1 none
  // The request's ready packet of the matchmaking (network only; size 0 none).
  unsigned char readyPacket[ReadyPacketBytes];
  int readyPacketSize;
  int extraRace;       // ExtraRace at set-up
  int playback;        // 1 = replays the ReplayData instead of recording it
  int carId;
  int meterFlags[4];
  int powerLevel, steerLevel, bodyLevel;
  int specialTune, driverRank;
  int handlingSetting;  // 0..14, 7 neutral
  int settingAllowed;   // 1 when all three tuning levels are at least 3
  int bodyTuned;        // 1 when bodyLevel is at least 3
  int endState;         // RaceEndState
  int headlights, retireOption, quality3d, raceInfo, fpsDisplay, bodyEffect;
  float deadZone;       // the profile's analogue dead zone / 100
  int driPointsAfter, rankGaugeAfter;
  int startSideSwap;
  // The race music, which the replay header records: album 0..3; track 0
  // none, 1..count a track, count + 1 Random Select until DrawRaceMusicTrack.
  int bgmAlbum, bgmTrack;
  unsigned char recordLine;  // 1 = record the player's car into the OpponentLine
  int raceKeys[RaceKeyCount];
  int screenWidth, screenHeight;
};

static_assert(std::is_trivially_copyable_v<RaceSettingsRecord>);

extern RaceSettingsRecord RaceSettings;

// One start position of the grid table (headings as listed, not normalised).
struct GridStart {
  Vec3f position;
  Vec3f heading;
};

// The grid start of course 0..13 and direction 0..1; false for another course.
bool FindGridStart(int course, int direction, GridStart* out);

// The player car's two auras (per race).
extern CarAura PlayerAuras[2];

// The start-up copy of the request, the profile, the selected car and the
// key bindings into RaceSettings; loads a replay in playback, opens the
// socket of a network race and connects it to the peer's address and port
// 57737 (a fresh socket each session: a later battle ties its own), loads the course and opponent lines and sets up
// the opponent.
void InitRaceSettings();
// Random Select of the race music becomes a track drawn now (GetRandomUpTo),
// which the race keeps and its replay header records. Once per race, just
// before the race sounds load.
void DrawRaceMusicTrack();

// 0 timeAttack, 1 course, 2 direction, 3 timeOfDay; any other value 0.
int GetRaceSetting(int which);

// The player's car model, auras and shadow model (asynchronous loads).
void LoadPlayerCar();
// Car words from the garage car, car parameters, wheels, engine sounds,
// tuning, parts, effects. At set-up and every round.
void SetUpPlayerCar();
// Paint, gloss and model scales.
void ApplyCarColour();
// Start position and heading, timers, opponent placement, replay reset.
void PlaceCarsOnGrid();
// The phase words and the car's round values.
void ResetRaceState();
// Deletes the per-round models (wheels, turbo fire) and effect pictures.
void ReleaseRoundModels();

// Brake deceleration of the round: the steer-level base less brakeOffset and
// the weight term, clamped to 0.05..0.4; a level outside 0..5 keeps `current`.
double RoundBrakeDecel(int steerLevel, double brakeOffset, double weight, double current);

// A sound's length in milliseconds as whole frames at 60 a second, rounded
// up (0 for a length of 0 or less); the race counts the sounds it asks for
// in these frames.
int SoundLengthFrames(int lengthMs);

// The raceKeys of the stored key bindings (12 codes in stored order).
void CopyRaceKeys(const int bindings[RaceKeyCount], int raceKeys[RaceKeyCount]);

// The hold counter of race key 0..11 through RaceSettings.raceKeys (0 for a
// key or code out of range).
int RaceKeyHold(int key);
