#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/draw2d.h"
#include "platform/draw_log.h"
#include "platform/handles.h"
#include "platform/headless.h"
#include "platform/model.h"
#include "platform/model_data.h"
#include "platform/render3d.h"
#include "tests/platform/model_fixture.h"

namespace {

struct ReadLog {
  std::vector<std::string> asked;
  int released = 0;
};

int ReadTexture(const char* path, const void** data, int* size, void* user) {
  static const char kBytes[] = "not really a picture";
  ReadLog* log = static_cast<ReadLog*>(user);
  log->asked.push_back(path);
  if (std::string(path) == "plate_a.png") {  // missing in the pack
    *data = nullptr;
    *size = 0;
    return -1;
  }
  *data = kBytes;
  *size = static_cast<int>(sizeof kBytes);
  return 0;
}

int ReleaseTexture(const void*, void* user) {
  ++static_cast<ReadLog*>(user)->released;
  return 0;
}

int LoadText(const std::string& text, ReadLog* log = nullptr) {
  // An exact-size copy, so reading past the end is caught by the sanitizers.
  std::vector<char> bytes(text.begin(), text.end());
  static std::vector<std::vector<char>> keep;
  keep.push_back(bytes);
  return LoadModelFromMemory(keep.back().data(), static_cast<int>(keep.back().size()),
                             log ? ReadTexture : nullptr, log ? ReleaseTexture : nullptr, log);
}

std::string Replace(std::string s, const std::string& from, const std::string& to) {
  size_t at = s.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

const Draw3DDetail& Detail(const DrawRecord& r) {
  return *static_cast<const Draw3DDetail*>(r.detail.get());
}

class ModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KitSetHeadless(true);
    KitDrawLogClear();
  }
};

}  // namespace

TEST_F(ModelTest, FixturePinsFrameMeshMaterialAndTextureNumbers) {
  ReadLog log;
  int h = LoadText(kFixtureMqo, &log);
  ASSERT_NE(h, -1);
  EXPECT_EQ(GetModelFrameCount(h), 2);
  EXPECT_EQ(GetModelMaterialCount(h), 3);
  EXPECT_EQ(GetModelTextureCount(h), 2);
  // Frame 0 uses materials 2 and 0 (the two-corner face is dropped), frame 1 none.
  ASSERT_EQ(GetModelMeshCount(h), 3);
  EXPECT_EQ(GetModelMeshMaterialIndex(h, 0), 0);
  EXPECT_EQ(GetModelMeshMaterialIndex(h, 1), 2);
  EXPECT_EQ(GetModelMeshMaterialIndex(h, 2), -1);
  EXPECT_EQ(GetModelMeshMaterialIndex(h, 3), -1);

  // Texture names exactly as written, once each, in slot order.
  EXPECT_EQ(log.asked, (std::vector<std::string>{"Cars\\Tex\\paint.png", "plate.png", "plate_a.png"}));
  EXPECT_EQ(log.released, 2);

  const Model* m = KitModel(h);
  ASSERT_NE(m, nullptr);
  const ModelGeometry& g = *m->geometry;
  EXPECT_TRUE(g.frames[0].visible);
  EXPECT_FALSE(g.frames[1].visible);
  ASSERT_EQ(g.frames[0].triangles.size(), 3u);  // quad split in two, then the triangle
  EXPECT_EQ(g.frames[0].triangles[0].v[1], 3);
  EXPECT_EQ(g.frames[0].triangles[1].v[1], 2);
  EXPECT_EQ(g.frames[0].triangles[1].v[2], 1);
  EXPECT_FLOAT_EQ(g.frames[0].triangles[1].uv[2][0], 1.0f);
  EXPECT_EQ(g.frames[0].triangles[2].mesh, 0);
  EXPECT_EQ(g.frames[0].triangles[0].mesh, 1);
  EXPECT_EQ(g.textures[0].readResult, 0);
  EXPECT_EQ(g.textures[1].alphaReadResult, -1);

  // Material mapping: diffuse = col x dif, alpha = col.a, emissive = col x emi.
  const ModelMaterial& paint = g.materials[0];
  EXPECT_FLOAT_EQ(paint.diffuse.r, 0.8f);
  EXPECT_FLOAT_EQ(paint.diffuse.g, 0.0f);
  EXPECT_FLOAT_EQ(paint.emissive.r, 0.25f);
  EXPECT_FLOAT_EQ(paint.specular.g, 0.1f);
  EXPECT_FLOAT_EQ(paint.power, 30.0f);
  EXPECT_EQ(paint.texture, 0);
  EXPECT_EQ(g.materials[1].texture, -1);
  EXPECT_FLOAT_EQ(g.materials[1].diffuse.a, 0.5f);
  EXPECT_EQ(g.materials[2].texture, 1);
  EXPECT_EQ(DeleteModel(h), 0);
}

TEST_F(ModelTest, MalformedFilesFailCleanly) {
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"vertex count too large", Replace(kFixtureMqo, "vertex 4 {", "vertex 400 {")},
      {"vertex count huge", Replace(kFixtureMqo, "vertex 4 {", "vertex 99999999999999 {")},
      {"vertex count negative", Replace(kFixtureMqo, "vertex 4 {", "vertex -4 {")},
      {"face count too large", Replace(kFixtureMqo, "face 3 {", "face 4 {")},
      {"face count too small", Replace(kFixtureMqo, "face 3 {", "face 2 {")},
      {"vertex index past the end", Replace(kFixtureMqo, "V(0 1 2) M(0)", "V(0 1 4) M(0)")},
      {"negative vertex index", Replace(kFixtureMqo, "V(0 1 2) M(0)", "V(0 -1 2) M(0)")},
      {"material index past the end", Replace(kFixtureMqo, "M(0)", "M(3)")},
      {"material count too large", Replace(kFixtureMqo, "Material 3 {", "Material 4 {")},
      {"material count too small", Replace(kFixtureMqo, "Material 3 {", "Material 2 {")},
      {"corner count above the indices", Replace(kFixtureMqo, "3 V(0 1 2) M(0)", "4 V(0 1 2) M(0)")},
      {"short UV list", Replace(kFixtureMqo, "UV(0 0 1 0 1 1)", "UV(0 0 1 0 1)")},
      {"not a number", Replace(kFixtureMqo, "10.0000 0.0000 10.0000", "10.0000 nan 10.0000")},
      {"unclosed string", Replace(kFixtureMqo, "\"glass\"", "\"glass")},
      {"bad header", Replace(kFixtureMqo, "Metasequoia Document", "Metasequoia Documen")},
      {"binary format", Replace(kFixtureMqo, "Format Text", "Format Binary")},
      {"no Eof", Replace(kFixtureMqo, "Eof", "")},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(LoadText(c.text), -1);
  }
  // Every truncation fails (the file ends before "Eof").
  size_t eof = kFixtureMqo.rfind("Eof");
  for (size_t len = 1; len < eof; len += 1) {
    ASSERT_EQ(LoadText(kFixtureMqo.substr(0, len)), -1) << len;
  }
  EXPECT_EQ(LoadModelFromMemory(nullptr, 10, nullptr, nullptr, nullptr), -1);
  EXPECT_EQ(LoadModelFromMemory(kFixtureMqo.data(), 0, nullptr, nullptr, nullptr), -1);
}

TEST_F(ModelTest, SettersAndGettersRefuseBadHandlesAndNumbers) {
  int h = LoadText(kFixtureMqo);
  ASSERT_NE(h, -1);
  int dead = LoadText(kFixtureMqo);
  ASSERT_EQ(DeleteModel(dead), 0);
  for (int bad : {-1, 0, dead}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(SetModelPosition(bad, {1, 2, 3}), -1);
    EXPECT_EQ(SetModelScale(bad, {1, 2, 3}), -1);
    EXPECT_EQ(GetModelMeshCount(bad), -1);
    EXPECT_EQ(DrawWholeModel(bad), -1);
    EXPECT_EQ(DeleteModel(bad), -1);
    EXPECT_FLOAT_EQ(GetModelScale(bad).x, 0.0f);
    EXPECT_FLOAT_EQ(GetModelMaterialEmissive(bad, 0).r, 0.0f);
  }
  EXPECT_EQ(SetModelFrameVisible(h, 2, 1), -1);
  EXPECT_EQ(SetModelFrameOpacity(h, -1, 1), -1);
  EXPECT_EQ(SetModelMeshVisible(h, 3, 1), -1);
  EXPECT_EQ(SetModelMaterialEmissive(h, 3, {1, 1, 1, 1}), -1);
  EXPECT_EQ(SetModelTextureImage(h, 0, -1, 0), -1);  // not an image
  EXPECT_EQ(SetModelTextureImage(h, 5, -1, 0), -1);

  // Negative material terms are kept, the emissive scale is not folded in.
  EXPECT_EQ(SetModelMaterialSpecular(h, 0, {-0.2f, -0.2f, -0.2f, 0}), 0);
  EXPECT_EQ(SetModelMaterialEmissive(h, 2, {0.5f, 0, 0, 0}), 0);
  EXPECT_EQ(SetModelEmissiveScale(h, {0.1f, 0.1f, 0.1f, 1}), 0);
  EXPECT_FLOAT_EQ(GetModelMaterialEmissive(h, 2).r, 0.5f);

  EXPECT_EQ(SetModelPosition(h, {1, 2, 3}), 0);
  EXPECT_EQ(SetModelScale(h, {0.5f, 0.5f, 0.5f}), 0);
  EXPECT_EQ(SetModelMatrix(h, MakeTranslationMatrix({9, 9, 9})), 0);
  EXPECT_FLOAT_EQ(GetModelPosition(h).y, 2.0f);  // the matrix leaves the stored values
  EXPECT_FLOAT_EQ(GetModelScale(h).z, 0.5f);
  EXPECT_FLOAT_EQ(KitModelWorldMatrix(*KitModel(h)).m[3][0], 9.0f);
  EXPECT_EQ(SetModelRotationXYZ(h, {0, 0, 0}), 0);  // back to S-R-T
  EXPECT_FLOAT_EQ(KitModelWorldMatrix(*KitModel(h)).m[3][0], 1.0f);

  // A duplicate has its own settings.
  int copy = DuplicateModel(h);
  ASSERT_NE(copy, -1);
  EXPECT_NE(copy, h);
  EXPECT_EQ(SetModelPosition(copy, {7, 7, 7}), 0);
  EXPECT_FLOAT_EQ(GetModelPosition(h).x, 1.0f);
  EXPECT_EQ(DeleteModel(h), 0);
  EXPECT_EQ(GetModelMeshCount(copy), 3);
  EXPECT_EQ(DeleteModel(copy), 0);
}

TEST_F(ModelTest, DrawsHonourFrameAndMeshVisibility) {
  int h = LoadText(kFixtureMqo);
  ASSERT_NE(h, -1);
  auto& log = KitDrawLogCurrent();

  EXPECT_EQ(DrawWholeModel(h), 0);  // frame 1 is hidden by the file
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].op, DrawOp::Model);
  EXPECT_EQ(log[0].handle, h);
  ASSERT_EQ(Detail(log[0]).meshes.size(), 2u);
  EXPECT_EQ(Detail(log[0]).meshes[0].mesh, 0);
  EXPECT_EQ(Detail(log[0]).meshes[1].mesh, 1);

  EXPECT_EQ(DrawModelMesh(h, 2), 0);  // mesh of a hidden frame: nothing
  EXPECT_EQ(DrawModelFrame(h, 1), 0);
  EXPECT_EQ(log.size(), 1u);

  SetModelFrameVisible(h, 1, 1);
  SetModelMeshVisible(h, 0, 0);
  SetModelFrameOpacity(h, 1, 0.3f);
  SetModelEmissiveScale(h, {0.5f, 0.5f, 0.5f, 1});
  EXPECT_EQ(DrawWholeModel(h), 0);
  ASSERT_EQ(log.size(), 2u);
  const Draw3DDetail& d = Detail(log[1]);
  ASSERT_EQ(d.meshes.size(), 2u);
  EXPECT_EQ(d.meshes[0].mesh, 1);  // opaque first
  EXPECT_EQ(d.meshes[1].mesh, 2);  // then the translucent frame
  EXPECT_FLOAT_EQ(d.meshes[1].opacity, 0.3f);
  EXPECT_TRUE(d.meshes[1].translucent);
  EXPECT_EQ(d.meshes[0].texture, 1);
  EXPECT_FLOAT_EQ(d.meshes[0].emissive.r, 0.0f);

  // A replaced texture slot draws the caller's image (kept by handle).
  int target = CreateRenderTargetImage(32, 16, 1);
  ASSERT_NE(target, -1);
  EXPECT_EQ(SetModelTextureImage(h, 1, target, 0), 0);
  SetModelAlphaTestAll(h, 1, 5, 150);
  EXPECT_EQ(DrawModelMesh(h, 1), 0);
  ASSERT_EQ(log.size(), 3u);
  const Draw3DDetail& m = Detail(log[2]);
  ASSERT_EQ(m.meshes.size(), 1u);
  EXPECT_EQ(m.meshes[0].image, target);
  EXPECT_FALSE(m.meshes[0].textureAlpha);
  EXPECT_EQ(m.alphaTestRef, 150);
  EXPECT_EQ(m.drawKind, 2);
  DeleteHandle(target);

  SetModelOpacity(h, 0.0f);  // fully transparent draws nothing
  EXPECT_EQ(DrawWholeModel(h), 0);
  EXPECT_EQ(log.size(), 3u);
  DeleteModel(h);
}

TEST_F(ModelTest, TexturesWithSeeThroughTexelsDrawWithTheTranslucentMeshes) {
  KitSetHeadless(false);  // pictures are decoded only with a renderer
  struct Tga {
    static int Read(const char* path, const void** data, int* size, void*) {
      // 2 x 2 uncompressed 32-bit TGA; "plate.png" has one half-transparent texel.
      static std::string opaque, clear;
      if (opaque.empty()) {
        std::string h(18, '\0');
        h[2] = 2, h[12] = 2, h[14] = 2, h[16] = 32, h[17] = 0x28;
        opaque = h + std::string(16, '\xff');
        clear = opaque;
        clear[18 + 3] = '\x80';
      }
      const std::string& t = std::string(path) == "plate.png" ? clear : opaque;
      *data = t.data();
      *size = static_cast<int>(t.size());
      return 0;
    }
  };
  std::string text = kFixtureMqo;
  int h = LoadModelFromMemory(text.data(), static_cast<int>(text.size()), Tga::Read, nullptr, nullptr);
  KitSetHeadless(true);
  ASSERT_NE(h, -1);
  EXPECT_EQ(DrawWholeModel(h), 0);
  auto& log = KitDrawLogCurrent();
  ASSERT_EQ(log.size(), 1u);
  const Draw3DDetail& d = Detail(log[0]);
  ASSERT_EQ(d.meshes.size(), 2u);
  EXPECT_EQ(d.meshes[0].mesh, 0);  // paint texture: opaque
  EXPECT_NE(d.meshes[0].image, -1);
  EXPECT_FALSE(d.meshes[0].translucent);
  EXPECT_EQ(d.meshes[1].mesh, 1);  // plate texture with a see-through texel
  EXPECT_TRUE(d.meshes[1].translucent);
  DeleteModel(h);
}
