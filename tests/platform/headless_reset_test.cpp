// The headless full reset and the per-frame hook.
#include <gtest/gtest.h>

#include <vector>

#include "platform/camera_light.h"
#include "platform/draw2d.h"
#include "platform/gl_share.h"
#include "platform/handles.h"
#include "platform/headless.h"
#include "platform/memfile.h"
#include "platform/render3d.h"
#include "platform/shader.h"
#include "platform/sound.h"
#include "platform/sound_probe.h"
#include "platform/udp.h"
#include "platform/udp_probe.h"
#include "platform/window.h"

namespace {

// A full reset both before and after each test keeps state from one test from reaching the next.
class HeadlessResetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KitSetHeadless(true);
    KitHeadlessFullReset();
  }
  void TearDown() override { KitHeadlessFullReset(); }
};

// A run that leaves state of every kind behind is followed by a run that
// sees a fresh kit.
TEST_F(HeadlessResetTest, FullResetLeavesNothingOfThePreviousRun) {
  // Leaves state behind in each subsystem: draw target and blend, camera, fog, depth, shader
  // constants, 3D sound listener, lights, UDP send log and memory files.
  const int image = CreateRenderTargetImage(16, 16, 0);
  SetDrawTarget(image);
  SetDrawBlend(BlendAdd, 100);
  SetDrawBrightness(10, 20, 30);
  SetCameraEyeLookAt(Vec3f{1, 2, 3}, Vec3f{4, 5, 6});
  SetFogOn(1);
  SetDepthTest3D(1);
  const int shader = LoadVertexShaderFromMemory("void main(){}", 13);
  SetActiveVertexShader(shader);
  SetVertexShaderConstant4f(3, 1, 2, 3, 4);
  MarkNextSoundsAs3D(1);
  SetSoundListener(Vec3f{7, 8, 9}, Vec3f{7, 8, 10}, Vec3f{0, 1, 0});
  const int light = CreateDirectionalLight(Vec3f{0, -1, 0});
  const int socket = OpenUdpSocket(40001);
  SendUdpDatagram(socket, Ipv4Address{{127, 0, 0, 1}}, 40002, "x", 1);
  const int file = OpenMemoryFileHandle("abc", 3);
  // Confirms that state really exists, so the checks after the reset cannot pass on an empty kit.
  ASSERT_GT(KitLiveHandleCount(HandleType::Image), 0);

  KitHeadlessFullReset();

  // Every handle type from Image up to Count must have no live handles left.
  for (int t = static_cast<int>(HandleType::Image); t < static_cast<int>(HandleType::Count); ++t) {
    EXPECT_EQ(KitLiveHandleCount(static_cast<HandleType>(t)), 0) << "handle type " << t;
  }
  for (int h : {image, shader, light, socket, file}) EXPECT_EQ(KitHandleType(h), HandleType::None);
  // The draw state goes back to the back buffer, no blend, a factor of 255 and full brightness on
  // all three channels, 3×255 in sum.
  const KitDrawStateValues& draw = KitDrawState();
  EXPECT_EQ(draw.target, DrawTargetBackBuffer);
  EXPECT_EQ(draw.blend, 0);
  EXPECT_EQ(draw.factor, 255);
  EXPECT_EQ(draw.brightR + draw.brightG + draw.brightB, 3 * 255);
  EXPECT_EQ(GetCameraEye().x, 0.0f);
  EXPECT_EQ(GetCameraLookAt().z, 1.0f);
  EXPECT_EQ(KitShaderState3D().vertexShader, -1);
  EXPECT_EQ(KitShaderState3D().constants[3][0], 0.0f);
  Vec3f eye, target, up;
  KitSoundListener(&eye, &target, &up);
  EXPECT_EQ(eye.x, 0.0f);
  EXPECT_TRUE(KitUdpSendLog().empty());
  EXPECT_TRUE(KitSoundLog().empty());
  EXPECT_EQ(KitHeadlessFrameIndex(), 0);
}

// The hook receives the new frame index. After a reset the first two presents pass 1 and 2, and
// the present after removal adds nothing.
TEST_F(HeadlessResetTest, FrameHookRunsAtEveryPresentUntilRemoved) {
  std::vector<int> frames;
  KitHeadlessSetFrameHook([&frames](int frame) { frames.push_back(frame); });
  PresentFrame();
  PresentFrame();
  KitHeadlessSetFrameHook({});
  PresentFrame();
  EXPECT_EQ(frames, (std::vector<int>{1, 2}));

  // A hook may remove itself; a reset removes it too.
  KitHeadlessSetFrameHook([&frames](int frame) {
    // This hook removes itself from inside its own call. Only the fourth present records -4, and
    // the fifth finds no hook.
    frames.push_back(-frame);
    KitHeadlessSetFrameHook({});
  });
  PresentFrame();
  PresentFrame();
  EXPECT_EQ(frames.back(), -4);
  KitHeadlessSetFrameHook([&frames](int frame) { frames.push_back(frame * 100); });
  // The full reset removes the hook set just before, so the next present adds nothing and -4 stays
  // last.
  KitHeadlessFullReset();
  PresentFrame();
  EXPECT_EQ(frames.back(), -4);
}

}  // namespace
