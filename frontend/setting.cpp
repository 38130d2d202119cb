/*
 * Runs the handling-setting panel: a value 0..SettingMaxValue shown as a gauge split between
 * steering and power, or, with confirmOnly, a plain confirm panel. SettingInit loads the pictures
 * and takes the starting value from the selected car's garage entry. SettingFrame then ticks the
 * animations and draws; once the slide-in ends, it reads Left and Right to move the value, and
 * Accel or Brake to set result to 1 or -1. The value stays in SettingState for the caller, since
 * nothing here writes it back to the Profile. When the caller is the after-race menu, keys and
 * sounds go through the race ones.
 */
#include "frontend/setting.h"

#include <cstdio>

#include "foundation/button_guide.h"
#include "foundation/car_params.h"
#include "foundation/image_registry.h"
#include "foundation/input_pacing.h"
#include "foundation/menu_look.h"
#include "foundation/menu_sound.h"
#include "foundation/profile.h"
#include "foundation/resource_pack.h"
#include "platform/kit.h"
#include "race/race_settings.h"
#include "race_view/race_sounds.h"

SettingStateRecord SettingState;

namespace {

constexpr const char* kFolder = "GameData\\Graph\\Menu\\Setting\\";

struct SinglePicture {
  int SettingStateRecord::*slot;
  const char* file;  // in kFolder
};
// SettingInit loads each slot listed here and SettingEnd releases it, so a new picture slot needs
// only an entry in this table.
const SinglePicture kPictures[] = {
    {&SettingStateRecord::font, "SettingFont.png"},       {&SettingStateRecord::power, "Power.png"},
    {&SettingStateRecord::steer, "Steer.png"},            {&SettingStateRecord::cover, "SettingCover.png"},
    {&SettingStateRecord::back, "SettingBack.png"},       {&SettingStateRecord::power1, "SettingPower1.png"},
    {&SettingStateRecord::power2, "SettingPower2.png"},   {&SettingStateRecord::power3, "SettingPower3.png"},
    {&SettingStateRecord::steer1, "SettingSteer1.png"},   {&SettingStateRecord::steer2, "SettingSteer2.png"},
    {&SettingStateRecord::steer3, "SettingSteer3.png"},   {&SettingStateRecord::getReady, "GetReady.png"},
};

// Pressed indexes kRaceKeys and kActions by this enum, so their orders must match.
enum Key { KeyLeft, KeyRight, KeyAccel, KeyBrake };

// Pressed in this frame: the menu actions, or the race keys after a race.
bool Pressed(Key key) {
  if (SettingState.caller == SettingFromAfterRace) {
    // A hold count of exactly 1 is the first frame of a press, so holding a key does not repeat.
    static const int kRaceKeys[4] = {RaceKeyLeft, RaceKeyRight, RaceKeyAccel, RaceKeyBrake};
    return RaceKeyHold(kRaceKeys[key]) == 1;
  }
  static const int kActions[4] = {ActionLeft, ActionRight, ActionAccel, ActionBrake};
  return ActionHold(kActions[key]) == 1;
}

// Indexes both the race-sound flags and kMenuSounds, so the orders must match.
enum Sound { Select, Decide, Cancel };

// A menu caller's sounds play through the menu player; the after-race
// menu's through the race sounds.
void RequestSound(Sound sound) {
  if (SettingState.caller == SettingFromAfterRace) {
    int* flags[3] = {&RaceSoundRequests.select, &RaceSoundRequests.decide, &RaceSoundRequests.cancel};
    *flags[sound] = 1;
    return;
  }
  static const int kMenuSounds[3] = {SoundSelect, SoundOk, SoundCancel};
  // A menu flag that is already set keeps its value instead of being overwritten with 1.
  if (SoundRequestFlags[kMenuSounds[sound]] == 0) SoundRequestFlags[kMenuSounds[sound]] = 1;
}

void RestartPicture() {
  SettingState.pictureAlpha = 0;
  SettingState.pictureDrop = 20;
}

void Move(int delta, int side) {
  SettingStateRecord& st = SettingState;
  const int next = st.value + delta;
  // The value stops at 0 and at SettingMaxValue; a press past either end plays no sound and starts
  // no flash.
  if (next < 0 || next > SettingMaxValue) return;
  st.value = next;
  RequestSound(Select);
  RestartPicture();
  st.flashState = 1;
  // Left passes side 1 and Right passes side 0, so the flash lights the power part or the steer
  // part respectively.
  st.flashSide = side;
}

// The gauge's two parts for one layer: steer from the left up to the value,
// power from the value to the right end.
void DrawGaugeLayer(int steerPicture, int powerPicture, int q) {
  const SettingStateRecord& st = SettingState;
  const int cx = st.width / 2, cy = st.height / 2, s = st.slide;
  // At the top value, the steer part alone fills the gauge and no power part is drawn.
  if (st.value == SettingMaxValue) {
    DrawImageStretched(cx - s - 300, cy + 57, cx + 14 * q + s - 290, cy + 133, steerPicture, 1);
  } else {
    // Example: a gaugeWidth of 600 gives q 42, so value 7 splits the gauge 294 pixels from its
    // left edge.
    DrawImageStretched(cx - s - 300, cy + 57, cx + q * st.value - s - 300, cy + 133, steerPicture, 1);
    DrawImageStretched(cx + q * st.value - s - 300, cy + 57, cx + s + 300, cy + 133, powerPicture, 1);
  }
}

void DrawGauge() {
  SettingStateRecord& st = SettingState;
  const int cx = st.width / 2, cy = st.height / 2, s = st.slide;
  // After Accel sets gaugeWidth to 0, q is 0, so the split sits at the left edge and the power
  // part spans the whole gauge.
  const int q = st.gaugeWidth / 14;
  // A caller may have set the value itself: only 0..14 has a picture.
  const int picture = st.value >= 0 && st.value <= SettingMaxValue ? st.valuePictures[st.value] : -1;
  SetDrawBlend(BlendAlpha, st.pictureAlpha);
  DrawImageRotated(cx, cy - st.pictureDrop - s + 20, 1.0, 0, picture, 1);
  SetDrawBlend(BlendAlpha, st.fadeAlpha);
  DrawImageRotated(cx, cy - s - 30, 1.0, 0, st.font, 1);
  DrawImageRotated(cx - 310, cy - s + 22, 0.7, 0, st.power, 1);
  DrawImageRotated(cx + 320, cy - s + 22, 0.7, 0, st.steer, 1);
  DrawTextBox(cx - s - 320, cy + 50, cx + s + 320, cy + 130);
  SetDrawBlend(BlendNone, 255);

  SetDrawBlend(BlendAlpha, st.fadeAlpha);
  DrawGaugeLayer(st.steer2, st.power2, q);
  // Until the fade-in reaches 255, this lowers flickerAlpha by the fade still to go; after that,
  // the alpha is flickerAlpha itself, 150..255.
  SetDrawBlend(BlendAlpha, st.flickerAlpha + st.fadeAlpha - 255);
  DrawGaugeLayer(st.steer1, st.power1, q);
  SetDrawBlend(BlendNone, 255);

  // Drawn additively only in flash states 1..3, over the part on the side of the last move.
  if (st.flashState >= 1) {
    SetDrawBlend(BlendAdd, st.flashAlpha + st.fadeAlpha - 255);
    if (st.value == SettingMaxValue) {
      DrawImageStretched(cx + s - 300, cy + 57, cx + 14 * q + s - 290, cy + 133, st.steer3, 1);
    } else if (st.flashSide == 0) {
      DrawImageStretched(cx + s - 300, cy + 57, cx + q * st.value + s - 300, cy + 133, st.steer3, 1);
    } else {
      DrawImageStretched(cx + q * st.value + s - 300, cy + 57, cx + s + 300, cy + 133, st.power3, 1);
    }
    SetDrawBlend(BlendNone, 255);
  }
  SetDrawBlend(BlendAlpha, st.fadeAlpha);
  DrawImageStretched(cx - s - 300, cy + 60, cx + s + 300, cy + 130, st.cover, 1);
  SetDrawBlend(BlendNone, 255);

  const BarMenuAnim& a = st.arrowAnim;
  const int leftX = cx - a.arrowSway - s - 180, rightX = cx + a.arrowSway - s + 180, y = cy - s + 20;
  DrawImageRotated(leftX, y, 0.5, 0, st.arrows, 1, 1);
  DrawImageRotated(rightX, y, 0.5, 0, st.arrows, 1, 0);
  SetDrawBlend(BlendAdd, a.arrowAlpha);
  DrawImageRotated(leftX, y, a.arrowScale, 0, st.arrows, 1, 1);
  DrawImageRotated(rightX, y, a.arrowScale, 0, st.arrows, 1, 0);
  SetDrawBlend(BlendNone, 255);
  ButtonGuideSelectDecideBack(st.height - 30);
}

}  // namespace

void SettingInit(int screenWidth, int screenHeight, int caller) {
  SettingStateRecord& st = SettingState;
  // Releases any pictures from an earlier run before loading, so calling SettingInit again does
  // not stack loads.
  SettingEnd();
  st.width = screenWidth;
  st.height = screenHeight;
  st.caller = caller;
  st.result = 0;
  const int car = Profile.selectedCar;
  // Falls back to 7 when the selected car is outside the garage or its stored setting is outside
  // 0..SettingMaxValue.
  st.value = car >= 0 && car < GarageCarCount ? Profile.garage[car].handlingSetting : 7;
  if (st.value < 0 || st.value > SettingMaxValue) st.value = 7;
  char path[160];
  for (const SinglePicture& p : kPictures) {
    std::snprintf(path, sizeof path, "%s%s", kFolder, p.file);
    st.*p.slot = LoadPackImage(path, &(st.*p.slot));
  }
  st.arrows = LoadPackImage("GameData\\Graph\\Menu\\typebox2.png", &st.arrows);
  for (int v = 0; v <= SettingMaxValue; ++v) st.valuePictures[v] = LoadPackImage(HandlingSettingPicture(v), &st.valuePictures[v]);
  // slide climbs by 50 per frame from -700 and reaches 0 on the fourteenth frame; no key acts
  // before then.
  st.slide = -700;
  st.fadeAlpha = 0;
  RestartPicture();
  st.gaugeWidth = 600;
  ResetBarMenuAnim(st.arrowAnim);
  st.flickerAlpha = 255;
  st.flickerPhase = 1;
  st.flashAlpha = st.flashState = st.flashSide = 0;
}

void TickSettingAnim() {
  SettingStateRecord& st = SettingState;
  st.fadeAlpha = st.fadeAlpha + 20 > 255 ? 255 : st.fadeAlpha + 20;
  st.pictureAlpha = st.pictureAlpha + 15 > 255 ? 255 : st.pictureAlpha + 15;
  st.pictureDrop = st.pictureDrop - 5 < 0 ? 0 : st.pictureDrop - 5;
  TickBarMenuAnim(st.arrowAnim);
  // The flicker falls by 1 from 255 to 150 over 105 frames, then climbs by 3 back to 255 over 35
  // frames.
  if (st.flickerPhase == 1) {
    st.flickerAlpha -= 1;
    if (st.flickerAlpha <= 150) {
      st.flickerAlpha = 150;
      st.flickerPhase = 0;
    }
  } else {
    st.flickerAlpha += 3;
    if (st.flickerAlpha >= 255) {
      st.flickerAlpha = 255;
      st.flickerPhase = 1;
    }
  }
}

void TickSettingFlash() {
  SettingStateRecord& st = SettingState;
  // Move sets state 1, and the next tick starts the flash at 25.
  if (st.flashState == 1) {
    st.flashState = 2;
    st.flashAlpha = 25;
  } else if (st.flashState == 2) {
    st.flashAlpha += 25;
    // The rise overshoots 255: 25, 50, ..., 250, then 275 switches to state 3, which falls by 10
    // over 28 frames to 0.
    if (st.flashAlpha >= 255) st.flashState = 3;
  } else if (st.flashState == 3) {
    st.flashAlpha -= 10;
    if (st.flashAlpha <= 0) {
      st.flashAlpha = 0;
      st.flashState = 0;
    }
  }
}

void SettingFrame(int confirmOnly) {
  SettingStateRecord& st = SettingState;
  const int cx = st.width / 2, cy = st.height / 2;
  TickSettingAnim();
  TickSettingFlash();
  if (st.slide < 0) st.slide += 50;
  const int s = st.slide;
  SetDrawBlend(BlendAlpha, st.fadeAlpha);
  // The confirm-only panel is 40 pixels shorter and shows the getReady picture and the Accel icon
  // instead of the gauge.
  DrawImageStretched(cx - s - 500, cy - 70, cx + s + 500, confirmOnly ? cy + 120 : cy + 160, st.back, 1);
  if (confirmOnly) {
    DrawImageRotated(cx - 50, cy + 20, 1.0, 0, st.getReady, 1);
    ButtonGuideIcon(cx + 150, cy + 20, 0.2, ButtonIconAccel);
    SetDrawBlend(BlendNone, 255);
    ButtonGuideDecideBack(st.height - 30);
  } else {
    SetDrawBlend(BlendNone, 255);
    DrawGauge();
  }
  ButtonGuideTick();
  // Keys are ignored during any slide and once a result is set, so a choice is made at most once
  // per SettingInit.
  if (st.slide < 0 || st.result != 0) return;
  if (!confirmOnly) {
    if (Pressed(KeyLeft)) Move(-1, 1);
    if (Pressed(KeyRight)) Move(1, 0);
  }
  if (Pressed(KeyAccel)) {
    st.result = 1;
    RequestSound(Decide);
    // The slide restarts from -700, so the panel slides in again after the choice; Brake leaves
    // gaugeWidth as it is.
    st.slide = -700;
    st.gaugeWidth = 0;
    RestartPicture();
  } else if (Pressed(KeyBrake)) {
    st.result = -1;
    RequestSound(Cancel);
    st.slide = -700;
    RestartPicture();
  }
}

// Releases every slot that SettingInit loads; SettingInit also calls this first.
void SettingEnd() {
  SettingStateRecord& st = SettingState;
  for (const SinglePicture& p : kPictures) ReleaseImageSlot(&(st.*p.slot));
  ReleaseImageSlot(&st.arrows);
  for (int& slot : st.valuePictures) ReleaseImageSlot(&slot);
}
