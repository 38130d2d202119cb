/*
 * Builds the three packs for race scene tests on top of the race fixture. The image pack keeps the
 * fixture's pictures and driving lines and adds every regular file found under the shader folder.
 * The model pack swaps the fixture's placeholder near, far, sky and car models for drawable text
 * models, and the sound pack is the fixture's own. One sky colour table feeds both the sky models'
 * materials and RaceSceneSkyColour, so a test's expected colour matches the model.
 * WriteRaceScenePacks builds each pack's bytes once per test program and writes copies into every
 * folder it is given.
 */
#include "tests/support/race_scene_fixture.h"

#include <cstdio>
#include <filesystem>
#include <map>

#include "tests/support/race_fixture.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;

namespace {

// The table is built once on the first call. As a std::map it iterates in key order, which fixes
// the order in which RaceSceneModelFiles appends the sky models.
const std::map<std::string, ColorF>& SkyColours() {
  static const std::map<std::string, ColorF> colours = {
      {"BeginnerSky1", {0.25f, 0.5f, 0.95f, 1}}, {"BeginnerSky", {0.3f, 0.55f, 0.9f, 1}},
      {"BeginnerSky2", {0.35f, 0.6f, 0.85f, 1}}, {"AdvancedSky", {0.9f, 0.6f, 0.4f, 1}},
      {"Cloudy", {0.6f, 0.62f, 0.65f, 1}},        {"BeginnerNightsky", {0.02f, 0.03f, 0.1f, 1}},
      {"RedNightsky", {0.4f, 0.02f, 0.02f, 1}},
  };
  return colours;
}

std::string Header(const std::string& materials) {
  return "Metasequoia Document\r\nFormat Text Ver 1.0\r\n\r\n" + materials;
}

// Formats one quoted material line for a "Material n { }" block. The order of these lines within
// the block gives each material the index that faces refer to with M(n).
std::string Material(const char* name, ColorF c, float dif, float amb, float emi, float spc, float power) {
  char line[200];
  std::snprintf(line, sizeof line, "\t\"%s\" col(%.3f %.3f %.3f %.3f) dif(%.3f) amb(%.3f) emi(%.3f) spc(%.3f) power(%.1f)\r\n",
                name, c.r, c.g, c.b, c.a, dif, amb, emi, spc, power);
  return line;
}

// An object holding a box from lo to hi whose faces point outwards (or
// inwards), in one material; `visible` 0 hides the frame at load.
std::string BoxObject(const std::string& name, Vec3f lo, Vec3f hi, int material, bool inwards, int visible = 15) {
  // Corners 0..3 are the lo.y face and 4..7 the hi.y face, with the same x and z order, so each
  // face below names its corners by index.
  const Vec3f v[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z},
                      {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
  // Wound so that (b - a) x (c - a) points out of the box.
  const int faces[6][4] = {{0, 1, 2, 3}, {4, 7, 6, 5}, {0, 4, 5, 1}, {2, 6, 7, 3}, {1, 5, 6, 2}, {0, 3, 7, 4}};
  std::string out = "Object \"" + name + "\" {\r\n\tvisible " + std::to_string(visible) + "\r\n\tvertex 8 {\r\n";
  char line[160];
  for (const Vec3f& p : v) {
    std::snprintf(line, sizeof line, "\t\t%.3f %.3f %.3f\r\n", p.x, p.y, p.z);
    out += line;
  }
  out += "\t}\r\n\tface 6 {\r\n";
  for (const auto& f : faces) {
    // Listing the four indices backwards flips the winding, so each face's normal points into the
    // box. The skies need this because they are seen from inside.
    if (inwards) {
      std::snprintf(line, sizeof line, "\t\t4 V(%d %d %d %d) M(%d)\r\n", f[3], f[2], f[1], f[0], material);
    } else {
      std::snprintf(line, sizeof line, "\t\t4 V(%d %d %d %d) M(%d)\r\n", f[0], f[1], f[2], f[3], material);
    }
    out += line;
  }
  return out + "\t}\r\n}\r\n";
}

// An object with no vertex or face block. It holds a frame number so that the parts after it keep
// their indices.
std::string EmptyObject(const std::string& name) { return "Object \"" + name + "\" {\r\n\tvisible 15\r\n}\r\n"; }

std::string Sky(const std::string& name) {
  // at() throws for a name missing from the table, so Sky is only called with keys of SkyColours.
  // The material has diffuse and ambient 0 and emissive 1, so the box shows its table colour
  // unlit.
  const ColorF c = SkyColours().at(name);
  return Header("Material 1 {\r\n" + Material("sky", c, 0, 0, 1, 0, 5) + "}\r\n") +
         BoxObject(name, {-150, -150, -150}, {150, 150, 150}, 0, true) + "Eof\r\n";
}

// A world point in the stage models' units (they are drawn at scale 30).
Vec3f Stage(float x, float y, float z) { return Vec3f{x / 30, y / 30, z / 30}; }

// The far model: a magenta wall behind the loop's lower end, facing the grid.
std::string FarModel() {
  // Frame 0 "behind" is a wall 20 world units deep at z -3520..-3500, standing from the road
  // height to 1500. "night" and "day" are one-unit boxes at the world origin, giving the far model
  // its frames 1 and 2.
  return Header("Material 1 {\r\n" + Material("wall", RaceSceneWall, 1, 1, 0, 0, 5) + "}\r\n") +
         BoxObject("behind", Stage(11500, -70, -3520), Stage(14500, 1500, -3500), 0, false) +
         BoxObject("night", Stage(0, -70, 0), Stage(1, -69, 1), 0, false) +
         BoxObject("day", Stage(0, -70, 0), Stage(1, -69, 1), 0, false) + "Eof\r\n";
}

// Car 0's body (drawn at scale 0.5, so twice the world size; the origin is
// the car position, above the road by the wheel hubs): the shell in frame
// 23, the collision hulls of frames 4 and 22 hidden.
std::string SceneCarBody() {
  // Five materials, so the shell's paint lands at index 1. Materials 3 and 4 repeat the same
  // paint.
  const std::string materials = "Material 5 {\r\n" + Material("tail", {0.5f, 0, 0, 1}, 0.8f, 0.5f, 0, 0, 5) +
                                Material("paint1", RaceScenePaint, 0.8f, 0.5f, 0, 0.6f, 30) +
                                Material("headglass", {0.9f, 0.9f, 0.9f, 1}, 0.8f, 0.5f, 0, 0, 5) +
                                Material("paint2", RaceScenePaint, 0.8f, 0.5f, 0, 0.6f, 30) +
                                Material("paint3", RaceScenePaint, 0.8f, 0.5f, 0, 0.6f, 30) + "}\r\n";
  std::string objects;
  for (int i = 0; i < 36; ++i) {
    const std::string name = "part" + std::to_string(i);
    // Hull boxes are written with visible 0, so they load hidden but keep their geometry.
    if (i == 4 || i == 22) {
      objects += BoxObject(name, {-90, -40, -230}, {90, 80, 230}, 0, false, 0);
    } else if (i == 23) {
      // The shell is 2 units wider in x and z than the hulls, in material 1 (the paint).
      objects += BoxObject(name, {-92, -38, -232}, {92, 82, 232}, 1, false);
    } else if (i == 32) {
      // A thin slab just beyond the shell's +z face (232..234), in material 0.
      objects += BoxObject(name, {-60, 20, 232}, {60, 40, 234}, 0, false);  // tail lamps
    } else {
      objects += EmptyObject(name);
    }
  }
  return Header(materials) + objects + "Eof\r\n";
}

// With MVKR_TEST_SOURCE_DIR defined, shaders are read from the source tree. Without it, the path
// is relative to the current working directory.
std::string ShaderDir() {
#ifdef MVKR_TEST_SOURCE_DIR
  return std::string(MVKR_TEST_SOURCE_DIR) + "/data/shaders";
#else
  return "data/shaders";
#endif
}

}  // namespace

// Unlike SkyColours().at(), an unknown name gives transparent black {0, 0, 0, 0} instead of
// throwing.
ColorF RaceSceneSkyColour(const std::string& sky) {
  auto it = SkyColours().find(sky);
  return it == SkyColours().end() ? ColorF{0, 0, 0, 0} : it->second;
}

PackFiles RaceSceneImageFiles() {
  PackFiles files = RaceFixtureImageFiles();
  const fs::path dir = ShaderDir();
  // When the folder is missing, the pack holds only the race fixture's files.
  if (fs::is_directory(dir)) {
    for (const auto& f : fs::recursive_directory_iterator(dir)) {
      if (!f.is_regular_file()) continue;
      // Files are stored by their bare file name. Same-named files from different subfolders are
      // all appended under that one name.
      files.emplace_back(f.path().filename().string(), ReadWholeFile(f.path().string()));
    }
  }
  return files;
}

PackFiles RaceSceneModelFiles() {
  PackFiles files;
  std::string stage;
  // The fixture's collision stage is kept under its own name, and its bytes are saved to serve as
  // the near models. The fixture's near, far, sky and car entries are dropped in favour of the
  // drawable ones added below.
  for (const auto& [name, bytes] : RaceFixtureModelFiles()) {
    if (name == "beginner_hantei.mqo") stage = bytes;
    if (name == "beginner_DrawNear.mqo" || name == "beginner_DrawFar.mqo" || name == "FD3S.mqo" ||
        name == "BeginnerSky1.mqo")
      continue;
    files.emplace_back(name, bytes);
  }
  files.emplace_back("beginner_DrawNear.mqo", stage);
  files.emplace_back("beginner_DrawFar.mqo", FarModel());
  // Course 13 draws the same (its far model's frames 1 and 2 follow the time of day).
  files.emplace_back("Hakone_DrawNear.mqo", stage);
  files.emplace_back("Hakone_DrawFar.mqo", FarModel());
  files.emplace_back("FD3S.mqo", SceneCarBody());
  // One inward box model per table entry, named after its key plus ".mqo".
  for (const auto& [name, colour] : SkyColours()) files.emplace_back(name + ".mqo", Sky(name));
  return files;
}

// Function statics build the pack bytes on the first call only; later calls just write copies.
void WriteRaceScenePacks(const std::string& dir) {
  static const std::string image = MakePackBytes(RaceSceneImageFiles());
  static const std::string model = MakePackBytes(RaceSceneModelFiles());
  static const std::string sound = MakePackBytes(RaceFixtureSoundFiles());
  WriteWholeFile(dir + "/0001.mvkr", image);
  WriteWholeFile(dir + "/0002.mvkr", model);
  WriteWholeFile(dir + "/0003.mvkr", sound);
}
