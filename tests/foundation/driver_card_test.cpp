// Driver card, rank badge and aura effect: the card's slide, alpha, layout,
// bounded texts and font reuse; badge loading by rank; the aura particles'
// advance, spawn cadence, hold flag and colours.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/driver_card.h"
#include "platform/handles.h"
#include "tests/foundation/menu_fixtures.h"

namespace {

// Adds the card plate pictures, three rank badges (E3, B1 and R1 only) and the aura sprite to the
// packs before each test.
class DriverCardTest : public MenuTestBase {
 protected:
  void SetUp() override {
    MenuTestBase::SetUp();
    AddPicture("GameData\\Graph\\Race\\Start_Driver.png", 460, 160);
    AddPicture("GameData\\Graph\\Race\\Start_Driver2.png", 460, 160);
    AddPicture("GameData\\Graph\\Race\\Rank\\DriverRank_E3.png", 256, 256);
    AddPicture("GameData\\Graph\\Race\\Rank\\DriverRank_B1.png", 256, 256);
    AddPicture("GameData\\Graph\\Race\\Rank\\DriverRank_R1.png", 256, 256);
    AddPicture("GameData\\Graph\\Race\\Graph_Effect_Aura.png", 64, 64);
    OpenPacks();
  }
  void TearDown() override {
    // Clears the fonts the cards created before the base fixture tears down.
    ResetAllFonts();
    MenuTestBase::TearDown();
  }

  // Picks the text draws out of the current draw log in draw order; the layout test expects the
  // name first and the car text second.
  static std::vector<DrawRecord> Texts() {
    std::vector<DrawRecord> out;
    for (const DrawRecord& r : KitDrawLogCurrent())
      if (r.op == DrawOp::Text) out.push_back(r);
    return out;
  }
};

TEST_F(DriverCardTest, SlidesInTwentyPixelsPerDrawAndRestsOnTheEleventh) {
  DriverCard card;
  SetDriverCard(&card, "NAME", 0, 0, 0, 0, 1.0, -1, 1);
  LoadDriverCard(&card);
  // Starting 200 pixels short of the target, each draw moves the plate 20 to the right. Draws 1 to
  // 10 land at 200, 220 up to 380, and the eleventh lands at 400, where slide has reached 0 and
  // the plate stays.
  card.slide = 200;
  std::vector<int> plateX;
  for (int i = 0; i < 12; ++i) {
    KitDrawLogClear();
    DrawDriverCard(&card, 400, 300, 1, 255.0);
    plateX.push_back(CellOf(DrawnImages().at(0)).x);
  }
  for (int i = 0; i < 10; ++i) EXPECT_EQ(plateX[i], 400 - 200 + 20 * i) << "draw " << i + 1;
  EXPECT_EQ(plateX[10], 400);
  EXPECT_EQ(plateX[11], 400);
  EXPECT_EQ(card.slide, 0);
}

TEST_F(DriverCardTest, AlphaTimesOpacityAndTheBlendIsResetAfterwards) {
  struct Case {
    double alpha, opacity;
    int factor;
  };
  // The expected factors match alpha times opacity over 255, truncated. For example, 255 times
  // 127.5 over 255 gives 127; opacity 255 leaves the alpha as it is, and opacity 0 gives 0.
  for (const Case& c : {Case{128, 255, 128}, Case{255, 0, 0}, Case{255, 127.5, 127}, Case{200, 255, 200}}) {
    DriverCard card;
    SetDriverCard(&card, "A", 0, 0, 0, 0, 1.0, -1, 0);
    LoadDriverCard(&card);
    card.opacity = c.opacity;
    KitDrawLogClear();
    DrawDriverCard(&card, 100, 100, 1, c.alpha);
    for (const DrawRecord& r : KitDrawLogCurrent()) {
      EXPECT_EQ(r.blend, BlendAlpha);
      EXPECT_EQ(r.factor, c.factor) << c.alpha << " x " << c.opacity;
    }
    // A plain box drawn after the card shows no alpha blend, so DrawDriverCard does not leave its
    // blend mode set.
    SetDrawBrightness(255, 255, 255);
    DrawBoxArea(0, 0, 1, 1, 0, 1);
    EXPECT_EQ(KitDrawLogCurrent().back().blend, BlendNone);
  }
}

TEST_F(DriverCardTest, LayoutBySide) {
  struct Case {
    int side;
    int badgeDx, nameDx, carDx;
    bool plate;
  };
  // The offsets are given at scale 1 and halved for the card's 0.5. Side 1 puts the badge 70 right
  // of the point and the texts left of it, sides 0 and 2 mirror that, and side 3 draws no plate.
  const Case cases[] = {{1, 140, -200, -210, true}, {0, -140, -70, -60, true}, {2, -140, -70, -60, true},
                        {3, -140, -70, -60, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.side);
    DriverCard card;
    SetDriverCard(&card, "A", 0, 11, 0, 0, 0.5, -1, c.side);
    LoadDriverCard(&card);
    KitDrawLogClear();
    DrawDriverCard(&card, 400, 300, 1, 255);
    std::vector<DrawRecord> images = DrawnImages();
    ASSERT_EQ(images.size(), c.plate ? 2u : 1u);
    // The badge is the last image drawn, 5 above the point, at 0.25 for the card's scale of 0.5.
    const DrawnCell badge = CellOf(images.back());
    EXPECT_EQ(badge.x, 400 + c.badgeDx / 2);
    EXPECT_EQ(badge.y, 300 - 5);
    EXPECT_NEAR(badge.scale, 0.25, 1e-6);
    std::vector<DrawRecord> texts = Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].x[0], 400 + c.nameDx / 2);
    EXPECT_EQ(texts[0].y[0], 300 - 15);
    EXPECT_EQ(texts[0].colour, static_cast<unsigned>(MakeScreenColor(255, 255, 255)));
    EXPECT_EQ(texts[1].x[0], 400 + c.carDx / 2);
    EXPECT_EQ(texts[1].colour, static_cast<unsigned>(MakeScreenColor(150, 150, 150)));
    // Without the badge flag only the badge goes.
    KitDrawLogClear();
    // With badge flag 0, the plate, where the side has one, is still drawn.
    DrawDriverCard(&card, 400, 300, 0, 255);
    EXPECT_EQ(DrawnImages().size(), c.plate ? 1u : 0u);
  }
}

// A side outside 0..2 leaves no plate, even where a plate was loaded before.
TEST_F(DriverCardTest, AnUnknownSideClearsThePlateSlot) {
  DriverCard card;
  SetDriverCard(&card, "A", 0, 0, 0, 0, 1.0, -1, 1);
  LoadDriverCard(&card);
  ASSERT_NE(card.plateImage, -1);
  // The side is changed after a load that filled the plate slot, so the second load must empty it
  // to -1.
  card.side = 7;
  LoadDriverCard(&card);
  EXPECT_EQ(card.plateImage, -1);
}

// The name and the car text stay inside their fields, never split a
// double-byte character, and print bounded whatever the source holds.
TEST_F(DriverCardTest, NameAndCarTextAreBoundedAtCharacterBoundaries) {
  struct Case {
    const char* what;
    std::string name;  // 13 bytes as the profile or the peer holds them
    std::string shown;
  };
  const std::string kana = "\x83\x41";  // one CP932 character
  // Thirteen N's give 12, leaving room for the end zero. A character at bytes 11 and 12 is dropped
  // whole. Six characters fill 12 bytes, so the X is cut. A zero after AB ends the name there.
  const Case cases[] = {
      {"13 bytes without a zero", std::string(13, 'N'), std::string(12, 'N')},
      {"a character across byte 12", std::string(11, 'N') + kana, std::string(11, 'N')},
      {"six characters", kana + kana + kana + kana + kana + kana + "X", kana + kana + kana + kana + kana + kana},
      {"short", std::string("AB\0CDEFGHIJK", 13), "AB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    char source[13];
    // Exactly 13 bytes are copied, with no end zero in the first three cases, as a fixed name
    // field holds them.
    std::memcpy(source, c.name.data(), 13);
    DriverCard card;
    SetDriverCard(&card, source, 0, 0, 0, 0, 1.0, -1, 1);
    EXPECT_EQ(std::string(card.playerName), c.shown);
    LoadDriverCard(&card);
    KitDrawLogClear();
    DrawDriverCard(&card, 0, 0, 0, 255);
    // The drawn name text must equal the stored, cut name.
    EXPECT_EQ(Texts().at(0).text, c.shown);
  }
  // A car text is cut to 30 bytes; a car id the catalogue does not know still
  // gives a text.
  DriverCard card;
  // The second argument runs 3, 9999 and -5. Whatever the last argument holds, the car text stays
  // within 30 bytes, and it is not empty for 9999.
  SetDriverCard(&card, "A", 3, 0, 1, 0, 1.0, 123456789, 1);
  EXPECT_LE(std::strlen(card.carText), 30u);
  SetDriverCard(&card, "A", 9999, 0, 0, 0, 1.0, -1, 1);
  EXPECT_GT(std::strlen(card.carText), 0u);
  SetDriverCard(&card, "A", -5, 0, 0, 0, 1.0, 5, 1);
  EXPECT_LE(std::strlen(card.carText), 30u);
}

TEST_F(DriverCardTest, ReloadingACardDeletesItsPreviousFonts) {
  DriverCard card;
  SetDriverCard(&card, "A", 0, 0, 0, 0, 1.0, -1, 1);
  LoadDriverCard(&card);
  const int fonts = KitLiveHandleCount(HandleType::Font);
  // Four more loads keep the live font count where the first load left it, so each load deletes
  // the card's previous fonts before making new ones.
  for (int i = 0; i < 4; ++i) LoadDriverCard(&card);
  EXPECT_EQ(KitLiveHandleCount(HandleType::Font), fonts);
  EXPECT_NE(card.nameFont, -1);
  EXPECT_NE(card.carTextFont, -1);
}

TEST_F(DriverCardTest, BadgesLoadByRankCodeAndAnUnknownRankKeepsTheSlot) {
  // Rank codes cover 0 to 26: 0 is E3, 11 is B1, 20 is SS1 and 26 is R1; 27 and -1 have no code.
  EXPECT_STREQ(DriverRankCode(0), "E3");
  EXPECT_STREQ(DriverRankCode(11), "B1");
  EXPECT_STREQ(DriverRankCode(20), "SS1");
  EXPECT_STREQ(DriverRankCode(26), "R1");
  EXPECT_EQ(DriverRankCode(27), nullptr);
  EXPECT_EQ(DriverRankCode(-1), nullptr);
  RankBadge badge;
  EXPECT_EQ(badge.image, -1);  // a badge never loaded draws nothing
  LoadRankBadge(&badge, 26);
  const int r1 = badge.image;
  ASSERT_NE(r1, -1);
  // An unknown rank leaves the badge's current image in place rather than clearing it.
  LoadRankBadge(&badge, 27);
  EXPECT_EQ(badge.image, r1);
  LoadRankBadge(&badge, -1);
  EXPECT_EQ(badge.image, r1);
  // The last registered path shows that the R1 badge was the one read from the packs.
  ASSERT_FALSE(ImageRegistry.paths.empty());
  EXPECT_EQ(ImageRegistry.paths.back(), "GameData\\Graph\\Race\\Rank\\DriverRank_R1.png");
}

// ---- aura effect -----------------------------------------------------------------

class AuraEffectTest : public DriverCardTest {};

TEST_F(AuraEffectTest, AParticleFadesInThenOutAtSpeedOne) {
  AuraEffect e;
  LoadAuraEffect(&e, 4);
  e.state[0] = 1;
  e.hold = true;  // no other particle starts
  // At speed 1 the alpha climbs 50 per advance up to 300. State then turns to 2 and it falls by 65
  // and then 20, to 235 and 215. Meanwhile rise grows 15 per advance, reaching 120 after eight.
  const int alphaAfter[] = {50, 100, 150, 200, 250, 300, 235, 215};
  for (int advance = 0; advance < 8; ++advance) {
    DrawAuraEffect(&e, 0, 0, 1, 255, 1, 1.0, 1.0);
    EXPECT_EQ(e.alpha[0], alphaAfter[advance]) << "advance " << advance + 1;
  }
  EXPECT_EQ(e.state[0], 2);
  EXPECT_EQ(e.rise[0], 120);
}

TEST_F(AuraEffectTest, DrawsEachParticleWithItsAlphaPositionAndScale) {
  AuraEffect e;
  LoadAuraEffect(&e, 2);
  e.hold = true;
  e.state[3] = 1;
  e.alpha[3] = 200;
  e.rise[3] = 100;
  e.scale[3] = 0.8;
  KitDrawLogClear();
  // The preset particle is drawn from its own alpha, rise and scale. Its x is 500 minus half its
  // rise of 100 plus half of 60, its scale is 0.8 times 0.5, and its factor is 200 times 128 over
  // 255, about 100. Type 2 gives the red 150.
  DrawAuraEffect(&e, 500, 400, 0, 128, 0, 0.5, 1.0);
  std::vector<DrawRecord> drawn = DrawnImages();
  // All ten particles are drawn even when idle; an idle one has factor 0.
  ASSERT_EQ(drawn.size(), 10u);
  const DrawnCell p = CellOf(drawn[3]);
  EXPECT_EQ(p.x, 500 - 50 + 30);
  EXPECT_EQ(p.y, 400 + 30 - 50);
  EXPECT_NEAR(p.scale, 0.4, 1e-6);
  EXPECT_EQ(drawn[3].blend, BlendAlpha);
  EXPECT_EQ(drawn[3].factor, 200 * 128 / 255);
  EXPECT_EQ(drawn[3].brightR, 150);
  EXPECT_EQ(drawn[3].brightG, 0);
  EXPECT_EQ(drawn[0].factor, 0);
  KitDrawLogClear();
  DrawAuraEffect(&e, 500, 400, 1, 255, 1, 1.0, 1.0);
  drawn = DrawnImages();
  // The second call switches to additive blending, and at scale 1.0 the offsets are full size: 500
  // - 100 + 60.
  EXPECT_EQ(drawn[3].blend, BlendAdd);
  EXPECT_EQ(CellOf(drawn[3]).x, 500 - 100 + 60);
}

TEST_F(AuraEffectTest, ColoursByType) {
  struct Case {
    int type;
    float r, g, b;
  };
  // Type 2 is red, 4 is blue and 6 is red plus blue; types 3, 5 and -1 give black.
  for (const Case& c : {Case{2, 150, 0, 0}, Case{4, 0, 0, 150}, Case{6, 150, 0, 150}, Case{3, 0, 0, 0},
                        Case{5, 0, 0, 0}, Case{-1, 0, 0, 0}}) {
    AuraEffect e;
    InitAuraEffect(&e, c.type);
    EXPECT_EQ(e.colour[0], c.r) << c.type;
    EXPECT_EQ(e.colour[1], c.g) << c.type;
    EXPECT_EQ(e.colour[2], c.b) << c.type;
  }
}

// The spawn pick runs on calls 3, 6 and 9; a pick that names a busy particle
// starts nothing.
TEST_F(AuraEffectTest, SpawnsOnEveryThirdCallAndABusyPickStartsNothing) {
  // Replaying seed 77 gives the first picks of GetRandomUpTo(9) in advance; the test needs the
  // first two picks to differ.
  KitHeadlessSetRandomSeed(77);
  std::vector<int> picks;
  for (int i = 0; i < 3; ++i) picks.push_back(GetRandomUpTo(9));
  ASSERT_NE(picks[0], picks[1]);

  KitHeadlessSetRandomSeed(77);
  AuraEffect e;
  LoadAuraEffect(&e, 4);
  std::vector<int> startedOn;
  for (int call = 1; call <= 9; ++call) {
    int before[AuraParticleCount];
    std::memcpy(before, e.state, sizeof before);
    DrawAuraEffect(&e, 0, 0, 1, 255, 1, 1.0, 1.0);
    for (int i = 0; i < AuraParticleCount; ++i)
      if (before[i] == 0 && e.state[i] == 1) startedOn.push_back(call);
  }
  // The first pick starts its particle on call 3, and that particle is still running; the next
  // start is on call 6.
  EXPECT_EQ(startedOn.front(), 3);
  EXPECT_EQ(e.state[picks[0]] != 0, true);
  EXPECT_EQ(startedOn[1], 6);

  // The same picks with the first one already busy: call 3 starts nothing.
  KitHeadlessSetRandomSeed(77);
  AuraEffect busy;
  LoadAuraEffect(&busy, 4);
  busy.hold = false;
  for (int call = 1; call <= 2; ++call) DrawAuraEffect(&busy, 0, 0, 1, 255, 1, 1.0, 1.0);
  // Before call 3 the particle the first pick names is marked busy, so the pick on call 3 starts
  // nothing and only the busy one runs.
  busy.state[picks[0]] = 3;
  busy.rise[picks[0]] = 0;
  DrawAuraEffect(&busy, 0, 0, 1, 255, 1, 1.0, 1.0);
  int running = 0;
  for (int s : busy.state) running += s != 0;
  EXPECT_EQ(running, 1);
}

TEST_F(AuraEffectTest, TheHoldFlagStopsNewParticlesAndLetsRunningOnesFinish) {
  AuraEffect idle;
  LoadAuraEffect(&idle, 4);
  idle.hold = true;
  // With hold set and no particle running, sixty calls draw every particle at factor 0.
  for (int call = 0; call < 60; ++call) {
    KitDrawLogClear();
    DrawAuraEffect(&idle, 0, 0, 1, 255, 1, 1.0, 1.0);
    for (const DrawRecord& r : DrawnImages()) EXPECT_EQ(r.factor, 0);
  }
  AuraEffect running;
  LoadAuraEffect(&running, 4);
  running.state[5] = 1;
  running.hold = true;
  int calls = 0;
  // The 100-call cap stops the loop if the particle never returns to state 0.
  while (running.state[5] != 0 && calls < 100) {
    DrawAuraEffect(&running, 0, 0, 1, 255, 1, 1.0, 1.0);
    ++calls;
  }
  EXPECT_EQ(running.state[5], 0);
  EXPECT_EQ(calls, 21);  // rise 15 per advance: 300 after 20, idle on the 21st
  for (int s : running.state) EXPECT_EQ(s, 0);
}

}  // namespace
