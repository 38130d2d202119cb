/*
 * Exercises the kit's model API end to end: documents are loaded from memory or through a
 * read-file callback into integer handles, then checked through getters, the model's geometry and
 * image lists, and the headless draw log, where each draw call that draws something appends one
 * record. Texture bytes come from small callbacks that either log the paths they are asked for or
 * hand back tiny TGA images held in static strings, so the pointers they return stay valid after
 * the call. Each test loads its own model and deletes it before it ends. Tests that turn on
 * background loading reset the headless state at both ends, so the tests after them start
 * synchronous.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/async_load.h"
#include "platform/draw2d.h"
#include "platform/draw_log.h"
#include "platform/handles.h"
#include "platform/gl_share.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "platform/model.h"
#include "platform/model_data.h"
#include "platform/render3d.h"
#include "tests/platform/draw3d_helpers.h"
#include "tests/platform/model_fixture.h"

namespace {

// Records what the loader asks of the callbacks: each path passed to ReadTexture, in call order,
// and how many times ReleaseTexture ran.
struct ReadLog {
  std::vector<std::string> asked;
  int released = 0;
};

// The user pointer must be a ReadLog. Every path except one gets the same static bytes, so the
// pointer stays valid after the call returns; these loads check names and counts, not pictures.
int ReadTexture(const char* path, const void** data, int* size, void* user) {
  static const char kBytes[] = "not really a picture";
  ReadLog* log = static_cast<ReadLog*>(user);
  log->asked.push_back(path);
  // plate_a.png is the fixture's alpha plane. Failing it here lets the tests check that a failed
  // read is recorded in its texture slot while the model still loads.
  if (std::string(path) == "plate_a.png") {  // missing in the pack
    *data = nullptr;
    *size = 0;
    return -1;
  }
  *data = kBytes;
  *size = static_cast<int>(sizeof kBytes);
  return 0;
}

// Only counts the call; the bytes handed out are static, so there is nothing to free.
int ReleaseTexture(const void*, void* user) {
  ++static_cast<ReadLog*>(user)->released;
  return 0;
}

// With a log, both callbacks are passed and the log is their user pointer; without one, the loader
// gets no callbacks at all.
int LoadText(const std::string& text, ReadLog* log = nullptr) {
  // An exact-size copy, so reading past the end is caught by the sanitizers.
  std::vector<char> bytes(text.begin(), text.end());
  // Every copy stays in this static list until the run ends instead of being freed when the
  // function returns.
  static std::vector<std::vector<char>> keep;
  keep.push_back(bytes);
  return LoadModelFromMemory(keep.back().data(), static_cast<int>(keep.back().size()),
                             log ? ReadTexture : nullptr, log ? ReleaseTexture : nullptr, log);
}

// Replaces only the first occurrence. A missing pattern records a test failure and returns the
// text unchanged, so a fixture edit cannot silently turn a malformed case into a load of the
// intact file.
std::string Replace(std::string s, const std::string& from, const std::string& to) {
  size_t at = s.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

using mvkr_test::Detail;

// Each test runs headless and starts with an empty draw log, so the record indices the tests read
// (log[0], at(1)) count only that test's draws.
class ModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KitSetHeadless(true);
    KitDrawLogClear();
  }
};

}  // namespace

// Pins the numbers the fixture produces, so the other tests can use its frame, mesh and slot
// numbers directly.
TEST_F(ModelTest, FixturePinsFrameMeshMaterialAndTextureNumbers) {
  ReadLog log;
  int h = LoadText(kFixtureMqo, &log);
  ASSERT_NE(h, -1);
  EXPECT_EQ(GetModelFrameCount(h), 2);
  EXPECT_EQ(GetModelMaterialCount(h), 3);
  EXPECT_EQ(GetModelTextureCount(h), 2);
  // Frame 0 uses materials 2 and 0 (the two-corner face is dropped), frame 1 none.
  ASSERT_EQ(GetModelMeshCount(h), 3);
  // Meshes in a frame follow material number, not first use: the quad on material 2 comes first in
  // the file, yet material 0's triangle gets mesh 0.
  EXPECT_EQ(GetModelMeshMaterialIndex(h, 0), 0);
  EXPECT_EQ(GetModelMeshMaterialIndex(h, 1), 2);
  // Mesh 2 is the face of frame 1, which names no material, so it reports -1. Mesh 3 is past the
  // end and also gets -1.
  EXPECT_EQ(GetModelMeshMaterialIndex(h, 2), -1);
  EXPECT_EQ(GetModelMeshMaterialIndex(h, 3), -1);

  // Texture names exactly as written, once each, in slot order.
  EXPECT_EQ(log.asked, (std::vector<std::string>{"Cars\\Tex\\paint.png", "plate.png", "plate_a.png"}));
  // There are three reads, and one fails. The release callback ran only for the two reads that
  // returned data.
  EXPECT_EQ(log.released, 2);

  const Model* m = KitModel(h);
  ASSERT_NE(m, nullptr);
  const ModelGeometry& g = *m->geometry;
  EXPECT_TRUE(g.frames[0].visible);
  EXPECT_FALSE(g.frames[1].visible);
  ASSERT_EQ(g.frames[0].triangles.size(), 3u);  // quad split in two, then the triangle
  // The quad V(0 3 2 1) becomes (0 3 2) and (0 2 1), which this check and the next two pin.
  EXPECT_EQ(g.frames[0].triangles[0].v[1], 3);
  EXPECT_EQ(g.frames[0].triangles[1].v[1], 2);
  EXPECT_EQ(g.frames[0].triangles[1].v[2], 1);
  // Corner 2 of triangle 1 is the quad's fourth corner, vertex 1, whose UV in the file is (1, 0).
  EXPECT_FLOAT_EQ(g.frames[0].triangles[1].uv[2][0], 1.0f);
  EXPECT_EQ(g.frames[0].triangles[2].mesh, 0);
  EXPECT_EQ(g.frames[0].triangles[0].mesh, 1);
  // Slot 0 read paint.png with result 0. Slot 1 holds plate.png and its alpha plane, whose read
  // failed with -1, yet the model still loaded.
  EXPECT_EQ(g.textures[0].readResult, 0);
  EXPECT_EQ(g.textures[1].alphaReadResult, -1);

  // Material mapping: diffuse = col x dif, alpha = col.a, emissive = col x emi.
  const ModelMaterial& paint = g.materials[0];
  // paint has col (1, 0, 0, 1) and dif 0.8, which give diffuse.r 0.8 and diffuse.g 0; emi 0.25
  // gives emissive.r 0.25.
  EXPECT_FLOAT_EQ(paint.diffuse.r, 0.8f);
  EXPECT_FLOAT_EQ(paint.diffuse.g, 0.0f);
  EXPECT_FLOAT_EQ(paint.emissive.r, 0.25f);
  // Specular is not scaled by col: col.g is 0, yet specular.g equals spc, 0.1.
  EXPECT_FLOAT_EQ(paint.specular.g, 0.1f);
  EXPECT_FLOAT_EQ(paint.power, 30.0f);
  EXPECT_EQ(paint.texture, 0);
  // glass has no tex, so its texture is -1; its col alpha of 0.5 becomes diffuse.a.
  EXPECT_EQ(g.materials[1].texture, -1);
  EXPECT_FLOAT_EQ(g.materials[1].diffuse.a, 0.5f);
  // plate's tex and aplane share slot 1.
  EXPECT_EQ(g.materials[2].texture, 1);
  EXPECT_EQ(DeleteModel(h), 0);
}

// Each case changes one spot of the fixture through Replace and must make the load return -1.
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
      {"binary data past the end", Replace(kFixtureMqo, "Eof", "Blob [99]\nshort")},
      {"BVertex size not 12 per vertex",
       Replace(kFixtureMqo, "vertex 3 {\n\t\t0 0 0\n\t\t0 10 0\n\t\t10 0 0\n\t}",
               "BVertex 3 {\nVector 3 [35]\n" + std::string(35, '\0') + "\n}")},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // No callbacks are passed, so no texture read is involved in any of these results.
    EXPECT_EQ(LoadText(c.text), -1);
  }
  // A file may end after any whole chunk; every other cut fails.
  const size_t header = kFixtureMqo.find("\n\n") + 1;
  // header is the length of the two header lines with their line ends, found from the blank line
  // that follows them. Cuts run from there up to just before Eof.
  const size_t eof = kFixtureMqo.rfind("Eof");
  int whole = 0;
  for (size_t len = header; len < eof; len += 1) {
    std::string cut = kFixtureMqo.substr(0, len);
    size_t end = cut.find_last_not_of(" \t\r\n");
    // A cut is clean when it holds only the header, so that its last non-space character is the 0
    // of Ver 1.0 at header - 2, or when it ends on a brace at the start of a line. In the fixture
    // such a brace closes a top-level chunk; indented braces close inner blocks, so cuts ending
    // there must fail.
    bool clean = end + 1 == header - 1 || (cut[end] == '}' && cut[end - 1] == '\n');
    int h = LoadText(cut);
    ASSERT_EQ(h != -1, clean) << len;
    whole += clean;
    if (h != -1) DeleteModel(h);
  }
  EXPECT_GT(whole, 0);
  // A null pointer and a zero size are both refused.
  EXPECT_EQ(LoadModelFromMemory(nullptr, 10, nullptr, nullptr, nullptr), -1);
  EXPECT_EQ(LoadModelFromMemory(kFixtureMqo.data(), 0, nullptr, nullptr, nullptr), -1);
}

// The bad handles are -1, 0 and a handle whose model was deleted. Setters and draws return -1 for
// them, and getters give zero values.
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
  // These numbers are out of range for the fixture's 2 frames, 3 meshes and 3 materials.
  EXPECT_EQ(SetModelFrameVisible(h, 2, 1), -1);
  EXPECT_EQ(SetModelFrameOpacity(h, -1, 1), -1);
  EXPECT_EQ(SetModelMeshVisible(h, 3, 1), -1);
  EXPECT_EQ(SetModelMaterialEmissive(h, 3, {1, 1, 1, 1}), -1);
  EXPECT_EQ(SetModelTextureImage(h, 0, -1, 0), -1);  // not an image
  // Slot 5 is past the fixture's two texture slots.
  EXPECT_EQ(SetModelTextureImage(h, 5, -1, 0), -1);

  // Negative material terms are kept, the emissive scale is not folded in.
  EXPECT_EQ(SetModelMaterialSpecular(h, 0, {-0.2f, -0.2f, -0.2f, 0}), 0);
  // After the scale 0.1 is set, material 2's emissive still reads 0.5, not 0.05: the getter
  // returns the material's own value.
  EXPECT_EQ(SetModelMaterialEmissive(h, 2, {0.5f, 0, 0, 0}), 0);
  EXPECT_EQ(SetModelEmissiveScale(h, {0.1f, 0.1f, 0.1f, 1}), 0);
  EXPECT_FLOAT_EQ(GetModelMaterialEmissive(h, 2).r, 0.5f);

  EXPECT_EQ(SetModelPosition(h, {1, 2, 3}), 0);
  EXPECT_EQ(SetModelScale(h, {0.5f, 0.5f, 0.5f}), 0);
  // m[3][0], read below, is the x translation, 9 from this matrix.
  EXPECT_EQ(SetModelMatrix(h, MakeTranslationMatrix({9, 9, 9})), 0);
  EXPECT_FLOAT_EQ(GetModelPosition(h).y, 2.0f);  // the matrix leaves the stored values
  EXPECT_FLOAT_EQ(GetModelScale(h).z, 0.5f);
  EXPECT_FLOAT_EQ(KitModelWorldMatrix(*KitModel(h)).m[3][0], 9.0f);
  EXPECT_EQ(SetModelRotationXYZ(h, {0, 0, 0}), 0);  // back to S-R-T
  // With scale 0.5 and no rotation, the translation comes from the stored position (1, 2, 3), so
  // m[3][0] is 1.
  EXPECT_FLOAT_EQ(KitModelWorldMatrix(*KitModel(h)).m[3][0], 1.0f);

  // A duplicate has its own settings.
  int copy = DuplicateModel(h);
  // The duplicate gets a new handle. Moving it leaves the original at x 1, and deleting the
  // original leaves the copy with all 3 meshes.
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
  // Only the meshes of frame 0, numbers 0 and 1, appear in the record.
  ASSERT_EQ(Detail(log[0]).meshes.size(), 2u);
  EXPECT_EQ(Detail(log[0]).meshes[0].mesh, 0);
  EXPECT_EQ(Detail(log[0]).meshes[1].mesh, 1);

  // Drawing a mesh or frame that is hidden still returns 0 but adds no record, so the log stays at
  // one.
  EXPECT_EQ(DrawModelMesh(h, 2), 0);  // mesh of a hidden frame: nothing
  EXPECT_EQ(DrawModelFrame(h, 1), 0);
  EXPECT_EQ(log.size(), 1u);

  // This shows frame 1 at opacity 0.3, hides mesh 0 and halves the emissive scale, so the next
  // record covers meshes 1 and 2.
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
  // Mesh 1 uses material 2, plate, so it draws texture slot 1. plate's emi is 0, so its emissive
  // stays 0 under the 0.5 scale.
  EXPECT_EQ(d.meshes[0].texture, 1);
  EXPECT_FLOAT_EQ(d.meshes[0].emissive.r, 0.0f);

  // A replaced texture slot draws the caller's image (kept by handle).
  int target = CreateRenderTargetImage(32, 16, 1);
  ASSERT_NE(target, -1);
  // Slot 1 now draws the render target, which the record reports as its image. With the last
  // argument 0, the record's textureAlpha is false.
  EXPECT_EQ(SetModelTextureImage(h, 1, target, 0), 0);
  // The reference 150 from this call shows up as alphaTestRef in the next record.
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
  // The log stays at three records.
  EXPECT_EQ(log.size(), 3u);
  DeleteModel(h);
}

// Headless as with a window: the textures are decoded, so the mesh order and
// the translucent flags of the records are the same in both.
TEST_F(ModelTest, TexturesWithSeeThroughTexelsDrawWithTheTranslucentMeshes) {
  // No release callback is passed, so the images are built once, on the first call, in static
  // strings that outlive every read.
  struct Tga {
    static int Read(const char* path, const void** data, int* size, void*) {
      // 2 x 2 uncompressed 32-bit TGA; "plate.png" has one half-transparent texel.
      static std::string opaque, clear;
      if (opaque.empty()) {
        std::string h(18, '\0');
        h[2] = 2, h[12] = 2, h[14] = 2, h[16] = 32, h[17] = 0x28;
        opaque = h + std::string(16, '\xff');
        clear = opaque;
        // clear is a copy of opaque with one byte of its first texel changed: the half-transparent
        // texel named above.
        clear[18 + 3] = '\x80';
      }
      // plate.png gets the see-through image. paint.png and plate's alpha plane, plate_a.png, both
      // get the opaque one.
      const std::string& t = std::string(path) == "plate.png" ? clear : opaque;
      *data = t.data();
      *size = static_cast<int>(t.size());
      return 0;
    }
  };
  std::string text = kFixtureMqo;
  int h = LoadModelFromMemory(text.data(), static_cast<int>(text.size()), Tga::Read, nullptr, nullptr);
  ASSERT_NE(h, -1);
  EXPECT_EQ(DrawWholeModel(h), 0);
  auto& log = KitDrawLogCurrent();
  // plate's col alpha is 1 and no opacity was set, so mesh 1 must be flagged translucent from its
  // texture alone.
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

namespace {

// A document of one object "o" with the given lines inside it.
std::string OneObject(const std::string& body, const std::string& top = "") {
  // The text uses CRLF line ends and Ver 1.1. top goes before the object, for Material blocks or
  // chunks to skip.
  return "Metasequoia Document\r\nFormat Text Ver 1.1\r\n" + top + "Object \"o\" {\r\n" + body + "}\r\nEof\r\n";
}

// std::to_string writes six decimals, so values such as the ring's cosines are rounded to 1e-6
// before the parser sees them.
std::string Vertices(const std::vector<Vec3f>& v) {
  std::string s = "\tvertex " + std::to_string(v.size()) + " {\r\n";
  for (const Vec3f& p : v)
    s += "\t\t" + std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z) + "\r\n";
  return s + "\t}\r\n";
}

// Writes one face with corners 0 to n-1 in order and no M(), so its triangles belong to no
// material.
std::string Face(int n) {
  std::string s = "\tface 1 {\r\n\t\t" + std::to_string(n) + " V(";
  for (int i = 0; i < n; ++i) {
    if (i) s += ' ';
    s += std::to_string(i);
  }
  return s + ")\r\n\t}\r\n";
}

const ModelFrame& Frame0(int handle) { return KitModel(handle)->geometry->frames[0]; }

// Twice the signed area of a triangle seen down the Y axis (x, z plane).
float AreaXZ(const Vec3f& a, const Vec3f& b, const Vec3f& c) {
  // For (0,0,0), (0,0,10), (10,0,10) this gives 10 * 10 - 0 * 10 = 100. Only the sign and the sum
  // over a split matter here.
  return (b.z - a.z) * (c.x - a.x) - (b.x - a.x) * (c.z - a.z);
}

}  // namespace

TEST_F(ModelTest, FilesAsTheModellerWritesThemLoad) {
  // BVertex: the vertex block as little-endian floats.
  std::string floats;
  // Twelve floats, three for each of four vertices, make 48 bytes, the size given in Vector 4
  // [48]. Each float's bits are written least significant byte first.
  for (float f : {0.0f, 1.5f, 0.0f, 10.0f, -2.25f, 0.0f, 10.0f, 0.0f, 10.0f, 0.0f, 0.0f, 1e-3f}) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    for (int i = 0; i < 4; ++i) floats += static_cast<char>((bits >> (8 * i)) & 255);
  }
  const std::string bvertex = "\tBVertex 4 {\r\n\t\tVector 4 [48]\r\n" + floats + "\r\n\t}\r\n" + Face(4);
  // A convex 66-gon, the largest polygon a real file had.
  std::vector<Vec3f> ring;
  // With 66 corners the split must give 64 triangles.
  for (int i = 0; i < 66; ++i)
    ring.push_back(Vec3f{std::cos(i * 6.2831853f / 66) * 10, 0, -std::sin(i * 6.2831853f / 66) * 10});
  // Binary data (with braces and quotes in it) in a chunk the reader skips.
  const std::string blob = "Blob 1 [6]\r\n}{\"\"{}\r\n";
  struct Case {
    const char* what;
    std::string text;
    size_t vertices, triangles;
  } cases[] = {
      {"binary vertices", OneObject(bvertex), 4, 2},
      {"66 corners", OneObject(Vertices(ring) + Face(66)), 66, 64},
      {"no Eof", Replace(OneObject(Vertices(ring) + Face(66)), "Eof\r\n", ""), 66, 64},
      {"no Eof nor line end", Replace(OneObject(Vertices(ring) + Face(66)), "}\r\nEof\r\n", "}"), 66, 64},
      {"skipped binary chunk", OneObject(Vertices(ring) + Face(66), blob), 66, 64},
      {"binary chunk inside the object", OneObject("\tweit 1 [3]\r\n}}}\r\n" + bvertex), 4, 2},
  };
  // A polygon with n corners must give n - 2 triangles, so 4 corners give 2 and 66 give 64.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int h = LoadText(c.text);
    ASSERT_NE(h, -1);
    EXPECT_EQ(Frame0(h).vertices.size(), c.vertices);
    EXPECT_EQ(Frame0(h).triangles.size(), c.triangles);
    DeleteModel(h);
  }
  // The binary values land where they were written: v[0].y is the 2nd float, v[1].y the 5th and
  // v[3].z the 12th.
  int h = LoadText(OneObject(bvertex));
  const std::vector<Vec3f>& v = Frame0(h).vertices;
  EXPECT_FLOAT_EQ(v[0].y, 1.5f);
  EXPECT_FLOAT_EQ(v[1].y, -2.25f);
  EXPECT_FLOAT_EQ(v[3].z, 1e-3f);
  DeleteModel(h);
}

// Each split must have n - 2 triangles, each turning the same way as the outline with nonzero
// area, and their areas must add up to the outline's. Together these mean the triangles cover the
// outline exactly once.
TEST_F(ModelTest, PolygonsSplitIntoTrianglesThatCoverThemOnce) {
  // Outlines in the x, z plane; every split must keep the outline's turn and area.
  struct Case {
    const char* what;
    std::vector<Vec3f> outline;
    std::vector<std::array<int, 3>> expect;  // corner numbers, when pinned
  } cases[] = {
      {"convex quad: the fan", {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}, {10, 0, 0}}, {{0, 1, 2}, {0, 2, 3}}},
      {"dart, reflex corner 1: the other diagonal",
       {{0, 0, 0}, {4, 0, 4}, {0, 0, 10}, {10, 0, 5}},
       {{0, 1, 3}, {1, 2, 3}}},
      {"dart, reflex corner 2: the fan", {{10, 0, 5}, {0, 0, 0}, {4, 0, 4}, {0, 0, 10}}, {{0, 1, 2}, {0, 2, 3}}},
      {"L shape", {{0, 0, 0}, {0, 0, 10}, {3, 0, 10}, {3, 0, 3}, {10, 0, 3}, {10, 0, 0}}, {}},
      {"comb", {{0, 0, 0}, {0, 0, 10}, {2, 0, 10}, {2, 0, 2}, {4, 0, 2}, {4, 0, 10}, {6, 0, 10},
                {6, 0, 2}, {8, 0, 2}, {8, 0, 10}, {10, 0, 10}, {10, 0, 0}}, {}},
      {"comb wound the other way", {{10, 0, 0}, {10, 0, 10}, {8, 0, 10}, {8, 0, 2}, {6, 0, 2}, {6, 0, 10},
                                    {4, 0, 10}, {4, 0, 2}, {2, 0, 2}, {2, 0, 10}, {0, 0, 10}, {0, 0, 0}}, {}},
      {"convex hexagon: the fan", {{0, 0, 0}, {0, 0, 5}, {2, 0, 8}, {6, 0, 8}, {8, 0, 5}, {8, 0, 0}},
       {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int n = static_cast<int>(c.outline.size());
    int h = LoadText(OneObject(Vertices(c.outline) + Face(n)));
    ASSERT_NE(h, -1);
    const ModelFrame& f = Frame0(h);
    ASSERT_EQ(f.triangles.size(), static_cast<size_t>(n - 2));
    double outline = 0, sum = 0;
    // The fan sum gives the signed area of any simple outline, convex or not, because the signed
    // parts that fall outside cancel.
    for (int i = 1; i + 1 < n; ++i) outline += AreaXZ(c.outline[0], c.outline[i], c.outline[i + 1]);
    for (size_t t = 0; t < f.triangles.size(); ++t) {
      const ModelTriangle& tri = f.triangles[t];
      float a = AreaXZ(f.vertices[tri.v[0]], f.vertices[tri.v[1]], f.vertices[tri.v[2]]);
      EXPECT_GT(a * outline, 0) << "triangle " << t << " flipped or empty";
      sum += a;
      // Corner numbers are pinned only for the convex shapes and the darts; the other cases are
      // checked on turn and area alone.
      if (!c.expect.empty()) {
        EXPECT_EQ(tri.v[0], c.expect[t][0]);
        EXPECT_EQ(tri.v[1], c.expect[t][1]);
        EXPECT_EQ(tri.v[2], c.expect[t][2]);
      }
    }
    EXPECT_NEAR(sum, outline, 1e-3);
    DeleteModel(h);
  }
}

// Each half's cross-product normal must point the same way as the quad's Newell normal. The Newell
// normal is a sum over the edges that gives the quad's overall facing even when the quad is not
// flat.
TEST_F(ModelTest, ABentQuadSplitsSoNeitherHalfFacesAway) {
  // Strongly bent quads that look convex seen along their normal's largest axis.
  struct Case {
    const char* what;
    std::vector<Vec3f> quad;
    std::vector<std::array<int, 3>> expect;
  } cases[] = {
      {"the fan would turn a half away", {{1, 1, 1}, {0, 3, 3}, {4, 2, 4}, {2, 3, 2}}, {{0, 1, 3}, {1, 2, 3}}},
      {"the same quad from its next corner: the fan", {{0, 3, 3}, {4, 2, 4}, {2, 3, 2}, {1, 1, 1}},
       {{0, 1, 2}, {0, 2, 3}}},
      {"another", {{4, 2, 1}, {4, 3, 3}, {4, 4, 4}, {1, 1, 4}}, {{0, 1, 3}, {1, 2, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int h = LoadText(OneObject(Vertices(c.quad) + Face(4)));
    ASSERT_NE(h, -1);
    const ModelFrame& f = Frame0(h);
    ASSERT_EQ(f.triangles.size(), 2u);
    Vec3f normal{0, 0, 0};  // Newell's
    for (int i = 0; i < 4; ++i) {
      const Vec3f& a = c.quad[static_cast<size_t>(i)];
      const Vec3f& b = c.quad[static_cast<size_t>((i + 1) % 4)];
      normal.x += (a.y - b.y) * (a.z + b.z), normal.y += (a.z - b.z) * (a.x + b.x), normal.z += (a.x - b.x) * (a.y + b.y);
    }
    for (size_t t = 0; t < 2; ++t) {
      const ModelTriangle& tri = f.triangles[t];
      const Vec3f &a = f.vertices[tri.v[0]], &b = f.vertices[tri.v[1]], &d = f.vertices[tri.v[2]];
      const Vec3f e{b.x - a.x, b.y - a.y, b.z - a.z}, g{d.x - a.x, d.y - a.y, d.z - a.z};
      const Vec3f n{e.y * g.z - e.z * g.y, e.z * g.x - e.x * g.z, e.x * g.y - e.y * g.x};
      EXPECT_GT(n.x * normal.x + n.y * normal.y + n.z * normal.z, 0) << "triangle " << t << " faces away";
      EXPECT_EQ(tri.v[0], c.expect[t][0]);
      EXPECT_EQ(tri.v[1], c.expect[t][1]);
      EXPECT_EQ(tri.v[2], c.expect[t][2]);
    }
    DeleteModel(h);
  }
}

TEST_F(ModelTest, TheLiveMirrorIsAppliedAtLoad) {
  // One triangle at x 2..4 with an edge 0.5 from the plane x = 0, and one on it.
  const std::string half = Vertices({{0.5f, 0, 0}, {0.5f, 5, 0}, {4, 0, 0}, {0, 0, 3}, {0, 5, 3}, {2, 0, 3}}) +
                           "\tface 2 {\r\n\t\t3 V(0 1 2) UV(0 0 0 1 1 0)\r\n\t\t3 V(3 4 5)\r\n\t}\r\n";
  struct Case {
    const char* what;
    std::string settings;
    size_t vertices, triangles;
    Vec3f imageOfVertex2;  // where the first copy puts (4, 0, 0): its second corner
  } cases[] = {
      {"none", "", 6, 2, {4, 0, 0}},
      {"apart, X", "\tmirror 1\r\n\tmirror_axis 1\r\n", 12, 4, {-4, 0, 0}},
      {"joined, X: on-plane vertices shared, near edge bridged", "\tmirror 2\r\n\tmirror_axis 1\r\n\tmirror_dis 1\r\n",
       10, 6, {-4, 0, 0}},
      {"joined, X, edge out of reach", "\tmirror 2\r\n\tmirror_axis 1\r\n\tmirror_dis 0.1\r\n", 10, 4, {-4, 0, 0}},
      {"joined, X, no distance: every open edge bridged", "\tmirror 2\r\n\tmirror_axis 1\r\n", 10, 12, {-4, 0, 0}},
      {"apart, X and Z", "\tmirror 1\r\n\tmirror_axis 5\r\n", 24, 8, {-4, 0, 0}},
      {"local origin moved", "\ttranslation 1 0 0\r\n\tmirror 1\r\n\tmirror_axis 1\r\n", 12, 4, {-2, 0, 0}},
      {"local axes turned", "\trotation 0 0 90\r\n\tmirror 1\r\n\tmirror_axis 1\r\n", 12, 4, {4, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int h = LoadText(OneObject(c.settings + half));
    ASSERT_NE(h, -1);
    const ModelFrame& f = Frame0(h);
    // Apart copies every vertex, so 6 become 12. Joined shares vertices 3 and 4, which lie on x =
    // 0, so the count is 10. mirror_dis 1 reaches only edge 0-1 at x 0.5, and its bridge quad
    // gives 4 + 2 = 6 triangles; 0.1 reaches no edge, leaving 4.
    EXPECT_EQ(f.vertices.size(), c.vertices);
    ASSERT_EQ(f.triangles.size(), c.triangles);
    if (c.triangles > 2) {
      // The copy of the first triangle: mirrored, wound the other way, same UVs.
      const ModelTriangle& t = f.triangles[2];
      // The copy of V(0 1 2) is wound the other way, so its corner 1 is the image of vertex 2 and
      // carries that vertex's UV (1, 0), while corner 2 gets vertex 1's UV (0, 1). With
      // translation 1 the plane is x = 1, so the image's x is 2 * 1 - 4 = -2.
      EXPECT_NEAR(f.vertices[t.v[1]].x, c.imageOfVertex2.x, 1e-5);
      EXPECT_NEAR(f.vertices[t.v[1]].y, c.imageOfVertex2.y, 1e-5);
      EXPECT_NEAR(f.vertices[t.v[1]].z, c.imageOfVertex2.z, 1e-5);
      EXPECT_FLOAT_EQ(t.uv[1][0], 1.0f);
      EXPECT_FLOAT_EQ(t.uv[2][1], 1.0f);
    }
    DeleteModel(h);
  }
  // Joined at the plane: the on-plane vertices are the original ones.
  int h = LoadText(OneObject("\tmirror 2\r\n\tmirror_axis 1\r\n" + half));
  const ModelFrame& f = Frame0(h);
  // Triangle 3 is the copy of V(3 4 5), reversed to 3 5 4. Its on-plane corners keep the original
  // numbers 3 and 4.
  EXPECT_EQ(f.triangles[3].v[0], 3);
  EXPECT_EQ(f.triangles[3].v[2], 4);
  DeleteModel(h);
}

// The five quads give 10 triangles, and their image gives 10 more. Bridging the four edges of the
// open side at x 0.25 adds 4 quads, or 8 triangles, for 28. With mirror_dis 0.1 that side is out
// of reach and 20 triangles remain; no vertex lies on the plane, so there are always 16.
TEST_F(ModelTest, AJoinedMirrorClosesAHalfShell) {
  // A box from x 0.25 to 2 without its side facing the plane x = 0: joined to
  // its image it is one closed box, every edge run once each way.
  const std::string halfBox =
      Vertices({{0.25f, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0.25f, 1, 0}, {0.25f, 0, 1}, {2, 0, 1}, {2, 1, 1}, {0.25f, 1, 1}}) +
      "\tface 5 {\r\n\t\t4 V(0 3 2 1)\r\n\t\t4 V(4 5 6 7)\r\n\t\t4 V(0 1 5 4)\r\n\t\t4 V(3 7 6 2)\r\n"
      "\t\t4 V(1 2 6 5)\r\n\t}\r\n";
  struct Case {
    const char* what;
    std::string settings;
    size_t triangles;
    bool closed;
  } cases[] = {
      {"no distance given", "\tmirror 2\r\n\tmirror_axis 1\r\n", 28, true},
      {"the open side within the distance", "\tmirror 2\r\n\tmirror_axis 1\r\n\tmirror_dis 0.3\r\n", 28, true},
      {"the open side out of reach", "\tmirror 2\r\n\tmirror_axis 1\r\n\tmirror_dis 0.1\r\n", 20, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int h = LoadText(OneObject(c.settings + halfBox));
    ASSERT_NE(h, -1);
    const ModelFrame& f = Frame0(h);
    EXPECT_EQ(f.vertices.size(), 16u);
    EXPECT_EQ(f.triangles.size(), c.triangles);
    // Counts each directed edge. A closed shell wound one way runs every edge exactly once in each
    // direction.
    std::map<std::pair<int, int>, int> runs;
    for (const ModelTriangle& t : f.triangles)
      for (int k = 0; k < 3; ++k) ++runs[{t.v[k], t.v[(k + 1) % 3]}];
    bool closed = true;
    for (const auto& [edge, count] : runs) {
      EXPECT_EQ(count, 1) << "edge " << edge.first << "-" << edge.second << " run twice the same way";
      closed = closed && runs.count({edge.second, edge.first}) == 1;
    }
    EXPECT_EQ(closed, c.closed);
    DeleteModel(h);
  }
}

TEST_F(ModelTest, AnAlphaPlaneCutsTheTextureOut) {
  struct Files {
    // The images are grey TGAs with one byte per texel; the plane's bytes become the texture's
    // alpha.
    static int Read(const char* path, const void** data, int* size, void*) {
      // 2 x 1 grey TGAs: the picture white, its alpha plane 0x40 then 0xff.
      static std::string picture, plane;
      if (picture.empty()) {
        std::string h(18, '\0');
        h[2] = 3, h[12] = 2, h[14] = 1, h[16] = 8, h[17] = 0x20;
        picture = h + "\xff\xff";
        plane = h + "\x40\xff";
      }
      // cut_a.tga is the plane. Every other path, cut.tga included, gets the white picture.
      const std::string& t = std::string(path) == "cut_a.tga" ? plane : picture;
      *data = t.data();
      *size = static_cast<int>(t.size());
      return 0;
    }
  };
  std::string text = OneObject(Vertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}) + "\tface 2 {\r\n\t\t3 V(0 1 2) M(0)\r\n"
                                "\t\t3 V(0 2 1) M(1)\r\n\t}\r\n",
                               "Material 2 {\r\n\"cut\" tex(\"cut.tga\") aplane(\"cut_a.tga\")\r\n"
                               "\"whole\" tex(\"cut.tga\")\r\n}\r\n");
  int h = LoadModelFromMemory(text.data(), static_cast<int>(text.size()), Files::Read, nullptr, nullptr);
  ASSERT_NE(h, -1);
  const Model* m = KitModel(h);
  ASSERT_EQ(m->geometry->textures.size(), 2u);  // one slot per picture and plane
  // Slot 0 is cut, the picture plus its plane, and slot 1 is whole, the same picture alone. The
  // same file gives two slots because their planes differ.
  std::shared_ptr<PixelStore> cut = KitImageStore(m->images->images[0]);
  std::shared_ptr<PixelStore> whole = KitImageStore(m->images->images[1]);
  ASSERT_TRUE(cut && whole);
  // In the first texel, alpha 0x40 comes from the plane, and white 0xff scaled by 0x40/0xff gives
  // 0x40 for red.
  EXPECT_EQ(cut->rgba[3], 0x40);
  EXPECT_EQ(cut->rgba[0], 0x40);  // premultiplied
  EXPECT_EQ(cut->rgba[7], 0xff);
  // The 0x40 texel marks slot 0 as translucent; slot 1 is fully opaque and is not.
  EXPECT_TRUE(m->images->translucent[0]);
  EXPECT_EQ(whole->rgba[3], 0xff);
  EXPECT_FALSE(m->images->translucent[1]);
  DeleteModel(h);
}

namespace {

// 2 x 1 uncompressed 32-bit TGAs: "a.tga" black then white, opaque; "b.tga"
// white with a see-through first texel.
int TwoTexels(const char* path, const void** data, int* size, void*) {
  // No release callback is passed, so the images are built on the first call and kept in statics.
  static std::string a, b;
  if (a.empty()) {
    std::string h(18, '\0');
    h[2] = 2, h[12] = 2, h[14] = 1, h[16] = 32, h[17] = 0x28;
    a = h + std::string("\0\0\0\xff\xff\xff\xff\xff", 8);
    b = h + std::string("\xff\xff\xff\x00\xff\xff\xff\xff", 8);
  }
  const std::string name = path;
  // Any other name fails the read.
  if (name != "a.tga" && name != "b.tga") return -1;
  const std::string& t = name == "a.tga" ? a : b;
  *data = t.data();
  *size = static_cast<int>(t.size());
  return 0;
}

// Two materials, each with its own texture, on two triangles over the same corners, wound both
// ways.
const std::string kTwoTextures = OneObject(
    Vertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}) + "\tface 2 {\r\n\t\t3 V(0 1 2) M(0)\r\n\t\t3 V(0 2 1) M(1)\r\n\t}\r\n",
    "Material 2 {\r\n\"a\" tex(\"a.tga\")\r\n\"b\" tex(\"b.tga\")\r\n}\r\n");

// Loads kTwoTextures with TwoTexels, and with no release callback or user pointer.
int LoadTwoTextures() {
  return LoadModelFromMemory(kTwoTextures.data(), static_cast<int>(kTwoTextures.size()), TwoTexels, nullptr,
                             nullptr);
}

}  // namespace

// The textures a model keeps are the kit's own: deleting every picture of the
// game leaves them, and the model still draws them.
TEST_F(ModelTest, DeleteAllImagesLeavesTheTexturesOfLiveModels) {
  // Starts with no game images. Model textures are counted against a baseline taken here.
  DeleteAllImages();
  const int textures = KitLiveHandleCount(HandleType::ModelTexture);
  int h = LoadTwoTextures();
  ASSERT_NE(h, -1);
  // The two texture slots make two ModelTexture handles and no handle of the Image type.
  EXPECT_EQ(KitLiveHandleCount(HandleType::ModelTexture), textures + 2);
  EXPECT_EQ(KitLiveHandleCount(HandleType::Image), 0);  // not pictures of the game
  int picture = CreateRenderTargetImage(4, 4, 0);
  ASSERT_NE(picture, -1);

  // Deleting every image removes the render target but leaves the model's two textures.
  DeleteAllImages();
  EXPECT_EQ(KitLiveHandleCount(HandleType::Image), 0);
  EXPECT_EQ(KitLiveHandleCount(HandleType::ModelTexture), textures + 2);
  KitDrawLogClear();
  ASSERT_EQ(DrawWholeModel(h), 0);
  const Draw3DDetail& d = Detail(KitDrawLogCurrent().at(0));
  ASSERT_EQ(d.meshes.size(), 2u);
  for (const DrawnMesh& mesh : d.meshes) {
    std::shared_ptr<PixelStore> store = KitImageStore(mesh.image);
    ASSERT_TRUE(store) << "mesh " << mesh.mesh << " lost its texture";
    // Each mesh's image still resolves to the 2-texel-wide store.
    EXPECT_EQ(store->w, 2);
  }
  // The game cannot take them for its pictures: a model texture handle is no
  // image for a game operation that wants one.
  EXPECT_EQ(DrawImageBillboard({0, 0, 0}, 0.5f, 0.5f, 1, 0, d.meshes[0].image, 1, 0), -1);

  // They go with the last model that holds them.
  int copy = DuplicateModel(h);
  // The duplicate holds the same textures. Deleting the original leaves both, and deleting the
  // copy frees them.
  ASSERT_NE(copy, -1);
  DeleteModel(h);
  EXPECT_EQ(KitLiveHandleCount(HandleType::ModelTexture), textures + 2);
  DeleteModel(copy);
  EXPECT_EQ(KitLiveHandleCount(HandleType::ModelTexture), textures);
  KitDrawLogClear();
}

// Loaded in the background, a model's textures are decoded with the model:
// publishing it makes ready pictures and queues no further decodes.
TEST_F(ModelTest, TexturesAreDecodedWithTheModelNotWhenItIsPublished) {
  // Turns on background loading with asynchronous presents; the test turns it off and resets again
  // at the end.
  KitHeadlessReset();
  KitHeadlessSetAsyncPresents(1);
  SetAsyncLoading(1);
  const int textures = KitLiveHandleCount(HandleType::ModelTexture);
  int h = LoadTwoTextures();
  ASSERT_NE(h, -1);
  // The load is queued: one job is pending, and no texture handle exists yet.
  EXPECT_EQ(GetPendingAsyncLoadCount(), 1);
  EXPECT_EQ(KitLiveHandleCount(HandleType::ModelTexture), textures);
  PresentFrame();  // publishes the model
  EXPECT_EQ(GetPendingAsyncLoadCount(), 0);
  EXPECT_EQ(IsHandleLoading(h), 0);
  // Publishing adds both texture handles at once, each already Ready and not waiting on a decode.
  EXPECT_EQ(KitLiveHandleCount(HandleType::ModelTexture), textures + 2);
  const Model* m = KitModel(h);
  ASSERT_NE(m, nullptr);
  for (int image : m->images->images) {
    std::shared_ptr<PixelStore> store = KitImageStore(image);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->state, PixelState::Ready);
    EXPECT_FALSE(KitAsyncPending(image));
  }
  // a.tga is opaque, while b.tga has a see-through first texel.
  EXPECT_FALSE(m->images->translucent[0]);
  EXPECT_TRUE(m->images->translucent[1]);
  SetAsyncLoading(0);
  KitHeadlessReset();
  DeleteModel(h);
}

// A model named by its file: its text comes through the read-file callback,
// as its textures do, and goes back once parsed. Loaded in the background the
// text is read where it is parsed, not in the call; a file the callback does
// not have fails the load.
TEST_F(ModelTest, AModelByItsFileIsReadWhereItIsParsed) {
  struct Files {
    static int Read(const char* path, const void** data, int* size, void* user) {
      // The model path is served from the fixture and logged. Every other path goes to
      // ReadTexture, which logs it as well.
      if (std::string(path) != "Model\\car.mqo") return ReadTexture(path, data, size, user);
      static_cast<ReadLog*>(user)->asked.push_back(path);
      *data = kFixtureMqo.data();
      *size = static_cast<int>(kFixtureMqo.size());
      return 0;
    }
  };
  KitHeadlessReset();
  ReadLog log;
  int h = LoadModelFromFile("Model\\car.mqo", Files::Read, ReleaseTexture, &log);
  ASSERT_NE(h, -1);
  EXPECT_EQ(GetModelFrameCount(h), 2);
  EXPECT_EQ(log.asked, (std::vector<std::string>{"Model\\car.mqo", "Cars\\Tex\\paint.png", "plate.png", "plate_a.png"}));
  // The document and the two texture reads that returned data make three releases; plate_a.png
  // failed and is not released.
  EXPECT_EQ(log.released, 3);
  DeleteModel(h);
  log = ReadLog{};
  // none.mqo falls through to ReadTexture, whose bytes are not a document, so the load returns -1.
  EXPECT_EQ(LoadModelFromFile("Model\\none.mqo", Files::Read, ReleaseTexture, &log), -1);

  KitHeadlessSetAsyncPresents(1);
  SetAsyncLoading(1);
  log = ReadLog{};
  h = LoadModelFromFile("Model\\car.mqo", Files::Read, ReleaseTexture, &log);
  ASSERT_NE(h, -1);
  // In the background nothing is read during the call; the read happens when PresentFrame runs the
  // load.
  EXPECT_TRUE(log.asked.empty()) << "read in the call";
  EXPECT_EQ(IsHandleLoading(h), 1);
  PresentFrame();
  EXPECT_EQ(IsHandleLoading(h), 0);
  ASSERT_FALSE(log.asked.empty());
  EXPECT_EQ(log.asked[0], "Model\\car.mqo");
  EXPECT_EQ(GetModelFrameCount(h), 2);
  SetAsyncLoading(0);
  KitHeadlessReset();
  DeleteModel(h);
}

// Models keep their own texture filter; the 2D draw filter does not reach them.
TEST_F(ModelTest, TheTextureFilterIsTheModelsOwn) {
  int h = LoadTwoTextures();
  ASSERT_NE(h, -1);
  // Even with the 2D filter at 0, the model's first draw reports filter 1.
  SetDrawFilter(0);
  KitDrawLogClear();
  DrawWholeModel(h);
  // The records build up across these draws, since the log is not cleared in between: at(0), then
  // at(1), then at(2).
  EXPECT_EQ(Detail(KitDrawLogCurrent().at(0)).textureFilter, 1);
  EXPECT_EQ(SetModelTextureFilter(h, 0), 0);
  SetDrawFilter(1);
  DrawWholeModel(h);
  EXPECT_EQ(Detail(KitDrawLogCurrent().at(1)).textureFilter, 0);
  // The duplicate inherits the filter 0 set above.
  int copy = DuplicateModel(h);
  DrawWholeModel(copy);
  EXPECT_EQ(Detail(KitDrawLogCurrent().at(2)).textureFilter, 0);
  // A bad handle is refused.
  EXPECT_EQ(SetModelTextureFilter(-1, 0), -1);
  KitDrawLogClear();
  DeleteModel(h);
  DeleteModel(copy);
}
