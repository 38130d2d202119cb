/*
 * Draws the extra round's staff credits from the race frame counter, plus three race overlays: the
 * demo version panel with its blinking prompt, the frame-rate readout and the disconnect message.
 * CreditsAt turns a frame count into the set of blocks to show, and CreditsRoll draws each shown
 * block around the screen centre in the HUD font. The version panel shares hudSlide and the
 * hudPulse blink state with the rest of the HUD through RaceHud, so it moves on by one step per
 * call.
 */
#include "race_view/credits.h"

#include <cstdio>

#include "foundation/car_texts.h"
#include "platform/kit.h"
#include "race/race_frame.h"
#include "race_view/hud.h"

namespace {

// The demo data set's own credits (the generated pictures, music and sounds).
constexpr const char* kSoundCredits[16] = {
    "MVK Sound Team",
    "Kazamidori",
    "Hoshikuzu Drive",
    "Night Runners",
    "Team Evo",
    "Race Music Synthesis ... mvkr-datagen",
    "Engine Sounds ......... mvkr-datagen",
    "Tyre and Brake ........ mvkr-datagen",
    "Gear and Afterfire .... mvkr-datagen",
    "Countdown and GO ...... mvkr-datagen",
    "Jingles ............... mvkr-datagen",
    "Result Music .......... mvkr-datagen",
    "Ending Theme .......... mvkr-datagen",
    "Menu Sounds ........... mvkr-datagen",
    "Ogg Vorbis ............ Xiph.Org",
    "Sound Output .......... OpenAL Soft",
};
constexpr const char* kIllustrationCredits[2] = {"Demo Pictures ......... mvkr-datagen",
                                                 "Glyph Rendering ....... FreeType"};
constexpr const char* kOtherCredit = "フォント：IPAゴシック (IPA Font License)";
constexpr const char* kStaffAboveRun3 = "ゲストドライバー";

// One staff time run; timeMs is the run time in milliseconds, which StaffLine splits into minutes,
// seconds and milliseconds.
struct StaffRun {
  const char* name;
  int timeMs;
  int carId;
};
constexpr StaffRun kStaffRuns[4] = {
    {"スタッフA", 187654, 8},
    {"スタッフB", 189012, 21},
    {"スタッフC", 185432, 2},
    {"スタッフD", 191230, 30},
};
constexpr const char* kStaffSetting[4] = {"AT Balance+0", "AT Balance+0", "AT Aggressive+3", "MT Wild+1"};
constexpr int kStaffSettingX[4] = {240, 260, 240, 240};

int White() { return MakeScreenColor(255, 255, 255); }

void Line(int x, int y, int colour, const char* text) {
  DrawTextFormattedWithFont(x, y, colour, RaceHud.hudFont, "%s", text);
}

// "<name>　　mm'ss'mmm　<car>".
void StaffLine(int y, const StaffRun& run) {
  // carNameText is read by the snprintf below, so this call has to come first for the line to
  // carry this run's car name.
  FormatCarText(run.carId, 0, 0, 0, 0, -1, 0);
  const int t = run.timeMs;
  char line[160];
  // For 187654 ms: 187654 / 60000 = 3 minutes, 187654 % 60000 = 7654, so 7 seconds and 654 ms,
  // giving "03'07'654".
  std::snprintf(line, sizeof line, "%s　　%02d'%02d'%03d　%s", run.name, t / 60000, t % 60000 / 1000, t % 1000,
                carNameText);
  Line(0, y, White(), line);
}

}  // namespace

// Each block has its own frame window, and the gaps between windows leave the screen empty. The
// staff heading stays up from 2401 to 4699 while the four runs change every 600 frames with
// 100-frame gaps, so t = 3000 shows the heading with staffRun 0. From 5101 on, the presented line
// and the thanks line show together. The logo test also holds for negative counts.
CreditsShown CreditsAt(int t) {
  CreditsShown c{};
  c.logo = t < 340;
  c.sound = t >= 901 && t <= 1199;
  c.illustration = t >= 1401 && t <= 1699;
  c.other = t >= 1901 && t <= 2199;
  c.staffHeading = t >= 2401 && t <= 4699;
  if (t >= 2401 && t <= 2899) c.staffRun = 1;
  if (t >= 3001 && t <= 3499) c.staffRun = 2;
  if (t >= 3601 && t <= 4099) c.staffRun = 3;
  if (t >= 4201 && t <= 4699) c.staffRun = 4;
  c.presented = t > 4900;
  c.thanks = t >= 5101;
  return c;
}

void CreditsRoll() {
  const RaceHudStateRecord& h = RaceHud;
  const int y = h.centreY;
  const CreditsShown c = CreditsAt(RaceTimers.raceFrameCount);
  if (c.logo) DrawImageRotated(h.centreX, h.centreY, 0.5, 0.0, h.pictures.demoLogo, 1, 0);
  if (c.sound) {
    Line(0, y - 140, White(), "サウンド & BGM");
    // The 16 lines are 20 apart from y - 100, so the last one sits at y + 200.
    for (int i = 0; i < 16; ++i) Line(0, y - 100 + 20 * i, White(), kSoundCredits[i]);
  }
  if (c.illustration) {
    Line(0, y - 100, White(), "キャラクターイラスト");
    Line(0, y, White(), kIllustrationCredits[0]);
    Line(0, y + 20, White(), kIllustrationCredits[1]);
  }
  if (c.other) {
    Line(0, y - 100, White(), "その他");
    Line(0, y, White(), kOtherCredit);
  }
  if (c.staffHeading) Line(0, y - 100, MakeScreenColor(255, 0, 0), "【スタッフの本気：榛名下り】");
  if (c.staffRun >= 1) {
    const int i = c.staffRun - 1;
    // Only the third run gets the extra heading line, one line above its time.
    if (c.staffRun == 3) Line(0, y - 20, White(), kStaffAboveRun3);
    StaffLine(y, kStaffRuns[i]);
    Line(kStaffSettingX[i], y + 20, White(), kStaffSetting[i]);
  }
  if (c.presented) Line(0, y, White(), "Presented by BRONVELTIS");
  if (c.thanks) Line(50, y + 40, White(), "Thank you for your playing!");
}

void VersionPanel() {
  RaceHudStateRecord& h = RaceHud;
  // Cut by 10 per call down to 0, so the panel slides in from the left over about hudSlide / 10
  // frames.
  h.hudSlide = h.hudSlide > 0 ? h.hudSlide - 10 : 0;
  DrawImageRotated(180 - h.hudSlide, h.screenHeight - 130, 0.3, 0.0, h.pictures.demoLogo, 1, 0);
  SetDrawBrightness(h.hudPulse, h.hudPulse, h.hudPulse);
  DrawImageRotated(180 - h.hudSlide, h.screenHeight - 40, 1.0, 0.0, h.pictures.pressEnter, 1, 0);
  SetDrawBrightness(255, 255, 255);
  DrawTextFormattedWithFont(200 - h.hudSlide, h.screenHeight - 80, White(), h.hudFont, "Ver%.2f", 0.09);
  // The PRESSENTER picture blinks with a period of 50 frames.
  if (h.hudPulseFalling == 0) {
    h.hudPulse += 10;
    // The step back means the rising turn ends drawn at 240, not 250. The falling turn goes down
    // to 0 and is drawn at 0 before it turns round.
    if (h.hudPulse >= 250) {
      h.hudPulseFalling = 1;
      h.hudPulse -= 10;
    }
  } else {
    h.hudPulse -= 10;
    if (h.hudPulse <= 0) h.hudPulseFalling = 0;
  }
}

int FpsColour(float fps) {
  // 59 fps and above is cyan, from 50 up to 59 is yellow, and anything lower is red.
  if (fps >= 59.0f) return MakeScreenColor(0, 255, 255);
  if (fps >= 50.0f) return MakeScreenColor(255, 255, 0);
  return MakeScreenColor(255, 0, 0);
}

void FpsDisplay(float frameMs) {
  // The negated test also turns away zero, negative and NaN frame times, so the division below
  // never divides by zero.
  if (!(frameMs > 0.0f)) return;
  const float fps = 1000.0f / frameMs;
  DrawTextFormattedWithFont(RaceHud.screenWidth - 100, 0, FpsColour(fps), RaceHud.hudFont, "FPS %.1f",
                            static_cast<double>(fps));
}

void DisconnectMessage() {
  const RaceHudStateRecord& h = RaceHud;
  DrawTextFormattedWithFont(h.centreX - 160, h.screenHeight - 30, MakeScreenColor(255, 0, 0), h.hudFont, "%s",
                            "ライバルとの接続が切断されました。");
}
