// The race HUD: everything drawn over the race picture while a race runs -
// the speed and rev meter, the time panel with the names and the lead or the
// split, the course mini-map, the rear-view mirror, the rank badges, the VS
// or target-time panel before the countdown, the countdown and section
// banners, the FPS line and the disconnect message; after the goal it hands
// each frame to the result pages.
//
// DrawRaceHud decides the order and the conditions of every element; the
// elements live in meters.h, time_panel.h, mini_map.h, vs_panel.h,
// banners.h and credits.h. Everything it reads comes from the race records;
// the only logic it runs that anything else reads is the arcade stage
// booking in frame 470 after the result or the retire, and the result pages.
// (The countdown step and the rev zone run in the race frame's own order.)
//
// Lifetime: RaceHud lives for the program. Its pictures and HudFont are
// loaded once per session by RaceHudLoad (during the loading screen) and
// deleted with every other picture and font by ClearRaceGraphics after the
// last round; RaceHudInit resets it for every round; the time-update flash
// words run across rounds (0 at program start and after each flash).
#pragma once

#include <type_traits>

#include "foundation/driver_card.h"
#include "foundation/record_book.h"

constexpr int HudNameBytes = 13;

// A time as the digit widgets draw it.
struct SplitParts {
  int minutes, seconds, milliseconds;
};

// The values the result pages show: mark 1 slower (the difference is race
// minus compared), 2 faster (compared minus race), 3 equal.
struct ResultSplitsRecord {
  SplitParts total;
  SplitParts bestDiff;
  int bestMark;
  SplitParts recordDiff;
  int recordMark;
  SplitParts sections[4];
  SplitParts sectionBestDiff[4];
  int sectionBestMark[4];
  SplitParts sectionRecordDiff[4];
  int sectionRecordMark[4];
};

// The HUD's picture slots (-1 none).
struct RaceHudPictures {
  int totalTime = -1;
  int playerPlate = -1, opponentPlate = -1;
  int lead = -1, leadBehind = -1;        // "Advantage.png", "Advantage2.png"
  int gauge = -1, gaugeCover = -1;
  int compareBest = -1, compareRecord = -1;  // "difference.png", "difference2.png"
  int flashLine = -1, flashLight = -1;
  int courseMap = -1, mapFrame = -1, playerDot = -1, opponentDot = -1;
  int mirrorFrame = -1, wrongWay = -1;
  int demoLogo = -1, pressEnter = -1;
};

struct RaceHudStateRecord {
  int screenWidth = 0, screenHeight = 0;
  int centreX = 0, centreY = 0;
  int hudSlide = 0;         // 300 at every round, -10 per drawn frame down to 0
  int hudPulse = 0;         // 0..250, the demo overlay's blink
  int hudPulseFalling = 0;
  char playerName[HudNameBytes] = {};    // CP932, always zero-ended
  char opponentName[HudNameBytes] = {};  // CP932, always zero-ended
  RaceHudPictures pictures;
  int hudFont = -1;
  // The time panel.
  SplitParts split = {};     // SplitTime's output
  TimeRecord overallBest = {};
  int compareToggle = 0;     // 0 the best of all ranked cars, 1 this car's record
  int currentSum = 0, recordSum = 0, bestSum = 0;
  int fasterFlag = 0;        // 1 while the split drawn last was below zero
  int timeUpdateState = 0;   // 0..8, the time-update flash
  int flashWidth = 0, flashAlpha = 0;
  ResultSplitsRecord resultSplits = {};
};

extern RaceHudStateRecord RaceHud;

// Once per session (during the loading screen): the HUD pictures of the race
// or the time attack, the course map (courses 0..13), HudFont, then the VS
// panel's and the banners' pictures.
void RaceHudLoad(int course, int timeAttack);
// At every round start: screen size, names, slide, time-panel words, the
// target-time row (not in time attack), the VS panel, the pulse, the meter
// and the result pages.
void RaceHudInit();
// Nothing to free: the pictures and the font stay for the session and go
// with ClearRaceGraphics.
void RaceHudRelease();
// Once per race frame, from the scene drawing.
void DrawRaceHud();
// The VS panel with the race's course, direction and plain-opponent flag.
void DrawRaceVsPanel();
// 1 in a network race, or for a street rival without a character outside
// time attack, story and arcade.
int PlainOpponentFlag();
// The rank badges of the round (loaded at every round start): the player's,
// and the opponent's (the peer's rank in a network race, else the player's).
extern RankBadge PlayerRankBadge;
extern RankBadge OpponentRankBadge;
// The rank badges (timeAttack 0: the opponent's for a plain opponent and the
// player's; 1: the player's; other values nothing).
void DrawRankBadges(int timeAttack);
// "REVERSE.png" in red at the screen centre.
void DrawWrongWayWarning();

// In time attack at round start: the best record of the course and
// direction over the ranked cars (time_panel.cpp).
void FindOverallBestTime();
