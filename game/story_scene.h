// Story scenes before and after a race: a visual-novel scene played from a
// story script (frontend/story_script.h) with crossfading backgrounds (or the
// turning composed background), up to five characters with seven expressions
// that move between positions, fade and glow, a typewriter text box with the
// speaker's name, story music with loop points and a sound cue.
//
// It runs only inside a race session, beside its driver
// (game/race_session.cpp), which owns the loop: StorySceneInit, then once per frame
// UpdateStoryText, UpdateStorySound and DrawStoryScene (after it has updated
// the input counters) until StorySceneDone is 1, then StorySceneEnd. The
// scene reads the race's copies of Accel and Brake (RaceSettings.raceKeys).
//
// Every line types for 120 frames (two bytes every third frame over the whole
// 80-byte field); Accel after five bytes shows the line at once; Accel on a
// shown line, no sooner than 40 frames after the line began, goes on (on the
// last line it ends the scene); Brake on a shown line after that pause ends
// the scene.
//
// Which script plays: the race's story chapter and episode count from 1
// (RaceSettings.storyChapter 0 means no story); the script's count from 0, so
// chapter c, episode e of the race play the script chapter c - 1, episode
// e - 1 (an episode of 0 counts as 1). The part is 0 before the race (the
// RaceResult is undecided) and 1 after a won race.
//
// Lifetime: the records live from StorySceneInit to StorySceneEnd. Every
// handle slot is -1 when empty; StorySceneEnd is safe on empty slots and
// StorySceneInit first lets go of anything a scene left.
#pragma once

#include <type_traits>

#include "foundation/driver_card.h"
#include "frontend/story_script.h"

// 1 when the current story scene has finished.
extern int StorySceneDone;

constexpr int StoryExpressionCount = 7;
constexpr int StoryAuraCount = 5;         // auras 1..5 of the effect digits
constexpr int StorySpecialBackground = 990;  // a number from here on is the composed background
constexpr int StoryTypeFrames = 3;        // two bytes appear every third frame
constexpr int StoryLinePause = 40;        // frames before a line can be left
constexpr int StoryFadeStep = 3;          // crossfade alpha per frame (85 frames)

struct StoryPlayerState {
  int part;              // 0 before the race, 1 after
  int chapter, episode;  // of the script, from 0
  int line, lastLine;
  int typed;             // bytes typed 0..80
  int typeCounter;       // 0..2
  int pause;             // 40 at the start of each line, - 1 per frame to 0
  unsigned char lineShown;  // 1 when the player showed the whole line at once
  char display[StoryTextBytes];     // CP932: the typed part of the line
  char speaker[StorySpeakerBytes];  // CP932
  int bgm;               // the scene's BGM number
  int bgmSound = -1;     // the story track (-1 none; BGM 9 uses the race's music)
  int effectSound = -1;  // "earthtremor.ogg"
  int cueState;          // 0 waiting, 1 playing, 2 done
  int currentBackground, previousBackground;  // background slots
  int fadeAlpha;         // 0..255
  unsigned char fading;  // 1 while a crossfade runs
  float rotation;        // degrees
  int width, height;     // the screen, from the Profile
  int font = -1;
  int textBox = -1;      // "GameData\Graph\Race\RESULTback.png"
  int backgrounds[StorySlotCount] = {-1, -1, -1, -1, -1};
  int backgroundNumbers[StorySlotCount];
  int special[4] = {-1, -1, -1, -1};  // pictures 990..993
  unsigned char guideHeld;  // 1 while the scene holds the button guide
};

struct StoryCharacterSlot {
  int pictures[StoryExpressionCount] = {-1, -1, -1, -1, -1, -1, -1};
  int index;       // character id - 1
  int expression;  // digit - 1
  int position;    // code 0..9
  int x;           // pixels from the screen centre
  int layer;       // 0 (back) .. 3 (front)
  int effect;      // digit 0..9
  unsigned char speaker;
  int alpha;       // 0..255
};

static_assert(std::is_trivially_copyable_v<StoryPlayerState>);
static_assert(std::is_trivially_copyable_v<StoryCharacterSlot>);

extern StoryPlayerState StoryPlayer;
extern StoryCharacterSlot StoryCharacters[StorySlotCount];
extern AuraEffect StoryAuras[StoryAuraCount];  // auras 1..5 at indices 0..4
extern StoryScene CurrentStoryScene;

// Sets up the scene for the race's story chapter and episode; clears
// StorySceneDone and the ExtraRace word.
void StorySceneInit();
// One frame of the scene: typewriter text and input, music, drawing.
void UpdateStoryText();
void UpdateStorySound();
void DrawStoryScene();
// Releases the scene's font, pictures and sounds; safe when no scene was set up.
void StorySceneEnd();

// Pieces of the scene, called by the functions above.
// Loads the track of the scene's BGM number (none for 0, 9 and numbers
// outside the table) with its loop point, and the effect sound; sets their
// levels from the Profile. Starts nothing.
void PlayStoryBgm();
// Loads the seven expression pictures of character id 1.. into slot 0..4
// (id 0, or a slot outside 0..4, loads nothing).
void LoadStoryCharacter(int id, int slot);
void DrawStoryBackground();
void DrawStoryCharacters();

// The expression picture file name of character id and expression 0..6
// ("Zovu00.png" ...; ids above 28 use the fallback character), or "" for
// id 0 or less or another expression.
void StoryCharacterFileName(char* out, int bytes, int id, int expression);
