// The menu look shared by every menu screen: cross-fading backgrounds with
// light streaks, the ticker line of tips, header bars with the mode logos,
// the sliding mode illustration, the option screen's slideshow and the text
// box. The state lives in one record, MenuBackdrop.
//
// A screen's Frame draws, in this order: DrawMenuBackdrop, DrawModeIllust,
// DrawHeaderBar, DrawTipLine, then its own content.
#pragma once

constexpr int MenuTickerBytes = 180;
constexpr int MenuStreakCount = 7;
constexpr int MenuModeLogoCount = 7;  // Arcade, Challenge, TimeAttack, Connect, Garage, Option, Entry
constexpr int MenuIllustCount = 6;
constexpr int MenuSlideCount = 11;

struct MenuBackdropState {
  // Backdrop pictures.
  int background1;
  int background2;
  int textBoxBack;
  int textBoxMask;
  int tickerBack;
  int tickerMask;
  int menuBase;
  // Ticker.
  int tickerX;
  int tickerState;  // 0 pick a text, 1 scrolling
  int tickerIndex;
  char tickerText[MenuTickerBytes];
  // Light streaks.
  int streakPicture;
  int streakPos[MenuStreakCount];
  int streakActive[MenuStreakCount];
  // Text-box tint.
  int tintGreen;
  int tintBlue;
  int tintDirection;
  // Cross-fade and dim.
  int crossFade;
  int crossFadeDirection;
  int dimLevel;
  // Mode logos and their glows.
  int modeLogos[MenuModeLogoCount];
  int modeLogoGlows[MenuModeLogoCount];
  int headerBar;
  int nameLogo;      // the current mode name logo (loaded by the outer loop)
  int nameLogoGlow;
  // Mode illustrations and their intro pictures.
  int illusts[MenuIllustCount];
  int introIllusts[MenuIllustCount];
  int slides[MenuSlideCount];
  // Header.
  int logoOffset;
  int glowState;
  double glowScale;
  int glowAlpha;
  // Illustration.
  int returning;
  int illustSlide;
  int illustAlpha;
  // Slideshow.
  int slideState;
  int slideIndex;
  int slideTimer;
  int slideAlpha;
};

extern MenuBackdropState MenuBackdrop;

// The font the ticker is drawn with; each screen that shows the ticker
// creates it in its Init ("MS ゴシック", 16, type 3) and deletes it in its End.
extern int TipLineFont;

// The sixteen ticker texts.
extern const char* const MenuTickerTexts[16];

// Resets the state and loads the eight backdrop pictures. returning 1: the
// mode illustration starts fully shown in place (after a race that returns
// to the same mode), 0: it slides in from 200 pixels right.
void LoadMenuBackdrop(int returning);
// Loads the mode logos and glows, the header bar, the illustrations and the
// slideshow pictures.
void LoadModeArt();
// dim: fade to dark while set. kind 5 adds the slideshow.
void DrawMenuBackdrop(int w, int h, int dim, int kind);
// mode 0..5; another mode draws no illustration.
void DrawModeIllust(int w, int h, int mode, int dim);
// kind 0..6 tints the bars and picks the mode logo; another kind draws white
// bars and no mode logo.
void DrawHeaderBar(int kind, int w, int h, int slide);
void DrawTipLine(int w, int h);
void DrawTextBox(int x1, int y1, int x2, int y2);
// Once per frame by a screen with a text box or a blinking prompt.
void PulseTextBoxTint();
// Starts decoding the backdrop pictures and the mode art in the background
// (PrefetchPackImage), so that the loads above find them decoded.
void MenuLookPrefetch();
// A screen's "Now Loading..." held while what it loads in the background
// decodes: once per pass while asynchronous loads are pending and the window
// stays open, the text in yellow at (x, y) with `font` over the last frame,
// presented (with font -1 the last frame is presented again as it is). The
// screen's first drawn frame then finds its pictures and models decoded, and
// the frames keep their rate meanwhile. True when the window is closing.
bool HoldNowLoading(int x, int y, int font);
// Releases every picture of the record and the mode name logo.
void ReleaseMenuLook();
// Releases the current mode name logo and its glow.
void ReleaseModeLogo();
// Loads a mode name logo and its glow into the record and sets the logo x
// offset (the outer loop does this before each screen).
void LoadModeLogo(const char* logo, const char* glow, int offset);
