// The button guide: a bar at the bottom of a screen with button icons and
// short labels. It slides up into place, then its icons flash twice every
// 200 frames.
#pragma once

// The guide's animation. A screen resets it when it starts
// (ButtonGuideReset) and ticks it once per frame.
struct ButtonGuideState {
  int state;    // 0 sliding in, 1 waiting, 2..4 flashing
  int slide;    // pixels, negative while below its place
  int glow;     // 0..255
  int counter;  // frames waited
};

extern ButtonGuideState ButtonGuide;

// Icons of ButtonGuideIcon.
enum {
  ButtonIconAccel = 0,
  ButtonIconBrake = 1,
  ButtonIconSpecial = 2,
  ButtonIconViewChange = 3,
  ButtonIconSteer = 4,
  ButtonIconShift = 5,
};

// Loads the bar and the six icons and creates the label font (what is still
// held is released first).
void ButtonGuideLoad();
// Starts decoding the seven pictures in the background (PrefetchPackImage).
void ButtonGuidePrefetch();
// Releases the seven pictures and deletes the font.
void ButtonGuideRelease();

// state 0, slide -100, glow 0, counter 0.
void ButtonGuideReset();
void ButtonGuideTick();

// The five layouts, on the centre line y.
void ButtonGuideNext(int y);
void ButtonGuideNextSwitch(int y);
void ButtonGuideSelectDecide(int y);
void ButtonGuideSelectDecideBack(int y);
void ButtonGuideDecideBack(int y);

// The Shift icon at scale 0.15 with its glow.
void ButtonGuideShiftIcon(int x, int y);
// Icon 0..5 at the scale with its glow; another icon draws nothing.
void ButtonGuideIcon(int x, int y, double scale, int icon);
