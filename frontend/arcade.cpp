// The route select: 20 route bars, the route panel of the highlighted route,
// its number and difficulty badge, the difficulty the player sets with Up
// and Down, the handling setting for a tuned car and the congratulation
// overlay after a cleared route.
#include <algorithm>
#include <cstdio>

#include "foundation/button_guide.h"
#include "foundation/course_logos.h"
#include "foundation/driver_card.h"
#include "foundation/image_registry.h"
#include "foundation/input_pacing.h"
#include "foundation/menu_look.h"
#include "foundation/menu_sound.h"
#include "foundation/profile.h"
#include "foundation/record_gauges.h"
#include "foundation/resource_pack.h"
#include "frontend/arcade.h"
#include "frontend/setting.h"
#include "platform/kit.h"

// Every handle slot starts empty (-1).
ArcadeMenuState ArcadeMenu = [] {
  // Every image and font slot is set to -1, so ReleaseImageSlot and ArcadeEnd's font check treat
  // it as empty. An extraRouteIndex of -1 means the car has no extra route.
  ArcadeMenuState s{};
  for (int& b : s.bars) b = -1;
  for (int* slot : {&s.shared.lightning, &s.shared.menuBack, &s.shared.typebox, &s.shared.arrows, &s.base,
                    &s.overlayBack, &s.routeNumber, &s.font})
    *slot = -1;
  for (int& b : s.badges) b = -1;
  for (int& b : s.difficultyPictures) b = -1;
  for (int& b : s.congratulations) b = -1;
  s.extraRouteIndex = -1;
  return s;
}();

RoutePanelState RoutePanel = [] {
  // Here route, boss and cleared are picture handles of the panel marks, not numbers.
  RoutePanelState p{};
  for (int& t : p.thumbnails) t = -1;
  for (int& n : p.names) n = -1;
  p.route = p.boss = p.cleared = -1;
  return p;
}();

namespace {

// The four auras: 0 and 1 around the extra route's bar, 2 and 3 around bar 19.
AuraEffect g_auras[4];
// One entry per g_auras slot: each pair loads type 7 (drawn behind the bar) and type 6 (drawn in
// front of it).
constexpr int kAuraTypes[4] = {7, 6, 7, 6};

// Indexed by route number; ArcadeInit adds the folder in front of each name.
const char* const kBarNames[ArcadeRouteCount] = {
    "01_ArcadeBar_MVK.png",       "02_ArcadeBar_Evo.png",     "03_ArcadeBar_R.png",
    "04_ArcadeBar_Boukan.png",    "05_ArcadeBar_SogoFamily.png", "06_ArcadeBar_combi.png",
    "07_ArcadeBar_InfoBattle.png", "08_ArcadeBar_Shigasaka.png", "09_ArcadeBar_Haruna.png",
    "10_ArcadeBar_Kousei.png",    "11_ArcadeBar_Princess.png", "12_ArcadeBar_Pro.png",
    "13_ArcadeBar_Legend.png",    "14_ArcadeBar_Taxi.png",    "15_ArcadeBar_Eyes.png",
    "16_ArcadeBar_Star.png",      "17_ArcadeBar_Memory.png",  "18_ArcadeBar_ghost.png",
    "19_ArcadeBar_Nightmare.png", "20_ArcadeBar_Revenge.png",
};

// Entries 0..7 are indexed by a route's adjusted badge; entry 8 (kRandomBadge) is shown for any
// extra route.
const char* const kBadgeNames[9] = {"beginner.png", "advanced.png",   "highadvanced.png",
                                    "expert.png",   "highexpert.png", "extra.png",
                                    "highextra.png", "superextra.png", "Random.png"};

const char* const kDifficultyPictures[ArcadeDifficultyCount] = {
    "GameData\\Graph\\Menu\\Arcade\\Arcade_VeryEasy.png", "GameData\\Graph\\Menu\\Arcade\\Arcade_Easy.png",
    "GameData\\Graph\\Menu\\Arcade\\Arcade_Hard.png", "GameData\\Graph\\Menu\\Arcade\\Arcade_Hard2.png",
    "GameData\\Graph\\Menu\\Arcade\\Arcade_VeryHard.png"};

constexpr int kRandomBadge = 8;
constexpr int kUnknownCourseLogo = 15, kUnknownRouteLogo = 6;

// A button counts as pressed only while ActionHold reports exactly 1, so holding it down does not
// repeat the action each frame.
bool Pressed(int action) { return ActionHold(action) == 1; }

void RequestSound(int index) {
  // A flag that is already nonzero is left as it is, so a request cannot overwrite a pending one.
  if (SoundRequestFlags[index] == 0) SoundRequestFlags[index] = 1;
}

// Moves toward the limit without overshooting, and leaves a value already past the limit alone.
// For example, StepUpTo(230, 20, 240) gives 240.
int StepUpTo(int v, int by, int limit) { return v < limit ? std::min(v + by, limit) : v; }
int StepDownTo(int v, int by, int limit) { return v > limit ? std::max(v - by, limit) : v; }

int ExtraRouteFor(int route) {
  return route == ArcadeRandomRoute || route == ArcadeMenu.extraRouteIndex ? 1 : 0;
}

// Releases the old panel pictures, loads with async loading on, then restores the caller's
// setting. This works both inside ArcadeInit's async block and later from a frame.
void LoadPanelPictures(int route, int shownCount, bool cleared, bool useRun) {
  ReleaseRoutePictures();
  const int async = GetAsyncLoading();
  SetAsyncLoading(1);
  LoadRouteRivalPictures(route, shownCount, cleared, useRun);
  LoadRoutePanelMarks();
  SetAsyncLoading(async);
}

void LoadRouteNumberPicture(int route) {
  ArcadeMenuState& m = ArcadeMenu;
  ReleaseImageSlot(&m.routeNumber);
  char path[96];
  // Route 3 gives Route_04.png, route 12 gives Route_13.png, and route 18 gives Special_02.png.
  // The clamp keeps any higher route inside the special list.
  if (route <= 8) {
    std::snprintf(path, sizeof path, "GameData\\Graph\\Arcade\\RouteNum\\Route_0%d.png", route + 1);
  } else if (route <= 15) {
    std::snprintf(path, sizeof path, "GameData\\Graph\\Arcade\\RouteNum\\Route_%d.png", route + 1);
  } else {
    const char* const special[4] = {"Route_Final.png", "Special_01.png", "Special_02.png", "Extra.png"};
    std::snprintf(path, sizeof path, "GameData\\Graph\\Arcade\\RouteNum\\%s", special[std::clamp(route, 16, 19) - 16]);
  }
  const int async = GetAsyncLoading();
  SetAsyncLoading(1);
  m.routeNumber = LoadPackImage(path, &m.routeNumber);
  SetAsyncLoading(async);
}

// The highlighted route changed: its panel, stages, number and badge anew.
void ShowRoute(int route) {
  ArcadeMenuState& m = ArcadeMenu;
  m.route = route;
  m.extraRoute = ExtraRouteFor(route);
  // shownCount 3 and useRun false take the rivals from ArcadeRouteTable. The fourth stage stays
  // "Unknown" until this route has a clear, except on the random route.
  LoadPanelPictures(route, 3, m.routeClears[route] > 0, false);
  // Restarts the panel's spacing and alpha fade from 0, so the new route's pictures open as in
  // ArcadeInit.
  ResetRoutePanel();
  BuildRouteRivals(route, m.extraRoute);
  LoadRouteNumberPicture(route);
  // Restarts the badge fade and slide that DrawRouteBadge steps.
  m.badgeAlpha = 0;
  m.badgeOffset = 50;
}

// The slide-in after the setting screen was cancelled.
void RestartSlideIn() {
  ArcadeMenuState& m = ArcadeMenu;
  // Sets the bars back to -700. ArcadeFrame's 50 px steps bring them in again in 14 frames, and
  // the panel rises from 280 in 14 frames of 20. headerSlide is not reset, so the header stays in
  // place.
  m.anim.slide = -700;
  m.anim.scroll = 0;
  m.anim.boxTint = 255;
  m.anim.boxTintFalling = 0;
  m.panelRise = 280;
}

void DrawRouteBadge(int route, int extraRoute) {
  ArcadeMenuState& m = ArcadeMenu;
  // Any extra route shows the Random badge. Otherwise the route table's badge is adjusted by the
  // player's difficulty.
  const int b = extraRoute ? kRandomBadge : AdjustedRouteBadge(ArcadeRouteTable[route][ArcadeColumnBadge], m.difficulty);
  SetDrawBrightness(255, 50, 255);
  DrawImageRotatedAboutPointScaledXY(m.anim.slide + 60, m.height - 250, 480, 100, 0.5f, 0.4f, 0.0, m.shared.lightning,
                                     1, 0);
  SetDrawBrightness(255, 255, 255);
  SetDrawBlend(BlendAlpha, m.badgeAlpha);
  // Badge 7 is drawn 20 px further right than the others.
  const int x = m.headerSlide - m.badgeOffset + (b == 7 ? 150 : 130);
  DrawImageRotated(x, m.height / 2 + 10, 0.9, 0.0, m.badges[std::clamp(b, 0, kRandomBadge)], 1, 0);
  // The difficulty the player set, under the badge.
  DrawImageRotated(m.headerSlide - m.badgeOffset + 130, m.height / 2 + 70, 0.5, 0.0,
                   m.difficultyPictures[std::clamp(m.difficulty, 0, ArcadeDifficultyCount - 1)], 1, 0);
  SetDrawBlend(BlendNone, 255);
  // From 0 the badge reaches 240 in 12 frames and slides from 50 to 0 in 10.
  m.badgeAlpha = StepUpTo(m.badgeAlpha, 20, 240);
  m.badgeOffset = StepDownTo(m.badgeOffset, 5, 0);
}

void DrawRouteBars() {
  ArcadeMenuState& m = ArcadeMenu;
  for (int i = 0; i < m.routeCount && i < ArcadeRouteCount; ++i) {
    int x = 0, y = 0;
    // Each bar is 200 px after the one before. Because the scroll heads for -200 * route, the
    // highlighted bar ends at the position of bar 0 with no scroll.
    BarMenuBarPosition(m.anim.slide + m.anim.scroll + 200 * i, m.height, m.anim.barLift[i], &x, &y);
    const double scale = m.anim.barScale[i];
    const bool level = x <= 250;  // at or left of the selection: the wide, slower aura 20 px lower
    // Only the extra route's bar and the random route's bar get a pair. pair points at two
    // consecutive g_auras entries.
    AuraEffect* pair = i == m.extraRouteIndex ? &g_auras[0] : (i == ArcadeRandomRoute ? &g_auras[2] : nullptr);
    const int auraY = level ? y + 20 : y;
    // The first aura is drawn before the bar, so it shows behind it; the second, drawn after the
    // bar, shows in front, at the same position and scale.
    if (pair) DrawAuraEffect(&pair[0], x, auraY, 0, 255, level ? 1 : 0, scale, level ? 1.1 : 1.0);
    DrawImageRotated(x, y, scale, 0.0, m.bars[i], 1, 0);
    if (pair) DrawAuraEffect(&pair[1], x, auraY, 1, 255, level ? 1 : 0, scale, level ? 1.1 : 1.0);
  }
}

// The scroll moves 40 px per frame towards the highlighted route; a wrap
// from one end of the list to the other jumps to within 1000 px first.
void StepRouteScroll() {
  ArcadeMenuState& m = ArcadeMenu;
  int& scroll = m.anim.scroll;
  // Wrapping from route 19 to route 0 gives a target of 0 from -3800. The scroll jumps to -1000
  // and then takes 25 frames of 40 px. From 0 to 19 it jumps to -2800 and again needs 25 frames.
  const int target = -200 * m.route;
  if (scroll > target) {
    if (m.route > 4 && scroll - target > 1000) scroll = target + 1000;
    scroll -= 40;
    if (scroll < target) scroll = target;
  } else if (scroll < target) {
    if (m.route < 5 && target - scroll > 1000) scroll = target - 1000;
    scroll += 40;
    if (scroll > target) scroll = target;
  }
}

void RouteListInput() {
  ArcadeMenuState& m = ArcadeMenu;
  if (Pressed(ActionLeft) || Pressed(ActionRight)) {
    // Left wins when both are pressed. Adding ArcadeRouteCount keeps the operand positive, so left
    // from route 0 wraps to the last route.
    const int step = Pressed(ActionLeft) ? -1 : 1;
    RequestSound(SoundSelect);
    ShowRoute((m.route + step + ArcadeRouteCount) % ArcadeRouteCount);
    return;
  }
  if (Pressed(ActionUp) || Pressed(ActionDown)) {
    // Up raises the difficulty and Down lowers it, kept within 0..difficultyLimit. At either end
    // nothing changes and no sound plays.
    const int wanted = std::clamp(m.difficulty + (Pressed(ActionUp) ? 1 : -1), 0, m.difficultyLimit);
    if (wanted != m.difficulty) {
      m.difficulty = wanted;
      Profile.arcadeDifficulty = wanted;
      m.badgeAlpha = 0;
      m.badgeOffset = 50;
      RequestSound(SoundSelect);
    }
    return;
  }
  // Phase 1 hands control to ArcadeFrame's setting step. Phase -1 makes ArcadeFrame return
  // ScreenBack, and the slide values are put back to their starting state.
  if (Pressed(ActionAccel)) {
    m.phase = 1;
    Profile.arcadeDifficulty = m.difficulty;
    RequestSound(SoundOk);
  } else if (Pressed(ActionBrake)) {
    Profile.arcadeDifficulty = m.difficulty;
    m.phase = -1;
    RequestSound(SoundCancel);
    m.panelRise = 280;
    m.anim.boxTint = 255;
    m.anim.slide = -700;
    m.anim.scroll = 0;
  }
}

// Drawing, then (once slid in and while the list has the input) the input.
void UpdateRouteList(bool input) {
  // Drawing happens every frame. Bar animation, scrolling and input start only once the slide has
  // reached 0, and input also requires `input`. ArcadeFrame passes false while the setting screen
  // is open.
  ArcadeMenuState& m = ArcadeMenu;
  const int w = m.width, h = m.height, s = m.anim.slide;
  SetDrawBlend(BlendAdd, m.anim.glowAlpha);
  DrawImageRotated(s + 250, h - s - 60, 0.9, 0.0, m.shared.menuBack, 1, 0);
  SetDrawBlend(BlendNone, 255);
  // Filtering is on for the route panel only and is turned off again before the badge.
  SetDrawFilter(1);
  DrawRoutePanel(m.route, w / 2 + 140, h / 2 + m.panelRise - 80, m.extraRoute);
  SetDrawFilter(0);
  DrawRouteBadge(m.route, m.extraRoute);
  SetDrawBlend(BlendAlpha, m.badgeAlpha);
  DrawImageRotated(w / 2 + s + 175, h / 2 + 125, 1.0, 0.0, m.base, 1, 0);
  DrawImageRotated(w / 2 + m.badgeOffset + s + 175, h / 2 + 100, 0.5, 0.0, m.routeNumber, 1, 0);
  SetDrawBlend(BlendNone, 255);
  DrawRouteBars();
  DrawBarMenuBox(m.anim, m.shared, h);
  DrawBarMenuArrows(m.anim, m.shared, h);
  ButtonGuideSelectDecideBack(h - 30);
  ButtonGuideTick();
  if (s < 0) return;
  StepBarMenuBars(m.anim, m.routeCount, m.route, 0.7);
  StepBarMenuTint(m.anim);
  StepRouteScroll();
  if (input) RouteListInput();
}

void UpdateArcadeCongratulation() {
  ArcadeMenuState& m = ArcadeMenu;
  const int w = m.width, h = m.height;
  // Starts the overlay: a pending congratulate request is turned into state 1 and cleared, so it
  // plays once.
  if (m.congratulate == 1) {
    m.overlayState = 1;
    m.congratulate = 0;
    m.overlayOffset = -100;
    m.overlayAlpha[0] = m.overlayAlpha[1] = 0;
    m.overlayZoom[0] = m.overlayZoom[1] = 5.0;
    RequestSound(SoundKiokuFull);
  }
  if (m.overlayState == 0) return;
  // The overlay backing covers the whole screen, and the overlay keeps ArcadeFrame from running
  // the list.
  DrawImageStretched(0, 0, w, h, m.overlayBack, 1);
  SetDrawBlend(BlendAlpha, m.overlayAlpha[0]);
  DrawImageRotated(w / 2, h / 2 - m.overlayOffset - 170, m.overlayZoom[0], 0.0, m.congratulations[0], 1, 0);
  SetDrawBlend(BlendAdd, m.overlayAlpha[0]);
  DrawImageRotated(w / 2, h / 2 - m.overlayOffset - 170, m.overlayZoom[0], 0.0, m.congratulations[0], 1, 0);
  SetDrawBlend(BlendAlpha, m.overlayAlpha[1]);
  DrawImageRotated(w / 2, h / 2 + m.overlayOffset / 3, m.overlayZoom[1], 0.0, m.congratulations[1], 1, 0);
  SetDrawBlend(BlendNone, 255);
  int& state = m.overlayState;
  // Sequence: in state 1 the first picture fades in and zooms from 5 to 1 (27 frames). States
  // 2..62 hold. In state 63 the offset moves from -100 to -20 in steps of 20, then by 1 to 0 (24
  // frames). State 64 brings in the second picture. States 65..180 hold. After that Accel closes
  // the overlay.
  if (state == 1) {
    m.overlayAlpha[0] = StepUpTo(m.overlayAlpha[0], 10, 255);
    m.overlayZoom[0] = std::max(m.overlayZoom[0] - 0.15, 1.0);
    if (m.overlayAlpha[0] >= 255 && m.overlayZoom[0] <= 1.0) state = 2;  // both ramps have run out
  } else if (state < 63) {
    ++state;
  } else if (state == 63) {
    m.overlayOffset = m.overlayOffset < -20 ? m.overlayOffset + 20 : std::min(m.overlayOffset + 1, 0);
    if (m.overlayOffset >= 0) state = 64;
  } else if (state == 64) {
    m.overlayAlpha[1] = StepUpTo(m.overlayAlpha[1], 10, 255);
    m.overlayZoom[1] = std::max(m.overlayZoom[1] - 0.15, 1.0);
    if (m.overlayAlpha[1] >= 255 && m.overlayZoom[1] <= 1.0) state = 65;
  } else if (state < 181) {
    ++state;
  } else {
    ButtonGuideNext(h - 30);
    if (Pressed(ActionAccel)) {
      state = 0;
      RequestSound(SoundOk);
    }
  }
}

// The car's extra route: the cleared route its arcade record picked last
// (the race's record keeping picks one after runs on route 19 and the extra
// route), -1 when it has none.
int CarExtraRoute(const CarArcadeRecord& rec) {
  // The random route itself, an index out of range, or a route with no wins all give -1.
  const int r = rec.lastPickedRoute;
  return r >= 0 && r < ArcadeRandomRoute && rec.rivalRouteWins[r] > 0 ? r : -1;
}

}  // namespace

void ArcadeInit() {
  ArcadeMenuState& m = ArcadeMenu;
  m.width = Profile.screenWidth;
  m.height = Profile.screenHeight;
  m.arcadeFlag = 1;
  m.phase = 0;
  m.route = 0;
  const int car = Profile.selectedCar;
  const bool validCar = car >= 0 && car < GarageCarCount;
  // The fifth difficulty is only offered to a valid car that has challenge level-ups.
  m.difficultyLimit = validCar && Profile.challengeRecords[car].levelUps > 0 ? 4 : 3;
  m.difficulty = std::clamp(Profile.arcadeDifficulty, 0, 4);
  if (m.difficulty > m.difficultyLimit) m.difficulty = m.difficultyLimit - 1;

  ResetBarMenuAnim(m.anim);
  m.headerSlide = -700;
  m.panelRise = 280;
  m.badgeAlpha = 0;
  m.badgeOffset = 50;
  m.overlayState = 0;
  m.overlayOffset = -100;
  m.overlayZoom[0] = m.overlayZoom[1] = 5.0;
  m.overlayAlpha[0] = m.overlayAlpha[1] = 0;

  m.extraRouteIndex = -1;
  m.congratulate = 0;
  for (int& c : m.routeClears) c = 0;
  if (validCar) {
    const CarArcadeRecord& rec = Profile.arcadeRecords[car];
    // A negative win count reads as 0 clears.
    for (int r = 0; r < ArcadeRouteCount; ++r) m.routeClears[r] = std::max(rec.rivalRouteWins[r], 0);
    m.extraRouteIndex = CarExtraRoute(rec);
    // Back from a run that cleared its route: the congratulation, once.
    ArcadeRunState& run = ArcadeRun;
    if (run.runFlag == 1 && run.route >= 0 && run.route < ArcadeRouteCount) {
      // The congratulation needs this route's win count to be above the count ArcadeRun kept from
      // the last visit, and the car to have an extra route. Updating the stored count makes it
      // show once. For example, kept 0 and now 1 shows it; on the next visit 1 and 1 does not.
      if (m.routeClears[run.route] > run.routeClears && m.extraRouteIndex != -1) m.congratulate = 1;
      run.routeClears = m.routeClears[run.route];
    }
  }
  m.routeCount = ArcadeRouteCount;
  m.extraRoute = ExtraRouteFor(0);

  // The setting screen is set up once here when the car allows it. settingOpen tells ArcadeEnd
  // whether to end it.
  m.settingAllowed = SelectedCarAllowsSetting() ? 1 : 0;
  m.settingOpen = 0;
  if (m.settingAllowed) {
    SettingInit(m.width, m.height);
    m.settingOpen = 1;
  }

  m.font = CreateFontToHandle("MS ゴシック", 16, -1, 3, -1, -1, 0, -1);
  // The tip line draws with this font too; ArcadeEnd clears TipLineFont if it still holds this
  // handle.
  TipLineFont = m.font;
  SetDrawTarget(DrawTargetBackBuffer);
  ClearDrawTarget();
  // "Now Loading..." is drawn and shown before any pictures are requested.
  DrawTextFormattedWithFont(m.width / 2 - 70, m.height / 2 - 10, MakeScreenColor(255, 255, 0), m.font, "%s",
                            "Now Loading...");
  PresentFrame();

  // The pictures decode in the background behind "Now Loading..." (below).
  SetAsyncLoading(1);
  BarMenuPicturesLoad(m.shared);
  m.base = LoadPackImage("GameData\\Graph\\Menu\\Arcade\\Base\\Base01.png", &m.base);
  m.overlayBack = LoadPackImage("GameData\\Graph\\Menu\\Garage\\DressUpBar_NotSelect.png", &m.overlayBack);
  char path[96];
  for (int i = 0; i < ArcadeRouteCount; ++i) {
    std::snprintf(path, sizeof path, "GameData\\Graph\\Menu\\Arcade\\%s", kBarNames[i]);
    m.bars[i] = LoadPackImage(path, &m.bars[i]);
  }
  for (int i = 0; i < 9; ++i) {
    std::snprintf(path, sizeof path, "GameData\\Graph\\Menu\\Difficulty\\%s", kBadgeNames[i]);
    m.badges[i] = LoadPackImage(path, &m.badges[i]);
  }
  for (int i = 0; i < ArcadeDifficultyCount; ++i)
    m.difficultyPictures[i] = LoadPackImage(kDifficultyPictures[i], &m.difficultyPictures[i]);
  m.congratulations[0] =
      LoadPackImage("GameData\\Graph\\Menu\\Challenge\\Challenge_Congratulations.png", &m.congratulations[0]);
  m.congratulations[1] =
      LoadPackImage("GameData\\Graph\\Menu\\Arcade\\Arcade_Congratulations.png", &m.congratulations[1]);
  LoadCourseLogos();

  // ShowRoute's nested loads save and restore the async setting, so it is still 1 when they
  // return.
  ShowRoute(0);
  for (int i = 0; i < 4; ++i) LoadAuraEffect(&g_auras[i], kAuraTypes[i]);
  SetAsyncLoading(0);
  // The route list opens once its pictures are in.
  HoldNowLoading(m.width / 2 - 70, m.height / 2 - 10, m.font);
}

ScreenOutcome ArcadeFrame() {
  ArcadeMenuState& m = ArcadeMenu;
  const int w = m.width, h = m.height;
  SetDrawTarget(DrawTargetBackBuffer);
  ClearDrawTarget();
  UpdateInput();
  // Routes 16 and above get the dimmed backdrop and illustration.
  const int dim = m.route >= 16 ? 1 : 0;
  DrawMenuBackdrop(w, h, dim, -1);
  DrawTipLine(w, h);
  DrawModeIllust(w, h, 0, dim);
  // While the overlay is pending or shown, the slide-ins and the route list stand still. The
  // header and the overlay are still drawn.
  const bool overlay = m.overlayState != 0 || m.congratulate == 1;
  if (!overlay) {
    if (m.anim.slide < 0) m.anim.slide = std::min(m.anim.slide + 50, 0);
    if (m.headerSlide < 0) m.headerSlide = std::min(m.headerSlide + 50, 0);
    m.panelRise = StepDownTo(m.panelRise, 20, 0);
  }
  PulseTextBoxTint();
  TickBarMenuAnim(m.anim);
  if (!overlay) {
    if (m.phase == 0) {
      UpdateRouteList(true);
    } else if (m.phase == 1) {
      if (m.settingAllowed) {
        UpdateRouteList(false);
        SettingFrame(0);
        // Result 1 requests the race. Result -1 returns to the list, clears the result so it is
        // not acted on again, and replays the slide-in and panel fade.
        if (SettingState.result == 1) {
          m.phase = 2;
        } else if (SettingState.result == -1) {
          m.phase = 0;
          SettingState.result = 0;
          RestartSlideIn();
          ResetRoutePanel();
        }
      } else {
        SettingState.value = 7;  // no setting offered: the neutral handling
        m.phase = 2;
      }
    }
    ModeKiokuGaugeDraw(m.headerSlide / 2, 0);
  }
  DrawHeaderBar(0, w, h, -m.headerSlide);
  UpdateArcadeCongratulation();
  MenuSoundPlayer(MenuMusicMenu);
  PresentFrame();
  // The menu music is halted only after the last frame is presented.
  if (m.phase == 2) {
    for (int track : MenuSoundBank.menuMusic) HaltSoundPlayback(track);
  }
  if (m.phase == -1) return ScreenBack;
  // Phase 0 and phase 1 keep the screen running.
  return m.phase == 2 ? ScreenRaceRequested : ScreenRunning;
}

void ArcadeEnd() {
  ArcadeMenuState& m = ArcadeMenu;
  for (int& bar : m.bars) ReleaseImageSlot(&bar);
  if (m.font != -1) DeleteHandle(m.font);
  // TipLineFont is compared before m.font is reset, so the shared handle is not left pointing at a
  // deleted font.
  if (TipLineFont == m.font) TipLineFont = -1;
  m.font = -1;
  BarMenuPicturesRelease(m.shared);
  for (int* slot : {&m.base, &m.overlayBack, &m.routeNumber}) ReleaseImageSlot(slot);
  for (int& b : m.badges) ReleaseImageSlot(&b);
  for (int& b : m.difficultyPictures) ReleaseImageSlot(&b);
  for (int& b : m.congratulations) ReleaseImageSlot(&b);
  // SettingEnd runs only if ArcadeInit called SettingInit.
  if (m.settingOpen) SettingEnd();
  m.settingOpen = 0;
  ReleaseRoutePictures();
  ReleaseCourseLogos();
  for (AuraEffect& a : g_auras) ReleaseImageSlot(&a.image);
}

// ---- The route panel ----

const char* RoutePanelPictureName(int route, int stage, int shownCount, bool cleared, bool useRun) {
  // Any route or stage out of range names the "Unknown" pictures.
  if (route < 0 || route >= ArcadeRouteCount || stage < 0 || stage >= ArcadeStageCount) return "Unknown";
  if (!cleared && route != ArcadeRandomRoute && stage == 3) return "Unknown";
  // ShowRoute passes shownCount 3, so on the random route stages 0..2 are always shown.
  if (route == ArcadeRandomRoute && shownCount < stage && stage < 3) return "Unknown";
  // With useRun the rivals and variants come from ArcadeRun's stages; otherwise they come from the
  // route table's columns.
  const int rival = useRun ? ArcadeRun.stageRival[stage] : ArcadeRouteTable[route][ArcadeColumnRival + stage];
  if (rival < 0 || rival >= ArcadeRivalCount) return "Unknown";
  const int variant = useRun ? ArcadeRun.stageVariant[stage] : ArcadeRouteTable[route][ArcadeColumnVariant + stage];
  const char* special = ArcadeRivalVariantName(rival);
  // Variant 1 uses the rival's variant name only when one exists; otherwise it falls back to the
  // plain rival name.
  return variant == 1 && special ? special : ArcadeRivalName(rival);
}

void LoadRouteRivalPictures(int route, int shownCount, bool cleared, bool useRun) {
  RoutePanelState& p = RoutePanel;
  char path[128];
  for (int stage = 0; stage < ArcadeStageCount; ++stage) {
    const char* name = RoutePanelPictureName(route, stage, shownCount, cleared, useRun);
    // Each stage's slots are released before loading, so a second call does not leak the pictures
    // of the first.
    ReleaseImageSlot(&p.thumbnails[stage]);
    ReleaseImageSlot(&p.names[stage]);
    std::snprintf(path, sizeof path, "GameData\\Graph\\Arcade\\CharaThum\\CharaThum_%s.png", name);
    p.thumbnails[stage] = LoadPackImage(path, &p.thumbnails[stage]);
    std::snprintf(path, sizeof path, "GameData\\Graph\\Arcade\\CharaFont\\CharaFont_%s.png", name);
    p.names[stage] = LoadPackImage(path, &p.names[stage]);
  }
}

void LoadRoutePanelMarks() {
  RoutePanelState& p = RoutePanel;
  for (int* slot : {&p.route, &p.boss, &p.cleared}) ReleaseImageSlot(slot);
  p.route = LoadPackImage("GameData\\Graph\\Arcade\\CharaThum\\Route.png", &p.route);
  p.boss = LoadPackImage("GameData\\Graph\\Arcade\\CharaThum\\Boss.png", &p.boss);
  p.cleared = LoadPackImage("GameData\\Graph\\Arcade\\CharaThum\\CharaThum_Cleared.png", &p.cleared);
}

void DrawRoutePanel(int route, int x, int y, int extraRoute) {
  RoutePanelState& p = RoutePanel;
  const int s = p.spacing;
  // The four stages sit around x: at s = 150 they are x-225, x-75, x+75 and x+225. The three route
  // marks fall between them at x-150, x and x+150.
  const int xs[ArcadeStageCount] = {x - s / 2 - s, x - s / 2, x + s / 2, x + s / 2 + s};
  SetDrawBlend(BlendAlpha, p.alpha);
  for (int i = 0; i < ArcadeStageCount; ++i) DrawImageRotated(xs[i], y, 0.7, 0.0, p.thumbnails[i], 1, 0);
  for (int i = 0; i < ArcadeStageCount; ++i) DrawImageRotated(xs[i], y + 20, 0.3, 0.0, p.names[i], 1, 0);
  for (int i = 0; i < 3; ++i) DrawImageRotated(x + (i - 1) * s, y, 0.4, 0.0, p.route, 1, 0);
  DrawImageRotated(x + s + 90, y - 100, 0.4, 0.0, p.boss, 1, 0);
  const bool hidden = extraRoute == 1 || route == ArcadeRandomRoute;
  for (int i = 0; i < ArcadeStageCount; ++i) {
    const int course = ArcadeRun.stageCourse[i];
    const int courseLogo = hidden ? kUnknownCourseLogo : course;
    // The route logo is the stage's direction plus twice the course's route kind. Hidden routes
    // show the unknown course and route logos instead.
    const int routeLogo = hidden ? kUnknownRouteLogo : ArcadeRun.stageDirection[i] + 2 * GetRouteKind(course);
    DrawCourseLogo(p.logoState, courseLogo, routeLogo, xs[i], y + 40, 0.25);
  }
  SetDrawBlend(BlendNone, 255);
  TickCourseLogo(p.logoState);
  // The panel opens only when no async load is pending: the spacing grows 0 to 150 in 15 frames
  // and the alpha 0 to 255 in 26. logoState becomes 2 on the frame after the spacing reaches 150.
  if (GetPendingAsyncLoadCount() == 0) {
    if (p.spacing >= 150) p.logoState = 2;
    p.spacing = StepUpTo(p.spacing, 10, 150);
    p.alpha = StepUpTo(p.alpha, 10, 255);
  }
}

void ResetRoutePanel() {
  // Spacing and alpha at 0 hide the panel until DrawRoutePanel fades it in again.
  RoutePanel.spacing = 0;
  RoutePanel.alpha = 0;
  RoutePanel.logoState = 0;
  ResetCourseLogo(0);
}

void ReleaseRoutePictures() {
  RoutePanelState& p = RoutePanel;
  for (int& t : p.thumbnails) ReleaseImageSlot(&t);
  for (int& n : p.names) ReleaseImageSlot(&n);
  for (int* slot : {&p.route, &p.boss, &p.cleared}) ReleaseImageSlot(slot);
}
