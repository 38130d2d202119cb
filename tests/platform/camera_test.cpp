/*
 * Tests the camera, light, 3D primitive and shader calls through what they leave behind: the
 * getters, KitCamera3D, KitActiveLights3D, KitShaderState3D and the records in the headless draw
 * log. Camera, light, fog and shader settings are process-wide, so the tests run against shared
 * state. Each test puts back what later tests rely on: the default light on, fog and 3D depth
 * testing off, vertex diffuse as material, and every created handle deleted.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/camera_light.h"
#include "platform/draw2d.h"
#include "platform/draw_log.h"
#include "platform/handles.h"
#include "platform/headless.h"
#include "platform/model.h"
#include "platform/render3d.h"
#include "platform/shader.h"
#include "tests/platform/draw3d_helpers.h"

namespace {
using mvkr_test::Detail;
// Any 8 x 8 render target serves as a texture handle here; each caller deletes the one it gets.
int FakeImage() { return CreateRenderTargetImage(8, 8, 1); }
}  // namespace

TEST(Camera, GettersReturnWhatWasSetAndDegenerateViewsKeepTheBasis) {
  // Up (0.1, 0.9, 0) minus its part along forward (1, 0, 0) leaves (0, 0.9, 0), so the orthogonal
  // up is expected to be (0, 1, 0) while GetCameraUp still returns the vector as given.
  SetCameraEyeLookAtUp({0, 0, 0}, {10, 0, 0}, {0.1f, 0.9f, 0});
  EXPECT_FLOAT_EQ(GetCameraUp().x, 0.1f);  // as given, not orthogonalised
  const Camera3D& c = KitCamera3D();
  EXPECT_NEAR(c.forward.x, 1.0f, 1e-6f);
  // The expected value matches up × forward: (0, 1, 0) × (1, 0, 0) = (0, 0, -1).
  EXPECT_NEAR(c.right.z, -1.0f, 1e-6f);  // left-handed: facing +x, right is -z
  EXPECT_NEAR(c.upOrtho.y, 1.0f, 1e-6f);

  // Eye and target are the same point, so the view direction has zero length; the expectations
  // below are that forward stays +x from the previous call and that right is not NaN.
  SetCameraEyeLookAt({5, 5, 5}, {5, 5, 5});  // eye == target
  EXPECT_FLOAT_EQ(GetCameraEye().x, 5.0f);
  // Without an up argument the up vector is expected to be (0, 1, 0).
  EXPECT_FLOAT_EQ(GetCameraUp().y, 1.0f);
  EXPECT_NEAR(c.forward.x, 1.0f, 1e-6f);
  EXPECT_FALSE(std::isnan(c.right.x));
  // Up parallel to the view gives a zero cross product, and the basis is again expected to stay as
  // it was.
  SetCameraEyeLookAtUp({0, 0, 0}, {0, 10, 0}, {0, 1, 0});  // up along the view
  EXPECT_NEAR(c.forward.x, 1.0f, 1e-6f);

  SetCameraEyeLookAt({0, 0, 0}, {0, 0, 1});
  // (0, 1, 0) × (0, 0, 1) = (1, 0, 0).
  EXPECT_NEAR(c.right.x, 1.0f, 1e-6f);  // facing +z, right is +x
  SetCameraPerspectiveFov(1.2217305f);
  SetCameraClipRange(0.2f, 700.0f);
  EXPECT_FLOAT_EQ(GetCameraFieldOfView(), 1.2217305f);
  EXPECT_FLOAT_EQ(GetCameraNearClip(), 0.2f);
  EXPECT_FLOAT_EQ(GetCameraFarClip(), 700.0f);
  EXPECT_FLOAT_EQ(GetCameraLookAt().z, 1.0f);
}

TEST(Camera, LightsReachShadingInOrderWithTheDefaultFirst) {
  // The default light is listed with handle -1 and comes before any created light.
  SetDefaultLightOn(1);
  // The direction has length 2 and the inner angle is larger than the outer one; the light is
  // expected to hold a unit direction and an inner angle equal to the outer angle.
  int spot = CreateSpotLight({0, 0, 0}, {0, 2, 0}, 1.7453292f, 3.14159265f, 100, 0.1f, 0, 4e-8f);
  int point = CreatePointLight({0, 9999999, 0}, 600, 0, 0, 1e-9f);
  ASSERT_NE(spot, -1);
  ASSERT_NE(point, -1);
  // A light switched off drops out of the active list, so only the default light and the spot
  // light remain.
  SetLightOn(point, 0);
  std::vector<Light3D> lights = KitActiveLights3D();
  ASSERT_EQ(lights.size(), 2u);
  EXPECT_EQ(lights[0].handle, -1);
  EXPECT_EQ(lights[1].handle, spot);
  EXPECT_FLOAT_EQ(lights[1].inner, lights[1].outer);  // inner clamped to outer
  EXPECT_FLOAT_EQ(lights[1].direction.y, 1.0f);       // normalised
  SetLightOn(point, 1);
  // Zero cone angles do not take the spot light out of the list.
  SetLightConeAngles(spot, 0, 0);
  SetDefaultLightOn(0);
  lights = KitActiveLights3D();
  ASSERT_EQ(lights.size(), 2u);
  EXPECT_EQ(lights[0].handle, spot);
  EXPECT_EQ(lights[1].handle, point);
  EXPECT_EQ(DeleteLight(spot), 0);
  // A deleted handle is refused with -1, both by a second delete and by the setters.
  EXPECT_EQ(DeleteLight(spot), -1);
  EXPECT_EQ(SetLightDiffuse(spot, {1, 1, 1, 1}), -1);
  // DeleteHandle removes lights too, which leaves the list empty once the default light is off.
  EXPECT_EQ(DeleteHandle(point), 0);
  EXPECT_TRUE(KitActiveLights3D().empty());
  SetDefaultLightOn(1);
}

TEST(Camera, PrimitivesRecordTheirStateAndCheckTheirInput) {
  // Headless mode records draws in the log.
  KitSetHeadless(true);
  KitDrawLogClear();
  int image = FakeImage();
  SetFogOn(1);
  // Fog channels are expected to be clamped to 0..255: 300 becomes 255 and -5 becomes 0.
  SetFogRgb(300, 0, -5);
  SetFogRange(0, 5000);
  SetDepthTest3D(1);
  SetUseVertexDiffuseAsMaterial(0);
  SetDrawMaterial({{0, 0, 0, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, 20});
  Vertex3D v[4] = {};
  unsigned short idx[6] = {0, 1, 2, 2, 3, 0};
  // Four vertices and two triangles, so six indices are expected in the record.
  EXPECT_EQ(DrawIndexedTriangles3D(v, 4, idx, 2, image, 1), 0);
  // Index 4 equals the vertex count and is one past the last vertex; the whole call is refused.
  unsigned short bad[3] = {0, 1, 4};
  EXPECT_EQ(DrawIndexedTriangles3D(v, 4, bad, 1, image, 1), -1);
  // An index past the vertices anywhere in a longer list: in a block of eight
  // that is checked together, or in the rest.
  for (int at : {0, 5, 7, 8, 11}) {
    unsigned short many[12] = {0, 1, 2, 2, 3, 0, 0, 1, 2, 2, 3, 0};
    // The bad index goes in at positions 0, 5 and 7 (the first block of eight) and 8 and 11 (the
    // remaining four).
    many[at] = 4;
    EXPECT_EQ(DrawIndexedTriangles3D(v, 4, many, 4, image, 1), -1) << "index " << at;
  }
  EXPECT_EQ(DrawImageBillboard({1, 2, 3}, 0.5f, 0.5f, 100, 0, image, 1, 0), 0);
  EXPECT_EQ(DrawImageBillboard({1, 2, 3}, 0.5f, 0.5f, 100, 0, -1, 1, 0), -1);
  auto& log = KitDrawLogCurrent();
  // Only the two accepted draws are logged; refused calls add no record.
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].op, DrawOp::Triangles);
  const Draw3DDetail& t = Detail(log[0]);
  EXPECT_EQ(t.scene->fog.r, 255);
  EXPECT_EQ(t.scene->fog.b, 0);
  EXPECT_TRUE(t.depthTest);
  // The record is expected to have depth testing on but depth writing off after SetDepthTest3D(1).
  EXPECT_FALSE(t.depthWrite);
  EXPECT_FALSE(t.vertexDiffuse);
  // Vertex specular stays on even though vertex diffuse was turned off.
  EXPECT_TRUE(t.vertexSpecular);
  EXPECT_FLOAT_EQ(t.material.diffuse.a, 1.0f);
  EXPECT_EQ(t.indices.size(), 6u);
  EXPECT_EQ(log[1].op, DrawOp::Billboard);
  EXPECT_FLOAT_EQ(Detail(log[1]).size, 100.0f);
  // Put back the shared state that later tests expect.
  SetFogOn(0);
  SetDepthTest3D(0);
  SetUseVertexDiffuseAsMaterial(1);
  DeleteHandle(image);
}

TEST(Shaders, TextIsKeptAndStateReachesTheRecords) {
  const char body[] = "void main() { kitMain(); }";
  // A null text or a length of 0 is refused.
  EXPECT_EQ(LoadVertexShaderFromMemory(nullptr, 5), -1);
  EXPECT_EQ(LoadPixelShaderFromMemory(body, 0), -1);
  // sizeof body counts the terminating NUL, so 1 is subtracted.
  int vs = LoadVertexShaderFromMemory(body, sizeof body - 1);
  int ps = LoadPixelShaderFromMemory(body, sizeof body - 1);
  ASSERT_NE(vs, -1);
  ASSERT_NE(ps, -1);
  // A pixel shader handle is refused as the vertex shader.
  EXPECT_EQ(SetActiveVertexShader(ps), -1);  // wrong kind
  EXPECT_EQ(SetActiveVertexShader(-1), -1);
  EXPECT_EQ(SetActiveVertexShader(vs), 0);
  EXPECT_EQ(SetActivePixelShader(ps), 0);
  EXPECT_EQ(SetVertexShaderConstant4f(9, 1, 2, 3, 0), 0);
  // Slot 9 is accepted and slot 32 is refused.
  EXPECT_EQ(SetVertexShaderConstant4f(32, 1, 2, 3, 0), -1);
  EXPECT_FLOAT_EQ(KitShaderState3D().constants[9][1], 2.0f);
  // Resetting one slot from 9 zeroes that slot's values.
  EXPECT_EQ(ResetVertexShaderConstants(9, 1), 0);
  EXPECT_FLOAT_EQ(KitShaderState3D().constants[9][1], 0.0f);
  EXPECT_EQ(SetShaderTexture(1, 12345), -1);
  // An unknown handle is refused, while -1 is accepted for the slot.
  EXPECT_EQ(SetShaderTexture(1, -1), 0);
  // The flag is on only while the cube target is created; it is cleared before the plain target.
  EXPECT_EQ(SetCreateCubeMapFlag(1), 0);
  int cube = CreateRenderTargetImage(256, 256, 1);
  SetCreateCubeMapFlag(0);
  int plain = CreateRenderTargetImage(16, 16, 1);
  ASSERT_NE(cube, -1);
  // An invalid handle, a target that is not a cube map, and face 6 are each refused.
  EXPECT_EQ(SetShaderRenderTarget(0, -1, 0), -1);
  EXPECT_EQ(SetShaderRenderTarget(0, plain, 0), -1);
  EXPECT_EQ(SetShaderRenderTarget(0, cube, 6), -1);
  // Clearing the log first leaves exactly the target switch and the billboard in it.
  KitDrawLogClear();
  EXPECT_EQ(SetShaderRenderTarget(0, cube, 4), 0);
  int image = FakeImage();
  DrawImageBillboard({0, 0, 0}, 0.5f, 0.5f, 1, 0, image, 1, 0);
  auto& log = KitDrawLogCurrent();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].op, DrawOp::SetTarget);
  EXPECT_EQ(log[1].target, cube);
  EXPECT_EQ(Detail(log[1]).cubeFace, 4);
  SetDrawTarget(DrawTargetBackBuffer);
  DrawImageBillboard({0, 0, 0}, 0.5f, 0.5f, 1, 0, image, 1, 0);
  // After switching back to the back buffer, records carry cube face -1.
  EXPECT_EQ(Detail(log.back()).cubeFace, -1);
  DeleteHandle(cube);
  DeleteHandle(plain);
  DeleteHandle(image);
  // Shaders are deleted either by DeleteHandle or by DeleteShader, and a second delete fails.
  EXPECT_EQ(DeleteHandle(vs), 0);
  EXPECT_EQ(DeleteShader(ps), 0);
  EXPECT_EQ(DeleteShader(ps), -1);
}
