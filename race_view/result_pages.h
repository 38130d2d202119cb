// The result pages after the goal or a retire, up to the after-race menu
// that hands control back with the AfterRaceAction.
#pragma once

struct ResultPageStateRecord {
  int pageState;  // 0 racing, 1..5 result pages, 6..9 tuning and maintenance, 10 setting, 11 retry
  int screenWidth, screenHeight;
  int winJingleRequest, loseJingleRequest;
  int shownDriPoints, shownRankGauge;
};

extern ResultPageStateRecord ResultPageState;

// The page state for a round (called by the HUD set-up).
void ResultInit();
// One frame of the result pages of a finished race.
void RunResultPages(int timeAttack, int raceResult, int framesSinceResult, int arcade, int arcadeStage);
// One frame of the result pages of a retired race.
void RunRetireResultPages(int retireState, int framesSinceRetire, int timeAttack);
// Releases what the pages loaded (after every round).
void ResultEnd();

// A rival's skill cut-in picture: one object for the result pages, another
// for the race loading screen.
struct SkillCutInRecord {
  int characterId = -1;
  int variant = 0;
  int image = -1;
};

// Stores the id and variant in `cutIn` and loads the rival's picture
// ("GameData\Graph\Load\Skill\Skill_" + name + "01.png", or "02" for the
// second variant of some rivals); an id outside 0..25 loads nothing.
void LoadSkillCutIn(SkillCutInRecord* cutIn, int characterId, int variant);
// The picture centred on (x, y) at `scale`, alpha-blended at `alpha`.
void DrawSkillCutIn(int x, int y, int alpha, const SkillCutInRecord* cutIn, double scale);
