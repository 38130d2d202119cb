// Menu sounds: the twelve menu effects with their request flags, the menu and
// garage music, and the intro previews of the race music.
//
// Screens request an effect by setting its flag to 1; MenuSoundPlayer, run
// once per menu frame, plays each requested effect once and clears the flag.
// The screen that runs it says which music the menus play.
#pragma once

// Effect slots, in the order the player serves their flags.
enum {
  SoundSelect = 0,       // cursor move
  SoundOk = 1,           // decide
  SoundCancel = 2,       // cancel
  SoundEngineStart = 3,
  SoundBgmDown = 4,      // music down
  SoundBgmUp = 5,        // music up
  SoundCouponOn = 6,
  SoundCouponOff = 7,
  SoundPointCharge = 8,  // played at the effect volume / 1.5
  SoundKiokuCharge = 9,
  SoundKiokuFull = 10,
  SoundKiokuFull2 = 11,  // the same file on a second handle
  MenuEffectCount = 12,
};

// 1 = play the effect in this frame.
extern int SoundRequestFlags[MenuEffectCount];

// Sets the effect's request flag unless it is already set (several requests
// in one frame play it once). An index outside 0..11 does nothing.
void RequestMenuSound(int index);

constexpr int MenuPreviewSlots = 20;

struct MenuSoundBankState {
  int effects[MenuEffectCount];
  int menuMusic[3];
  int garageMusic[3];
  int previews[MenuPreviewSlots];
  int previewCount;  // previews of the loaded album (0 when none)
  int effectVolume;  // 0..255
  int musicVolume;   // 0..255
  int menuTrack;     // 0..2
  int garageTrack;   // 0..2
  int musicState;    // 0 normal, 1 preview playing, 2 preview ended
  int previewIndex;  // 0..19
  int fadeVolume;    // 0..255
};

extern MenuSoundBankState MenuSoundBank;

// Loads the effects and the six music tracks (a bank still loaded is released
// first). Clears every request flag except music down and music up.
void MenuSoundLoad();
// The music a menu frame asks for.
enum MenuMusic : int {
  MenuMusicNone = 0,    // silence: the title before its menu has decided
  MenuMusicMenu = 1,    // the menu track (Profile.menuBgm)
  MenuMusicGarage = 2,  // the garage track (Profile.garageBgm): the garage, and the
                        // main menu once the Garage bar is chosen
};

// Once per menu frame: volumes, requested effects, and `music` (while no
// intro preview plays or fades the menu track back in, which keep their own).
void MenuSoundPlayer(MenuMusic music);
// Deletes the effects and the music (not the previews).
void MenuSoundRelease();
// The request flag of index 0..5, 9 or 11; 0 for any other index.
int MenuSoundRequest(int index);

// Loads the previews of soundtrack album 0..3 (the previews still held are
// deleted first); another album loads none.
void IntroPreviewLoad(int album);
// Plays preview `track` 1..n of the loaded album; another track does nothing.
void IntroPreviewPlay(int track);
void IntroPreviewCheckEnd();
void IntroPreviewStop();
// Deletes the twenty previews and returns the music state to 0 (before a race).
void IntroPreviewRelease();
