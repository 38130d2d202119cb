// Car and wheel models: body codes, wheel paths, the loaders on a small model
// pack, and the part and lamp frames (as states and through the kit).
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/car_models.h"
#include "foundation/resource_pack.h"
#include "platform/draw_log.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "platform/render3d.h"
#include "tests/support/car_model_fixture.h"
#include "tests/support/pack_builder.h"
#include "tests/support/test_support.h"

namespace {

// One row gives the expected model code for a car id and tuned value. A null row means
// CarModelCode must return null.
struct CodeCase {
  int carId, tuned;
  const char* code;  // null: none
};

// Tuned values other than 0 and 1 are accepted for at least car 65 (2 gives EP82_Tuned). Car ids
// -1 and 69 fall outside the table and give null.
TEST(CarModelCode, BodiesAndCompleteAeroBodies) {
  const CodeCase cases[] = {
      {0, 0, "FD3S"},         {0, 1, "FD3S_Genki"}, {3, 1, "AE86T3"},      {9, 0, "Acty"},
      {14, 1, "FC3S_Tuned"},  {15, 1, "S15Tuned"},  {15, 0, "S15"},        {29, 1, "FD3S_Tuned"},
      {29, 0, "FD3S1"},       {55, 1, "S15Tuned2"}, {58, 1, "JCESE"},      {64, 1, "R33Tuned"},
      {65, 2, "EP82_Tuned"},  {68, 0, "ST205"},     {26, 0, "RPS13-2"},    {-1, 0, nullptr},
      {69, 0, nullptr},
  };
  // ASSERT_NE stops a case before its text is compared when the call returned null against a named
  // code.
  for (const CodeCase& c : cases) {
    const char* got = CarModelCode(c.carId, c.tuned);
    if (c.code == nullptr) {
      EXPECT_EQ(got, nullptr) << c.carId;
    } else {
      ASSERT_NE(got, nullptr) << c.carId;
      EXPECT_STREQ(got, c.code) << c.carId << " tuned " << c.tuned;
    }
  }
}

// One row gives a wheel brand, number and side, with the path the call should write or null when
// it must refuse.
struct WheelCase {
  int brand, number, side;
  const char* path;  // null: refused
};

// Brand 0 ignores the number (5 and -4 both give tire). For brands 1 to 4, numbers 0 to 2 give
// items 01 to 03 in the brand folder (3, 2 gives Beauty03). Numbers 3 to 5 go to the 02 subfolder
// as items 01 to 03 (2, 4 gives 02_Racing02; 4, 5 gives 02_Frontier03). Brand 5, brand -1, number
// 6 and number -1 are refused.
TEST(WheelModelPath, BrandFoldersAndTheSecondRange) {
  const WheelCase cases[] = {
      {0, 5, WheelSideRight, "GameData\\Model\\Cars\\Wheel\\tire_R.mqo"},
      {0, -4, WheelSideLeft, "GameData\\Model\\Cars\\Wheel\\tire_L.mqo"},
      {1, 0, WheelSideRight, "GameData\\Model\\Cars\\Wheel\\01 Street\\Street01_R.mqo"},
      {3, 2, WheelSideLeft, "GameData\\Model\\Cars\\Wheel\\03 Beauty\\Beauty03_L.mqo"},
      {2, 3, WheelSideRight, "GameData\\Model\\Cars\\Wheel\\02 Racing\\02\\02_Racing01_R.mqo"},
      {2, 4, WheelSideRight, "GameData\\Model\\Cars\\Wheel\\02 Racing\\02\\02_Racing02_R.mqo"},
      {4, 5, WheelSideLeft, "GameData\\Model\\Cars\\Wheel\\04 Frontier\\02\\02_Frontier03_L.mqo"},
      {5, 0, WheelSideRight, nullptr},
      {-1, 0, WheelSideRight, nullptr},
      {1, 6, WheelSideRight, nullptr},
      {4, -1, WheelSideLeft, nullptr},
  };
  for (const WheelCase& c : cases) {
    // The buffer is pre-filled so the test can see that a refused call leaves it as it was.
    char out[128] = "untouched";
    const bool ok = WheelModelPath(c.brand, c.number, c.side, out, sizeof out);
    EXPECT_EQ(ok, c.path != nullptr) << c.brand << "/" << c.number;
    EXPECT_STREQ(out, c.path ? c.path : "untouched") << c.brand << "/" << c.number;
  }
  // Eight bytes cannot hold a brand-1 path, so the call must report failure.
  char tiny[8];
  EXPECT_FALSE(WheelModelPath(1, 0, WheelSideRight, tiny, sizeof tiny)) << "a path that does not fit";
}

// A model pack holding a few bodies and wheels; a file's frame count tells
// which one a handle came from.
class CarModelLoad : public ::testing::Test {
 protected:
  // Each file in the pack has its own frame count from 1 to 7, which lets a loaded handle be
  // traced back to the file it came from. OpenPack returns 0 when the pack opens.
  void SetUp() override {
    KitSetHeadless(true);
    KitHeadlessFullReset();
    PackFiles files = {{"AE86T3.mqo", SimpleFixtureMqo(3)},   {"FD3S_Genki.mqo", SimpleFixtureMqo(4)},
                       {"FD3S.mqo", SimpleFixtureMqo(5)},     {"tire_R.mqo", SimpleFixtureMqo(1)},
                       {"tire_L.mqo", SimpleFixtureMqo(2)},   {"02_Racing02_R.mqo", SimpleFixtureMqo(6)},
                       {"02_Racing02_L.mqo", SimpleFixtureMqo(7)}};
    ASSERT_EQ(OpenPack(&ModelPack, WriteTestPack(dir_.path, "0002.mvkr", files).c_str()), 0);
  }
  // The pack is closed before the kit reset so the reset runs with no pack open.
  void TearDown() override {
    ModelPack.Close();
    KitHeadlessFullReset();
  }
  TempDir dir_;
};

// Rows 3/1, 0/1 and 0/0 load AE86T3, FD3S_Genki and FD3S. Car 1 has a code but no file in this
// pack, so its slot becomes -1. Cars 69 and -1 have no code, so their slots keep 4242.
TEST_F(CarModelLoad, BodiesByIdAndTunedFlag) {
  struct Case {
    int carId, tuned, frames;  // frames -1: the slot holds -1; 0: untouched
  };
  const Case cases[] = {{3, 1, 3}, {0, 1, 4}, {0, 0, 5}, {1, 0, -1}, {69, 0, 0}, {-1, 1, 0}};
  for (const Case& c : cases) {
    // 4242 is a sentinel that no loader result in this test takes, which shows whether the slot
    // was written.
    int slot = 4242;
    LoadCarModel(c.carId, c.tuned, &slot);
    if (c.frames == 0) {
      EXPECT_EQ(slot, 4242) << c.carId;
    } else if (c.frames < 0) {
      EXPECT_EQ(slot, -1) << c.carId;
    } else {
      EXPECT_EQ(GetModelFrameCount(slot), c.frames) << c.carId;
      // Each loaded body is deleted so the next case starts with no leftover model.
      DeleteModel(slot);
    }
  }
}

// Brand 0 loads tire_R (1 frame) into both right slots and tire_L (2 frames) into both left slots,
// giving four distinct handles.
TEST_F(CarModelLoad, EachWheelFileTwiceAsIndependentHandles) {
  int r1 = -1, l1 = -1, r2 = -1, l2 = -1;
  LoadWheelModels(0, 5, &r1, &l1, &r2, &l2);
  EXPECT_EQ(GetModelFrameCount(r1), 1);
  EXPECT_EQ(GetModelFrameCount(r2), 1);
  EXPECT_EQ(GetModelFrameCount(l1), 2);
  EXPECT_EQ(GetModelFrameCount(l2), 2);
  EXPECT_EQ(std::set<int>({r1, l1, r2, l2}).size(), 4u);
  // Independent: a setting on one leaves the other alone.
  SetModelScale(r1, Vec3f{2, 2, 2});
  EXPECT_EQ(GetModelScale(r2).x, 1.0f);

  // Brand 2, number 4 resolves to the 02_Racing02 pair, which the pack holds with 6 and 7 frames.
  LoadWheelModels(2, 4, &r1, &l1, &r2, &l2);
  EXPECT_EQ(GetModelFrameCount(r1), 6);
  EXPECT_EQ(GetModelFrameCount(l2), 7);

  // Brand 5 and number 6 are both refused, so all four slots keep their sentinels and the live
  // model count is unchanged.
  const int before = KitLiveHandleCount(HandleType::Model);
  int slots[4] = {11, 12, 13, 14};
  LoadWheelModels(5, 6, &slots[0], &slots[1], &slots[2], &slots[3]);
  LoadWheelModels(1, 6, &slots[0], &slots[1], &slots[2], &slots[3]);
  EXPECT_EQ(slots[0], 11);
  EXPECT_EQ(slots[1], 12);
  EXPECT_EQ(slots[2], 13);
  EXPECT_EQ(slots[3], 14);
  EXPECT_EQ(KitLiveHandleCount(HandleType::Model), before);
}

// ---- Part and lamp frames ----------------------------------------------------------------

struct Parts {
  // Every option defaults to 0 except rearSpoiler, whose 1 is the stock spoiler (frame 6). The
  // designated initializers in the cases must follow this field order.
  int carId = 0, completeAero = 0, aeroSet = 0, rearSpoiler = 1, bonnet = 0, special1 = 0, special2 = 0,
      lights = 0, timeOfDay = 0, lampKind = 0, bodyTuned = 0, specialTune = 0, course = 0;
};

// The int8_t frame states are widened to int so the gtest messages print numbers and not
// characters.
std::vector<int> Frames(const Parts& p) {
  int8_t f[CarBodyFrameCount];
  CarPartFrames(p.carId, p.completeAero, p.aeroSet, p.rearSpoiler, p.bonnet, p.special1, p.special2, p.lights,
                p.timeOfDay, p.lampKind, p.bodyTuned, p.specialTune, p.course, f);
  return std::vector<int>(f, f + CarBodyFrameCount);
}

// Only the frames named in expect are checked. A -1 entry is the value the call leaves in a frame
// it does not switch.
struct FrameCase {
  const char* what;
  Parts parts;
  std::map<int, int> expect;  // frame -> 1 shown, 0 hidden, -1 left as it is
};

// gtest calls this to name a parameter in test output, so a failure shows the case's description.
void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.what; }

class CarPartFrameTable : public ::testing::TestWithParam<FrameCase> {};

TEST_P(CarPartFrameTable, FramesAsTheRulesSay) {
  const FrameCase& c = GetParam();
  const std::vector<int> got = Frames(c.parts);
  for (const auto& [frame, state] : c.expect) EXPECT_EQ(got[frame], state) << "frame " << frame;
}

// emplace never overwrites, so the entries passed in `more` win over the range. For example,
// Range(7, 11, 0, {{6, 1}}) gives frame 6 shown and frames 7 to 11 hidden.
std::map<int, int> Range(int first, int last, int state, std::map<int, int> more = {}) {
  for (int f = first; f <= last; ++f) more.emplace(f, state);
  return more;
}

// The cases map out the frame layout. Frames 0 to 5 are aero sets (complete aero is frame 0), 6 to
// 11 rear spoilers 1 to 6, and 12 to 17 bonnets (complete aero is 12). Frames 18 to 21 are special
// parts. Lamps are 24 (closed pop-up), 25 and 26 (open stock lamps), 27 to 29 (lamp part 1) and 30
// to 31 (lamp part 2). Frame 33 is the reinforced body, and 34 and 35 are switched only for car
// 58.
INSTANTIATE_TEST_SUITE_P(
    Cases, CarPartFrameTable,
    ::testing::Values(
        FrameCase{"aero set 3 only", {.aeroSet = 3}, {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 0}, {5, 0}}},
        FrameCase{"aero set 7 shows no aero frame", {.aeroSet = 7}, Range(0, 5, 0)},
        FrameCase{"complete aero: aero frame 0 only", {.completeAero = 1, .aeroSet = 4}, Range(1, 5, 0, {{0, 1}})},
        FrameCase{"stock spoiler is frame 6", {.rearSpoiler = 1}, Range(7, 11, 0, {{6, 1}})},
        FrameCase{"spoiler 6 is frame 11", {.rearSpoiler = 6}, Range(6, 10, 0, {{11, 1}})},
        FrameCase{"spoiler 7 shows none", {.rearSpoiler = 7}, Range(6, 11, 0)},
        FrameCase{"spoiler 0 with complete aero hides 6..11",
                  {.completeAero = 1, .rearSpoiler = 0},
                  Range(6, 11, 0)},
        FrameCase{"spoiler 4 with complete aero shows 6", {.completeAero = 1, .rearSpoiler = 4},
                  Range(7, 11, 0, {{6, 1}})},
        FrameCase{"bonnet 5", {.bonnet = 5}, Range(12, 16, 0, {{17, 1}})},
        FrameCase{"bonnet 3 with complete aero", {.completeAero = 1, .bonnet = 3}, Range(13, 17, 0, {{12, 1}})},
        FrameCase{"special parts on", {.special1 = 1, .special2 = 1}, {{18, 0}, {19, 1}, {20, 0}, {21, 1}}},
        FrameCase{"special part A only", {.special1 = 1, .special2 = 0}, {{18, 0}, {19, 1}, {20, 1}, {21, 0}}},
        FrameCase{"special parts with complete aero", {.completeAero = 1, .special1 = 1, .special2 = 1},
                  {{18, 1}, {19, 0}, {20, 1}, {21, 0}}},
        FrameCase{"fixed lamps", {.lights = 0, .lampKind = 0}, Range(27, 31, 0, {{24, 0}, {25, 1}, {26, 1}})},
        FrameCase{"pop-ups closed by day on course 0", {.lampKind = 1, .course = 0}, {{24, 1}, {25, 0}, {26, 0}}},
        FrameCase{"pop-ups open by day on course 10", {.lampKind = 1, .course = 10}, {{24, 0}, {25, 1}, {26, 1}}},
        FrameCase{"pop-ups open by day on course 1", {.lampKind = 2, .course = 1}, {{24, 0}, {25, 1}, {26, 1}}},
        FrameCase{"pop-ups open at night", {.timeOfDay = 1, .lampKind = 1}, {{24, 0}, {25, 1}, {26, 1}}},
        FrameCase{"pop-ups open at red night", {.timeOfDay = 2, .lampKind = 1}, {{24, 0}, {25, 1}, {26, 1}}},
        FrameCase{"lamp part 1 closed by day", {.lights = 1, .lampKind = 2},
                  Range(24, 26, 0, {{27, 1}, {28, 0}, {29, 0}, {30, 0}, {31, 0}})},
        FrameCase{"lamp part 1 open by day on course 11", {.lights = 1, .lampKind = 2, .course = 11},
                  {{27, 0}, {28, 1}, {29, 1}}},
        FrameCase{"lamp part 1 open at night", {.lights = 1, .timeOfDay = 1, .lampKind = 2},
                  {{27, 0}, {28, 1}, {29, 1}}},
        FrameCase{"lamp part 1 of a car without its pop-up", {.lights = 1, .lampKind = 1},
                  Range(24, 26, 0, {{27, 0}, {28, 1}, {29, 1}, {30, 0}, {31, 0}})},
        FrameCase{"lamp part 2", {.lights = 2, .lampKind = 1}, Range(24, 29, 0, {{30, 1}, {31, 1}})},
        FrameCase{"lamp part 2 with complete aero shows the open stock lamps",
                  {.completeAero = 1, .lights = 2},
                  Range(27, 31, 0, {{24, 0}, {25, 1}, {26, 1}})},
        FrameCase{"unknown lamp word leaves the lamps", {.lights = 3, .lampKind = 1}, Range(24, 31, -1)},
        FrameCase{"unknown lamp word with complete aero", {.completeAero = 1, .lights = 3},
                  Range(27, 31, 0, {{24, 0}, {25, 1}, {26, 1}})},
        FrameCase{"frames 22, 23, 32 never switched", {.completeAero = 1, .bodyTuned = 1},
                  {{22, -1}, {23, -1}, {32, -1}}},
        FrameCase{"reinforced body", {.bodyTuned = 1}, {{33, 1}}},
        FrameCase{"plain body", {.bodyTuned = 0}, {{33, 0}}},
        FrameCase{"car 58 normal", {.carId = 58, .specialTune = 1}, {{34, 1}, {35, 0}}},
        FrameCase{"car 58 special tune", {.carId = 58, .specialTune = 3}, {{34, 0}, {35, 1}}},
        FrameCase{"other cars leave 34 and 35", {.carId = 57, .specialTune = 3}, {{34, -1}, {35, -1}}}));

// Through the kit: the drawn frames are the shown ones plus those the call
// leaves alone with the file's visibility (22 hidden, 23 and 32 shown); a
// later call with an unknown lamp word keeps the lamps of the one before,
// even at night.
TEST(ShowCarParts, SetsFrameVisibilityOnTheModel) {
  // The body model is built from fixture text in memory, so this test needs no pack.
  KitSetHeadless(true);
  KitHeadlessFullReset();
  const std::string text = CarBodyFixtureMqo();
  int body = LoadModelFromMemory(text.data(), int(text.size()), nullptr, nullptr, nullptr);
  ASSERT_NE(body, -1);
  ASSERT_EQ(GetModelFrameCount(body), CarBodyFrameCount);
  // Only meshes of shown frames reach the draw log, so the set of mesh frames is the set of
  // visible frames.
  auto drawnFrames = [&] {
    KitDrawLogClear();
    DrawWholeModel(body);
    std::set<int> frames;
    for (const DrawRecord& r : KitDrawLogCurrent()) {
      auto d = std::static_pointer_cast<const Draw3DDetail>(r.detail);
      for (const DrawnMesh& m : d->meshes) frames.insert(m.frame);
    }
    return frames;
  };
  // Car 0: aero 2, spoiler 3, bonnet 1, special 1 on, stock pop-ups by day,
  // reinforced; frames 34 and 35 are not car 0's to switch.
  ShowCarParts(&body, 0, 0, 2, 3, 1, 1, 0, 0, 0, 1, 1, 0, 0);
  // These are the visible frames for the call above: aero 2, spoiler frame 8, bonnet frame 13,
  // special A frames 19 and 20, and closed pop-up 24. Frames 23 and 32 keep their file state, 33
  // is the reinforced body, and 34 and 35 stay shown from the file.
  EXPECT_EQ(drawnFrames(), (std::set<int>{2, 8, 13, 19, 20, 23, 24, 32, 33, 34, 35}));
  // Lamp word 3 at night with a plain body: 33 drops out, while 24 stays because the unknown lamp
  // word leaves the lamps as the earlier call set them.
  ShowCarParts(&body, 0, 0, 2, 3, 1, 1, 0, 3, 1, 1, 0, 0, 0);
  EXPECT_EQ(drawnFrames(), (std::set<int>{2, 8, 13, 19, 20, 23, 24, 32, 34, 35}));
  int invalid = -1;
  // A handle of -1 and a null slot pointer are both expected to return without effect.
  ShowCarParts(&invalid, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0);  // quietly nothing
  ShowCarParts(nullptr, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  DeleteModel(body);
  KitDrawLogClear();
  KitHeadlessFullReset();
}

}  // namespace

namespace {

// The tables name files the demo data set has: every body and both sides of
// every wheel.
TEST(CarModelTables, NameFilesOfTheDataSet) {
  // Asserting a non-empty list keeps the loops below from passing over an empty manifest.
  const std::set<std::string> listed = DemoManifestPaths();
  ASSERT_FALSE(listed.empty());
  // This loop relies on cars 0 to 68 having a code for both tuned values, as the string is built
  // straight from the result.
  for (int car = 0; car < 69; ++car)
    for (int tuned = 0; tuned < 2; ++tuned) {
      const std::string path = std::string("GameData\\Model\\Cars\\") + CarModelCode(car, tuned) + ".mqo";
      EXPECT_TRUE(listed.count(path)) << path;
    }
  // These loops cover brands 0 to 4, numbers 0 to 5 and both sides, sixty paths. ASSERT stops a
  // case whose path was refused, since the buffer would then hold nothing to look up.
  for (int brand = 0; brand <= 4; ++brand)
    for (int number = 0; number <= 5; ++number)
      for (int side : {WheelSideRight, WheelSideLeft}) {
        char path[128];
        ASSERT_TRUE(WheelModelPath(brand, number, side, path, sizeof path));
        EXPECT_TRUE(listed.count(path)) << path;
      }
}

}  // namespace
