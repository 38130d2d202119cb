// The challenge mode: a car's career against street rivals and boss rivals.
//
// Every car carries a driver rank 0..25, a challenge gauge 0..100, a
// boss-stage position 0..21 and a count of boss-stage rounds 0..99 in its
// CarChallengeRecord. Street wins fill the gauge; a full gauge opens the boss
// bar, and a won boss race raises the rank (the race's end-of-race
// bookkeeping moves the record and leaves `resultCue` for this screen, which
// then plays a congratulation cut-in before the menu returns). From rank 24
// on the car is in the boss stage: 22 strengthened rivals in a fixed order.
//
// Order of calls: ChallengeInit, then ChallengeFrame and WaitNextFrame every
// frame until it reports ScreenBack (back to the main menu) or
// ScreenRaceRequested (start the race), then ChallengeEnd. A street race goes through the course select (challenge
// mode), run inside ChallengeFrame; a boss race through the handling setting
// drawn over the menu. ChallengeEnd may run more than once (the screen ends
// itself before it opens the course select, and the outer loop ends it again):
// every slot is -1 after it, so a second run releases nothing.
#pragma once

#include "foundation/bar_menu.h"
#include "foundation/driver_card.h"
#include "foundation/screen_outcome.h"

// The mode's words. One global record; the outer loop zeroes `phase` and
// `bossRace` before every mode starts (so a race that another mode requests
// never counts as a boss race), never `resultCue`.
struct ChallengeState {
  int phase;     // 0 menu, 1 leaving the menu, 2 course select (street) or setting (boss), 3 start race, -1 back
  int choice;    // 0 street rival, 1 boss rival
  int lastBar;   // 1: two bars
  int bossRace;  // 1 once a boss race has been decided; the end-of-race bookkeeping reads it
  unsigned char bossStage;  // 1 when the driver rank is 24 or more
  // Set by the end-of-race bookkeeping after a won boss race: 0 none, 1 rank
  // up, 2 boss stage completed for the first time, 3 completed again. While
  // it is not 0 the screen plays a cut-in instead of the menu.
  int resultCue;
  int car;          // the Profile's selected car
  int driverRank;   // 0..25, copied at Init
  int gauge;        // 0..100
  int stageIndex;   // boss-stage position 0..21 (the record's topRankCount)
  int stageRounds;  // completed boss-stage rounds 0..99 (the record's levelUps)
  int badgeRank;
  int settingAllowed;  // 1 when the car's three tuning levels are all 3 or more
  int album;           // the Profile's soundtrack album 0..2 (3 counts as 0)
};

extern ChallengeState Challenge;

// The gauge widget.
struct ChallengeGaugeRecord {
  double shown;   // moves 1 per frame towards the car's gauge
  int glowAlpha, glowPhase, glowCounter;
  int flashState;  // 0 idle, 1 rising, 2 falling, 3 held
  int flashAlpha, flashZoom;
  int cover = -1, fill = -1, fillGlow = -1;
};

extern ChallengeGaugeRecord ChallengeGauge;

// The boss's portrait beside the gauge.
struct BossPortraitRecord {
  int portrait = -1, name = -1, label = -1;
  int offsetY;     // the portrait's vertical offset
  int state;       // 0 hidden, 1 sliding in, 2 and 3 swaying
  int alpha;
  int slide;       // 70 at load, down to 0
  double sway;     // 0..10 (boss stage)
  unsigned char bossStage;
  AuraEffect auras[2];  // boss stage: around the portrait
};

extern BossPortraitRecord BossPortrait;

// The result cut-ins: one timeline per kind (0 rank up, 1 boss stage).
struct CutInRecord {
  int timeline[2];
  int baseAlpha, badgeAlpha;
  double mainScale, badgeScale;
  int glowState, glowAlpha;
  double glowScale;
  int offsetY;  // -100 at Init, up to 0
};

extern CutInRecord CutIn;

// The screen's pictures, font and animation.
struct ChallengeScreenRecord {
  int width, height;
  BarMenuAnim anim;
  int secondSlide;  // the header and gauges: -700 up to 0
  int textOffset, textAlpha;
  int bars[2] = {-1, -1};
  BarMenuPictures shared = {-1, -1, -1, -1};  // menu back, typebox, typebox2 (no lightning)
  int veil = -1, rankBase = -1, congratulations = -1, congratulations2 = -1, rankUp = -1, rankUp2 = -1,
      slash = -1;
  int font = -1;
  RankBadge badge;
  AuraEffect auras[2];  // around the boss bar
};

extern ChallengeScreenRecord ChallengeScreen;

void ChallengeInit();
// One frame: ScreenBack once the phase is -1, ScreenRaceRequested once it is
// 3 (a race is decided), else ScreenRunning.
ScreenOutcome ChallengeFrame();
void ChallengeEnd();

// The menu's drawing, and its input in phase 0 with no cut-in playing.
void UpdateChallengeMenu();

void ChallengeGaugeLoad();
// One frame of the gauge centred on (x, y) towards `value`.
void ChallengeGaugeDraw(int x, int y, int value);
void ChallengeGaugeRelease();

// The portrait, name and label pictures of the encounter's boss.
void LoadBossPortrait();
void DrawBossPortrait(int x, int y, int rounds);
void TickBossPortrait(double shown);

void DrawRankUpCutIn();
void DrawStageClearCutIn();

// The picture names of boss `rival` with `variant`: its portrait
// ("GameData\Graph\Chara\<portrait>.png") and its name picture
// ("GameData\Graph\Arcade\CharaFont\CharaFont_<name>.png"). False for a rival
// outside 0..25.
bool BossPictureNames(int rival, int variant, const char** portrait, const char** name);
