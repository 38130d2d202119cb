/*
 * Builds and runs the after-race menu. ChooseLayout maps the race settings, outcome, arcade stage
 * and opponent to one row of kLayouts, which fixes the bars, the last cursor index and each bar's
 * action code. ResultMenuSetLayout resets ResultMenu, and ResultMenuLoad loads that layout's
 * pictures into ResultMenuPictures. Each frame AfterRaceMenuPage drives ResultMenuFrame, which
 * draws, animates and reads keys, and it turns a decision into AfterRaceAction, a tuning or
 * maintenance page state, or the retry path through StepRetry. SetLayout must run before the first
 * frame; ResultMenuRelease frees the pictures and the font.
 */
#include "race_view/after_race_menu.h"

#include <cstdio>

#include "foundation/button_guide.h"
#include "foundation/cp932_text.h"
#include "foundation/image_registry.h"
#include "foundation/profile.h"
#include "foundation/resource_pack.h"
#include "frontend/setting.h"
#include "platform/kit.h"
#include "race/opponent.h"
#include "race/player_car.h"
#include "race/race_frame.h"
#include "race/race_settings.h"
#include "race_view/race_sounds.h"
#include "race_view/result_pages.h"

ResultMenuStateRecord ResultMenu;
ResultMenuPicturesRecord ResultMenuPictures;

namespace {

// The bars a layout shows, in cursor order.
enum Bar { BarNone, BarNext, BarRetry, BarCourseSelect, BarStorySelect, BarModeSelect, BarTuning, BarMaintenance };

// Action of a cursor: 1..3, or T / M (action 0 with the cursor set to 3 / 4).
constexpr int T = -3;
// T and M are negative so they cannot collide with the real action codes 0..3 in the actions
// table.
constexpr int M = -4;

// Bars beyond lastIndex are BarNone with action 0.
struct LayoutRow {
  int layout;
  int lastIndex;
  Bar bars[ResultMenuBars];
  int actions[ResultMenuBars];  // 0: no bar
};

// Rows are found by their layout value, not by position; layouts 2, 4 and 5 have no row.
const LayoutRow kLayouts[] = {
    {ResultMenuTimeAttack, 4, {BarRetry, BarCourseSelect, BarModeSelect, BarTuning, BarMaintenance}, {1, 2, 3, T, M}},
    {ResultMenuNext, 2, {BarNext, BarTuning, BarMaintenance, BarNone, BarNone}, {2, T, M, 0, 0}},
    {ResultMenuStory, 4, {BarRetry, BarStorySelect, BarModeSelect, BarTuning, BarMaintenance}, {1, 2, 3, T, M}},
    {ResultMenuArcadeWon, 3, {BarNext, BarModeSelect, BarTuning, BarMaintenance, BarNone}, {2, 3, T, M, 0}},
    {ResultMenuArcadeLast, 2, {BarModeSelect, BarTuning, BarMaintenance, BarNone, BarNone}, {3, T, M, 0, 0}},
    {ResultMenuArcadeLost, 3, {BarRetry, BarModeSelect, BarTuning, BarMaintenance, BarNone}, {1, 3, T, M, 0}},
    {ResultMenuRival22Lost, 1, {BarRetry, BarModeSelect, BarNone, BarNone, BarNone}, {1, 3, 0, 0, 0}},
};

const LayoutRow* FindLayout(int layout) {
  for (const LayoutRow& row : kLayouts)
    if (row.layout == layout) return &row;
  // A layout without a row gives null; callers then use lastIndex 0 and load no bars.
  return nullptr;
}

// Time attack is checked first, so the rival-22 rule only applies outside it. In the arcade, a win
// at arcadeStage 3 gives ArcadeLast and a win at stage 2 gives ArcadeWon.
int ChooseLayout(int outcome, int arcade, int arcadeStage, int opponentCharacter) {
  const RaceSettingsRecord& s = RaceSettings;
  if (s.timeAttack) {
    if (s.storyChapter == 0) return ResultMenuTimeAttack;
    // In a time attack with a story chapter, a retired car (retireState above 0) gets the Story
    // layout with Retry; otherwise it gets Next.
    return PlayerCar.retireState > 0 ? ResultMenuStory : ResultMenuNext;
  }
  if (opponentCharacter == 22 && outcome == 2) return ResultMenuRival22Lost;
  if (!arcade) {
    // Outside the arcade, only a race that was not won, has a story chapter and has ExtraRace
    // other than 2 gets the Story layout.
    if (outcome == 1 || s.storyChapter == 0 || ExtraRace == 2) return ResultMenuNext;
    return ResultMenuStory;
  }
  if (outcome == 1) return arcadeStage == 3 ? ResultMenuArcadeLast : ResultMenuArcadeWon;
  return ResultMenuArcadeLost;
}

// The bar at position j of a layout; lost against rival 22, the second bar
// leads back to the story select in a story race outside the arcade (its
// action stays 3, as for Mode select).
Bar BarAt(const LayoutRow& row, int j, int arcade) {
  const Bar bar = row.bars[j];
  // Only the picture changes; ResultMenuAction still reads action 3 from the row.
  if (row.layout == ResultMenuRival22Lost && bar == BarModeSelect && RaceSettings.storyChapter != 0 && !arcade) {
    return BarStorySelect;
  }
  return bar;
}

// Level 3 gates the handling setting screen and level 5 the Tuning_SP picture.
bool FullyTuned(const GarageCar& car, int level) {
  return car.powerLevel >= level && car.steerLevel >= level && car.bodyLevel >= level;
}

const GarageCar* SelectedCar() {
  const int car = Profile.selectedCar;
  // A selectedCar outside 0..GarageCarCount-1 yields null, which turns off both tuning checks.
  return car >= 0 && car < GarageCarCount ? &Profile.garage[car] : nullptr;
}

void DrawMenuText(int x, int y, const char* text) {
  const int n = Cp932FitLength(text, 255);
  // %.*s prints only the n bytes that Cp932FitLength allowed within 255.
  DrawTextFormattedWithFont(x, y, MakeScreenColor(255, 255, 255), ResultMenuPictures.font, "%.*s", n, text);
}

// A step towards `limit` by `step` that may pass it once and sets it next time.
int StepUp(int v, int step, int limit) { return v < limit ? v + step : limit; }
// For example, StepDown(5, 10, 0) gives -5, and the next call gives 0.
int StepDown(int v, int step, int limit) { return v > limit ? v - step : limit; }

// The cursor wraps both ways: left from 0 goes to lastIndex, and right past lastIndex goes to 0.
void MoveCursor(int by) {
  ResultMenuStateRecord& m = ResultMenu;
  m.cursor += by;
  if (m.cursor < 0) m.cursor = m.lastIndex;
  if (m.cursor > m.lastIndex) m.cursor = 0;
  // The description fade restarts only when the select sound was not already pending.
  if (RaceSoundRequests.select == 0) {
    RaceSoundRequests.select = 1;
    m.descriptionAlpha = 0;
  }
}

// Retry (or the next round): the handling setting for a fully tuned car
// outside the arcade, then the retry frame; the frames that save the Profile
// ask the race session driver for the save (profileSaveDue), and a confirmed
// setting for its write into the garage car (handlingSettingDue).
void StepRetry(int pageState) {
  ResultPageStateRecord& r = ResultPageState;
  const GarageCar* car = SelectedCar();
  // The handling setting screen is offered only for a car tuned to at least 3 in all three areas,
  // outside the arcade.
  const bool setting = car != nullptr && FullyTuned(*car, 3) && !RaceSettings.arcade;
  if (pageState == ResultPageMenu) {
    if (!setting) {
      r.pageState = ResultPageRetry;
      r.profileSaveDue = 1;
    } else {
      SettingInit(r.screenWidth, r.screenHeight, SettingFromAfterRace);
      r.pageState = ResultPageSetting;
    }
  } else if (pageState == ResultPageSetting) {
    // SettingFrame runs each frame in this state; result 1 confirms, -1 cancels, and any other
    // value keeps the screen open.
    SettingFrame(0);
    if (SettingState.result == 1) {
      r.pageState = ResultPageRetry;
      SettingEnd();
      int value = SettingState.value;
      // An out-of-range value (outside 0..14) falls back to 7.
      if (value < 0 || value > 14) value = 7;
      RaceSettings.handlingSetting = value;
      r.handlingSettingDue = 1;
      r.profileSaveDue = 1;
    } else if (SettingState.result == -1) {
      // Clearing decided makes AfterRaceMenuPage draw the menu again on the next frame.
      ResultMenu.decided = 0;
      r.pageState = ResultPageMenu;
      SettingEnd();
    }
  } else if (pageState == ResultPageRetry) {
    // profileSaveDue is raised again on every frame spent in the retry state.
    r.profileSaveDue = 1;
  }
}

}  // namespace

void ResultMenuSetLayout(int outcome, int arcade, int arcadeStage, int opponentCharacter) {
  ResultMenuStateRecord& m = ResultMenu;
  // Zeroing first makes cursor, action, decided, scroll and all glow phases start at 0.
  m = ResultMenuStateRecord{};
  m.layout = ChooseLayout(outcome, arcade, arcadeStage, opponentCharacter);
  const LayoutRow* row = FindLayout(m.layout);
  m.lastIndex = row ? row->lastIndex : 0;
  m.arcade = arcade;
  m.storyChapter = RaceSettings.storyChapter;
  m.pulse = 255;
  // At +50 per frame, -700 reaches 0 after 14 frames, and only then are keys read.
  m.slide = -700;
  for (int j = 0; j < ResultMenuBars; ++j) {
    // Once the menu has arrived, the highlighted bar's zoom steps to 0.7 and the others' to 0.3.
    m.zoom[j] = 0.8f;
    m.lift[j] = 0;
  }
  m.frameGlowAlpha = 255;
  m.frameGlowScale = 0.7;
  m.arrowGlowScale = 0.5;
}

void ResultMenuLoad(int outcome, int arcade, int arcadeStage, int opponentCharacter) {
  ResultMenuPicturesRecord& p = ResultMenuPictures;
  // The layout is recomputed from the arguments, not read from ResultMenu, so the pictures match
  // only if the same arguments were given to ResultMenuSetLayout.
  const LayoutRow* row = FindLayout(ChooseLayout(outcome, arcade, arcadeStage, opponentCharacter));
  const GarageCar* car = SelectedCar();
  const bool sp = car != nullptr && FullyTuned(*car, 5);
  for (int j = 0; j < ResultMenuBars; ++j) {
    // Each slot is released first, so a BarNone position is left without a picture.
    ReleaseImageSlot(&p.bars[j]);
    const char* path = nullptr;
    switch (row ? BarAt(*row, j, arcade) : BarNone) {
      case BarNext: path = "GameData\\Graph\\Menu\\RaceResult\\NextBar.png"; break;
      case BarRetry: path = "GameData\\Graph\\Menu\\RaceResult\\RetryBar.png"; break;
      case BarCourseSelect: path = "GameData\\Graph\\Menu\\RaceResult\\CourseSelectBar.png"; break;
      case BarStorySelect: path = "GameData\\Graph\\Menu\\RaceResult\\StorySelectBar.png"; break;
      case BarModeSelect: path = "GameData\\Graph\\Menu\\RaceResult\\ModeSelectBar.png"; break;
      case BarTuning:
        path = sp ? "GameData\\Graph\\Menu\\Garage\\GarageMode\\Tuning_SP.png"
                  : "GameData\\Graph\\Menu\\Garage\\GarageMode\\Tuning.png";
        break;
      case BarMaintenance: path = "GameData\\Graph\\Menu\\Garage\\GarageMode\\Maintenance.png"; break;
      case BarNone: break;
    }
    if (path) p.bars[j] = LoadPackImage(path, &p.bars[j]);
  }
  p.lightning3 = LoadPackImage("GameData\\Graph\\Race\\Lightning3.png", &p.lightning3);
  p.menuLogo = LoadPackImage("GameData\\Graph\\Race\\ResultLogo\\MenuLogo.png", &p.menuLogo);
  p.typeBox = LoadPackImage("GameData\\Graph\\Menu\\typebox.png", &p.typeBox);
  p.arrows = LoadPackImage("GameData\\Graph\\Menu\\typebox2.png", &p.arrows);
  p.menuBack = LoadPackImage("GameData\\Graph\\Menu\\MenuBack.png", &p.menuBack);
  // The old font is deleted before a new one is made, so repeated loads hold only one.
  if (p.font != -1) DeleteHandle(p.font);
  p.font = CreateFontToHandle("MS ゴシック", -1, -1, FontTypeEdge | FontTypeAntialias);
}

void ResultMenuFrame(int y) {
  ResultMenuStateRecord& m = ResultMenu;
  const ResultMenuPicturesRecord& p = ResultMenuPictures;
  // The slide is taken before step 3 advances it, so the whole frame draws at one offset.
  const int slide = m.slide;
  // 1. Band, logo and their glow.
  DrawImageRotatedAboutPointScaledXY(slide + 60, y - 120, 480, 100, 0.5, 0.4, 0, p.lightning3, 1, 0);
  DrawImageRotated(slide + 100, y - 120, 0.7, 0, p.menuLogo, 1);
  SetDrawBlend(BlendAdd, m.logoGlowAlpha);
  // menuBack's y subtracts the slide, so it rises into place: 790 below y at slide -700, and 90
  // below y at 0.
  DrawImageRotated(slide + 250, y - slide + 90, 0.9, 0, p.menuBack, 1);
  DrawImageRotated(slide + 100, y - 120, 0.7, 0, p.menuLogo, 1);
  SetDrawBlend(BlendNone, 255);
  // 2. The bars; those right of the cursor step down.
  for (int j = 0; j <= m.lastIndex && j < ResultMenuBars; ++j) {
    // With scroll at -200 x cursor, the highlighted bar has mx equal to the slide and sits at x
    // 250 once arrived. A bar to its right drops by mx/2 - 40; the next one (mx 200) is 60 lower.
    const int mx = slide + m.scroll + 200 * j;
    const int by = mx <= 0 ? y + m.lift[j] : y + m.lift[j] + mx / 2 - 40;
    DrawImageRotated(mx + 250, by, m.zoom[j], 0, p.bars[j], 1);
  }
  // 3. Slide in.
  if (m.slide < 0) m.slide += 50;
  // 4. Selection frame.
  SetDrawBrightness(255, m.pulse, m.pulse);
  // The frame and arrows subtract the slide, so they come in from the right while the bars come in
  // from the left.
  DrawImageRotated(250 - slide, y, 0.7, 0, p.typeBox, 1);
  SetDrawBlend(BlendAdd, m.frameGlowAlpha);
  DrawImageRotated(250 - slide, y, m.frameGlowScale, 0, p.typeBox, 1);
  SetDrawBlend(BlendNone, 255);
  SetDrawBrightness(255, 255, 255);
  // 5. Arrows.
  DrawImageRotated(90 - m.arrowOffset - slide, y, 0.5, 0, p.arrows, 1, 1);
  DrawImageRotated(m.arrowOffset - slide + 410, y, 0.5, 0, p.arrows, 1);
  SetDrawBlend(BlendAdd, m.arrowGlowAlpha);
  DrawImageRotated(90 - m.arrowOffset - slide, y, m.arrowGlowScale, 0, p.arrows, 1, 1);
  DrawImageRotated(m.arrowOffset - slide + 410, y, m.arrowGlowScale, 0, p.arrows, 1);
  SetDrawBlend(BlendNone, 255);
  // 6. Description.
  DrawResultMenuDescription(y, m.cursor);
  // 7. Once the menu has arrived.
  if (m.slide < 0) return;
  for (int j = 0; j < ResultMenuBars; ++j) {
    if (j == m.cursor) {
      // From the start value 0.8 the first step snaps to 0.7; the other bars shrink by 0.1 per
      // frame down to 0.3.
      m.zoom[j] = m.zoom[j] < 0.7f ? m.zoom[j] + 0.1f : 0.7f;
      m.lift[j] = StepDown(m.lift[j], 10, 0);
    } else {
      m.zoom[j] = m.zoom[j] > 0.3f ? m.zoom[j] - 0.1f : 0.3f;
      m.lift[j] = StepUp(m.lift[j], 10, 40);
    }
  }
  // The pulse swings by 10 between 0 and 250; the 255 set at a decision snaps to 250 and starts
  // falling.
  if (m.pulseFalling == 0) {
    if (m.pulse < 250) {
      m.pulse += 10;
    } else {
      m.pulse = 250;
      m.pulseFalling = 1;
    }
  } else {
    if (m.pulse > 0) {
      m.pulse -= 10;
    } else {
      m.pulse = 0;
      m.pulseFalling = 0;
    }
  }
  TickResultMenu();
  // Steps of 40 land exactly on multiples of 200, taking 5 frames per bar; wrapping from bar 4 to
  // bar 0 takes 20 frames.
  if (m.scroll > -200 * m.cursor) m.scroll -= 40;
  else if (m.scroll < -200 * m.cursor) m.scroll += 40;
  if (RaceKeyHold(RaceKeyLeft) == 1) MoveCursor(-1);
  if (RaceKeyHold(RaceKeyRight) == 1) MoveCursor(1);
  // A decision restarts the pulse and the slide-in. These three layouts resolve their action here;
  // the rest wait for AfterRaceMenuPage.
  if (RaceKeyHold(RaceKeyAccel) == 1) {
    m.decided = 1;
    RequestResultSound(&RaceSoundRequests.decide);
    m.pulse = 255;
    m.pulseFalling = 0;
    m.slide = -700;
    if (m.layout == ResultMenuTimeAttack || m.layout == ResultMenuNext || m.layout == ResultMenuStory) {
      ResultMenuAction();
    }
  }
  // Brake only requests the cancel sound; it changes no menu state.
  if (RaceKeyHold(RaceKeyBrake) == 1) RequestResultSound(&RaceSoundRequests.cancel);
}

void ResultMenuAction() {
  ResultMenuStateRecord& m = ResultMenu;
  const LayoutRow* row = FindLayout(m.layout);
  // The action is cleared on every call, so a cursor outside the row gives action 0.
  m.action = 0;
  if (row == nullptr || m.cursor < 0 || m.cursor > row->lastIndex) return;
  const int a = row->actions[m.cursor];
  // In the Next layout, cursor 1 gives T, so the cursor becomes 3 with action 0. A second call
  // then finds 3 above lastIndex 2 and returns, still with action 0.
  if (a == T) {
    m.cursor = ResultMenuCursorTuning;
  } else if (a == M) {
    m.cursor = ResultMenuCursorMaintenance;
  } else {
    m.action = a;
  }
}

// The local arrays hold pointers to string literals, so the returned text outlives the call.
// second is cleared first and set only for ArcadeWon's cursor 1.
const char* ResultMenuDescription(int layout, int cursor, int arcade, int storyChapter, const char** second) {
  static const char* const kRetry = "同じ条件でレースをやり直します。";
  static const char* const kMainMenu = "メインメニュー画面まで戻ります。";
  static const char* const kTuning = "クルマのチューニングを行います。";
  static const char* const kMaintenance = "クルマのメンテナンスを行います。";
  static const char* const kNext = "次に進みます。";
  static const char* const kModeSelect = "モード選択に戻ります。";
  static const char* const kLeaveArcade = "アーケードを途中で終了し、モード選択に戻ります。";
  static const char* const kRematch = "このライバルと再戦します。";
  if (second) *second = nullptr;
  switch (layout) {
    case ResultMenuTimeAttack: {
      const char* texts[5] = {kRetry, "コース選択まで戻ります。", kMainMenu, kTuning, kMaintenance};
      return cursor >= 0 && cursor < 5 ? texts[cursor] : nullptr;
    }
    case ResultMenuNext: {
      const char* texts[3] = {kNext, kTuning, kMaintenance};
      return cursor >= 0 && cursor < 3 ? texts[cursor] : nullptr;
    }
    case ResultMenuStory: {
      // Without a story chapter, the second bar's text names the rival select.
      const char* select = storyChapter ? "ストーリー選択まで戻ります。" : "ライバル選択まで戻ります。";
      const char* texts[5] = {kRetry, select, kMainMenu, kTuning, kMaintenance};
      return cursor >= 0 && cursor < 5 ? texts[cursor] : nullptr;
    }
    case ResultMenuArcadeWon: {
      if (cursor == 1 && second) *second = "ここまでの戦績、記録はセーブされません。";
      const char* texts[4] = {kNext, kLeaveArcade, kTuning, kMaintenance};
      return cursor >= 0 && cursor < 4 ? texts[cursor] : nullptr;
    }
    case ResultMenuArcadeLast: {
      const char* texts[3] = {kModeSelect, kTuning, kMaintenance};
      return cursor >= 0 && cursor < 3 ? texts[cursor] : nullptr;
    }
    case ResultMenuArcadeLost: {
      const char* texts[4] = {kRematch, kLeaveArcade, kTuning, kMaintenance};
      return cursor >= 0 && cursor < 4 ? texts[cursor] : nullptr;
    }
    case ResultMenuRival22Lost: {
      const char* texts[2] = {kRematch, arcade ? kLeaveArcade : kModeSelect};
      return cursor >= 0 && cursor < 2 ? texts[cursor] : nullptr;
    }
    default:
      return nullptr;
  }
}

void DrawResultMenuDescription(int y, int cursor) {
  ResultMenuStateRecord& m = ResultMenu;
  const char* second = nullptr;
  const char* text = ResultMenuDescription(m.layout, cursor, m.arcade, m.storyChapter, &second);
  // The long leave texts start further left.
  const bool left = (m.layout == ResultMenuArcadeWon || m.layout == ResultMenuArcadeLost ||
                     (m.layout == ResultMenuRival22Lost && m.arcade)) &&
                    cursor == 1;
  SetDrawBlend(BlendAlpha, m.descriptionAlpha);
  if (text) DrawMenuText((left ? 500 : 550) - m.slide, y - 30, text);
  if (second) DrawMenuText(500 - m.slide, y - 10, second);
  SetDrawBlend(BlendNone, 255);
  // Alpha rises by 20 per frame up to 255, so a fresh description is fully shown after 13 frames.
  m.descriptionAlpha = m.descriptionAlpha + 20 > 255 ? 255 : m.descriptionAlpha + 20;
}

void TickResultMenu() {
  ResultMenuStateRecord& m = ResultMenu;
  // The logo glow rises by 4 until it reaches 255, then falls by 4 until it reaches 0, and
  // repeats.
  if (m.logoGlowFalling == 0) {
    if (m.logoGlowAlpha < 255) {
      m.logoGlowAlpha += 4;
    } else {
      m.logoGlowAlpha = 255;
      m.logoGlowFalling = 1;
    }
  } else {
    if (m.logoGlowAlpha > 0) {
      m.logoGlowAlpha -= 4;
    } else {
      m.logoGlowAlpha = 0;
      m.logoGlowFalling = 0;
    }
  }
  // The frame glow grows from 0.7 to 1.0 by 0.005 while its alpha drops by 10 from 255. When both
  // are done, it rests for 30 frames and then restarts.
  if (m.frameGlowPhase == 0) {
    m.frameGlowScale = m.frameGlowScale < 1.0 ? m.frameGlowScale + 0.005 : 1.0;
    m.frameGlowAlpha = StepDown(m.frameGlowAlpha, 10, 0);
    if (m.frameGlowScale >= 1.0 && m.frameGlowAlpha <= 0) {
      m.frameGlowScale = 1.0;
      m.frameGlowAlpha = 0;
      m.frameGlowPhase = 1;
      m.frameGlowCounter = 0;
    }
  } else if (++m.frameGlowCounter >= 30) {
    m.frameGlowAlpha = 255;
    m.frameGlowScale = 0.7;
    m.frameGlowPhase = 0;
  }
  // The arrow glow swings between scale 0.5 and 0.6 by 0.005 and between alpha 0 and 255 by 10. It
  // turns only when both ends are reached.
  if (m.arrowGlowPhase == 0) {
    m.arrowGlowScale = m.arrowGlowScale < 0.6 ? m.arrowGlowScale + 0.005 : 0.6;
    m.arrowGlowAlpha = StepUp(m.arrowGlowAlpha, 10, 255);
    if (m.arrowGlowScale >= 0.6 && m.arrowGlowAlpha >= 255) {
      m.arrowGlowAlpha = 255;
      m.arrowGlowPhase = 1;
    }
  } else {
    m.arrowGlowScale = m.arrowGlowScale > 0.5 ? m.arrowGlowScale - 0.005 : 0.5;
    m.arrowGlowAlpha = StepDown(m.arrowGlowAlpha, 10, 0);
    if (m.arrowGlowScale <= 0.5 && m.arrowGlowAlpha <= 0) {
      m.arrowGlowAlpha = 0;
      m.arrowGlowPhase = 0;
    }
  }
  // The arrows wait 60 frames, move out by 2 per frame until the offset passes 14 (at 16), move
  // back until it drops below 1, then wait again.
  if (m.arrowPhase == 0) {
    if (++m.arrowTimer >= 60) m.arrowPhase = 1;
  } else if (m.arrowPhase == 1) {
    m.arrowOffset += 2;
    if (m.arrowOffset > 14) m.arrowPhase = 2;
  } else {
    m.arrowOffset -= 2;
    if (m.arrowOffset < 1) {
      m.arrowPhase = 0;
      m.arrowTimer = 0;
    }
  }
}

void ResultMenuRelease() {
  ResultMenuPicturesRecord& p = ResultMenuPictures;
  for (int& bar : p.bars) ReleaseImageSlot(&bar);
  for (int* slot : {&p.menuBack, &p.lightning3, &p.menuLogo, &p.typeBox, &p.arrows}) ReleaseImageSlot(slot);
  if (p.font != -1) DeleteHandle(p.font);
  // Setting font to -1 keeps a second release or a later load from deleting it again.
  p.font = -1;
}

void AfterRaceMenuPage() {
  ResultPageStateRecord& r = ResultPageState;
  ResultMenuStateRecord& m = ResultMenu;
  const RaceSettingsRecord& s = RaceSettings;
  // The skill cut-in belongs only to a named rival outside time attack.
  const bool rivalCharacter = !s.timeAttack && OpponentDriver.genericDriver == 0;
  DrawResultHeader();
  TickResultBlink();
  // 2. A lost arcade stage: the rival's skill cut-in slides in.
  if (s.arcade && RaceResult == RaceLose && rivalCharacter) {
    // The cut-in's x moves left as the countdown falls: width + 300 at countdown 10, width at 5,
    // and width - 300 at 0.
    DrawSkillCutIn(r.screenWidth + (r.countdown - 5) * 60, r.screenHeight - 300, (20 - r.countdown) * 255,
                   &ResultSkillCutIn, 1.0);
  }
  // 3. The wait after the record page.
  if (r.countdown > 0) {
    --r.countdown;
    // The page returns while the countdown is still above 0, so the menu first appears on the
    // frame it reaches 0.
    if (r.countdown > 0) return;
  }
  // 4, 5. The menu while undecided and the button guide.
  if (m.decided == 0) ResultMenuFrame(r.screenHeight - 150);
  ButtonGuideSelectDecide(r.screenHeight - 30);
  ButtonGuideTick();
  if (m.decided == 0) return;
  // 6. The decision.
  ResultMenuAction();
  const int a = m.action;
  const int page = r.pageState;
  // While pageState is below ResultPageRetry, a retry is not handed back yet. StepRetry moves the
  // page on, and AfterRaceAction becomes 1 on a later frame once that state is reached.
  if (!(a == 1 && page < ResultPageRetry)) {
    AfterRaceAction = a;
    ButtonGuideReset();
    if (a == 0) {
      if (m.cursor == ResultMenuCursorTuning) {
        r.pageState = ResultPageTuningStart;
      } else if (m.cursor == ResultMenuCursorMaintenance) {
        r.pageState = ResultPageMaintenanceStart;
      } else {
        m.decided = 0;  // no bar leads here: offer the menu again rather than wait for ever
      }
    }
  }
  // 7. Retry or next.
  if (a == 1) StepRetry(page);
  // 8. The cut-in is not drawn once a hand-back was chosen.
  if (a >= 1 && rivalCharacter) ReleaseSkillCutIn(&ResultSkillCutIn);
}

// The slide is not reset here; it is still at the -700 set by the decision, so the reopened menu
// slides in again.
void ReopenAfterRaceMenu() {
  ResultPageState.pageState = ResultPageMenu;
  ResultMenu.decided = 0;
  ResultMenu.cursor = 0;
}
