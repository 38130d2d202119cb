// The frame's records as the renderer and the tests receive them: the list is
// built again in place, payloads are recycled only when no record holds them,
// and 3D records share one snapshot of the scene until the scene changes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/camera_light.h"
#include "platform/draw2d.h"
#include "platform/draw_log.h"
#include "platform/font.h"
#include "platform/handles.h"
#include "platform/headless.h"
#include "platform/render3d.h"
#include "platform/shader.h"

namespace {

// Compares all four channels with exact equality. That is enough here because the test compares an
// untouched snapshot against a copy made from it.
bool SameColour(ColorF a, ColorF b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// The terms the changes below touch.
bool SameScene(const Scene3D& a, const Scene3D& b) {
  // SameScene checks one field for each kind of change in the list below, so a change that wrote
  // into an earlier snapshot in place would break at least one comparison.
  bool same = a.serial == b.serial && a.camera.eye.x == b.camera.eye.x && a.camera.fov == b.camera.fov &&
              a.camera.nearClip == b.camera.nearClip && a.fog.on == b.fog.on && a.fog.r == b.fog.r &&
              a.fog.start == b.fog.start && a.lightCount == b.lightCount && a.constants[3][0] == b.constants[3][0];
  // The light loop runs only after lightCount has been found equal, so both arrays are indexed
  // within the same count, and it stops at the first mismatch.
  for (int i = 0; same && i < a.lightCount; ++i)
    same = SameColour(a.lights[i].diffuse, b.lights[i].diffuse) && a.lights[i].position.x == b.lights[i].position.x;
  return same;
}

// Each test runs headless with an empty log and no kept frames. The 8×8 render target only serves
// as the billboard texture, and TearDown deletes it.
class DrawRecords : public ::testing::Test {
 protected:
  void SetUp() override {
    KitSetHeadless(true);
    KitDrawLogClear();
    KitDrawLogSetKeepFrames(0);
    image_ = CreateRenderTargetImage(8, 8, 1);
  }
  void TearDown() override {
    DeleteHandle(image_);
    KitDrawLogSetKeepFrames(0);
    KitDrawLogClear();
  }
  // The cast is valid only for 3D records such as billboards. The tests compare the returned
  // pointers to tell whether two records share a snapshot.
  const Scene3D* SceneOf(const DrawRecord& r) {
    return static_cast<const Draw3DDetail*>(r.detail.get())->scene.get();
  }
  // An ASSERT inside a helper ends only the helper, so a failed billboard still lets the calling
  // test go on.
  void Billboard() { ASSERT_EQ(DrawImageBillboard({0, 0, 0}, 0.5f, 0.5f, 1, 0, image_, 1, 0), 0); }
  int image_ = -1;
};

// After each close the current list is empty but keeps a capacity of at least 100. That shows it
// is cleared rather than reallocated. The closed frame still holds all 100 records even when no
// frames are kept.
TEST_F(DrawRecords, TheListKeepsItsRoomFromFrameToFrame) {
  for (int frame = 0; frame < 3; ++frame) {
    for (int i = 0; i < 100; ++i) DrawBoxArea(0, 0, 4, 4, 0, 1);
    KitDrawLogClose(frame, 0);
  }
  EXPECT_TRUE(KitDrawLogCurrent().empty());
  EXPECT_GE(KitDrawLogCurrent().capacity(), 100u);
  ASSERT_NE(KitDrawLogLastFrame(), nullptr);
  EXPECT_EQ(KitDrawLogLastFrame()->records.size(), 100u);
}

// Out of six frames only the last three are kept. kept[f] is frame 3+f, so its last record holds
// lines[(3+f)%3]. For example kept[0] is frame 3, which drew lines[0]. The long lines make each
// text need storage of its own, so reusing payloads from the pool must not overwrite text that a
// kept record still holds.
TEST_F(DrawRecords, TextStaysWithItsRecordWhilePayloadsAreRecycled) {
  KitDrawLogSetKeepFrames(3);
  const std::vector<std::string> lines = {"the first line, longer than a short string",
                                          "the second line, longer than a short string", "third"};
  for (int frame = 0; frame < 6; ++frame) {
    // Images and text of earlier frames go back to the pools meanwhile.
    for (int i = 0; i < 20; ++i) DrawTextFormatted(0, 0, 0, "%d", i);
    DrawTextFormatted(0, 0, 0, "%s", lines[static_cast<size_t>(frame % 3)].c_str());
    KitDrawLogClose(frame, 0);
  }
  const std::vector<DrawFrame>& kept = KitDrawLogKeptFrames();
  ASSERT_EQ(kept.size(), 3u);
  for (size_t f = 0; f < kept.size(); ++f) {
    ASSERT_EQ(kept[f].records.size(), 21u);
    EXPECT_EQ(kept[f].records[0].text, "0");
    EXPECT_EQ(kept[f].records[20].text, lines[(3 + f) % 3]);
    EXPECT_EQ(kept[f].records[20].textUtf8, lines[(3 + f) % 3]);
  }
}

// Two billboards drawn with no change in between point at one snapshot. Each change must yield a
// new snapshot with a new serial, while the record drawn before the change keeps the old one
// unchanged.
TEST_F(DrawRecords, RecordsShareTheSceneUntilItChanges) {
  Billboard();
  Billboard();
  auto& log = KitDrawLogCurrent();
  EXPECT_EQ(SceneOf(log[0]), SceneOf(log[1]));

  int light = CreatePointLight({0, 0, 0}, 100, 1, 0, 0);
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"camera", [] { SetCameraEyeLookAt({1, 2, 3}, {0, 0, 0}); }},
      {"field of view", [] { SetCameraPerspectiveFov(0.5f); }},
      {"clip range", [] { SetCameraClipRange(5, 500); }},
      {"fog on", [] { SetFogOn(1); }},
      {"fog colour", [] { SetFogRgb(10, 20, 30); }},
      {"fog range", [] { SetFogRange(1, 2); }},
      {"default light", [] { SetDefaultLightDiffuse({0.5f, 0.5f, 0.5f, 1}); }},
      {"light colour", [light] { SetLightDiffuse(light, {0, 1, 0, 1}); }},
      {"light place", [light] { SetLightLocation(light, {4, 5, 6}); }},
      {"light off", [light] { SetLightOn(light, 0); }},
      {"vertex constant", [] { SetVertexShaderConstant4f(3, 1, 2, 3, 4); }},
      {"constants reset", [] { ResetVertexShaderConstants(3, 1); }},
      {"light deleted", [light] { DeleteLight(light); }},
  };
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    Billboard();
    const Scene3D* before = SceneOf(log.back());
    // The copy is taken before the change, because the earlier record still holds the before
    // pointer. If the change wrote into that snapshot, the comparison against the copy would catch
    // it.
    Scene3D copy = *before;
    change();
    Billboard();
    const Scene3D* after = SceneOf(log.back());
    EXPECT_NE(after, before);
    EXPECT_NE(after->serial, before->serial);
    // The earlier record still draws with the scene as it was.
    EXPECT_TRUE(SameScene(*before, copy));
  }
  // Restores the camera, fog and default light settings the changes left behind, since SetUp does
  // not reset them for later tests.
  SetFogOn(0);
  SetDefaultLightDiffuse({1, 1, 1, 1});
  SetCameraPerspectiveFov(1.04719755f);
  SetCameraClipRange(10, 10000);
}

}  // namespace
