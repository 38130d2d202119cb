// The race frame drawing, read from the headless draw list: the brightness
// fade, the shader choice, the mirror's conditions, the body passes, the
// order of the scene, every 3D level and option, and the handle counts over
// retried rounds.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "foundation/rival_catalogue.h"
#include "game/race_session.h"
#include "platform/draw_log.h"
#include "platform/gl_share.h"
#include "platform/handles.h"
#include "platform/model_data.h"
#include "platform/render3d.h"
#include "race/course_env.h"
#include "race/opponent.h"
#include "race/player_car.h"
#include "race/race_camera.h"
#include "race/race_frame.h"
#include "race/race_settings.h"
#include "race/start_sequence.h"
#include "race_view/car_effects.h"
#include "race_view/race_lights.h"
#include "race_view/race_scene.h"
#include "race_view/result_pages.h"
#include "tests/support/race_scene_env.h"

namespace {

// ---- the brightness ------------------------------------------------------------------

TEST(SceneBrightness, FadesInFromTheGrid) {
  for (int extra : {0, 1}) {
    int b = 1, frames = 0;
    while (b < 255) b = NextSceneBrightness(b, false, false, 0, RaceUndecided, 0, extra, 0), ++frames;
    EXPECT_EQ(frames, extra ? 127 : 26);
    EXPECT_EQ(b, extra ? 255 : 261);  // one step past 255; every use clamps it
    EXPECT_EQ(NextSceneBrightness(b, false, false, 0, RaceUndecided, 0, extra, 0), b);
  }
}

TEST(SceneBrightness, RivalTwentyTwoReddensTheSceneByTheLead) {
  struct Case {
    int brightness;
    bool caught, rival22;
    int headlights, result;
    double lead;
    int extra, closing, next;
  } cases[] = {
      {255, false, true, 0, RaceUndecided, 2000, 0, 0, 400},  // drawn as 255
      {255, false, true, 0, RaceUndecided, 500, 0, 0, 200},   // 100, at least 190, then +10
      {255, false, true, 0, RaceUndecided, 949.9, 0, 0, 200},  // below 950 m: 190
      {255, false, true, 0, RaceUndecided, 1000, 0, 0, 210},
      {300, false, true, 0, RaceUndecided, -5, 0, 0, 300},    // behind: kept
      {195, false, true, 0, RaceUndecided, -5, 0, 0, 205},
      {120, false, true, 0, RaceUndecided, -5, 0, 0, 200},    // never below 190
      {120, false, true, 0, RaceWin, 500, 0, 0, 130},         // decided: the plain fade
      {120, false, true, 1, RaceUndecided, 500, 0, 0, 130},   // with the real headlights: no tint
      {7, true, true, 0, RaceUndecided, 500, 0, 0, 7},        // caught: the race frame drains it
      {200, false, false, 0, RaceUndecided, 0, 0, 2, 197},    // closing: fade out
      {2, false, false, 0, RaceUndecided, 0, 0, 2, -1},
      {200, false, false, 0, RaceUndecided, 0, 1, 3, 199},
      {0, false, false, 0, RaceUndecided, 0, 0, 2, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NextSceneBrightness(c.brightness, c.caught, c.rival22, c.headlights, c.result, c.lead, c.extra,
                                  c.closing),
              c.next)
        << c.brightness << " lead " << c.lead << " closing " << c.closing;
  }
}

// ---- a race on the scene fixture ------------------------------------------------------------

struct SceneOptions {
  int quality = 2, bodyEffect = 0, headlights = 0, timeOfDay = 0, direction = 0, timeAttack = 0;
  int width = 960, height = 540, rival = -1;
};

// Live handles of the kinds a race makes.
using HandleCounts = std::array<int, 5>;
HandleCounts CountHandles() {
  return {KitLiveHandleCount(HandleType::Image), KitLiveHandleCount(HandleType::Model),
          KitLiveHandleCount(HandleType::ModelTexture), KitLiveHandleCount(HandleType::Light),
          KitLiveHandleCount(HandleType::VertexShader) + KitLiveHandleCount(HandleType::PixelShader)};
}

class RaceSceneFrameTest : public RaceSceneTest {
 protected:
  void SetUp() override {
    RaceSceneTest::SetUp();
    KitDrawLogSetKeepFrames(0);
  }

  void Prepare(const SceneOptions& o) {
    Profile.drawLevel = o.quality;
    Profile.bodyEffect = o.bodyEffect;
    Profile.headlights = o.headlights;
    Profile.screenWidth = o.width;
    Profile.screenHeight = o.height;
    Profile.analogDeadZone = 0;
    RaceRequest = RaceRequestRecord{};
    RaceRequest.course = 0;
    RaceRequest.direction = o.direction;
    RaceRequest.timeOfDay = o.timeOfDay;
    RaceRequest.mode = o.timeAttack ? 1 : 0;
    OpponentCar = OpponentCarRecord{};
    OpponentCar.carId = 0;
    OpponentCar.characterId = o.rival;
    OpponentCar.genericDriver = o.rival < 0 ? 1 : 0;
    AfterRaceAction = 0;
    ExtraRace = 0;
    RaceResult = RaceUndecided;
    RacePhase = RacePhaseBeforeStart;
    RaceTimers = RaceTimersRecord{};
    PrepareRace();
    StartRound();
  }

  // Race frames until the start sequence reaches `state` (at most `limit`).
  void RunUntil(int state, int limit = 1000) {
    for (int i = 0; i < limit && StartSequence.startState < state; ++i) RaceFrame();
  }

  static const std::vector<DrawRecord>& Last() { return KitDrawLogLastFrame()->records; }

  static const Draw3DDetail* Detail(const DrawRecord& r) { return static_cast<const Draw3DDetail*>(r.detail.get()); }

  // Indices of the records that draw `model`.
  static std::vector<size_t> DrawsOf(int model) {
    std::vector<size_t> out;
    const std::vector<DrawRecord>& records = Last();
    for (size_t i = 0; i < records.size(); ++i)
      if (records[i].op == DrawOp::Model && records[i].handle == model) out.push_back(i);
    return out;
  }

  // The record that draws the scene image onto the back buffer.
  static const DrawRecord* SceneComposite() {
    for (const DrawRecord& r : Last())
      if (r.op == DrawOp::Image && r.handle == CourseEnv.screenImages[SceneImageIndex] && r.target == DrawTargetBackBuffer)
        return &r;
    return nullptr;
  }
};

TEST_F(RaceSceneFrameTest, TheShaderPairFollowsTheStartTheFinishViewAndPlayback) {
  Prepare(SceneOptions{2, 0, 1, 1});
  const ShaderState3D& s = KitShaderState3D();
  struct Case {
    int startState, finishView, playback;
    bool pairA;
  } cases[] = {{2, 0, 0, false}, {3, 0, 0, true}, {6, 0, 0, true}, {6, 1, 0, false}, {6, 0, 1, false}};
  for (const Case& c : cases) {
    StartSequence.startState = c.startState;
    RaceCamera.finishView = static_cast<uint8_t>(c.finishView);
    RaceSettings.playback = c.playback;
    SetModelUseUserShaders(0);
    SelectRaceShaders();
    EXPECT_TRUE(s.useUserShaders);
    EXPECT_EQ(s.vertexShader, c.pairA ? CourseEnv.vertexShaderA : CourseEnv.vertexShaderB) << c.startState;
    EXPECT_EQ(s.pixelShader, c.pairA ? CourseEnv.pixelShaderA : CourseEnv.pixelShaderB) << c.startState;
  }
  RaceSettings.playback = 0;
  // By day, or without the option, nothing changes.
  RaceSettings.headlights = 0;
  SetModelUseUserShaders(0);
  SelectRaceShaders();
  EXPECT_FALSE(s.useUserShaders);
}

TEST_F(RaceSceneFrameTest, TheMirrorByLevelResultAndRivals) {
  Prepare(SceneOptions{0});
  RunUntil(StartIntroOver);
  const int mirror = CourseEnv.mirrorImage;
  StartSequence.startState = StartRacing;
  // Level 0: only on even pacer frames.
  for (int index : {0, 1, 2, 3}) {
    FramePacer.frameIndex = index;
    KitDrawLogClear();
    EXPECT_EQ(DrawMirrorView(), index % 2 == 0) << index;
  }
  // Once the result is decided it is not drawn at any level.
  RaceSettings.quality3d = 2;
  RaceResult = RaceWin;
  EXPECT_FALSE(DrawMirrorView());
  RaceResult = RaceUndecided;
  KitDrawLogClear();
  ASSERT_TRUE(DrawMirrorView());
  // The mirror: sky, far model, near model (frames 4 and 5 hidden, at half the mirror's clip), opponent.
  std::vector<int> models;
  for (const DrawRecord& r : KitDrawLogCurrent())
    if (r.op == DrawOp::Model) {
      EXPECT_EQ(r.target, mirror);
      models.push_back(r.handle);
      if (r.handle == CourseEnv.nearModel) {
        EXPECT_FLOAT_EQ(Detail(r)->scene->camera.farClip, static_cast<float>(RaceCamera.mirrorFarClip * 0.5));
        for (const DrawnMesh& m : Detail(r)->meshes) EXPECT_TRUE(m.frame != 4 && m.frame != 5);
      }
    }
  ASSERT_GE(models.size(), 4u);
  EXPECT_EQ(models[0], CourseEnv.mirrorSkyModel);
  EXPECT_EQ(models[1], CourseEnv.farModel);
  EXPECT_EQ(models[2], CourseEnv.nearModel);
  EXPECT_EQ(models.back(), OpponentDriver.bodyModel);
  EXPECT_EQ(KitModel(CourseEnv.nearModel)->frameVisible[4], 1);  // shown again
  // During the start presentation: the sky only.
  StartSequence.startState = 1;
  KitDrawLogClear();
  ASSERT_TRUE(DrawMirrorView());
  int drawn = 0;
  for (const DrawRecord& r : KitDrawLogCurrent()) drawn += r.op == DrawOp::Model;
  EXPECT_EQ(drawn, 1);
  KitDrawLogClear();
}

TEST_F(RaceSceneFrameTest, RivalTwentyTwosRedBoxesAndRivalTwentyOnesDarkMirror) {
  Prepare(SceneOptions{2, 0, 0, 1, 0, 0, 960, 540, 22});
  RunUntil(StartIntroOver);
  PlayerCar.sceneBrightness = 200;
  PlayerCar.lead = 5000;
  RaceFrame();
  int mirrorBoxes = 0, screenBoxes = 0;
  for (const DrawRecord& r : Last()) {
    if (r.op != DrawOp::Box) continue;
    EXPECT_EQ(r.colour, static_cast<unsigned>(MakeScreenColor(255, 0, 0)));
    EXPECT_EQ(r.blend, BlendAlpha);
    EXPECT_EQ(r.factor, 55);
    (r.target == CourseEnv.mirrorImage ? mirrorBoxes : screenBoxes) += 1;
  }
  EXPECT_EQ(mirrorBoxes, 1);
  EXPECT_EQ(screenBoxes, 1);
  // The scene picture itself is tinted red.
  const DrawRecord* composite = SceneComposite();
  ASSERT_NE(composite, nullptr);
  EXPECT_EQ(composite->brightR, 255);
  EXPECT_EQ(composite->brightG, 200);
  // At level 0 on an odd frame the mirror is not drawn, and neither is its box.
  RaceSettings.quality3d = 0;
  FramePacer.frameIndex = 1;
  StepRaceViewLogic();
  DrawRaceFrame();
  int boxes = 0;
  for (const DrawRecord& r : KitDrawLogCurrent()) boxes += r.op == DrawOp::Box && r.target == CourseEnv.mirrorImage;
  EXPECT_EQ(boxes, 0);
  PresentFrame();

  // Rival 21 at night without the real headlights darkens the mirror.
  OpponentDriver.characterId = 21;
  RaceSettings.quality3d = 2;
  KitDrawLogClear();
  ASSERT_TRUE(DrawMirrorView());
  bool dark = false;
  for (const DrawRecord& r : KitDrawLogCurrent())
    dark = dark || (r.op == DrawOp::Box && r.colour == static_cast<unsigned>(MakeScreenColor(0, 0, 0)) &&
                    r.factor == 180 && r.target == CourseEnv.mirrorImage);
  EXPECT_TRUE(dark);
  KitDrawLogClear();
}

TEST_F(RaceSceneFrameTest, BodyPassesHideWhatThePaintPassDrew) {
  Prepare(SceneOptions{});
  const int body = PlayerModels.bodyModel;
  ASSERT_NE(body, -1);
  PaintMeshSlots[0] = PaintMeshSlotsRecord{};
  // First rest pass: nothing recorded yet, the whole body.
  KitDrawLogClear();
  DrawPlayerBody(1);
  ASSERT_EQ(KitDrawLogCurrent().size(), 1u);
  const size_t whole = Detail(KitDrawLogCurrent()[0])->meshes.size();
  // Paint pass: every mesh of material 1 (the car has no extra paints).
  KitDrawLogClear();
  DrawPlayerBody(0);
  std::vector<int> painted;
  for (const DrawRecord& r : KitDrawLogCurrent()) {
    ASSERT_EQ(r.op, DrawOp::Model);
    ASSERT_EQ(Detail(r)->drawKind, 2);
    painted.push_back(Detail(r)->argument);
    EXPECT_EQ(GetModelMeshMaterialIndex(body, Detail(r)->argument), PaintMaterial1);
  }
  ASSERT_FALSE(painted.empty());
  EXPECT_EQ(PaintMeshSlots[0].count, static_cast<int>(painted.size()));
  // Rest pass: the painted meshes hidden, then shown again.
  KitDrawLogClear();
  DrawPlayerBody(1);
  const Draw3DDetail* rest = Detail(KitDrawLogCurrent().at(0));
  EXPECT_EQ(rest->meshes.size(), whole - painted.size());
  for (const DrawnMesh& m : rest->meshes) EXPECT_NE(GetModelMeshMaterialIndex(body, m.mesh), PaintMaterial1);
  for (int mesh : painted) EXPECT_EQ(KitModel(body)->meshVisible[static_cast<size_t>(mesh)], 1);
  // Extra paints add materials 3 and 4 to the paint pass.
  PlayerCar.carSpec.extraPaintCount = 2;
  KitDrawLogClear();
  DrawPlayerBody(0);
  EXPECT_EQ(PaintMeshSlots[0].count, static_cast<int>(painted.size()));  // the fixture has none of 3 or 4
  // A list recorded for another body does not hide anything of this one.
  PaintMeshSlots[0].model = body + 1000;
  KitDrawLogClear();
  DrawPlayerBody(1);
  EXPECT_EQ(Detail(KitDrawLogCurrent().at(0))->meshes.size(), whole);
  KitDrawLogClear();
}

TEST_F(RaceSceneFrameTest, ABodyWithoutPaintMaterialsIsDrawnWhole) {
  static const std::string text =
      "Metasequoia Document\r\nFormat Text Ver 1.0\r\nMaterial 3 {\r\n\"a\" col(1 1 1 1)\r\n\"b\" col(1 1 1 1)\r\n"
      "\"c\" col(1 1 1 1)\r\n}\r\nObject \"o\" {\r\n\tvertex 3 {\r\n\t\t0 0 0\r\n\t\t0 1 0\r\n\t\t1 0 0\r\n\t}\r\n"
      "\tface 2 {\r\n\t\t3 V(0 1 2) M(0)\r\n\t\t3 V(0 2 1) M(2)\r\n\t}\r\n}\r\nEof\r\n";
  Prepare(SceneOptions{});
  PlayerModels.bodyModel = LoadModelFromMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, nullptr);
  ASSERT_NE(PlayerModels.bodyModel, -1);
  KitDrawLogClear();
  DrawPlayerBody(0);
  EXPECT_TRUE(KitDrawLogCurrent().empty());
  DrawPlayerBody(1);
  ASSERT_EQ(KitDrawLogCurrent().size(), 1u);
  EXPECT_EQ(Detail(KitDrawLogCurrent()[0])->meshes.size(), 2u);
  KitDrawLogClear();
}

// The order of a day frame with reflections: the cube captures, the scene
// target, sky, far model under its alpha test, near model at two thirds of
// the clip, the cars between their reflection binds, then the composite.
TEST_F(RaceSceneFrameTest, ADayFrameWithReflectionsInItsOrder) {
  Prepare(SceneOptions{2, 1});
  RunUntil(StartIntroOver);
  RaceFrame();
  const int scene = CourseEnv.screenImages[SceneImageIndex];
  const std::vector<DrawRecord>& records = Last();
  // Ten cube-face draws (sky and far model, five faces, two cars) come before the scene's first draw.
  size_t firstScene = records.size();
  int cubeDraws = 0;
  for (size_t i = 0; i < records.size(); ++i) {
    const DrawRecord& r = records[i];
    if (r.op == DrawOp::Model && Detail(r)->cubeFace >= 0) {
      ++cubeDraws;
      EXPECT_LT(i, firstScene);
    }
    if (r.target == scene && r.op == DrawOp::Model && firstScene == records.size()) firstScene = i;
  }
  EXPECT_EQ(cubeDraws, 20);
  ASSERT_LT(firstScene, records.size());
  EXPECT_EQ(records[firstScene].handle, CourseEnv.skyModel);
  // The far model with its alpha test on (greater than 150); off again after it.
  std::vector<size_t> far = DrawsOf(CourseEnv.farModel);
  const DrawRecord* sceneFar = nullptr;
  for (size_t i : far)
    if (records[i].target == scene) sceneFar = &records[i];
  ASSERT_NE(sceneFar, nullptr);
  EXPECT_EQ(Detail(*sceneFar)->alphaTestOn, 1);
  EXPECT_EQ(Detail(*sceneFar)->alphaTestMode, 5);
  EXPECT_EQ(Detail(*sceneFar)->alphaTestRef, 150);
  EXPECT_EQ(KitModel(CourseEnv.farModel)->alphaTestOn, 0);
  // The near model at two thirds of the far clip.
  for (size_t i : DrawsOf(CourseEnv.nearModel)) {
    if (records[i].target == scene) {
      EXPECT_FLOAT_EQ(Detail(records[i])->scene->camera.farClip, static_cast<float>(RaceCamera.farClip / 1.5));
    }
  }
  // The player's paint meshes through the cube-map pair with the cube on stage 1 and the eye in register 9.
  int reflected = 0;
  for (const DrawRecord& r : records) {
    if (r.op != DrawOp::Model || r.handle != PlayerModels.bodyModel || Detail(r)->drawKind != 2) continue;
    ++reflected;
    const Draw3DDetail* d = Detail(r);
    EXPECT_TRUE(d->shader.useUserShaders);
    EXPECT_EQ(d->shader.vertexShader, CourseEnv.cubeVertexShader);
    EXPECT_EQ(d->shader.textures[1], CubeMaps[0].target);
    EXPECT_FLOAT_EQ(d->scene->constants[9][0], RaceCamera.eye.x);
  }
  EXPECT_GT(reflected, 0);
  // User shaders are off again for what follows (by day).
  EXPECT_FALSE(KitShaderState3D().useUserShaders);
  EXPECT_EQ(KitShaderState3D().textures[1], -1);
  // The composite: the scene picture at the screen's centre at full size.
  const DrawRecord* composite = SceneComposite();
  ASSERT_NE(composite, nullptr);
  EXPECT_FLOAT_EQ((composite->x[0] + composite->x[2]) / 2, 480);
  EXPECT_FLOAT_EQ(composite->x[2] - composite->x[0], 960);
}

TEST_F(RaceSceneFrameTest, TimeAttackDrawsNoOpponent) {
  Prepare(SceneOptions{2, 1, 0, 0, 0, 1});
  RunUntil(StartIntroOver);
  RaceFrame();
  int cubeDraws = 0;
  for (const DrawRecord& r : Last()) {
    if (r.op == DrawOp::Model) {
      EXPECT_NE(r.handle, OpponentDriver.bodyModel);
    }
    if (r.op == DrawOp::Model && Detail(r)->cubeFace >= 0) ++cubeDraws;
  }
  EXPECT_EQ(cubeDraws, 10);  // the player's cube only
}

TEST_F(RaceSceneFrameTest, WhileAResultPageShowsTheSceneIsNotRedrawn) {
  Prepare(SceneOptions{});
  RunUntil(StartIntroOver);
  ResultPageState.pageState = 2;
  RaceFrame();
  for (const DrawRecord& r : Last()) EXPECT_NE(r.target, CourseEnv.screenImages[SceneImageIndex]);
  EXPECT_NE(SceneComposite(), nullptr);  // its last picture is still shown
}

// Every 3D level and option, both directions and the screen sizes run race
// frames whose draw list holds the scene, the mirror and the composite, with
// live handles only.
TEST_F(RaceSceneFrameTest, EveryLevelAndOptionRunsARaceFrame) {
  int combinations = 0;
  for (int quality : {0, 1, 2})
    for (int body : {0, 1})
      for (int lights : {0, 1})
        for (int time : {0, 1, 2})
          for (int direction : {0, 1}) {
            const int size = combinations++ % 3;
            const int width = size == 0 ? 640 : size == 1 ? 1280 : 1920;
            const int height = size == 0 ? 360 : size == 1 ? 720 : 1080;
            SCOPED_TRACE(testing::Message() << "level " << quality << " body " << body << " lights " << lights
                                            << " time " << time << " direction " << direction << " " << width);
            KitHeadlessFullReset();
            RaceSceneTest::SetUp();
            Prepare(SceneOptions{quality, body, lights, time, direction, 0, width, height});
            RunUntil(StartIntroOver);
            RaceFrame();
            RaceFrame();
            const int scene = CourseEnv.screenImages[SceneImageIndex];
            std::shared_ptr<PixelStore> store = KitImageStore(scene);
            ASSERT_TRUE(store);
            EXPECT_EQ(store->w, width);
            EXPECT_EQ(store->h, height);
            bool sky = false, car = false, mirror = false;
            for (const DrawRecord& r : Last()) {
              if (r.op == DrawOp::Model) {
                EXPECT_NE(KitHandleType(r.handle), HandleType::None) << "a draw of a deleted model";
                sky = sky || (r.handle == CourseEnv.skyModel && r.target == scene);
                car = car || (r.handle == PlayerModels.bodyModel && r.target == scene);
                mirror = mirror || r.target == CourseEnv.mirrorImage;
              }
            }
            EXPECT_TRUE(sky);
            EXPECT_TRUE(car);
            EXPECT_EQ(mirror, quality != 0 || FramePacer.frameIndex % 2 == 0);
            ASSERT_NE(SceneComposite(), nullptr);
            EXPECT_FLOAT_EQ(SceneComposite()->x[2] - SceneComposite()->x[0], static_cast<float>(width));
            // The night lights and shaders where the options ask for them.
            EXPECT_EQ(KitLiveHandleCount(HandleType::Light), time >= 1 && lights ? 3 : 0);
            EXPECT_EQ(CubeMaps[0].target != -1 && KitHandleType(CubeMaps[0].target) == HandleType::Image, body == 1);
            ReleaseRaceSession();
          }
  EXPECT_EQ(combinations, 72);
}

// Retried rounds leave the counts of pictures (render targets among them),
// models, model textures, lights and shaders where the first round left them.
TEST_F(RaceSceneFrameTest, RetriesLeaveTheHandleCountsUnchanged) {
  for (const SceneOptions& o : {SceneOptions{2, 1, 1, 1}, SceneOptions{2, 1, 0, 0}}) {
    KitHeadlessFullReset();
    RaceSceneTest::SetUp();
    Prepare(o);
    RunUntil(StartIntroOver);
    RaceFrame();
    const HandleCounts first = CountHandles();
    for (int retry = 0; retry < 10; ++retry) {
      ReleaseRoundModels();
      StartRound();
      RunUntil(StartIntroOver);
      RaceFrame();
      EXPECT_EQ(CountHandles(), first) << "retry " << retry;
    }
    ReleaseRaceSession();
  }
}

}  // namespace
