// The 3D renderer in a real window: a textured model lit by a spot light, a
// fogged background and cube-mapped mirrors, checked pixel by pixel.
#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/camera_light.h"
#include "platform/draw2d.h"
#include "platform/draw_log.h"
#include "platform/handles.h"
#include "platform/model.h"
#include "platform/render3d.h"
#include "platform/renderer.h"
#include "platform/shader.h"
#include "tests/screenshot/gl_window.h"
#include "tests/support/test_support.h"

namespace render3d_test {

constexpr int kW = 320, kH = 240;

struct Window : GlWindow {
  Window() : GlWindow(kW, kH) {}
};

std::string SourceDir() {
  const char* s = std::getenv("MVKR_SOURCE_DIR");
  return s ? s : ".";
}

std::string Quad(const char* name, Vec3f c, Vec3f u, Vec3f v, int material) {
  // Corners c - u - v, c - u + v, c + u + v, c + u - v: the normal is (v x u).
  char buf[1024];
  Vec3f p[4] = {{c.x - u.x - v.x, c.y - u.y - v.y, c.z - u.z - v.z},
                {c.x - u.x + v.x, c.y - u.y + v.y, c.z - u.z + v.z},
                {c.x + u.x + v.x, c.y + u.y + v.y, c.z + u.z + v.z},
                {c.x + u.x - v.x, c.y + u.y - v.y, c.z + u.z - v.z}};
  std::snprintf(buf, sizeof buf,
                "Object \"%s\" {\n\tvisible 15\n\tfacet 30\n\tvertex 4 {\n"
                "\t\t%f %f %f\n\t\t%f %f %f\n\t\t%f %f %f\n\t\t%f %f %f\n\t}\n"
                "\tface 1 {\n\t\t4 V(0 1 2 3) M(%d) UV(0 0 0 1 1 1 1 0)\n\t}\n}\n",
                name, p[0].x, p[0].y, p[0].z, p[1].x, p[1].y, p[1].z, p[2].x, p[2].y, p[2].z, p[3].x,
                p[3].y, p[3].z, material);
  return buf;
}

const char* kHeader =
    "Metasequoia Document\nFormat Text Ver 1.0\n\nMaterial 2 {\n"
    "\t\"tex\" col(1 1 1 1) dif(1) amb(0) emi(0) spc(0) power(5) tex(\"Tex\\green.tga\")\n"
    "\t\"black\" col(0 0 0 1) dif(1) amb(0) emi(0) spc(0) power(5)\n}\n";

std::string Tga(unsigned char r, unsigned char g, unsigned char b) {
  std::string t(18, '\0');
  t[2] = 2;
  t[12] = 4, t[14] = 4, t[16] = 32, t[17] = 0x28;
  for (int i = 0; i < 16; ++i) t += std::string{static_cast<char>(b), static_cast<char>(g), static_cast<char>(r), '\xff'};
  return t;
}

int ReadTexture(const char* path, const void** data, int* size, void*) {
  static const std::string green = Tga(0, 200, 0), grey = Tga(128, 128, 128);
  const std::string* t = std::string(path) == "Tex\\green.tga" ? &green
                         : std::string(path) == "Tex\\grey.tga" ? &grey
                                                                 : nullptr;
  if (t == nullptr) return -1;
  *data = t->data();
  *size = static_cast<int>(t->size());
  return 0;
}

int LoadModel(const std::string& text) {
  static std::vector<std::string> keep;
  keep.push_back(text);
  return LoadModelFromMemory(keep.back().data(), static_cast<int>(keep.back().size()), ReadTexture, nullptr,
                             nullptr);
}

int LoadShaderFile(const std::string& rel, bool pixel) {
  static std::vector<std::string> keep;
  keep.push_back(ReadWholeFile(SourceDir() + "/data/shaders/" + rel));
  const std::string& t = keep.back();
  return pixel ? LoadPixelShaderFromMemory(t.data(), static_cast<int>(t.size()))
               : LoadVertexShaderFromMemory(t.data(), static_cast<int>(t.size()));
}

struct Pixel {
  int r, g, b;
};

Pixel At(const std::vector<unsigned char>& rgba, int x, int y) {
  const unsigned char* p = &rgba[(static_cast<size_t>(y) * kW + static_cast<size_t>(x)) * 4];
  return Pixel{p[0], p[1], p[2]};
}

std::vector<unsigned char> PresentAndRead() { return PresentAndReadBack(kW, kH).px; }

// A pixel expected inside [lo, hi] per channel.
struct PixelCheck {
  const char* what;
  int x, y;
  Pixel lo, hi;
};

void ExpectPixels(const std::vector<unsigned char>& rgba, std::initializer_list<PixelCheck> checks) {
  for (const PixelCheck& c : checks) {
    Pixel p = At(rgba, c.x, c.y);
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(p.r >= c.lo.r && p.r <= c.hi.r && p.g >= c.lo.g && p.g <= c.hi.g && p.b >= c.lo.b &&
                p.b <= c.hi.b)
        << p.r << "," << p.g << "," << p.b;
  }
}

TEST(Render3d, EveryPackShaderPairCompiles) {
  Window w;
  ASSERT_TRUE(w.ok);
  const char* pairs[][2] = {
      {"Spot/SpotLight_PhongVS.vso", "Spot/SpotLight_PhongPS.pso"},
      {"SpotDir/SpotDirLight_PhongVS.vso", "SpotDir/SpotDirLight_PhongPS.pso"},
      {"FogSpot/FogSpotLight_PhongVS.vso", "FogSpot/FogSpotLight_PhongPS.pso"},
      {"FogSpotDir/FogSpotDirLight_PhongVS.vso", "FogSpotDir/FogSpotDirLight_PhongPS.pso"},
      {"SpotPoint/SpotPoint_PhongVS.vso", "SpotPoint/SpotPoint_PhongPS.pso"},
      {"SpotPointDir/SpotPointDir_PhongVS.vso", "SpotPointDir/SpotPointDir_PhongPS.pso"},
      {"RedSpotDir/RedFogSpotDirLight_PhongPS.vso", "RedSpotDir/RedFogSpotDirLight_PhongPS.pso"},
      {"CubeMap/CubeMapVS.vso", "CubeMap/CubeMapPS.pso"},
  };
  for (auto& p : pairs) {
    SCOPED_TRACE(p[0]);
    int vs = LoadShaderFile(p[0], false), ps = LoadShaderFile(p[1], true);
    ASSERT_NE(vs, -1);
    ASSERT_NE(ps, -1);
    std::string log;
    EXPECT_TRUE(KitCompileShaderPair(vs, ps, &log)) << log;
    DeleteShader(vs);
    DeleteShader(ps);
  }
}

TEST(Render3d, LitFoggedTexturedModelWithSpotLightAndCubeMirrors) {
  Window w;
  ASSERT_TRUE(w.ok);
  KitDrawLogClear();

  // The cube map, rendered with the face cameras: towards +x a red square in
  // the upper half on the -z side only (up and right as the face camera sees
  // it), towards -z green everywhere, the rest black.
  SetCreateCubeMapFlag(1);
  int cube = CreateRenderTargetImage(64, 64, 1);
  SetCreateCubeMapFlag(0);
  ASSERT_NE(cube, -1);
  const char* kGlow =
      "Metasequoia Document\nFormat Text Ver 1.0\n\nMaterial 2 {\n"
      "\t\"red\" col(1 0 0 1) dif(0) amb(0) emi(1) spc(0) power(5)\n"
      "\t\"green\" col(0 1 0 1) dif(0) amb(0) emi(1) spc(0) power(5)\n}\n";
  int glow = LoadModel(std::string(kGlow) + Quad("red", {10, 5, -5}, {0, 0, 5}, {0, 5, 0}, 0) +
                       Quad("green", {0, 0, -10}, {20, 0, 0}, {0, 20, 0}, 1) + "Eof\n");
  ASSERT_NE(glow, -1);
  SetDefaultLightOn(0);
  SetCameraPerspectiveFov(3.14159265f / 2);
  SetCameraClipRange(1, 100);
  const Vec3f look[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  const Vec3f up[6] = {{0, 1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}, {0, 1, 0}, {0, 1, 0}};
  for (int face = 0; face < 6; ++face) {
    if (face == 3) continue;  // never rendered: keeps its start content
    ASSERT_EQ(SetShaderRenderTarget(0, cube, face), 0);
    ClearDrawTarget();
    SetCameraEyeLookAtUp({0, 0, 0}, look[face], up[face]);
    DrawWholeModel(glow);
  }
  SetDrawTarget(DrawTargetBackBuffer);
  ClearDrawTarget();

  SetCameraEyeLookAt({0, 0, -10}, {0, 0, 0});
  SetCameraPerspectiveFov(3.14159265f / 3);
  SetCameraClipRange(1, 100);
  SetFogRgb(0, 0, 255);
  SetFogRange(30, 50);
  SetFogOn(1);

  // Background far away: fully fogged.
  int back = LoadModel(std::string(kHeader) + Quad("back", {0, 0, 60}, {100, 0, 0}, {0, 100, 0}, 0) + "Eof\n");
  ASSERT_NE(back, -1);
  SetDefaultLightOn(1);
  EXPECT_EQ(DrawWholeModel(back), 0);

  // The textured panel, lit by one spot light on its middle only.
  int panel = LoadModel(std::string(kHeader) + Quad("panel", {0, -2, 0}, {4, 0, 0}, {0, 1, 0}, 0) + "Eof\n");
  ASSERT_NE(panel, -1);
  SetDefaultLightOn(0);
  int spot = CreateSpotLight({0, -2, -3}, {0, 0, 1}, 0.7f, 0.7f, 100, 1, 0, 0);
  SetLightDiffuse(spot, {1, 1, 1, 1});
  EXPECT_EQ(DrawWholeModel(panel), 0);
  DeleteLight(spot);
  SetDefaultLightOn(1);

  // Two black mirrors of full gloss (specular 1) through the cube-map pair:
  // the left one faces (1, 0, -1) and reflects +x, the right one faces -z and
  // reflects -z.
  const float k = 0.7071068f;
  const char* kGlossy =
      "Metasequoia Document\nFormat Text Ver 1.0\n\nMaterial 2 {\n"
      "\t\"unused\" col(1 1 1 1) dif(1) amb(0) emi(0) spc(0) power(5)\n"
      "\t\"mirror\" col(0 0 0 1) dif(1) amb(0) emi(0) spc(1) power(5)\n}\n";
  int mirrors = LoadModel(std::string(kGlossy) + Quad("left", {-2, 2, 0}, {k, 0, k}, {0, 1, 0}, 1) +
                          Quad("right", {2, 2, 0}, {1, 0, 0}, {0, 1, 0}, 1) + "Eof\n");
  ASSERT_NE(mirrors, -1);
  int vs = LoadShaderFile("CubeMap/CubeMapVS.vso", false), ps = LoadShaderFile("CubeMap/CubeMapPS.pso", true);
  ASSERT_EQ(SetActiveVertexShader(vs), 0);
  ASSERT_EQ(SetActivePixelShader(ps), 0);
  SetShaderTexture(1, cube);
  SetVertexShaderConstant4f(9, 0, 0, -10, 0);
  SetModelUseUserShaders(1);
  SetDefaultLightOn(0);  // no highlight: the mirrors show the cube map alone
  EXPECT_EQ(DrawWholeModel(mirrors), 0);
  SetDefaultLightOn(1);
  SetModelUseUserShaders(0);
  SetShaderTexture(1, -1);
  ResetVertexShaderConstants(9, 1);
  SetFogOn(0);

  std::vector<unsigned char> rgba = PresentAndRead();

  ExpectPixels(rgba, {
      {"fogged background", 10, 10, {0, 0, 250}, {5, 5, 255}},
      {"panel under the spot", 160, 162, {0, 190, 0}, {5, 210, 5}},
      {"panel outside the cone", 87, 162, {0, 0, 0}, {5, 5, 5}},
      // Reflected direction (10, 2, -2): a face stored upside down or mirrored
      // would give black here. A black paint of full gloss seen nearly face
      // on shows about 0.3 of its surroundings.
      {"left mirror shows +x, up, -z", 118, 78, {65, 0, 0}, {90, 5, 5}},
      {"right mirror shows -z", 202, 78, {0, 65, 0}, {5, 90, 5}},
  });
  DeleteModel(back);
  DeleteModel(panel);
  DeleteModel(mirrors);
  DeleteModel(glow);
  DeleteShader(vs);
  DeleteShader(ps);
  DeleteHandle(cube);
}

// A light ten times full strength near it (a first attenuation value of 0.1,
// as a headlight has) lights a surface as full light does: what a surface
// receives saturates at full light, its diffuse and its ambient alike, and the
// lit colour saturates before the texture, so an over-lit dark green stays
// that green on its texture, whether the light reaches it as diffuse or as
// ambient, and a white surface shows its texture, not white; an emissive glow
// adds on top; and a highlight keeps the spread it has in full light.
TEST(Render3d, LightAboveFullStrengthLightsAsFullLight) {
  Window w;
  ASSERT_TRUE(w.ok);
  KitDrawLogClear();
  const char* kMaterials =
      "Metasequoia Document\nFormat Text Ver 1.0\n\nMaterial 5 {\n"
      "\t\"dark green\" col(0.2 0.4 0.2 1) dif(1) amb(0) emi(0) spc(0) power(5) tex(\"Tex\\grey.tga\")\n"
      "\t\"white\" col(1 1 1 1) dif(0.8) amb(0.6) emi(0) spc(0) power(5) tex(\"Tex\\grey.tga\")\n"
      "\t\"lamp\" col(1 0 0 1) dif(0.8) amb(0.6) emi(1) spc(0) power(5) tex(\"Tex\\grey.tga\")\n"
      "\t\"gloss\" col(0 0 0 1) dif(1) amb(0) emi(0) spc(1) power(5)\n"
      "\t\"ambient green\" col(0.2 0.4 0.2 1) dif(0) amb(1) emi(0) spc(0) power(5) tex(\"Tex\\grey.tga\")\n}\n";
  const Vec3f u{1.2f, 0, 0}, v{0, 1.2f, 0};
  int panels = LoadModel(std::string(kMaterials) + Quad("dark green", {-4.5f, 0, 0}, u, v, 0) +
                         Quad("white", {-1.5f, 0, 0}, u, v, 1) + Quad("lamp", {1.5f, 0, 0}, u, v, 2) +
                         Quad("gloss", {4.5f, 0, 0}, u, v, 3) + Quad("ambient green", {-4.5f, -3, 0}, u, v, 4) +
                         "Eof\n");
  ASSERT_NE(panels, -1);
  SetDrawTarget(DrawTargetBackBuffer);
  ClearDrawTarget();
  SetFogOn(0);
  SetDefaultLightOn(0);
  SetCameraEyeLookAt({0, 0, -10}, {0, 0, 0});
  SetCameraPerspectiveFov(3.14159265f / 3);
  SetCameraClipRange(1, 100);
  int spot = CreateSpotLight({0, 0, -3}, {0, 0, 1}, 2.4f, 2.4f, 100, 0.1f, 0, 0);
  SetLightDiffuse(spot, {1, 1, 1, 1});
  SetLightAmbient(spot, {1, 1, 1, 1});
  SetLightSpecular(spot, {1, 1, 1, 1});
  EXPECT_EQ(DrawWholeModel(panels), 0);
  DeleteLight(spot);
  SetDefaultLightOn(1);
  std::vector<unsigned char> rgba = PresentAndRead();
  // The texture is 128 grey (0.5). At the gloss panel's middle N.H is 0.76:
  // 0.26 of the light's specular in full light (1 ten times as strong).
  // The ambient green panel, below the dark green one, is lit by the light's
  // ambient alone (no diffuse in its material).
  ExpectPixels(rgba, {{"dark green: its colour on the texture", 66, 120, {21, 46, 21}, {31, 56, 31}},
                      {"ambient green: its colour on the texture", 66, 182, {21, 46, 21}, {31, 56, 31}},
                      {"white: the texture", 129, 120, {122, 122, 122}, {134, 134, 134}},
                      {"lamp: its glow over the lit red", 191, 120, {245, 0, 0}, {255, 5, 5}},
                      {"gloss: the highlight of full light", 253, 120, {56, 56, 56}, {76, 76, 76}}});
  DeleteModel(panels);
}

TEST(Render3d, BillboardsAndTrianglesHonourTheDrawState) {
  Window w;
  ASSERT_TRUE(w.ok);
  KitDrawLogClear();
  int white = CreateRenderTargetImage(16, 8, 1);
  ASSERT_NE(white, -1);
  SetDrawTarget(white);
  DrawBoxArea(0, 0, 16, 8, MakeScreenColor(255, 255, 255), 1);
  SetDrawTarget(DrawTargetBackBuffer);
  ClearDrawTarget();

  SetCameraEyeLookAt({0, 0, -10}, {0, 0, 0});
  SetCameraPerspectiveFov(3.14159265f / 3);
  SetCameraClipRange(1, 100);
  SetFogOn(0);
  SetDefaultLightOn(1);
  SetDefaultLightDirectionVector({0, 0, 1});

  // A 2 x 1 billboard (the picture is 16 x 8), tinted orange by the brightness.
  SetDrawBrightness(255, 128, 0);
  EXPECT_EQ(DrawImageBillboard({-3, 0, 0}, 0.5f, 0.5f, 2, 0, white, 1, 0), 0);
  SetDrawBrightness(255, 255, 255);

  // A red quad at vertex alpha 128: transparency blends even under blend none.
  Vertex3D v[4] = {};
  const Vec3f corners[4] = {{2, 1, 0}, {4, 1, 0}, {4, -1, 0}, {2, -1, 0}};
  for (int i = 0; i < 4; ++i) {
    v[i].position = corners[i];
    v[i].normal = {0, 0, -1};
    v[i].diffuse = {255, 0, 0, 128};
    v[i].specular = {0, 0, 0, 0};
  }
  unsigned short idx[6] = {0, 1, 2, 2, 3, 0};
  SetDrawBlend(BlendNone, 255);
  EXPECT_EQ(DrawIndexedTriangles3D(v, 4, idx, 2, white, 1), 0);
  SetDefaultLightDirectionVector({1, -1, 1});

  std::vector<unsigned char> rgba = PresentAndRead();
  ExpectPixels(rgba, {
      {"billboard centre", 98, 120, {250, 120, 0}, {255, 135, 5}},
      {"billboard is wider than high: right part", 113, 120, {250, 120, 0}, {255, 135, 5}},
      {"billboard is wider than high: above it", 98, 105, {0, 0, 0}, {5, 5, 5}},
      {"half-transparent red quad", 222, 120, {120, 0, 0}, {136, 5, 5}},
  });
  DeleteHandle(white);
}

// 2 x 1 TGA: a black texel, then a white one.
int ReadBlackWhite(const char* path, const void** data, int* size, void*) {
  static std::string t;
  if (t.empty()) {
    t.assign(18, '\0');
    t[2] = 2, t[12] = 2, t[14] = 1, t[16] = 32, t[17] = 0x28;
    t += std::string("\0\0\0\xff\xff\xff\xff\xff", 8);
  }
  if (std::string(path) != "bw.tga") return -1;
  *data = t.data();
  *size = static_cast<int>(t.size());
  return 0;
}

// A model samples its texture with its own filter: nearest keeps the two
// texels apart, bilinear (the start) blends them, and the 2D draw filter,
// which passes leave at nearest, changes neither.
TEST(Render3d, ModelsSampleWithTheirOwnTextureFilter) {
  Window w;
  ASSERT_TRUE(w.ok);
  KitDrawLogClear();
  static const std::string text =
      "Metasequoia Document\nFormat Text Ver 1.0\n\nMaterial 1 {\n"
      "\t\"bw\" col(1 1 1 1) dif(0) amb(0) emi(1) spc(0) power(5) tex(\"bw.tga\")\n}\n" +
      Quad("q", {0, 0, 0}, {4, 0, 0}, {0, 3, 0}, 0) + "Eof\n";
  int sharp = LoadModelFromMemory(text.data(), static_cast<int>(text.size()), ReadBlackWhite, nullptr, nullptr);
  int soft = DuplicateModel(sharp);
  ASSERT_NE(sharp, -1);
  ASSERT_NE(soft, -1);
  ASSERT_EQ(SetModelTextureFilter(sharp, 0), 0);
  SetModelPosition(soft, {0, 7, 0});
  SetDrawTarget(DrawTargetBackBuffer);
  ClearDrawTarget();
  SetDefaultLightOn(0);
  SetFogOn(0);
  SetCameraEyeLookAt({0, 3.5f, -12}, {0, 3.5f, 0});
  SetCameraPerspectiveFov(3.14159265f / 2);
  SetCameraClipRange(1, 100);
  SetDrawFilter(1);
  DrawWholeModel(sharp);
  SetDrawFilter(0);
  DrawWholeModel(soft);
  SetDefaultLightOn(1);
  std::vector<unsigned char> rgba = PresentAndRead();
  // Both quads span x 120..200 on screen; at 3/8 of the way the nearest texel
  // is black, the blend about a quarter white.
  ExpectPixels(rgba, {
      {"nearest: still the black texel", 150, 160, {0, 0, 0}, {8, 8, 8}},
      {"bilinear: the texels blend", 150, 60, {30, 30, 30}, {110, 110, 110}},
  });
  DeleteModel(sharp);
  DeleteModel(soft);
}

// User shaders switched on without a loaded pair (never loaded, or deleted),
// or with a pair that does not compile, draw with the built-in shading, not
// black.
TEST(Render3d, MissingOrBrokenUserShadersFallBackToTheBuiltInShading) {
  Window w;
  ASSERT_TRUE(w.ok);
  KitDrawLogClear();
  int panel = LoadModel(std::string(kHeader) + Quad("panel", {0, 0, 0}, {4, 0, 0}, {0, 3, 0}, 0) + "Eof\n");
  ASSERT_NE(panel, -1);
  int vs = LoadShaderFile("Spot/SpotLight_PhongVS.vso", false), ps = LoadShaderFile("Spot/SpotLight_PhongPS.pso", true);
  ASSERT_EQ(SetActiveVertexShader(vs), 0);
  ASSERT_EQ(SetActivePixelShader(ps), 0);
  DeleteShader(vs);
  DeleteShader(ps);
  EXPECT_EQ(SetActiveVertexShader(-1), -1);  // refused, changes nothing
  SetDrawTarget(DrawTargetBackBuffer);
  ClearDrawTarget();
  SetFogOn(0);
  SetDefaultLightOn(1);
  SetDefaultLightDirectionVector({0, 0, 1});
  SetCameraEyeLookAt({0, 0, -10}, {0, 0, 0});
  SetCameraPerspectiveFov(3.14159265f / 3);
  SetCameraClipRange(1, 100);
  SetModelUseUserShaders(1);
  DrawWholeModel(panel);
  // A pair that does not compile: drawn lower down.
  static const char kBroken[] = "void main() { this is not GLSL }";
  int badVs = LoadVertexShaderFromMemory(kBroken, sizeof kBroken - 1);
  int badPs = LoadPixelShaderFromMemory(kBroken, sizeof kBroken - 1);
  ASSERT_EQ(SetActiveVertexShader(badVs), 0);
  ASSERT_EQ(SetActivePixelShader(badPs), 0);
  SetModelPosition(panel, {0, -3.5f, 0});
  DrawWholeModel(panel);
  SetModelUseUserShaders(0);
  SetDefaultLightDirectionVector({1, -1, 1});
  std::vector<unsigned char> rgba = PresentAndRead();
  ExpectPixels(rgba, {{"the panel, lit by the default light", 160, 100, {0, 150, 0}, {10, 210, 10}},
                      {"the panel of the broken pair, the same", 160, 215, {0, 150, 0}, {10, 210, 10}}});
  DeleteModel(panel);
  DeleteShader(badVs);
  DeleteShader(badPs);
}

// A race loads its shaders again every time: the program linked from a pair
// goes with the pair, not at the end of the program.
TEST(Render3d, ADeletedShaderPairTakesItsLinkedProgramWithIt) {
  Window w;
  ASSERT_TRUE(w.ok);
  KitDrawLogClear();
  int panel = LoadModel(std::string(kHeader) + Quad("panel", {0, 0, 0}, {4, 0, 0}, {0, 3, 0}, 0) + "Eof\n");
  ASSERT_NE(panel, -1);
  SetCameraEyeLookAt({0, 0, -10}, {0, 0, 0});
  SetCameraPerspectiveFov(3.14159265f / 3);
  SetCameraClipRange(1, 100);
  auto drawnWith = [&](bool user) {
    SetDrawTarget(DrawTargetBackBuffer);
    ClearDrawTarget();
    SetModelUseUserShaders(user ? 1 : 0);
    DrawWholeModel(panel);
    SetModelUseUserShaders(0);
    PresentAndRead();
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    return static_cast<GLuint>(program);
  };
  const GLuint builtin = drawnWith(false);
  int vs = LoadShaderFile("Spot/SpotLight_PhongVS.vso", false), ps = LoadShaderFile("Spot/SpotLight_PhongPS.pso", true);
  ASSERT_EQ(SetActiveVertexShader(vs), 0);
  ASSERT_EQ(SetActivePixelShader(ps), 0);
  const GLuint linked = drawnWith(true);
  ASSERT_NE(linked, 0u);
  ASSERT_NE(linked, builtin);
  ASSERT_TRUE(glIsProgram(linked));
  DeleteShader(vs);
  DeleteShader(ps);
  EXPECT_EQ(drawnWith(false), builtin);
  EXPECT_FALSE(glIsProgram(linked)) << "the pair's program outlived its shaders";
  DeleteModel(panel);
}

// The first 2D draw after a model keeps its own blend mode: an additive box
// adds to the model's pixels instead of replacing them.
TEST(Render3d, AnAdditiveDrawAfterAModelAdds) {
  Window w;
  ASSERT_TRUE(w.ok);
  KitDrawLogClear();
  SetDrawTarget(DrawTargetBackBuffer);
  ClearDrawTarget();
  SetCameraEyeLookAt({0, 0, -10}, {0, 0, 0});
  SetCameraPerspectiveFov(3.14159265f / 3);
  SetCameraClipRange(1, 100);
  SetFogOn(0);
  SetDefaultLightOn(1);
  SetDefaultLightDirectionVector({0, 0, 1});
  int wall = LoadModel(std::string(kHeader) + Quad("wall", {0, 0, 0}, {20, 0, 0}, {0, 20, 0}, 0) + "Eof\n");
  ASSERT_NE(wall, -1);
  EXPECT_EQ(DrawWholeModel(wall), 0);
  SetDrawBlend(BlendAdd, 255);
  DrawBoxArea(0, 0, kW, kH, MakeScreenColor(32, 32, 32), 1);
  SetDrawBlend(BlendNone, 255);
  SetDefaultLightDirectionVector({1, -1, 1});
  std::vector<unsigned char> rgba = PresentAndRead();
  ExpectPixels(rgba, {{"green wall plus the box", kW / 2, kH / 2, {28, 200, 28}, {36, 240, 36}}});
  DeleteModel(wall);
}

}  // namespace render3d_test
