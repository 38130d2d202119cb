/*
 * Builds the pictures and sound of a fake arcade pack. ArcadeFixturePictures gathers names from
 * the course-logo loader, fixed lists, the routes, the rivals and the course list into one set. It
 * makes each name a solid PNG sized by its kind and coloured by ArcadeFixtureColour, then adds one
 * text file per route. It reads the logo names through the shared image registry and leaves that
 * registry empty. ArcadeFixtureSounds builds one short silent WAV in memory.
 */
#include "tests/support/arcade_fixture.h"

#include <cstdio>
#include <set>
#include <vector>

#include "foundation/course_logos.h"
#include "foundation/image_registry.h"
#include "frontend/arcade.h"
#include "platform/kit.h"
#include "tests/support/picture_fixtures.h"

namespace {

// Keeps what follows the last backslash, so a\b\logo.png gives logo.png; a path without a
// backslash comes back whole.
std::string Bare(const std::string& path) {
  const size_t k = path.rfind('\\');
  return k == std::string::npos ? path : path.substr(k + 1);
}

// rfind starting at position 0 can only match at the start, so this is a prefix test.
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Sizes by kind, near what the screens expect of the real pictures.
void SizeOf(const std::string& name, int* w, int* h) {
  *w = 64;
  *h = 64;
  // The tests run in this order and the first match wins; a name no test matches stays 64 by 64.
  // The caller overrides these sizes for the VS character pictures and the cars.
  if (name.find("_ArcadeBar_") != std::string::npos) {
    *w = 320;
    *h = 80;
  } else if (StartsWith(name, "CharaThum_")) {
    *w = *h = 120;
  } else if (StartsWith(name, "CharaFont_")) {
    *w = 240;
    *h = 40;
  } else if (StartsWith(name, "DAY_") || StartsWith(name, "NIGHT_") || name == "MVKback.png" ||
             name == "MVKback2.png" || name == "VSBack.png" || name == "FinalBack.png" ||
             StartsWith(name, "Special_") || name == "DressUpBar_NotSelect.png") {
    *w = 96;
    *h = 54;
  } else if (StartsWith(name, "VS_")) {
    *w = *h = 200;
  } else if (StartsWith(name, "Logo_")) {
    *w = 160;
    *h = 40;
  }
}

void Add(std::set<std::string>& names, const char* name) { names.insert(name); }

}  // namespace

uint32_t ArcadeFixtureColour(const std::string& bareName) {
  // A hash over the name's bytes, each one xored in and then multiplied, so one name always gets
  // one colour. The channels come from separate bytes of the hash: red in 128..255, green in
  // 0..255, blue in 64..191.
  uint32_t h = 2166136261u;
  for (unsigned char c : bareName) h = (h ^ c) * 16777619u;
  // Bright, opaque, and never grey: one channel high, one low.
  const uint32_t r = 128 + (h & 127), g = (h >> 8) & 255, b = 64 + ((h >> 16) & 127);
  // Packed as RGBA with red highest: red 200, green 10 and blue 100 give 0xC80A64FF.
  return (r << 24) | (g << 16) | (b << 8) | 0xFFu;
}

PackFiles ArcadeFixturePictures() {
  std::set<std::string> names;
  std::set<std::string> tall;  // the VS character pictures
  std::set<std::string> cars;
  // The course logos, by their loader (into an empty registry: what an
  // earlier test left in it is not a name of this pack).
  ClearImageRegistry();
  LoadCourseLogos();
  for (const std::string& path : ImageRegistry.paths) names.insert(Bare(path));
  ReleaseCourseLogos();
  // Cleared again after the names are taken, so no logo stays registered.
  ClearImageRegistry();
  for (const char* n : {"typebox.png", "typebox2.png", "MenuBack.png", "Lightning3.png", "Base01.png",
                        "DressUpBar_NotSelect.png", "Challenge_Congratulations.png", "Arcade_Congratulations.png",
                        "Graph_Effect_Aura.png", "Route.png", "Boss.png", "CharaThum_Cleared.png",
                        "CharaThum_Checking.png", "CharaThum_Unknown.png", "CharaFont_Unknown.png", "MVKback.png",
                        "MVKback2.png", "VSBack.png", "CourseSelectLine.png", "CourseSelectLine1.png",
                        "NextStage.png", "FinalBack.png", "NextFont.png", "NextBackLine.png", "NextBackLine2.png",
                        "NIGHT_Hakone_Mikage.png", "Special_Nozomi_Dark.png", "Special_Haruko.png",
                        "Special_Mikage.png", "VSLine.png", "VSLine2.png", "Battle1.png", "Battle2.png",
                        "Battle3.png", "BattleFinal.png", "FontBack.png", "beginner.png", "advanced.png",
                        "highadvanced.png", "expert.png", "highexpert.png", "extra.png", "highextra.png",
                        "superextra.png", "Random.png", "Arcade_VeryEasy.png", "Arcade_Easy.png", "Arcade_Hard.png",
                        "Arcade_Hard2.png", "Arcade_VeryHard.png", "Route_Final.png", "Special_01.png",
                        "Special_02.png", "Extra.png"})
    Add(names, n);
  // One bar picture per route, in route order.
  const char* const bars[ArcadeRouteCount] = {
      "01_ArcadeBar_MVK.png",        "02_ArcadeBar_Evo.png",        "03_ArcadeBar_R.png",
      "04_ArcadeBar_Boukan.png",     "05_ArcadeBar_SogoFamily.png", "06_ArcadeBar_combi.png",
      "07_ArcadeBar_InfoBattle.png", "08_ArcadeBar_Shigasaka.png",  "09_ArcadeBar_Haruna.png",
      "10_ArcadeBar_Kousei.png",     "11_ArcadeBar_Princess.png",   "12_ArcadeBar_Pro.png",
      "13_ArcadeBar_Legend.png",     "14_ArcadeBar_Taxi.png",       "15_ArcadeBar_Eyes.png",
      "16_ArcadeBar_Star.png",       "17_ArcadeBar_Memory.png",     "18_ArcadeBar_ghost.png",
      "19_ArcadeBar_Nightmare.png",  "20_ArcadeBar_Revenge.png"};
  for (const char* b : bars) Add(names, b);
  char name[64];
  for (int i = 1; i <= 16; ++i) {
    // Two digits in each name: 1 gives Route_01.png and 12 gives Route_12.png.
    std::snprintf(name, sizeof name, i < 10 ? "Route_0%d.png" : "Route_%d.png", i);
    names.insert(name);
  }
  for (int i = 1; i <= 5; ++i) {
    std::snprintf(name, sizeof name, "VS_0%d.png", i);
    names.insert(name);
  }
  for (int rival = 0; rival < ArcadeRivalCount; ++rival) {
    // A null name, such as a rival with no variant, is skipped. Each other name gets three
    // pictures: CharaThum_, CharaFont_ and the bare name, and the last of these is marked tall.
    for (const char* n : {ArcadeRivalName(rival), ArcadeRivalVariantName(rival)}) {
      if (!n) continue;
      names.insert(std::string("CharaThum_") + n + ".png");
      names.insert(std::string("CharaFont_") + n + ".png");
      names.insert(std::string(n) + ".png");  // the VS character picture
      tall.insert(std::string(n) + ".png");
    }
  }
  for (const char* car : {"Evo7-1.png", "Evo7.png", "S13.png", "RPS13.png", "EF6-1.png", "EF6.png", "FD3S-1.png",
                          "FD3S.png", "R34-1.png", "R34.png", "AE86.png", "AE92.png", "S15-1.png", "ZF1.png",
                          "GRB.png", "86.png", "R35.png", "SE3P.png", "TSS11.png", "GDBF-1.png", "GDBF.png",
                          "FC3S-1.png", "FC3S.png", "EP91.png", "NA6CE.png", "JZA80.png", "R32.png",
                          "FD3S-haruko.png", "S15.png", "00.png", "Acty.png"}) {
    Add(names, car);
    cars.insert(car);
  }
  const char* const courses[14] = {"Tensenkyo", "Syayogaku", "Ohtarumi", "Usui",    "Akagi",  "Shigasaka", "Sadamine",
                                   "Misaka",    "Haruna",    "Matsuhime", "Tsubaki", "Nagao", "Yabitsu",   "Hakone"};
  for (const char* c : courses) {
    names.insert(std::string("DAY_") + c + "01.png");
    names.insert(std::string("NIGHT_") + c + "01.png");
  }
  PackFiles files;
  // The set holds each name once and walks them in sorted order, so duplicates across the lists
  // make one file. Tall pictures become 200 by 400 and cars 240 by 120, whatever SizeOf gave.
  for (const std::string& n : names) {
    int w = 0, h = 0;
    SizeOf(n, &w, &h);
    if (tall.count(n)) {
      w = 200;
      h = 400;
    } else if (cars.count(n)) {
      w = 240;
      h = 120;
    }
    files.push_back({n, SolidPng(w, h, ArcadeFixtureColour(n))});
  }
  for (int route = 1; route <= ArcadeRouteCount; ++route) {
    std::string text;
    for (int stage = 0; stage < 5; ++stage) {
      // Five lines per route, stages 0 to 4, each with CRLF endings. Route 3 gives Route03.txt,
      // which starts with "Route 03 stage 0".
      std::snprintf(name, sizeof name, "Route %02d stage %d\r\n", route, stage);
      text += name;
    }
    std::snprintf(name, sizeof name, "Route%02d.txt", route);
    files.push_back({name, text});
  }
  return files;
}

PackFiles ArcadeFixtureSounds() {
  // A short silent WAV under the game's name (the kit tells the format by its bytes).
  std::string w = "RIFF";
  auto put = [&w](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) w.push_back(static_cast<char>((v >> (8 * i)) & 255));
  };
  const int frames = 800;
  // The RIFF size counts everything after it: 36 header bytes plus 800 frames of 2 bytes, which is
  // 1636.
  put(36 + frames * 2, 4);
  w += "WAVEfmt ";
  // A 16-byte PCM format chunk: one channel at 8000 Hz, 16000 bytes a second and 2-byte frames of
  // 16 bits, so the 800 frames last 0.1 s.
  put(16, 4);
  put(1, 2);
  put(1, 2);
  put(8000, 4);
  put(16000, 4);
  put(2, 2);
  put(16, 2);
  w += "data";
  put(frames * 2, 4);
  w.append(static_cast<size_t>(frames) * 2, '\0');
  return {{"Menu_StartAura.ogg", w}};
}
