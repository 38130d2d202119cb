/*
 * Holds the race music choice in the global BgmSelection record and draws it as a plate.
 * InitBgmSelector sets album 0 and track 1, fills the texts through LookUpTrackTitle and creates
 * the fonts and pictures; HandleBgmSelectorInput steps the track through NO BGM, the album's
 * tracks and Random Select with wrap-around. DrawBgmSelector and DrawBgmPlate draw from the record
 * and advance its fade, slide and title timers on every call, so the animation speed counts in
 * draws. ReleaseBgmSelector frees what Init created.
 */
#include "foundation/bgm_selector.h"

#include <cstdio>
#include <cstring>

#include "foundation/button_guide.h"
#include "foundation/image_registry.h"
#include "foundation/input_pacing.h"
#include "foundation/menu_sound.h"
#include "foundation/profile.h"
#include "foundation/resource_pack.h"
#include "foundation/track_titles.h"
#include "platform/kit.h"

BgmSelectionRecord BgmSelection;

namespace {

constexpr double kTwoPi = 6.283185307179586;
// Themes 5 and 6 mark Random Select and NO BGM; like the other themes they also pick the theme
// plate and the text colour row.
constexpr int kThemeRandom = 5;
constexpr int kThemeNoBgm = 6;

// CP932 text cut to `size` - 1 bytes without splitting a double-byte
// character, zero-ended.
void CopyText(char* out, int size, const char* text) {
  // The buffer is zeroed first, so the copy always ends in a zero. With size 40 at most 39 bytes
  // go in: a lead byte at offset 38 would need 40 with its trail byte, so the copy stops at 38. A
  // lead byte followed by the end counts as one byte.
  std::memset(out, 0, static_cast<size_t>(size));
  int n = 0;
  while (text[n] != 0) {
    const unsigned char c = static_cast<unsigned char>(text[n]);
    const bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
    const int width = lead && text[n + 1] != 0 ? 2 : 1;
    if (n + width > size - 1) break;
    n += width;
  }
  std::memcpy(out, text, static_cast<size_t>(n));
}

// Count and Random Select index of the album in force.
void SyncCount() {
  BgmSelectionRecord& b = BgmSelection;
  b.trackCount = AlbumTrackCount(b.album);
  // Track numbers then run 0 for NO BGM, 1..trackCount, and trackCount + 1 for Random Select; with
  // 10 tracks Random is 11.
  b.randomIndex = b.trackCount + 1;
}

void Colour(int theme) {
  static constexpr int kColours[7][3] = {{255, 255, 255}, {50, 50, 200}, {30, 150, 30}, {200, 25, 25},
                                         {100, 100, 255}, {50, 50, 50},  {255, 255, 255}};
  // Themes outside 0..6 take row 0's colour.
  const int t = theme >= 0 && theme <= 6 ? theme : 0;
  for (int i = 0; i < 3; ++i) BgmSelection.textColor[i] = kColours[t][i];
}

int TextColour() {
  const BgmSelectionRecord& b = BgmSelection;
  return MakeScreenColor(b.textColor[0], b.textColor[1], b.textColor[2]);
}

void Text(int x, int y, int font, const char* text) { DrawTextFormattedWithFont(x, y, TextColour(), font, "%s", text); }

void DeleteFont(int* font) {
  DeleteHandle(*font);
  *font = -1;
}

void RequestSound(int index) {
  // A flag already non-zero is left as it is.
  if (SoundRequestFlags[index] == 0) SoundRequestFlags[index] = 1;
}

// The titles at q (the plate's text origin): for the selector, and for the
// plate with `single` set to show only the first version.
void DrawTitles(int qx, int qy, bool single) {
  const BgmSelectionRecord& b = BgmSelection;
  SetDrawBlend(BlendAlpha, b.plateAlpha);
  if (b.plateTheme == kThemeRandom || b.plateTheme == kThemeNoBgm) {
    Text(qx - 100, qy - 5, b.largeFont, b.title1);
  } else {
    DrawTextFormattedWithFont(qx - 140, qy - 5, TextColour(), b.largeFont, "%02d", b.track);
    if (b.album == 3) {
      if (single) {
        Text(qx - 110, qy - 15, b.largeFont, b.title1);
      } else {
        // Album 3 crossfades its two versions: with plateAlpha 255, title1 is drawn at titleFade
        // and title2 at 255 - titleFade; while the plate fades in, both are lowered by 255 -
        // plateAlpha.
        SetDrawBlend(BlendAlpha, b.titleFade + b.plateAlpha - 255);
        Text(qx - 110, qy - 15, b.largeFont, b.title1);
        SetDrawBlend(BlendAlpha, b.plateAlpha - b.titleFade);
        Text(qx - 110, qy - 15, b.largeFont, b.title2);
        SetDrawBlend(BlendAlpha, b.plateAlpha);
      }
    } else if (b.twoLine) {
      Text(qx - 110, qy - 15, b.smallFont, b.title1);
      Text(qx - 30, qy - 5, b.smallFont, b.title2);
    } else {
      Text(qx - 110, qy - 15, b.largeFont, b.title1);
    }
    Text(qx - 50, qy + 10, b.smallFont, b.artist);
  }
  SetDrawBlend(BlendNone, 255);
}

// The plate fades in by 25 per draw and slides back in by 5.
void StepPlate() {
  BgmSelectionRecord& b = BgmSelection;
  // From 0 the plate is at full alpha after about 11 draws, and an offset of 40 slides back to 0
  // in 8, after which the direction is cleared.
  b.plateAlpha = b.plateAlpha < 255 ? b.plateAlpha + 25 : 255;
  if (b.slideDirection == 1 && b.slideOffset > 0) b.slideOffset -= 5;
  if (b.slideDirection == 2 && b.slideOffset < 0) b.slideOffset += 5;
  if (b.slideOffset == 0) b.slideDirection = 0;
}

void StepTitleTimer() {
  BgmSelectionRecord& b = BgmSelection;
  b.titleTimer = b.titleTimer >= 390 ? 0 : b.titleTimer + 1;
}

}  // namespace

void InitBgmSelector(int course, int randomCourseIndex, int preview, int soundtrackChoice) {
  BgmSelectionRecord& b = BgmSelection;
  b.screenWidth = Profile.screenWidth;
  b.screenHeight = Profile.screenHeight;
  b.album = 0;
  b.track = 1;
  SyncCount();
  b.followCourse = soundtrackChoice >= 0 && soundtrackChoice <= 2 ? 1 : 0;
  b.twoLine = 0;
  Colour(0);
  b.slideDirection = 1;
  LookUpTrackTitle(course, randomCourseIndex, 0);
  b.titleFade = 255;
  b.titleTimer = 0;
  b.iconOffset = b.iconAngle = 0;
  // A second Init without a release keeps no second set.
  ReleaseBgmSelector();
  b.smallFont = CreateFontToHandle("MS ゴシック", 16, -1, FontTypeAntialias);
  b.largeFont = CreateFontToHandle("MS ゴシック", 24, -1, FontTypeAntialias);
  LoadPictureInto(&b.plates[0], "GameData\\Graph\\Menu\\BGMBase.png");
  for (int t = 1; t <= 6; ++t) {
    char path[64];
    std::snprintf(path, sizeof path, "GameData\\Graph\\Menu\\BGMBase%d.png", t);
    LoadPictureInto(&b.plates[t], path);
  }
  LoadPictureInto(&b.backs[0], "GameData\\Graph\\Menu\\BGMBase0_2.png");
  LoadPictureInto(&b.backs[1], "GameData\\Graph\\Menu\\BGMBase0_1.png");
  LoadPictureInto(&b.playerIcon, "GameData\\Graph\\Menu\\BGMPlayer.png");
  if (preview == 1) {
    // The async loading mode in force is saved and put back, so only the preview load runs with it
    // set to 1.
    const int async = GetAsyncLoading();
    SetAsyncLoading(1);
    IntroPreviewLoad(b.album);
    SetAsyncLoading(async);
  }
}

void LookUpTrackTitle(int course, int randomCourseIndex, int keep) {
  BgmSelectionRecord& b = BgmSelection;
  SyncCount();
  // A following track is course + 1, so course 0 plays track 1, and the Random course plays Random
  // Select; a track outside 0..randomIndex then falls back to NO BGM.
  if (!keep && b.followCourse == 1) b.track = course == randomCourseIndex ? b.randomIndex : course + 1;
  if (b.album >= 0 && b.album < TrackAlbumCount) {
    if (b.track < 0 || b.track > b.randomIndex) b.track = 0;
    b.twoLine = 0;
    if (b.track == b.randomIndex) {
      CopyText(b.title1, BgmLineBytes, "Random Select");
      CopyText(b.title2, BgmLineBytes, "");
      CopyText(b.artist, BgmArtistBytes, " ");
      b.plateTheme = kThemeRandom;
    } else if (b.track == 0) {
      CopyText(b.title1, BgmLineBytes, "NO BGM");
      CopyText(b.title2, BgmLineBytes, "");
      CopyText(b.artist, BgmArtistBytes, " ");
      b.plateTheme = kThemeNoBgm;
    } else {
      const TrackTitle* t = FindTrackTitle(b.album, b.track);
      CopyText(b.title1, BgmLineBytes, t->line1);
      CopyText(b.title2, BgmLineBytes, t->line2);
      CopyText(b.artist, BgmArtistBytes, t->artist);
      // Album 3 never takes the two-line layout, since DrawTitles crossfades its two lines in one
      // place instead.
      b.twoLine = t->twoLine && b.album != 3 ? 1 : 0;
      b.plateTheme = t->theme;
    }
  } else {
    // For an album outside the table the texts keep their old values and only the theme drops to
    // 0.
    b.plateTheme = 0;
  }
  Colour(b.plateTheme);
  // Each lookup restarts the plate's entry: alpha 0 and an offset of 40 when slideDirection is 1,
  // -40 otherwise; StepPlate moves it back to 0 for directions 1 and 2.
  b.plateAlpha = 0;
  b.slideOffset = b.slideDirection == 1 ? 40 : -40;
}

void HandleBgmSelectorInput(int course, int randomCourseIndex) {
  BgmSelectionRecord& b = BgmSelection;
  SyncCount();
  if (b.track < 0 || b.track > b.randomIndex) b.track = 0;
  bool changed = false;
  // Up wins when both shifts are held. Up wraps from Random Select to NO BGM and down the other
  // way; with 10 tracks, up from 11 gives 0. A manual change clears followCourse, so the lookup
  // below keeps the chosen track.
  if (ActionHold(ActionShiftUp) == 1) {
    b.followCourse = 0;
    RequestSound(SoundBgmUp);
    b.slideDirection = 1;
    b.track = b.track >= b.randomIndex ? 0 : b.track + 1;
    changed = true;
  } else if (ActionHold(ActionShiftDown) == 1) {
    b.followCourse = 0;
    RequestSound(SoundBgmDown);
    b.slideDirection = 2;
    b.track = b.track <= 0 ? b.randomIndex : b.track - 1;
    changed = true;
  }
  if (changed) {
    LookUpTrackTitle(course, randomCourseIndex, 0);
    b.titleTimer = 0;
    b.titleFade = 255;
    // Only real tracks start a preview; NO BGM and Random Select do not.
    if (b.track >= 1 && b.track <= b.trackCount) IntroPreviewPlay(b.track);
  }
  IntroPreviewCheckEnd();
}

void DrawBgmSelector(int x, int y, int slide, int active) {
  BgmSelectionRecord& b = BgmSelection;
  const int X = x - slide, s = b.slideOffset;
  const int theme = b.plateTheme >= 1 && b.plateTheme <= 6 ? b.plates[b.plateTheme] : -1;
  // 1, 2. The plate, the player icon, the theme plate and the Shift key.
  DrawImageRotated(X, y, 0.6, 0.0, b.backs[1], 1, 0);
  DrawImageRotated(static_cast<int>(X - 112 + b.iconOffset), y - 35, 0.7, b.iconAngle, b.playerIcon, 1, 0);
  DrawImageRotated(X, y, 0.6, 0.0, b.plates[0], 1, 0);
  SetDrawBlend(BlendAlpha, b.plateAlpha);
  DrawImageRotated(X + s, y - s, 0.6, 0.0, theme, 1, 0);
  SetDrawBlend(BlendNone, 255);
  ButtonGuideShiftIcon(X - 120, y - 40);
  // 3. The texts.
  DrawTitles(X + s, y - s, false);
  // 4..6.
  StepPlate();
  // While active the player icon turns 0.05 per draw, wrapping at a full turn, and slides out by 2
  // to 40; inactive, it stops turning and slides back by 1.
  if (active) {
    b.iconAngle += 0.05;
    if (b.iconAngle >= kTwoPi) b.iconAngle = 0;
    b.iconOffset = b.iconOffset < 40 ? b.iconOffset + 2 : 40;
  } else {
    b.iconAngle = 0;
    b.iconOffset = b.iconOffset > 0 ? b.iconOffset - 1 : 0;
  }
  StepTitleTimer();
  // Over timer 180..360 titleFade falls by 9 and over 361..390 it rises by 9, about 29 draws each,
  // so the two versions of an album 3 title crossfade.
  if (b.titleTimer >= 180 && b.titleTimer <= 360) b.titleFade = b.titleFade > 0 ? b.titleFade - 9 : 0;
  if (b.titleTimer >= 361 && b.titleTimer <= 390) b.titleFade = b.titleFade < 255 ? b.titleFade + 9 : 255;
}

void DrawBgmPlate(int y, int slide, int single) {
  BgmSelectionRecord& b = BgmSelection;
  const int s = b.slideOffset;
  const int px = 190 - slide + s, py = y - s;
  const int theme = b.plateTheme >= 1 && b.plateTheme <= 6 ? b.plates[b.plateTheme] : -1;
  SetDrawBlend(BlendAlpha, b.plateAlpha);
  DrawImageRotated(px, py, 0.6, 0.0, b.backs[0], 1, 0);
  DrawImageRotated(px, py, 0.6, 0.0, theme, 1, 0);
  SetDrawBlend(BlendNone, 255);
  DrawTitles(px, py, single != 0);
  StepPlate();
  // The plate switches between a title's two versions without a fade.
  StepTitleTimer();
  // From titleFade 255, title1 shows for timer 0..360 of the first cycle; from 361 title2 shows,
  // and since 0..179 leaves titleFade alone it stays until 180 of the next cycle.
  if (b.titleTimer >= 180 && b.titleTimer <= 360) b.titleFade = 255;
  if (b.titleTimer >= 361 && b.titleTimer <= 390) b.titleFade = 0;
}

void ReleaseBgmSelector() {
  BgmSelectionRecord& b = BgmSelection;
  for (int& t : b.plates) ReleaseImageSlot(&t);
  for (int& t : b.backs) ReleaseImageSlot(&t);
  ReleaseImageSlot(&b.playerIcon);
  DeleteFont(&b.smallFont);
  DeleteFont(&b.largeFont);
}
