// The horizontal bar menus: the animation record every bar menu keeps, its
// per-frame step and the drawing rules they share (menu head, bar list,
// selection box, arrows).
#pragma once

// The most bars a bar menu shows at once.
constexpr int kBarMenuMaxBars = 80;

struct BarMenuAnim {
  int slide;
  int scroll;
  int headerSlide;
  int boxTint;
  int boxTintFalling;
  int glowAlpha;
  int glowFalling;
  double boxFlashScale;
  int boxFlashAlpha;
  int boxFlashPhase;
  double arrowScale;
  int arrowAlpha;
  int arrowPhase;
  int arrowSway;
  int arrowSwayCounter;
  double barScale[kBarMenuMaxBars];
  int barLift[kBarMenuMaxBars];
};

// The values of a menu's Init.
void ResetBarMenuAnim(BarMenuAnim& anim);

// The glow, the box flash, the arrow flash and the arrow sway; once per frame.
void TickBarMenuAnim(BarMenuAnim& anim);

// Growth of the selected bar towards `maxScale` and shrinking of the others,
// for bars 0..count-1.
void StepBarMenuBars(BarMenuAnim& anim, int count, int selected, double maxScale);

// The selection box tint: rises by 10 to 250, then falls by 10 to 0 and turns;
// it runs between 245 and -5.
void StepBarMenuTint(BarMenuAnim& anim);

// The scroll moves 40 per frame towards -200 x the selected index.
void StepBarMenuScroll(BarMenuAnim& anim, int selected);

// Where bar i of a list is drawn, for x0 = slide + scroll + 200 x i: level to
// the left of the selection, stepping down by half of x0 to the right.
void BarMenuBarPosition(int x0, int screenHeight, int lift, int* x, int* y);

// The pictures every bar menu draws besides its own bars.
struct BarMenuPictures {
  int lightning;  // "GameData\Graph\Race\Lightning3.png"
  int menuBack;   // "GameData\Graph\Menu\MenuBack.png"
  int typebox;    // "GameData\Graph\Menu\typebox.png"
  int arrows;     // "GameData\Graph\Menu\typebox2.png"
};

// Loads and releases the four shared pictures into `pictures` (slots -1 when
// released).
void BarMenuPicturesLoad(BarMenuPictures& pictures);
void BarMenuPicturesRelease(BarMenuPictures& pictures);

// Menu head: the lightning, the menu's logo at (slide + logoX, H - 270) and
// scale logoScale, and the glow pass of the menu back and the logo.
void DrawBarMenuHead(const BarMenuAnim& anim, const BarMenuPictures& pictures, int screenHeight,
                     int logo, int logoX, double logoScale);

// The bars 0..count-1 of `images` along the list.
void DrawBarMenuBars(const BarMenuAnim& anim, int screenHeight, const int* images, int count);

// The selection box under the tint, then its additive flash.
void DrawBarMenuBox(const BarMenuAnim& anim, const BarMenuPictures& pictures, int screenHeight);

// The two arrows, then their additive flash.
void DrawBarMenuArrows(const BarMenuAnim& anim, const BarMenuPictures& pictures,
                       int screenHeight);
