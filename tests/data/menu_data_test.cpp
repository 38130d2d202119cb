// The generated data of the front end and the garage as the screens load and
// draw it: every path the code's tables build is in its pack, pictures keep
// the sizes and marks the drawing relies on, texts fit their boxes, story
// music loops.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "foundation/button_guide.h"
#include "foundation/car_paint.h"
#include "foundation/car_params.h"
#include "foundation/course_logos.h"
#include "foundation/course_names.h"
#include "foundation/digit_fonts.h"
#include "foundation/driver_card.h"
#include "foundation/image_registry.h"
#include "foundation/menu_look.h"
#include "foundation/mileage_widget.h"
#include "foundation/number_plate.h"
#include "foundation/point_widgets.h"
#include "foundation/profile.h"
#include "foundation/record_gauges.h"
#include "foundation/resource_pack.h"
#include "foundation/rival_catalogue.h"
#include "frontend/challenge.h"
#include "frontend/course_select.h"
#include "frontend/course_select_panels.h"
#include "frontend/main_menu.h"
#include "frontend/next_stage.h"
#include "frontend/option.h"
#include "frontend/rival_encounter.h"
#include "frontend/title.h"
#include "garage/ranking.h"
#include "garage/tuning_shop.h"
#include "garage/tuning_texts.h"
#include "platform/draw_log.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "race/chara_action.h"
#include "race/course_env.h"
#include "race/driving_line.h"
#include "race/race_settings.h"
#include "race_view/banners.h"
#include "race_view/hud.h"
#include "race_view/loading_screen.h"
#include "race_view/result_pages.h"
#include "tests/data/data_files.h"
#include "tests/support/test_support.h"

namespace menu_data_test {

using namespace data_files;

// ---- the code's own path tables --------------------------------------------------
//
// One entry per path table, builder, loader or screen of the code; a screen
// that lands adds its Init here (wrapped in Loaded).
struct TableSource {
  const char* name;
  std::function<void(std::vector<std::string>&)> paths;
};

// The pictures a loader asks for, as the image registry records them (every
// LoadPackImage registers its path before it loads, found or not).
std::function<void(std::vector<std::string>&)> Loaded(std::function<void()> load) {
  return [load](std::vector<std::string>& out) {
    DeleteAllImages();
    ClearImageRegistry();
    load();
    out.insert(out.end(), ImageRegistry.paths.begin(), ImageRegistry.paths.end());
    DeleteAllImages();
    ClearImageRegistry();
  };
}

const std::vector<TableSource>& TableSources() {
  static const std::vector<TableSource> sources = {
      {"colour swatches", Loaded([] {
         for (int car = 0; car < CarModelCount; ++car)
           for (int slot = 0; slot < 10; ++slot) LoadColorSwatches(car, slot);
       })},
      {"course logos and maps", Loaded([] {
         LoadCourseLogos();
         LoadCourseMaps();
       })},
      {"menu look", Loaded([] {
         LoadMenuBackdrop(0);
         LoadModeArt();
         LoadTitleLogo();
       })},
      {"widgets", Loaded([] {
         DigitFontsLoad();
         ButtonGuideLoad();
         RunLengthLoad();
         DriPointsLoad();
         CouponWidgetLoad();
         MenuKiokuLoad();
         CourseKiokuLoad();
         for (int view = 0; view < 2; ++view) LoadPlateView(view);
       })},
      {"driver card and rank badges", Loaded([] {
         static DriverCard card;
         LoadDriverCard(&card);
         static RankBadge badge;
         for (int rank = 0; rank < 32; ++rank) LoadRankBadge(&badge, rank);
       })},
      {"result pictures", Loaded([] {
         for (int id = 0; id < 32; ++id)
           for (int variant = 0; variant < 2; ++variant) LoadBustUp(id, variant);
         LoadVsModeLogo();
         LoadResultCourseLogos();
         CountLogoLoad();
       })},
      {"main menu", Loaded([] { MainMenuInit(); })},
      {"pictures named by course",
       [](std::vector<std::string>& out) {
         // A load may release the previous course's picture from its slot:
         // the paths are taken after each.
         auto take = [&out](std::function<void()> load) { Loaded(std::move(load))(out); };
         const RaceSettingsRecord settings = RaceSettings;
         const int menuMode = MainMenu.mode;
         for (int course = 0; course < CourseNameCount; ++course) {
           take([course] { LoadCourseMap(course); });
           take([course] { KiokuPanelLoad(0, course); });
           for (int timeAttack = 0; timeAttack < 2; ++timeAttack) take([=] { RaceHudLoad(course, timeAttack); });
           for (int timeOfDay = 0; timeOfDay < 3; ++timeOfDay) {
             take([=] { NextStageInit(course, timeOfDay); });
             NextStageEnd();
             RaceSettings.course = course;
             RaceSettings.timeOfDay = timeOfDay;
             take([] { RaceLoadInit(); });
             RaceLoadEnd();
           }
         }
         for (int mode : {0, 2}) {  // challenge (13 courses and Random), time attack (14 courses)
           MainMenu.mode = mode;
           take([] { CourseSelectInit(); });
           CourseSelectEnd();
         }
         take([] { RankingInit(); });
         RankingEnd();
         RaceSettings = settings;
         MainMenu.mode = menuMode;
       }},
      {"challenge screen",
       [](std::vector<std::string>& out) {
         // Every Init starts by ending the screen it left: the paths are taken after each.
         DeleteAllImages();
         ClearImageRegistry();
         auto take = [&out] { out.insert(out.end(), ImageRegistry.paths.begin(), ImageRegistry.paths.end()); };
         for (int rank : {0, 24}) {
           Profile.challengeRecords[Profile.selectedCar].driverRank = rank;
           ChallengeInit();
           take();
         }
         Profile.challengeRecords[Profile.selectedCar].driverRank = 0;
         for (int rank : {0, 24})
           for (int rival = 0; rival < RivalIdCount; ++rival)
             for (int variant = 0; variant < 2; ++variant) {
               Challenge.driverRank = rank;
               ChallengeEncounter.rival = rival;
               ChallengeEncounter.variant = variant;
               LoadBossPortrait();
               take();
             }
         ChallengeEnd();
         DeleteAllImages();
         ClearImageRegistry();
       }},
      {"tuning and maintenance shops",
       [](std::vector<std::string>& out) {
         // Every tuner, the tuning and the special-tune screen, the maintenance screen.
         auto collect = [&out](int kind, void (*init)()) {
           DeleteAllImages();
           ClearImageRegistry();
           TuningShopInit(kind);
           init();
           out.insert(out.end(), ImageRegistry.paths.begin(), ImageRegistry.paths.end());
           TuningEnd();
           DeleteAllImages();
           ClearImageRegistry();
         };
         for (int tuner = 0; tuner < TunerCount; ++tuner) {
           Profile.tuner = tuner;
           for (int level : {0, TuningLevelMax}) {
             GarageCar& car = Profile.garage[Profile.selectedCar];
             car.powerLevel = car.steerLevel = car.bodyLevel = level;
             collect(TuningKindTuning, TuningInit);
           }
           collect(TuningKindMaintenance, MaintenanceInit);
         }
       }},
      {"tuning texts",
       [](std::vector<std::string>& out) {
         for (int kind = 0; kind < 4; ++kind)
           for (int tuner = 0; tuner < TunerCount; ++tuner) out.push_back(TunerCommentPath(kind, tuner));
         for (int car = 0; car < 69; ++car)
           if (const char* path = CarTextPath(car)) out.push_back(path);
         out.push_back(MaintenanceTextPath());
       }},
      {"race files named by course",
       [](std::vector<std::string>& out) {
         char path[160];
         for (int course = 0; course < CourseNameCount; ++course) {
           for (const char* part : {"_hantei.mqo", "_DrawFar.mqo", "_DrawNear.mqo"})
             out.push_back(std::string("GameData\\Model\\Stage\\") + CourseStageName(course) + part);
           for (int direction = 0; direction < 2; ++direction) {
             if (ComLinePath(course, direction, path, sizeof path)) out.push_back(path);
             for (int rival : {14, 17, 20, 21})  // the rivals with trigger files, on courses 0..12
               if (course <= 12 && CharaActionPath(rival, course, direction, path, sizeof path)) out.push_back(path);
           }
         }
       }},
      {"rival data files",
       [](std::vector<std::string>& out) {
         for (int id = 0; id < RivalIdCount; ++id)
           for (int variant = 0; variant < 2; ++variant)
             if (const char* f = RivalDataFileName(id, variant)) out.push_back(std::string("GameData\\ParaData\\RivalData\\") + f);
       }},
  };
  return sources;
}

TEST(MenuData, EveryPathTheCodesLoadersAskForIsInAPackUnderItsBareName) {
  if (!Built()) GTEST_SKIP() << "the demo data set was not built here";
  KitSetHeadless(true);
  KitHeadlessReset();
  DefaultProfile();
  for (const TableSource& source : TableSources()) {
    SCOPED_TRACE(source.name);
    std::vector<std::string> list;
    source.paths(list);
    std::set<std::string> paths(list.begin(), list.end());
    EXPECT_FALSE(paths.empty());
    for (const std::string& p : paths) {
      std::string bare = ManifestBareName(p);
      bool found = false;
      for (const char* pack : {"0001", "0002", "0003"}) found = found || fs::exists(DataDir() / pack / bare);
      EXPECT_TRUE(found) << p;
    }
  }
  ResetAllFonts();
  KitHeadlessReset();
}

// Names that differ only in case are two files; names that two folders share
// are one.
TEST(MenuData, CaseTwinsAreTwoFilesAndSharedNamesOne) {
  if (!Built()) GTEST_SKIP() << "the demo data set was not built here";
  for (const char* name : {"Nozomi_dark.png", "Nozomi_Dark.png", "extra.png", "Extra.png", "NIGHTMApng", "Atlas VX.png",
                           "Atlas SX.png", "GageCover.png", "MVKback.png", "MVKback2.png", "RankBarBase.png", "RankBar.png"})
    EXPECT_TRUE(fs::exists(DataDir() / "0001" / name)) << name;
  // The route badge and the route number of the same word are different pictures.
  EXPECT_TRUE(ReadAll(DataDir() / "0001" / "extra.png") != ReadAll(DataDir() / "0001" / "Extra.png"));
  // The two swapped Atlas bars carry different cars' names.
  EXPECT_TRUE(ReadAll(DataDir() / "0001" / "Atlas VX.png") != ReadAll(DataDir() / "0001" / "Atlas SX.png"));
}

// ---- pictures ----------------------------------------------------------------------

int Alpha(const Picture& p, int x, int y) { return p.At(x, y)[3]; }

TEST(MenuData, PicturesHaveTheSizesAndMarksTheScreensDrawWith) {
  if (!Built()) GTEST_SKIP() << "the demo data set was not built here";
  // Full-screen pictures.
  for (const char* name : {"Light1.png", "PadDeadZone.png", "StoryBack_01.png", "StoryBack_990.png", "FinalBack.png",
                           "Special_Mikage.png", "Ranking.png", "Thum_random.png"}) {
    Picture p = LoadPng(DataDir() / "0001" / name);
    EXPECT_EQ(p.w, 960) << name;
    EXPECT_EQ(p.h, 540) << name;
  }
  // Swatches and their frame: 512 x 512 about (256, 256); the swatch fills
  // the frame's inside, the frame's inside is clear.
  Picture swatch = LoadPng(DataDir() / "0001" / "0White.png");
  ASSERT_EQ(swatch.w, 512);
  ASSERT_EQ(swatch.h, 512);
  Picture frame = LoadPng(DataDir() / "0001" / "typebox3.png");
  ASSERT_EQ(frame.w, 512);
  ASSERT_EQ(frame.h, 512);
  EXPECT_EQ(Alpha(frame, 256, 256), 0);
  EXPECT_GT(Alpha(frame, 256, 14), 200);
  EXPECT_GT(Alpha(frame, 14, 256), 200);
  EXPECT_GT(Alpha(frame, 497, 256), 200);
  // The veils: dark and see-through everywhere, over a bar and stretched
  // over the screen alike.
  for (const char* name : {"Not.png", "DressUpBar_NotSelect.png", "SettingBack.png"}) {
    Picture v = LoadPng(DataDir() / "0001" / name);
    ASSERT_GT(v.w, 0) << name;
    for (size_t i = 0; i < v.rgba.size(); i += 4) {
      ASSERT_LT(v.rgba[i] + v.rgba[i + 1] + v.rgba[i + 2], 60) << name;
      ASSERT_GT(v.rgba[i + 3], 100) << name;
      ASSERT_LT(v.rgba[i + 3], 230) << name;
    }
  }
  // The plate pictures fill the plate view (256 x 256, no alpha) to its
  // corners: what a plate left bare would show black in the dress-up shop.
  for (const char* path : PlatePicturePaths) {
    const std::string name = std::string(path).substr(std::string(path).rfind('\\') + 1);
    Picture plate = LoadPng(DataDir() / "0001" / name);
    ASSERT_EQ(plate.w, 256) << name;
    ASSERT_EQ(plate.h, 256) << name;
    for (size_t i = 3; i < plate.rgba.size(); i += 4) ASSERT_EQ(plate.rgba[i], 255) << name << " pixel " << i / 4;
  }
  // The gauges' ground (under the challenge gauge's and the rival gap's
  // fill): dark and nearly opaque inside its rim, so an empty gauge shows
  // its track and not what lies behind it.
  Picture track = LoadPng(DataDir() / "0001" / "GageCover.png");
  ASSERT_GT(track.w, 0);
  for (int x = track.w / 10 + 8; x < track.w * 9 / 10; x += 16) {
    const unsigned char* px = track.At(x, track.h / 2);
    EXPECT_GT(px[3], 200) << "x " << x;
    EXPECT_LT(px[0] + px[1] + px[2], 120) << "x " << x;
  }
  // The ranking frame leaves its nine lower rows (y 200 + 37 r) clear from
  // the name column to the date column: no opaque mark over a text line.
  Picture rank = LoadPng(DataDir() / "0001" / "Ranking.png");
  for (int r = 0; r < 9; ++r)
    for (int x = 140; x < 900; x += 3) {
      const unsigned char* px = rank.At(x, 200 + 37 * r + 8);
      ASSERT_LT(px[3], 160) << "row " << r << " x " << x;
    }
}

// Pictures drawn in the place of a bar have the bar's size: the veil that
// darkens a refused tuning bar, the meter faces the dress-up lists as its
// option bars.
TEST(MenuData, PicturesDrawnAsBarsHaveTheBarsSize) {
  if (!Built()) GTEST_SKIP() << "the demo data set was not built here";
  const Picture bar = LoadPng(DataDir() / "0001" / "PowerTune1.png");
  ASSERT_GT(bar.w, 0);
  std::vector<std::string> names = {"Not.png", "DressUpBar_NotSelect.png"};
  for (const ManifestEntry& e : OfKind("meterface"))
    if (e.path.find("\\Thum\\") == std::string::npos) names.push_back(e.bareName);
  EXPECT_EQ(names.size(), 2u + 9u) << "two veils and nine meter faces";
  for (const std::string& name : names) {
    const Picture p = LoadPng(DataDir() / "0001" / name);
    EXPECT_EQ(p.w, bar.w) << name;
    EXPECT_EQ(p.h, bar.h) << name;
  }
}

// The up and down arrows (the down arrow is the up arrow turned by pi) point
// up: the ink's top is a tip in the middle, its widest row lies below it.
TEST(MenuData, TheUpDownArrowPointsUp) {
  if (!Built()) GTEST_SKIP() << "the demo data set was not built here";
  const Picture p = LoadPng(DataDir() / "0001" / "typebox2-2.png");
  ASSERT_GT(p.w, 0);
  int top = -1, widest = -1, widestRow = -1;
  for (int y = 0; y < p.h; ++y) {
    int x0 = p.w, x1 = -1;
    for (int x = 0; x < p.w; ++x)
      if (Alpha(p, x, y) > 128) x0 = std::min(x0, x), x1 = std::max(x1, x);
    if (x1 < 0) continue;
    if (top < 0) {
      top = y;
      EXPECT_NEAR((x0 + x1) / 2.0, p.w / 2.0, p.w * 0.1) << "the tip is in the middle";
      EXPECT_LT(x1 - x0, p.w / 4) << "the top row is a tip";
    }
    if (x1 - x0 > widest) widest = x1 - x0, widestRow = y;
  }
  ASSERT_GE(top, 0);
  EXPECT_GT(widestRow, top + p.h / 3);
  EXPECT_GT(widest, p.w * 2 / 3);
}

// Level bars show their level as lit pips; graphs light as many bars as the level.
TEST(MenuData, LevelBarsAndGraphsGrowWithTheLevel) {
  if (!Built()) GTEST_SKIP() << "the demo data set was not built here";
  auto lit = [](const unsigned char* px) { return px[3] > 200 && px[0] > 200 && px[1] > 100 && px[2] < 120; };
  for (int level = 1; level <= 5; ++level) {
    Picture bar = LoadPng(DataDir() / "0001" / ("PowerTune" + std::to_string(level) + ".png"));
    ASSERT_GT(bar.w, 0);
    // Five pips stacked at the right end (0.1 of the height each, half a pip
    // apart), lit from the bottom.
    float size = float(bar.h) * 0.1f;
    int pips = 0;
    for (int i = 0; i < 5; ++i) {
      float x = float(bar.w) - float(bar.h) * 0.3f + size / 2;
      float y = float(bar.h) * 0.85f - float(i + 1) * size - float(i) * size * 0.5f + size / 2;
      pips += lit(bar.At(int(x), int(y))) ? 1 : 0;
    }
    EXPECT_EQ(pips, level) << "PowerTune" << level;
    std::string graph = level == 1 ? "TuneGraph_SteerTune.png" : "TuneGraph_SteerTune" + std::to_string(level) + ".png";
    Picture g = LoadPng(DataDir() / "0001" / graph);
    ASSERT_EQ(g.w, 400) << graph;
    int bars = 0;
    float step = (g.w * 0.8f) / 5;
    for (int i = 0; i < 5; ++i) {
      // Just above the plot's base line (0.68 of the height).
      const unsigned char* px = g.At(int(g.w * 0.1f + step * (float(i) + 0.5f)), int(g.h * 0.64f));
      bars += px[2] > 150 && px[3] > 200 ? 1 : 0;
    }
    EXPECT_EQ(bars, level) << graph;
  }
}

// Badges and medals differ in colour; the seven expressions of a character
// differ from each other in the face.
TEST(MenuData, BadgesMedalsAndExpressionsAreDistinct) {
  if (!Built()) GTEST_SKIP() << "the demo data set was not built here";
  auto mean = [](const Picture& p) {
    double c[3] = {0, 0, 0};
    int n = 0;
    for (int y = p.h / 4; y < p.h * 3 / 4; ++y)
      for (int x = p.w / 4; x < p.w * 3 / 4; ++x, ++n)
        for (int k = 0; k < 3; ++k) c[k] += p.At(x, y)[k];
    return std::vector<double>{c[0] / n, c[1] / n, c[2] / n};
  };
  for (const std::vector<std::string>& set :
       {std::vector<std::string>{"beginner", "advanced", "highadvanced", "expert", "highexpert", "extra", "highextra",
                                 "superextra", "extraextra", "Random"},
        std::vector<std::string>{"Base_R", "Base_S", "Base_A", "Base_B", "Base_C", "Base_Normal"}}) {
    std::vector<std::vector<double>> colours;
    std::vector<std::string> files;
    for (const std::string& n : set) {
      Picture p = LoadPng(DataDir() / "0001" / (n + ".png"));
      ASSERT_GT(p.w, 0) << n;
      colours.push_back(mean(p));
      files.push_back(ReadAll(DataDir() / "0001" / (n + ".png")));
    }
    for (size_t a = 0; a < set.size(); ++a)
      for (size_t b = a + 1; b < set.size(); ++b) {
        EXPECT_NE(files[a], files[b]) << set[a] << " " << set[b];
        double d = 0;
        for (int k = 0; k < 3; ++k) d += std::fabs(colours[a][size_t(k)] - colours[b][size_t(k)]);
        EXPECT_GT(d, 6.0) << set[a] << " and " << set[b] << " look alike";
      }
  }
  for (const char* who : {"Nozomi", "Takaomi1_", "Ryo_Dark"}) {
    std::vector<Picture> faces;
    for (int x = 0; x < 7; ++x) {
      char name[64];
      std::snprintf(name, sizeof name, "%s%02d.png", who, x);
      faces.push_back(LoadPng(DataDir() / "0001" / name));
      ASSERT_GT(faces.back().w, 0) << name;
    }
    for (int a = 0; a < 7; ++a)
      for (int b = a + 1; b < 7; ++b) {
        int differ = 0;
        const Picture& pa = faces[size_t(a)];
        const Picture& pb = faces[size_t(b)];
        for (int y = pa.h / 8; y < pa.h / 2; ++y)
          for (int x = pa.w / 4; x < pa.w * 3 / 4; ++x)
            differ += std::abs(pa.At(x, y)[0] - pb.At(x, y)[0]) > 40 ? 1 : 0;
        EXPECT_GT(differ, 100) << who << " expressions " << a << " and " << b;
      }
  }
}

// A character wears one colour everywhere: the race set's standing picture,
// the rival portrait and the story expressions (their bodies at the same
// place of the picture).
TEST(MenuData, CharactersKeepOneLookAcrossTheirPictures) {
  if (!Built()) GTEST_SKIP() << "the demo data set was not built here";
  auto body = [](const std::string& name) {
    Picture p = LoadPng(DataDir() / "0001" / name);
    EXPECT_GT(p.w, 0) << name;
    return p.w > 0 ? std::vector<int>{p.At(p.w / 2, p.h * 3 / 4)[0], p.At(p.w / 2, p.h * 3 / 4)[1],
                                      p.At(p.w / 2, p.h * 3 / 4)[2]}
                   : std::vector<int>{-1000, -1000, -1000};
  };
  for (const std::string who : {"Zovu", "Mio", "Haruko", "Sougo"}) {
    std::vector<int> stand = body("Stand_" + who + "00.png");
    for (const std::string& other : {who + ".png", who + "00.png", who + "06.png"}) {
      std::vector<int> c = body(other);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(c[size_t(k)], stand[size_t(k)], 12) << who << ": " << other;
    }
  }
}

// ---- the option screen's description pictures ----------------------------------

// The option screen from copies of the built packs, headless: for every value
// of the items whose description picture follows the value, the caption of
// the picture the screen draws says what the value word it marks (red) means.
TEST(MenuData, OptionPicturesSayWhatTheMarkedValueMeans) {
  const fs::path game = DataDir().parent_path() / "game";
  if (!fs::exists(game / "0001.mvkr")) GTEST_SKIP() << "the demo data packs were not built here";
  struct Meaning {
    int item;
    std::string word, caption;  // UTF-8
  };
  const Meaning meanings[] = {
      {0, Utf8(u8"エコノミー"), Utf8(u8"ヘッドライト：オフ")}, {0, Utf8(u8"リアル"), Utf8(u8"ヘッドライト：オン")},
      {1, Utf8(u8"使用しない"), Utf8(u8"リタイア：なし")},     {1, Utf8(u8"使用する"), Utf8(u8"リタイア：あり")},
      {2, Utf8(u8"エコノミー"), Utf8(u8"描画レベル：低")},     {2, Utf8(u8"ノーマル"), Utf8(u8"描画レベル：中")},
      {2, Utf8(u8"フル"), Utf8(u8"描画レベル：高")},           {3, Utf8(u8"ノーマル"), Utf8(u8"車体の映り込み：なし")},
      {3, Utf8(u8"リアル"), Utf8(u8"車体の映り込み：あり")},   {4, Utf8(u8"エコノミー"), Utf8(u8"情報表示：なし")},
      {4, Utf8(u8"ノーマル"), Utf8(u8"情報表示：あり")},
  };
  int* const fields[5] = {&Profile.headlights, &Profile.retireEnabled, &Profile.drawLevel, &Profile.bodyEffect,
                          &Profile.raceInfo};
  const int values[5] = {2, 2, 3, 2, 2};
  std::map<std::string, std::string> captions;  // by the path the game loads
  for (const ManifestEntry& e : Manifest()) captions[e.path] = ManifestSetting(e, "sub");

  TempDir dir;
  for (const char* pack : {"0001.mvkr", "0002.mvkr", "0003.mvkr"}) fs::copy_file(game / pack, fs::path(dir.path) / pack);
  ScopedWorkingDir cwd(dir.path);
  KitSetHeadless(true);
  KitHeadlessFullReset();
  ClearImageRegistry();
  OpenPacks();
  DefaultProfile();
  ASSERT_EQ(InstallGameFont(), 0);
  int checked = 0;
  for (int item = 0; item < 5; ++item)
    for (int value = 0; value < values[item]; ++value) {
      SCOPED_TRACE("item " + std::to_string(item) + ", value " + std::to_string(value));
      *fields[item] = value;
      OptionInit();
      OptionWorkingCopy.cursor = item;
      WriteOptionDescription();
      for (int i = 0; i < 15; ++i) OptionFrame();
      const DrawFrame* f = KitDrawLogLastFrame();
      ASSERT_NE(f, nullptr);
      std::string word, picture;
      const int* pictures = OptionWorkingCopy.pictures;
      for (const DrawRecord& r : f->records) {
        if (r.op == DrawOp::Text && r.colour == unsigned(MakeScreenColor(255, 0, 0))) word = r.textUtf8;
        if (r.op == DrawOp::Image && r.handle != -1 &&
            std::find(pictures, pictures + OptionPictureCount, r.handle) != pictures + OptionPictureCount)
          for (size_t k = 0; k < ImageRegistry.slots.size(); ++k)
            if (ImageRegistry.slots[k] && *ImageRegistry.slots[k] == r.handle) picture = ImageRegistry.paths[k];
      }
      ASSERT_FALSE(word.empty()) << "the marked value word";
      ASSERT_FALSE(picture.empty()) << "the description picture";
      const Meaning* m = nullptr;
      for (const Meaning& candidate : meanings)
        if (candidate.item == item && candidate.word == word) m = &candidate;
      ASSERT_NE(m, nullptr) << word;
      EXPECT_EQ(captions[picture], m->caption) << picture << " for " << word;
      ++checked;
      OptionEnd();
    }
  EXPECT_EQ(checked, 11);
  DeleteAllImages();
  ClearImageRegistry();
  ResetAllFonts();
  KitHeadlessFullReset();
}

// ---- texts -------------------------------------------------------------------------

// CR LF lines of a CP932 file; false when a line is cut inside a
// double-byte character.
bool Cp932Lines(const std::string& text, std::vector<std::string>& lines) {
  size_t start = 0;
  for (size_t nl = text.find("\r\n"); nl != std::string::npos; nl = text.find("\r\n", start)) {
    lines.push_back(text.substr(start, nl - start));
    start = nl + 2;
  }
  if (start != text.size()) return false;
  for (const std::string& l : lines)
    for (size_t i = 0; i < l.size(); ++i) {
      unsigned char c = static_cast<unsigned char>(l[i]);
      if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) {
        if (i + 1 >= l.size()) return false;
        ++i;
      }
    }
  return true;
}

TEST(MenuData, TextsFitTheBoxesTheyAreDrawnIn) {
  if (!Built()) GTEST_SKIP() << "the demo data set was not built here";
  struct Format {
    const char* kind;
    size_t lines;       // lines of the file
    size_t maxBytes;    // widest line the box shows
    size_t count;       // files of the kind
    size_t firstLine;   // lines of a record not drawn in the box (picture lines)
    size_t recordLines;
  };
  const Format formats[] = {{"tunercomment", 15, 34, 10, 0, 1}, {"cartext", 6, 44, 65, 0, 1},
                            {"mainttext", 6, 44, 1, 0, 1},      {"arcadeserif", 5, 36, 20, 0, 1},
                            {"partnerchange", 36, 36, 21, 1, 4}};
  for (const Format& f : formats) {
    std::vector<ManifestEntry> files = OfKind(f.kind);
    EXPECT_EQ(files.size(), f.count) << f.kind;
    for (const ManifestEntry& e : files) {
      SCOPED_TRACE(e.path);
      std::vector<std::string> lines;
      ASSERT_TRUE(Cp932Lines(ReadAll(DataDir() / "0001" / e.bareName), lines));
      ASSERT_EQ(lines.size(), f.lines);
      for (size_t k = 0; k < lines.size(); ++k) {
        if (k % f.recordLines < f.firstLine) continue;
        EXPECT_LE(lines[k].size(), f.maxBytes) << "line " << k + 1;
        EXPECT_FALSE(lines[k].empty()) << "line " << k + 1;
      }
    }
  }
}

// ---- sounds ------------------------------------------------------------------------

TEST(MenuData, StoryMusicLoopsFromItsLoopPointAndTheEffectsLastTheirTime) {
  if (!Built()) GTEST_SKIP() << "the demo data set was not built here";
  // The story tracks and their loop points (three are album tracks too,
  // which loop at the same points).
  struct Track {
    const char* name;
    double loopMs;
  };
  const Track tracks[] = {{"Huuka.ogg", 580},        {"Through the Bizarre alley.ogg", 11720},
                          {"Tsuki.ogg", 22128},      {"Fantastic Drive.ogg", 4163},
                          {"talk01.ogg", 44444},     {"Melancholia.ogg", 13614},
                          {"Snow Blossom.ogg", 999}, {"Miyu.ogg", 9805},
                          {"talk02.ogg", 0}};
  for (const Track& t : tracks) {
    SCOPED_TRACE(t.name);
    std::vector<float> s = DecodeOgg(ReadAll(DataDir() / "0003" / t.name));
    size_t start = size_t(std::llround(t.loopMs * 44.1));
    ASSERT_LT(start + 44100, s.size());
    EXPECT_LT(SeamRatio(s, start), 2.0);
  }
  EXPECT_GT(DecodeOgg(ReadAll(DataDir() / "0003" / "talk01.ogg")).size(), size_t(44444 * 44.1));
  double aura = double(DecodeOgg(ReadAll(DataDir() / "0003" / "Menu_StartAura.ogg")).size()) / 44100;
  EXPECT_GT(aura, 0.2);
  EXPECT_LT(aura, 3.0);
  double tremor = double(DecodeOgg(ReadAll(DataDir() / "0003" / "earthtremor.ogg")).size()) / 44100;
  EXPECT_GT(tremor, 5.0);
  EXPECT_LT(tremor, 7.5);
}

}  // namespace menu_data_test
