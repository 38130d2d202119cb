// A model's see-through mesh blends over what lies behind it whatever the
// draw before it left: here a triangle draw without blending comes between
// an opaque white wall and a half-transparent black pane in front of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/camera_light.h"
#include "platform/draw2d.h"
#include "platform/model.h"
#include "tests/screenshot/gl_window.h"

namespace model_blend_test {

constexpr int kW = 64, kH = 64;

// 1 x 1 TGA: black at alpha 128.
int ReadHalfBlack(const char* path, const void** data, int* size, void*) {
  static std::string t;
  if (t.empty()) {
    t.assign(18, '\0');
    t[2] = 2, t[12] = 1, t[14] = 1, t[16] = 32, t[17] = 0x28;
    t += std::string("\0\0\0\x80", 4);
  }
  if (std::string(path) != "half.tga") return -1;
  *data = t.data();
  *size = static_cast<int>(t.size());
  return 0;
}

// A square of side 8 facing the camera at depth z, with material 0.
std::string Square(float z, const char* material) {
  std::string zs = std::to_string(z);
  return std::string("Metasequoia Document\nFormat Text Ver 1.0\nMaterial 1 {\n\t") + material +
         "\n}\nObject \"sq\" {\n\tvertex 4 {\n\t\t-4 -4 " + zs + "\n\t\t-4 4 " + zs + "\n\t\t4 4 " + zs +
         "\n\t\t4 -4 " + zs + "\n\t}\n\tface 1 {\n\t\t4 V(0 1 2 3) M(0) UV(0 1 0 0 1 0 1 1)\n\t}\n}\nEof\n";
}

TEST(ModelBlend, ASeeThroughMeshBlendsAfterADrawWithoutBlending) {
  GlWindow w(kW, kH);
  ASSERT_TRUE(w.ok);
  KitDrawLogClear();
  SetDrawTarget(DrawTargetBackBuffer);
  ClearDrawTarget();
  SetCameraPerspectiveFov(1.2f);
  SetCameraClipRange(1, 100);
  SetCameraEyeLookAt(Vec3f{0, 0, -10}, Vec3f{0, 0, 0});
  std::string wallText = Square(3, "\"white\" col(1 1 1 1) dif(0) amb(0) emi(1)");
  std::string paneText = Square(0, "\"pane\" col(0 0 0 1) dif(0) amb(0) emi(0) tex(\"half.tga\")");
  int wall = LoadModelFromMemory(wallText.data(), static_cast<int>(wallText.size()), nullptr, nullptr, nullptr);
  int pane = LoadModelFromMemory(paneText.data(), static_cast<int>(paneText.size()), ReadHalfBlack, nullptr, nullptr);
  ASSERT_NE(wall, -1);
  ASSERT_NE(pane, -1);
  EXPECT_EQ(DrawWholeModel(wall), 0);
  // An opaque triangle off to the side, drawn without blending.
  Vertex3D v[3] = {};
  const Vec3f corners[3] = {{-9, -9, 1}, {-8, -9, 1}, {-9, -8, 1}};
  for (int i = 0; i < 3; ++i) {
    v[i].position = corners[i];
    v[i].normal = {0, 0, -1};
    v[i].diffuse = {0, 0, 255, 255};
  }
  unsigned short idx[3] = {0, 1, 2};
  SetDrawBlend(BlendNone, 255);
  EXPECT_EQ(DrawIndexedTriangles3D(v, 3, idx, 1, -1, 0), 0);
  EXPECT_EQ(DrawWholeModel(pane), 0);
  std::vector<unsigned char> rgba = PresentAndReadBack(kW, kH).px;
  const unsigned char* centre = &rgba[(static_cast<size_t>(kH / 2) * kW + kW / 2) * 4];
  for (int c = 0; c < 3; ++c) {
    EXPECT_GE(centre[c], 118) << "channel " << c << ": the pane replaced the wall instead of darkening it";
    EXPECT_LE(centre[c], 138) << "channel " << c;
  }
  DeleteModel(wall);
  DeleteModel(pane);
}

}  // namespace model_blend_test
