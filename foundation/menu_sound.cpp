/*
 * Loads the menu effects and music into the global MenuSoundBank and plays them; screens set
 * SoundRequestFlags, and MenuSoundPlayer serves them once per frame. musicState links the intro
 * previews to the menu music. IntroPreviewPlay sets it to 1, and MenuSoundPlayer then halts the
 * menu music and holds fadeVolume at 0. IntroPreviewCheckEnd or IntroPreviewStop sets 2, which
 * resumes the menu track and fades it up by 10 per frame. Once the fade reaches musicVolume, the
 * state goes back to 0. Every handle is -1 when nothing is loaded.
 */
#include "foundation/menu_sound.h"

#include <cstdio>

#include "foundation/profile.h"
#include "foundation/resource_pack.h"
#include "platform/kit.h"

// All flags start at 0, so nothing plays until a screen requests it.
int SoundRequestFlags[MenuEffectCount] = {};

// Fields in declaration order: 12 effects, 3 menu tracks, 3 garage tracks and 20 previews, all -1,
// then eight counters at 0.
MenuSoundBankState MenuSoundBank = {
    {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {-1, -1, -1},
    {-1, -1, -1},
    {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    0, 0, 0, 0, 0, 0, 0, 0,
};

namespace {

// Each file carries its target slot, so the load order of the table can differ from the slot
// order. KiokuFull.ogg is loaded twice, for slots 10 and 11.
struct EffectFile {
  int slot;
  const char* path;
};

// Load order.
const EffectFile kEffects[MenuEffectCount] = {
    {SoundSelect, "GameData\\Sound\\Menu\\SELECT.ogg"},
    {SoundOk, "GameData\\Sound\\Menu\\OK.ogg"},
    {SoundCancel, "GameData\\Sound\\Menu\\CANCEL.ogg"},
    {SoundEngineStart, "GameData\\Sound\\Menu\\EngineStart.ogg"},
    {SoundCouponOn, "GameData\\Sound\\CouponOn.ogg"},
    {SoundCouponOff, "GameData\\Sound\\CouponOff.ogg"},
    {SoundPointCharge, "GameData\\Sound\\PointCharge.ogg"},
    {SoundKiokuCharge, "GameData\\Sound\\KiokuCharge.ogg"},
    {SoundKiokuFull, "GameData\\Sound\\KiokuFull.ogg"},
    {SoundKiokuFull2, "GameData\\Sound\\KiokuFull.ogg"},
    {SoundBgmDown, "GameData\\Sound\\Menu\\BGM_Low.ogg"},
    {SoundBgmUp, "GameData\\Sound\\Menu\\BGM_Up.ogg"},
};

// loopMs goes to SetSoundLoopPointMs when the track is loaded.
struct MusicFile {
  const char* path;
  int loopMs;
};

// MenuSoundPlayer picks the entry with Track(Profile.menuBgm), and kGarageMusic with
// Track(Profile.garageBgm).
const MusicFile kMenuMusic[3] = {{"GameData\\Sound\\BGM\\menu01.ogg", 7407},
                                 {"GameData\\Sound\\BGM\\menu02.ogg", 15455},
                                 {"GameData\\Sound\\BGM\\menu03.ogg", 18060}};
const MusicFile kGarageMusic[3] = {{"GameData\\Sound\\BGM\\Garage01.ogg", 8696},
                                   {"GameData\\Sound\\BGM\\Garage02.ogg", 4211},
                                   {"GameData\\Sound\\BGM\\Garage03.ogg", 580}};

struct PreviewAlbum {
  const char* folder;
  const char* word;  // file word prefix; the track number follows
  int count;
};

// Paths are built as folder + "Intro_" + word + two-digit track, for example album 1, track 3 →
// "...02 Evo_Track\Intro_Evo03.ogg". Every count fits the 20 preview slots.
const PreviewAlbum kAlbums[4] = {
    {"GameData\\Sound\\IntroRaceBGM\\01 R_Track\\", "R", 16},
    {"GameData\\Sound\\IntroRaceBGM\\02 Evo_Track\\", "Evo", 17},
    {"GameData\\Sound\\IntroRaceBGM\\03 MVK_Track\\", "MVK", 15},
    {"GameData\\Sound\\IntroRaceBGM\\04 Chara_Track\\", "Chara", 12},
};

// Handles already at -1 are skipped, so releasing twice does nothing more.
void DeleteSound(int& handle) {
  if (handle != -1) DeleteHandle(handle);
  handle = -1;
}

int Level(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

int Track(int v) { return v >= 0 && v <= 2 ? v : 0; }

void HaltAll(const int* handles, int count) {
  for (int i = 0; i < count; ++i) HaltSoundPlayback(handles[i]);
}

void SetLevelAll(const int* handles, int count, int level) {
  for (int i = 0; i < count; ++i) SetSoundLevel(handles[i], level);
}

// Keeps `chosen` looping (restart from the start or resume) and halts the
// other tracks of its set.
void KeepLooping(const int* tracks, int chosen, int restart) {
  // The chosen track is started only when it is not already active, so calling this every frame
  // never restarts it; restart is passed to StartSound.
  for (int i = 0; i < 3; ++i) {
    if (i == chosen) {
      if (IsSoundActive(tracks[i]) != 1) StartSound(tracks[i], SoundPlayLoop, restart);
    } else {
      HaltSoundPlayback(tracks[i]);
    }
  }
}

}  // namespace

void MenuSoundRelease() {
  MenuSoundBankState& b = MenuSoundBank;
  for (int& h : b.menuMusic) DeleteSound(h);
  for (int& h : b.garageMusic) DeleteSound(h);
  for (int& h : b.effects) DeleteSound(h);
}

void MenuSoundLoad() {
  MenuSoundBankState& b = MenuSoundBank;
  // A second load (the race driver and the outer loop both load after a
  // race) would otherwise leave the first bank allocated.
  MenuSoundRelease();
  // Each handle lands in the slot named in the table, not at its table index.
  for (const EffectFile& e : kEffects) b.effects[e.slot] = LoadPackSound(e.path);
  for (int i = 0; i < 3; ++i) {
    b.menuMusic[i] = LoadPackSound(kMenuMusic[i].path);
    SetSoundLoopPointMs(b.menuMusic[i], kMenuMusic[i].loopMs);
  }
  for (int i = 0; i < 3; ++i) {
    b.garageMusic[i] = LoadPackSound(kGarageMusic[i].path);
    SetSoundLoopPointMs(b.garageMusic[i], kGarageMusic[i].loopMs);
  }
  b.effectVolume = Level(Profile.seVolume);
  b.musicVolume = Level(Profile.bgmVolume);
  for (int i = 0; i < MenuEffectCount; ++i) {
    if (i != SoundBgmDown && i != SoundBgmUp) SoundRequestFlags[i] = 0;
  }
  // Starting fadeVolume at musicVolume means no fade-in runs on the first frames.
  b.fadeVolume = b.musicVolume;
}

void MenuSoundPlayer(MenuMusic music) {
  MenuSoundBankState& b = MenuSoundBank;
  b.musicVolume = Level(Profile.bgmVolume);
  b.menuTrack = Track(Profile.menuBgm);
  b.effectVolume = Level(Profile.seVolume);
  b.garageTrack = Track(Profile.garageBgm);

  for (int i = 0; i < MenuEffectCount; ++i) {
    // Point charge plays quieter, for example 255 / 1.5 = 170.
    SetSoundLevel(b.effects[i], i == SoundPointCharge ? static_cast<int>(b.effectVolume / 1.5)
                                                      : b.effectVolume);
  }
  for (int i = 0; i < MenuEffectCount; ++i) {
    if (SoundRequestFlags[i] == 1) {
      StartSound(b.effects[i], SoundPlayOnce, 1);
      SoundRequestFlags[i] = 0;
    }
  }

  // State 1 keeps the menu music halted while a preview plays; state 2 resumes the menu track
  // where it stopped (restart 0).
  switch (b.musicState) {
    case 0:
      SetLevelAll(b.menuMusic, 3, b.musicVolume);
      SetLevelAll(b.garageMusic, 3, b.musicVolume);
      if (music == MenuMusicGarage) {
        KeepLooping(b.garageMusic, b.garageTrack, 1);
        HaltAll(b.menuMusic, 3);
      } else if (music == MenuMusicMenu) {
        KeepLooping(b.menuMusic, b.menuTrack, 1);
        HaltAll(b.garageMusic, 3);
      } else {
        HaltAll(b.menuMusic, 3);
        HaltAll(b.garageMusic, 3);
      }
      break;
    case 1:
      HaltAll(b.menuMusic, 3);
      b.fadeVolume = 0;
      break;
    case 2:
      KeepLooping(b.menuMusic, b.menuTrack, 0);
      HaltAll(b.garageMusic, 3);
      break;
    default:
      b.musicState = 0;
      break;
  }

  SetLevelAll(b.menuMusic, 3, Level(b.fadeVolume));
  if (b.fadeVolume >= b.musicVolume) {
    b.fadeVolume = b.musicVolume;
    b.musicState = 0;
  } else if (b.musicState != 1) {
    b.fadeVolume += 10;
  }
}

void RequestMenuSound(int index) {
  if (index >= 0 && index < MenuEffectCount && SoundRequestFlags[index] == 0) SoundRequestFlags[index] = 1;
}

int MenuSoundRequest(int index) {
  switch (index) {
    case 0: case 1: case 2: case 3: case 4: case 5: case 9: case 11:
      return SoundRequestFlags[index];
    default:
      return 0;
  }
}

void IntroPreviewRelease() {
  for (int& h : MenuSoundBank.previews) DeleteSound(h);
  MenuSoundBank.previewCount = 0;
  MenuSoundBank.musicState = 0;
}

// Clears previewCount first, so an invalid album leaves no previews playable.
void IntroPreviewLoad(int album) {
  MenuSoundBankState& b = MenuSoundBank;
  // Each visit of a course select loads the previews again; the old ones go
  // first, and a slot the album does not fill holds no stale preview.
  for (int& h : b.previews) DeleteSound(h);
  b.previewCount = 0;
  if (album >= 0 && album < 4) {
    const PreviewAlbum& a = kAlbums[album];
    for (int i = 0; i < a.count; ++i) {
      char path[160];
      std::snprintf(path, sizeof path, "%sIntro_%s%02d.ogg", a.folder, a.word, i + 1);
      b.previews[i] = LoadPackSound(path);
    }
    b.previewCount = a.count;
  }
  SetLevelAll(b.previews, MenuPreviewSlots, b.musicVolume);
  b.musicState = 0;
  b.previewIndex = 0;
}

// track is 1-based. The call halts every preview first, and sets state 1 only when the preview
// actually starts.
void IntroPreviewPlay(int track) {
  MenuSoundBankState& b = MenuSoundBank;
  if (track < 1 || track > b.previewCount) return;
  HaltAll(b.previews, MenuPreviewSlots);
  SetLevelAll(b.previews, MenuPreviewSlots, b.musicVolume);
  b.previewIndex = track - 1;
  if (IsSoundActive(b.previews[b.previewIndex]) != 1) {
    StartSound(b.previews[b.previewIndex], SoundPlayOnce, 1);
    b.musicState = 1;
  }
}

// Called each frame during a preview; when it finishes, state 2 makes the next MenuSoundPlayer
// call bring the menu track back.
void IntroPreviewCheckEnd() {
  MenuSoundBankState& b = MenuSoundBank;
  if (b.musicState == 1 && IsSoundActive(b.previews[b.previewIndex]) != 1) {
    b.musicState = 2;
    HaltAll(b.previews, MenuPreviewSlots);
  }
}

// Same as the end check, but does not wait for the preview to finish.
void IntroPreviewStop() {
  MenuSoundBankState& b = MenuSoundBank;
  if (b.musicState == 1) {
    b.musicState = 2;
    HaltAll(b.previews, MenuPreviewSlots);
  }
}
