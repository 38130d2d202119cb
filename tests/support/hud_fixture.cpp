/*
 * Lists the HUD's pictures with their demo-data sizes, encodes each as a solid PNG and adds them
 * to the race fixture's image pack. Pictures() builds the name and size table. HudPictureFiles
 * turns that table into pack files, giving each picture its own colour. WriteHudFixturePacks
 * builds the three pack images once per process and writes them into a test folder on every call.
 */
#include "tests/support/hud_fixture.h"

#include <cstdint>
#include <cstdio>

#include "tests/support/picture_fixtures.h"
#include "tests/support/race_fixture.h"
#include "tests/support/test_support.h"

namespace {

struct Picture {
  std::string name;
  int w, h;
};

// The fixed names come first, then the numbered and per-style names in loop order, and the pack
// keeps this order.
std::vector<Picture> Pictures() {
  std::vector<Picture> p = {
      // Meters.
      {"meter1Boost_Boostmeterbase.png", 256, 256}, {"meter1Boost_meter1.png", 256, 256},
      {"meter1Drift_Driftmeterbase.png", 256, 256}, {"meter1Drift_meter1.png", 256, 256},
      {"meterPointer.png", 320, 300}, {"meterPointer3.png", 320, 300}, {"meterbase.png", 512, 512},
      {"meterbase1-2.png", 512, 512}, {"meterbase2.png", 400, 240}, {"meterbase3.png", 710, 354},
      {"meterbase3-2.png", 710, 354}, {"meter2_meter7_2.png", 512, 512}, {"meter3_meter.png", 710, 354},
      {"meter1_revbase.png", 512, 512}, {"meter2_RevMeterBar.png", 216, 216}, {"meter3_RevMeterBar.png", 512, 64},
      {"meter3_RevIcon.png", 256, 256}, {"meter3_RevIcon2.png", 256, 256}, {"Gear_AT.png", 256, 128},
      {"Gear_MT.png", 256, 128}, {"SettingBase.png", 420, 130},
      // The time panel, the mini-map, the overlays.
      {"totaltime.png", 640, 100}, {"Start_Driver.png", 460, 160}, {"Start_Driver2.png", 460, 160},
      {"Advantage.png", 696, 360}, {"Advantage2.png", 696, 360}, {"Gage.png", 512, 48}, {"GageCover.png", 512, 48},
      {"difference.png", 696, 360}, {"difference2.png", 696, 360}, {"TimeUpdateLine.png", 256, 32},
      {"TimeUpdateLight2.png", 350, 120}, {"RaceMap_Tensenkyo.png", 1024, 1024}, {"MapScreen.png", 200, 200},
      {"PlaPos.png", 120, 120}, {"ComPos.png", 120, 120}, {"mirrorbase.png", 400, 100}, {"REVERSE.png", 500, 120},
      {"MVK_Rlogo.png", 800, 260}, {"PRESSENTER.png", 560, 90}, {"DriverRank_E3.png", 256, 256},
      // The start panels.
      {"TargetTimeBase.png", 360, 80}, {"VSLine.png", 512, 64}, {"VSLine2.png", 512, 64},
      // Digits.
      {"Num.png", 480, 72}, {"Num1.png", 480, 72}, {"Num2.png", 480, 72}, {"Num3.png", 480, 72},
      {"Num4.png", 480, 72}, {"Num_Symbol.png", 240, 72}, {"Num_Symbol1.png", 240, 72},
      // The BGM plates.
      {"BGMBase.png", 600, 120}, {"BGMBase0_1.png", 620, 130}, {"BGMBase0_2.png", 620, 130},
      {"BGMPlayer.png", 128, 128}, {"CourseFontBack.png", 1200, 170},
  };
  char name[64];
  for (int i = 1; i <= 13; ++i) {
    std::snprintf(name, sizeof name, "meter1_meter%d.png", i);
    p.push_back({name, 512, 512});
  }
  // Each pass adds two names, so i = 3 gives "meterbase2-3.png" and "VS_03.png", and the loop adds
  // ten pictures.
  for (int i = 1; i <= 5; ++i) {
    std::snprintf(name, sizeof name, "meterbase2-%d.png", i);
    p.push_back({name, 512, 512});
    std::snprintf(name, sizeof name, "VS_0%d.png", i);
    p.push_back({name, 512, 512});
  }
  for (int i = 1; i <= 6; ++i) {
    std::snprintf(name, sizeof name, "BGMBase%d.png", i);
    p.push_back({name, 600, 120});
  }
  for (const char* s : {"Aggressive3", "Aggressive2", "Aggressive1", "Wild3", "Wild2", "Wild1", "Balance1",
                        "Balance0", "Balance-1", "Quick1", "Quick2", "Quick3", "Dynamic1", "Dynamic2", "Dynamic3"}) {
    p.push_back({std::string(s) + ".png", 400, 120});
  }
  // Each of the 22 words gives a logo and its effect layer, which adds 44 pictures at 400x120.
  for (const char* w : {"tensenkyo", "syayogaku", "ohtarumi", "usui", "akagi", "shigasaka", "sadamine", "misaka",
                        "haruna", "matsuhime", "tsubaki", "nagao", "yabitsu", "hakone", "random", "Unknown",
                        "NormalRoute", "BackRoute", "DownHill", "HillClimb", "OutBound", "InBound"}) {
    p.push_back({std::string("Logo_") + w + ".png", 400, 120});
    p.push_back({std::string("LogoEffect_") + w + ".png", 400, 120});
  }
  // Some courses are listed with both a capital and a small first letter, so this loop adds 18 map
  // pictures of 64x64.
  for (const char* m : {"Tensenkyo", "Syayogaku", "Ohtarumi", "Usui", "Akagi", "Shigasaka", "Sadamine", "Misaka",
                        "Haruna", "Matsuhime", "Tsubaki", "Nagao", "Yabitsu", "Hakone", "shigasaka", "sadamine",
                        "nagao", "yabitsu"}) {
    p.push_back({std::string("Map_") + m + ".png", 64, 64});
  }
  return p;
}

}  // namespace

// The first colour is 0x3060A0FF and the second is 0x3060A0FF + 0x0B070500 = 0x3B67A5FF. The
// step's low byte is zero, so alpha stays 0xFF. The sum wraps past 32 bits, but the step divided
// by 256 is odd, so a colour repeats only after 2^24 pictures.
PackFiles HudPictureFiles() {
  PackFiles files;
  uint32_t colour = 0x3060A0FFu;
  for (const Picture& p : Pictures()) {
    files.push_back({p.name, SolidPng(p.w, p.h, colour)});
    colour += 0x0B070500u;
  }
  return files;
}

void WriteHudFixturePacks(const std::string& dir) {
  // These function-local statics build each pack image once per process, on the first call. Later
  // calls only write the cached bytes.
  static const std::string image = [] {
    PackFiles files = RaceFixtureImageFiles();
    for (auto& f : HudPictureFiles()) files.push_back(std::move(f));
    return MakePackBytes(files);
  }();
  static const std::string model = MakePackBytes(RaceFixtureModelFiles());
  static const std::string sound = MakePackBytes(RaceFixtureSoundFiles());
  WriteWholeFile(dir + "/0001.mvkr", image);
  WriteWholeFile(dir + "/0002.mvkr", model);
  WriteWholeFile(dir + "/0003.mvkr", sound);
}
