// The race banners: the 3-2-1 count and GO!, CheckPoint and the section
// labels while racing, FINISH!, YOU WIN!, YOU LOSE, RETIRE and the
// time-update word after the goal.
//
// Each banner is a small state machine in BannerState that its caller steps
// once per frame: every call first draws the banner with the current values,
// then advances them (alphas are floats passed to the kit truncated; the kit
// clamps them to 0..255, so a one-step overshoot never shows). Every call
// ends with blend none. The countdown and the racing banners are stepped by
// the HUD, the finish and result banners by the result pages. Nothing here is
// read by the simulation: the countdown follows the start sequence's counter,
// it does not drive it.
//
// Lifetime: the pictures live from CountLogoLoad (the HUD load, and again at
// the end of a normal intro) to CountLogoRelease or the wholesale deletion
// after the session; BannerState is set back by ResetBanners at every round
// start and on the first result page.
#pragma once

#include <type_traits>

// One banner's animation words. Which fields a banner uses is told with its
// step; unused ones stay at their reset values.
struct BannerLayers {
  float baseAlpha, flashAlpha, thirdAlpha;
  int phase;  // the banner's phase or state
  float baseScale, flashScale, thirdScale;
  float flashScaleY, thirdScaleX;  // YOU WIN, YOU LOSE, RETIRE
  int counter;                     // CheckPoint
  int baseY, flashY, thirdY;       // countdown: y offsets in pixels
};

struct SectionBannerWords {
  int alpha;
  int state;  // 0 hidden, 1 zoom in, 2 hold, 3 zoom out (4 resets at once)
  float scale;
};

struct BannerStateRecord {
  BannerLayers finish;
  BannerLayers checkPoint;
  SectionBannerWords section;
  BannerLayers win;
  BannerLayers lose;
  BannerLayers retire;
  BannerLayers countdown;
  BannerLayers timeUpdate;
};

static_assert(std::is_trivially_copyable_v<BannerStateRecord>);

extern BannerStateRecord BannerState;

// The banner pictures' slots (-1 when not loaded).
struct CountLogoSlots {
  int finish[3] = {-1, -1, -1};
  int win[3] = {-1, -1, -1};
  int lose[3] = {-1, -1, -1};
  int retire[3] = {-1, -1, -1};
  int checkPoint[3] = {-1, -1, -1};
  int section[2][3] = {{-1, -1, -1}, {-1, -1, -1}};  // by style; row 0's last slot stays empty
  int count[3] = {-1, -1, -1};                       // "Count1", "Count2", "Count3"
  int go = -1;
  int timeUpdate[2] = {-1, -1};
};

extern CountLogoSlots CountLogos;

// Loads the banner pictures ("GameData\Graph\Race\CountLogo\...") through
// LoadPackImage; a picture missing from the pack leaves its slot at -1 and is
// not drawn.
void CountLogoLoad();
// Releases every banner picture by slot (slots back to -1).
void CountLogoRelease();
// Every banner back to its first frame.
void ResetBanners();

// The countdown pictures by the start sequence's counter: "Count3.png"
// 41..100, "Count2.png" 101..160, "Count1.png" 161..220, "GO!.png" 221..400;
// nothing before 41 or after 400.
void CountdownBanner(int counter, int width, int height);
// CheckPoint while `trigger` (the car's checkpoint word) is set; at the end of
// its run it clears PlayerCar.checkpointBanner and starts the section label.
void CheckPointBanner(int width, int height, int trigger);
// The section label after a checkpoint: style 0 "SECTION 2", then "FINAL
// LAP" (nothing in the second half of the final lap); style 1 "SECTION 2",
// "SECTION 3", "FINAL SECTION". An index past the style's row draws nothing.
void SectionBanner(int width, int height, int checkpointCount, int half, int style);

// After the goal (centred on width / 2, height / 2; callers pass a smaller
// height to lift a banner; half 1 draws YOU WIN / YOU LOSE at half size).
void FinishBanner(int width, int height);
void WinBanner(int width, int height, int half);
void LoseBanner(int width, int height, int half);
void RetireBanner(int width, int height);
// "TimeUpdate.png" (picture 0) or "TimeUpdate2.png" (1), 80 pixels above the
// centre; any other picture draws nothing.
void TimeUpdateBanner(int width, int height, int picture);
