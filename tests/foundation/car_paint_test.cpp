// Body colour swatches and the paint rule: the swatch table, loading into the
// registry, the release, and the rule on a body model over cars and options.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/car_paint.h"
#include "foundation/car_params.h"
#include "foundation/image_registry.h"
#include "foundation/resource_pack.h"
#include "platform/draw_log.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "platform/render3d.h"
#include "tests/support/car_model_fixture.h"
#include "tests/support/pack_builder.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/test_support.h"

namespace {

// These are the 32 colour words, used both for the pack's picture names and for the swatch paths
// in the checks.
const char* const kWords[32] = {
    "Aizen",       "ApuaBlue",  "BaySideBlue",      "Black",   "BlueGray",    "BlueParl",  "BluePearple",
    "CompetitionYellowMica",    "DandelionYellow",  "DarkGreen", "DarkPearpleMica",        "DarkRed",
    "DeathGray",   "DeepPearple", "Green",          "GreenParl", "InnocentBlueMica",       "Jade",
    "LightGreen",  "Mazenda",   "Orenge",           "Pink",    "RedParl",     "RimeGreen", "SPink",
    "Silica",      "Silver",    "SkyBlue",          "TitanGray", "VintageRed", "WRBlueMica", "White"};

// For example, White becomes GameData\Graph\Color\0White.png.
std::string ColourPath(const std::string& word) { return "GameData\\Graph\\Color\\0" + word + ".png"; }

// A null becomes "(none)" so that expected and returned values can be compared as strings.
std::string Str(const char* s) { return s ? s : "(none)"; }

// One row gives a car and slot, whether SwatchPaths succeeds, and the expected first and second
// colour words.
struct SwatchCase {
  int carId, slot;
  bool ok;
  const char* first;   // colour word, null: none
  const char* second;  // colour word, null: none
};

// Car 49 gives the same word for slots 0 and 9. Car ids -1 and 69 and slots 10 and -1 are refused.
TEST(SwatchPaths, TableEntries) {
  const SwatchCase cases[] = {
      {0, 0, true, "White", nullptr},           {22, 2, true, "GreenParl", "Silica"},
      {22, 3, true, "VintageRed", "VintageRed"}, {49, 0, true, "TitanGray", nullptr},
      {49, 9, true, "TitanGray", nullptr},      {6, 1, true, "Silver", "Black"},
      {6, 3, true, "VintageRed", "VintageRed"}, {54, 0, true, "Black", "Silver"},
      {66, 9, true, "RimeGreen", "Silver"},     {68, 7, true, "LightGreen", nullptr},
      {36, 0, true, "BluePearple", nullptr},    {61, 7, true, "RedParl", nullptr},
      {-1, 0, false, nullptr, nullptr},         {69, 0, false, nullptr, nullptr},
      {0, 10, false, nullptr, nullptr},         {0, -1, false, nullptr, nullptr},
  };
  for (const SwatchCase& c : cases) {
    // Both outputs start as "untouched" so a refused call can be seen to leave them alone.
    const char* first = "untouched";
    const char* second = "untouched";
    ASSERT_EQ(SwatchPaths(c.carId, c.slot, &first, &second), c.ok) << c.carId << "/" << c.slot;
    if (!c.ok) {
      EXPECT_STREQ(first, "untouched");
      continue;
    }
    EXPECT_EQ(Str(first), ColourPath(c.first)) << c.carId << "/" << c.slot;
    EXPECT_EQ(Str(second), c.second ? ColourPath(c.second) : "(none)") << c.carId << "/" << c.slot;
  }
}

// Every entry names one of the 32 pictures of the data set, and the two-tone
// cars are exactly the cars whose bodies have extra paint textures.
TEST(SwatchPaths, EveryEntryKnownAndTwoToneByExtraPaint) {
  std::set<std::string> known;
  for (const char* w : kWords) known.insert(ColourPath(w));
  const std::set<std::string> listed = DemoManifestPaths();
  for (const std::string& path : known) EXPECT_TRUE(listed.count(path)) << path << " is not in the data set";
  // SetCarParams loads each car's parameters so its extraPaintCount decides whether the car is
  // two-tone. Every one of its ten slots must then have a second word exactly when it is.
  for (int car = 0; car < CarModelCount; ++car) {
    SetCarParams(car, 0, 0, 0);
    const bool twoTone = ActiveCarParams.extraPaintCount >= 1;
    for (int slot = 0; slot < 10; ++slot) {
      const char* first = nullptr;
      const char* second = nullptr;
      ASSERT_TRUE(SwatchPaths(car, slot, &first, &second));
      ASSERT_NE(first, nullptr);
      EXPECT_TRUE(known.count(first)) << car << "/" << slot << " " << first;
      EXPECT_EQ(second != nullptr, twoTone) << car << "/" << slot;
      if (second) {
        EXPECT_TRUE(known.count(second)) << car << "/" << slot << " " << second;
      }
    }
  }
  // The parameters are set back to car 0 so the last car's values do not leak into later tests.
  SetCarParams(0, 0, 0, 0);
}

// The image pack holds every swatch picture and one unrelated picture.
class PaintTest : public ::testing::Test {
 protected:
  // The pack holds all 32 swatches as 2x2 grey pictures plus one unrelated picture. ColorSwatchSet
  // is global and outlives a test, so every slot goes back to -1 and threeTone to 0.
  void SetUp() override {
    KitSetHeadless(true);
    KitHeadlessFullReset();
    ClearImageRegistry();
    PackFiles files;
    for (const char* w : kWords) files.push_back({std::string("0") + w + ".png", SolidPng(2, 2, 0x808080FFu)});
    files.push_back({"Other.png", SolidPng(2, 2, 0xFFFFFFFFu)});
    ASSERT_EQ(OpenPack(&ImagePack, WriteTestPack(dir_.path, "0001.mvkr", files).c_str()), 0);
    for (int i = 0; i < 10; ++i) ColorSwatchSet.swatch[i] = ColorSwatchSet.secondSwatch[i] = -1;
    ColorSwatchSet.threeTone = 0;
  }
  // Images are deleted before the registry is cleared and the pack closed, so no handle is left
  // behind by one test for the next.
  void TearDown() override {
    DeleteAllImages();
    ClearImageRegistry();
    ImagePack.Close();
    KitDrawLogClear();
    KitHeadlessFullReset();
  }
  // The path the registry holds for a swatch slot (the last entry naming it).
  static std::string RegisteredPath(int* slot) {
    std::string path = "(none)";
    for (size_t k = 0; k < ImageRegistry.slots.size(); ++k)
      if (ImageRegistry.slots[k] == slot) path = ImageRegistry.paths[k];
    return path;
  }
  TempDir dir_;
};

// Car 22 slot 2 loads GreenParl and Silica as two handles and sets threeTone. Slot 3 names
// VintageRed twice, giving two pictures but threeTone 0. Cars 54/0 and 22/6 set threeTone again.
TEST_F(PaintTest, LoadsOneSlotIntoTheRegistryAndSetsThreeTone) {
  ColorSwatchSetRecord& s = ColorSwatchSet;
  LoadColorSwatches(22, 2);
  EXPECT_NE(s.swatch[2], -1);
  EXPECT_NE(s.secondSwatch[2], -1);
  EXPECT_NE(s.swatch[2], s.secondSwatch[2]);
  EXPECT_EQ(RegisteredPath(&s.swatch[2]), ColourPath("GreenParl"));
  EXPECT_EQ(RegisteredPath(&s.secondSwatch[2]), ColourPath("Silica"));
  EXPECT_EQ(s.threeTone, 1);
  EXPECT_EQ(s.swatch[3], -1) << "only the one slot loads";

  LoadColorSwatches(22, 3);
  EXPECT_EQ(s.threeTone, 0);
  EXPECT_NE(s.swatch[3], s.secondSwatch[3]) << "one word loaded as both: two pictures";
  EXPECT_EQ(RegisteredPath(&s.secondSwatch[3]), ColourPath("VintageRed"));

  LoadColorSwatches(54, 0);
  EXPECT_EQ(s.threeTone, 1);
  LoadColorSwatches(22, 6);
  EXPECT_EQ(s.threeTone, 1);

  // A one-tone car leaves the second swatch alone.
  const int second = s.secondSwatch[2];
  LoadColorSwatches(0, 2);
  EXPECT_EQ(s.secondSwatch[2], second);
  EXPECT_EQ(s.threeTone, 0);

  // Slot 10 and car 69 load nothing and clear threeTone.
  LoadColorSwatches(54, 0);
  const int images = KitLiveHandleCount(HandleType::Image);
  const size_t entries = ImageRegistry.slots.size();
  LoadColorSwatches(54, 10);
  EXPECT_EQ(s.threeTone, 0);
  LoadColorSwatches(54, 0);
  LoadColorSwatches(69, 0);
  EXPECT_EQ(s.threeTone, 0);
  EXPECT_EQ(KitLiveHandleCount(HandleType::Image), images + 2);
  EXPECT_EQ(ImageRegistry.slots.size(), entries + 2);
}

// Eleven images are live: the unrelated picture and car 0's one-tone swatch for each of the ten
// slots. Release must leave only the unrelated picture in both the kit and the registry.
TEST_F(PaintTest, ReleaseDeletesOnlyTheRegisteredSwatches) {
  int other = -1;
  other = LoadPackImage("GameData\\Graph\\Other.png", &other);
  ASSERT_NE(other, -1);
  for (int slot = 0; slot < 10; ++slot) LoadColorSwatches(0, slot);
  EXPECT_EQ(KitLiveHandleCount(HandleType::Image), 11);
  ReleaseColorSwatches();
  EXPECT_EQ(KitLiveHandleCount(HandleType::Image), 1);
  EXPECT_EQ(ImageRegistry.slots.size(), 1u);
  EXPECT_EQ(ImageRegistry.slots[0], &other);
  for (int slot = 0; slot < 10; ++slot) {
    EXPECT_EQ(ColorSwatchSet.swatch[slot], -1);
    EXPECT_EQ(ColorSwatchSet.secondSwatch[slot], -1);
  }
  ReleaseColorSwatches();  // again: nothing left to release
  EXPECT_EQ(KitLiveHandleCount(HandleType::Image), 1);
}

// Paint type 0 gives 0.3, 1 gives 0.8 and 2 gives -0.2. Any other type, such as 7 or -1, gets type
// 0's 0.3.
TEST(PaintGloss, ByPaintTypeWithMetallicForUnknownTypes) {
  EXPECT_FLOAT_EQ(PaintGloss(0), 0.3f);
  EXPECT_FLOAT_EQ(PaintGloss(1), 0.8f);
  EXPECT_FLOAT_EQ(PaintGloss(2), -0.2f);
  EXPECT_FLOAT_EQ(PaintGloss(7), 0.3f);
  EXPECT_FLOAT_EQ(PaintGloss(-1), 0.3f);
}

// The paint rule on a body model, over cars and options. Texture slots 1..3
// are drawn by the meshes of materials 1, 3 and 4.
struct PaintCase {
  // extra is the number of extra paint materials in use, 0 to 2 in the cases.
  const char* what;
  int carId, slot, paintType, extra;
  // The swatch on each paint material's texture: 'F' first, 'S' second,
  // '-' not replaced.
  const char* textures;  // materials 1, 3, 4
  // The gloss is expected on material 1 always, on material 3 when extra is 1 or more, and on
  // material 4 when extra is 2. Other paint materials expect 0.
  float gloss;           // on the paint materials the count allows
};

void PrintTo(const PaintCase& c, std::ostream* os) { *os << c.what; }

// The fixture's pack and reset swatch set are combined with the paint case parameter.
class PaintRule : public PaintTest, public ::testing::WithParamInterface<PaintCase> {};

TEST_P(PaintRule, TexturesGlossAndScale) {
  const PaintCase& c = GetParam();
  const std::string text = CarBodyFixtureMqo();
  const int body = LoadModelFromMemory(text.data(), int(text.size()), nullptr, nullptr, nullptr);
  ASSERT_NE(body, -1);
  // The expected images are read from ColorSwatchSet after the call, where its swatches land. A
  // slot outside 0 to 9 uses -2, which is never read for those "---" rows.
  PaintCarBody(body, c.carId, c.slot, c.paintType, c.extra);
  const bool slotOk = c.slot >= 0 && c.slot < 10;
  const int first = slotOk ? ColorSwatchSet.swatch[c.slot] : -2;
  const int second = slotOk ? ColorSwatchSet.secondSwatch[c.slot] : -2;

  KitDrawLogClear();
  DrawWholeModel(body);
  // The whole model is drawn as a single record carrying every drawn mesh.
  ASSERT_EQ(KitDrawLogCurrent().size(), 1u);
  auto d = std::static_pointer_cast<const Draw3DDetail>(KitDrawLogCurrent()[0].detail);
  const int paintMaterials[3] = {BodyMaterialPaint1, BodyMaterialPaint2, BodyMaterialPaint3};
  for (const DrawnMesh& m : d->meshes) {
    // Only frame 23 is checked; it is one of the frames the part rule leaves shown.
    if (m.frame != 23) continue;
    for (int k = 0; k < 3; ++k) {
      if (m.material != paintMaterials[k]) continue;
      const char want = c.textures[k];
      const int image = want == 'F' ? first : want == 'S' ? second : -1;
      EXPECT_EQ(m.image, image) << "material " << m.material;
      if (image != -1) {
        EXPECT_NE(m.image, -1) << "material " << m.material << " shows a loaded swatch";
      }
      // For example, with extra 1, k 0 and k 1 carry the gloss and k 2 expects 0.
      const bool glossy = k == 0 || (k == 1 && c.extra >= 1) || (k == 2 && c.extra >= 2);
      EXPECT_FLOAT_EQ(m.specular.r, glossy ? c.gloss : 0.0f) << "material " << m.material;
      EXPECT_FLOAT_EQ(m.specular.b, glossy ? c.gloss : 0.0f) << "material " << m.material;
    }
    // Lamp and plate materials must keep neither a swatch texture nor any gloss.
    if (m.material == BodyMaterialTailLamp || m.material == BodyMaterialHeadlamp || m.material == BodyMaterialPlate) {
      EXPECT_FLOAT_EQ(m.specular.r, 0.0f) << "material " << m.material << " is not paint";
      EXPECT_EQ(m.image, -1) << "material " << m.material;
    }
  }
  // Painting must also set the body's scale to 0.5 on x and z.
  EXPECT_FLOAT_EQ(GetModelScale(body).x, 0.5f);
  EXPECT_FLOAT_EQ(GetModelScale(body).z, 0.5f);
  DeleteModel(body);
}

// Car 54 takes its third paint from the first word in slot 1 and from the second in slot 0, and
// car 22 slot 6 takes it from the second. Bad slots still apply the gloss but no texture. Car 70
// keeps every texture.
INSTANTIATE_TEST_SUITE_P(
    Cases, PaintRule,
    ::testing::Values(PaintCase{"one-tone metallic", 0, 0, 0, 0, "F--", 0.3f},
                      PaintCase{"two-tone clear", 3, 1, 1, 1, "FS-", 0.8f},
                      PaintCase{"two-tone matt", 6, 2, 2, 1, "FS-", -0.2f},
                      PaintCase{"three paints, third from the first", 54, 1, 0, 2, "FSF", 0.3f},
                      PaintCase{"three paints, third from the second", 54, 0, 0, 2, "FSS", 0.3f},
                      PaintCase{"car 22 slot 6 paints the third with the second", 22, 6, 1, 2, "FSS", 0.8f},
                      PaintCase{"unknown paint type is metallic", 0, 4, 7, 0, "F--", 0.3f},
                      PaintCase{"slot 10 paints no texture", 0, 10, 2, 0, "---", -0.2f},
                      PaintCase{"negative slot paints no texture", 22, -1, 1, 2, "---", 0.8f},
                      PaintCase{"unknown car keeps the textures", 70, 0, 0, 1, "---", 0.3f}));

}  // namespace
