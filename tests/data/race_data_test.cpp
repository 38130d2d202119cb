// The generated race data as the game loads it: car bodies, wheels, flames
// and shadows through the kit's model loader, the race sounds' loops, and the
// comment texts' line formats.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <png.h>
#include <vorbis/vorbisfile.h>

#include "foundation/car_params.h"
#include "platform/collision.h"
#include "platform/model.h"
#include "platform/model_data.h"
#include "tools/datagen/manifest.h"
#include "tests/data/data_files.h"

namespace fs = std::filesystem;

namespace race_data_test {

using namespace data_files;

// Texture files come from the model pack by bare name.
int ReadModelFile(const char* path, const void** data, int* size, void*) {
  static std::map<std::string, std::string> cache;
  std::string bare = ManifestBareName(path);
  auto it = cache.find(bare);
  if (it == cache.end()) {
    fs::path p = DataDir() / "0002" / bare;
    if (!fs::exists(p)) return -1;
    it = cache.emplace(bare, ReadAll(p)).first;
  }
  *data = it->second.data();
  *size = int(it->second.size());
  return 0;
}

int LoadModelFile(const std::string& bare) {
  std::string text = ReadAll(DataDir() / "0002" / bare);
  if (text.empty()) return -1;
  return LoadModelFromMemory(text.data(), int(text.size()), ReadModelFile, nullptr, nullptr);
}

struct Box {
  Vec3f lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
  void Add(Vec3f p) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
};

Box FrameBox(const ModelGeometry& g, int frame, int material = -2) {
  Box b;
  const ModelFrame& f = g.frames[size_t(frame)];
  for (const ModelTriangle& t : f.triangles)
    if (material == -2 || t.material == material)
      for (int k : t.v) b.Add(f.vertices[size_t(k)]);
  return b;
}

// Frame, material and texture counts the race, the opponent and the showroom
// bind, for every car id and body variant.
TEST(RaceData, EveryBodyHasThePartFramesMaterialsAndTextureSlots) {
  if (!Built()) GTEST_SKIP() << "the demo data set was not built here";
  std::vector<ManifestEntry> bodies = OfKind("carbody");
  std::set<std::pair<int, int>> seen;
  for (const ManifestEntry& e : bodies) {
    SCOPED_TRACE(e.path);
    int id = Setting(e, "id", -1), aero = Setting(e, "aero", 0);
    seen.insert({id, aero});
    int m = LoadModelFile(e.bareName);
    ASSERT_NE(m, -1);
    SetCarParams(id, aero, 0, 0);
    int count = ActiveCarParams.extraPaintCount;
    EXPECT_EQ(GetModelFrameCount(m), 36);
    EXPECT_EQ(GetModelMaterialCount(m), 11);
    // Detail, the paint textures of the count, the plate.
    ASSERT_EQ(GetModelTextureCount(m), 3 + count);
    const ModelGeometry& g = *KitModel(m)->geometry;
    EXPECT_EQ(g.textures[1].name, "CarPaint1.png");
    if (count >= 1) {
      EXPECT_EQ(g.textures[2].name, "CarPaint2.png");
    }
    if (count >= 2) {
      EXPECT_EQ(g.textures[3].name, "CarPaint3.png");
    }
    EXPECT_EQ(g.textures[size_t(2 + count)].name, "CarPlate.png");
    EXPECT_EQ(g.materials[1].texture, 1);
    EXPECT_EQ(g.materials[5].texture, 2 + count);
    EXPECT_EQ(g.materials[2].texture, -1) << "material 2 is headlamp glass";
    // Headlamp glass only in the lamp frames, so a closed pop-up never glows.
    for (int mesh = 0; mesh < GetModelMeshCount(m); ++mesh) {
      if (GetModelMeshMaterialIndex(m, mesh) != 2) continue;
      int frame = g.meshes[size_t(mesh)].frame;
      EXPECT_TRUE(frame == 25 || frame == 26 || (frame >= 28 && frame <= 31)) << "glass in frame " << frame;
    }
    // The tail lamps and the plate are in frame 32.
    EXPECT_GT(FrameBox(g, 32, 0).hi.z, 0.f);
    EXPECT_GT(FrameBox(g, 32, 5).hi.z, 0.f);
    int triangles = 0;
    for (const ModelFrame& f : g.frames) triangles += int(f.triangles.size());
    EXPECT_LE(triangles, 3000);
    EXPECT_FALSE(g.frames[22].visible);
    EXPECT_GT(g.frames[22].triangles.size(), 0u);
    EXPECT_LE(g.frames[22].triangles.size(), 200u);
    // Only car 58 has parts in frames 34 and 35.
    EXPECT_EQ(g.frames[35].triangles.empty(), id != 58);
    // Dress-up parts are there to be switched on.
    for (int frame : {1, 5, 7, 11, 13, 17, 19, 21, 25, 26, 28, 29, 30, 31, 33})
      EXPECT_GT(g.frames[size_t(frame)].triangles.size(), 0u) << "frame " << frame;
    DeleteModel(m);
  }
  EXPECT_EQ(seen.size(), 75u);
  for (int id = 0; id < CarModelCount; ++id) EXPECT_TRUE(seen.count({id, 0})) << "car " << id;
}

// Size, wheel positions and capsule of each body against its row of the car
// parameter table; front to -z, right to -x.
TEST(RaceData, BodiesFitTheirCarParameters) {
  if (!Built()) GTEST_SKIP() << "the demo data set was not built here";
  for (const ManifestEntry& e : OfKind("carbody")) {
    SCOPED_TRACE(e.path);
    int id = Setting(e, "id", -1), aero = Setting(e, "aero", 0);
    int m = LoadModelFile(e.bareName);
    ASSERT_NE(m, -1);
    SetCarParams(id, aero, 0, 0);
    const CarParams& p = ActiveCarParams;
    const ModelGeometry& g = *KitModel(m)->geometry;
    Box shell = FrameBox(g, 23);
    const double mu = 0.054 * 2;  // model units per mm
    if (p.length < 9999) {
      EXPECT_NEAR(shell.hi.z - shell.lo.z, p.length * mu, p.length * mu * 0.06);
      EXPECT_NEAR(shell.hi.x - shell.lo.x, p.width * mu, p.width * mu * 0.06);
      EXPECT_NEAR(shell.hi.y + p.wheelScale * 68, p.height * mu, p.height * mu * 0.06);
    }
    // The hull spans the capsule: front end at -z.
    Box hull = FrameBox(g, 22);
    EXPECT_NEAR(hull.lo.z, -2 * (p.capsuleFront + p.capsuleRadius), 0.5);
    EXPECT_NEAR(hull.hi.z, 2 * (-p.capsuleRear + p.capsuleRadius), 0.5);
    // Left lamp (frame 25) at +x, right lamp (26) at -x, both at the front.
    Box left = FrameBox(g, 25), right = FrameBox(g, 26);
    EXPECT_GT(left.lo.x, 0.f);
    EXPECT_LT(right.hi.x, 0.f);
    EXPECT_LT(left.hi.z, shell.lo.z + 0.15f * (shell.hi.z - shell.lo.z));
    // Each wheel sits in its arch: clear above the tyre, covered by the
    // fender above that, and inside the body's width.
    float tyre = float(p.wheelScale * 68);
    for (double axle : {p.frontAxle, p.rearAxle})
      for (double side : {-1.0, 1.0}) {
        Vec3f hub{float(side * p.halfTrack * 2), 0, float(-axle * 2)};
        CollisionHit clear = CollideModelSegment(m, 23, hub, {hub.x, hub.y + tyre + 1, hub.z});
        EXPECT_EQ(clear.hit, 0) << "body inside the tyre at z " << hub.z;
        CollisionHit cover = CollideModelSegment(m, 23, {hub.x, tyre + 1, hub.z}, {hub.x, 3 * tyre, hub.z});
        EXPECT_EQ(cover.hit, 1) << "no fender over the wheel at z " << hub.z;
        EXPECT_LE(std::fabs(hub.x) + p.wheelScale * 22, shell.hi.x + 1);
      }
    // Body bottom about 2 x (rideHeight - 5) below the origin.
    EXPECT_NEAR(shell.lo.y, -2 * (p.rideHeight - 5), 1.0);
    DeleteModel(m);
  }
}

// The parts that lie on the body (the stock spoiler lip, the bonnets' scoops,
// vents and pins, the roof vent, the lamps and their covers) rest on it:
// every foot of a part's side (a vertex with the part above it and none of
// it below) that lies over the body is at or under the body's top surface
// there (the shell with the plain bonnet), never above it.
TEST(RaceData, PartsRestOnTheBody) {
  if (!Built()) GTEST_SKIP() << "the demo data set was not built here";
  for (const ManifestEntry& e : OfKind("carbody")) {
    SCOPED_TRACE(e.path);
    int m = LoadModelFile(e.bareName);
    ASSERT_NE(m, -1);
    const ModelGeometry& g = *KitModel(m)->geometry;
    // The highest hit from above (probed a hair to either side, so a ray
    // down the centre seam does not slip between the two halves).
    auto surface = [&](float x, float z, float* y) {
      bool any = false;
      for (int frame : {23, 12})
        for (float dx : {-0.02f, 0.02f}) {
          CollisionHit h = CollideModelSegment(m, frame, {x + dx, 1000, z}, {x + dx, -1000, z});
          if (h.hit == 1 && (!any || h.position.y > *y)) *y = h.position.y, any = true;
        }
      return any;
    };
    for (int frame : {6, 13, 14, 15, 17, 21, 24, 25, 26, 27, 28, 29, 30, 31}) {
      const ModelFrame& f = g.frames[size_t(frame)];
      float worst = -1e9f;
      Vec3f at{};
      for (const Vec3f& v : f.vertices) {
        bool under = false, over = false;
        for (const Vec3f& u : f.vertices) {
          if (std::fabs(u.x - v.x) >= 0.3f || std::fabs(u.z - v.z) >= 0.3f) continue;
          under = under || u.y < v.y - 0.05f;
          over = over || u.y > v.y + 0.05f;
        }
        float y = 0;
        if (under || !over || !surface(v.x, v.z, &y)) continue;
        if (v.y - y > worst) worst = v.y - y, at = v;
      }
      EXPECT_LE(worst, 0.5f) << "frame " << frame << " floats " << worst << " over the body at (" << at.x << ", "
                             << at.y << ", " << at.z << ")";
    }
    DeleteModel(m);
  }
}

TEST(RaceData, WheelsHaveTheBrakeDiscAndFaceOutwards) {
  if (!Built()) GTEST_SKIP() << "the demo data set was not built here";
  std::vector<ManifestEntry> wheels = OfKind("wheel");
  EXPECT_EQ(wheels.size(), 50u);
  for (const ManifestEntry& e : wheels) {
    SCOPED_TRACE(e.path);
    int m = LoadModelFile(e.bareName);
    ASSERT_NE(m, -1);
    EXPECT_EQ(GetModelMaterialCount(m), 3);
    const ModelGeometry& g = *KitModel(m)->geometry;
    Box all = FrameBox(g, 0), disc = FrameBox(g, 0, 2);
    EXPECT_GT(disc.hi.y, 10.f) << "no brake disc (material 2)";
    EXPECT_NEAR(all.hi.y, 34, 0.5);
    EXPECT_NEAR(all.lo.z, -34, 0.5);
    // The rim's face (spokes, hub) is on the outer side: -x on the right,
    // so the rim's corners lie on that side on average.
    bool rightSide = e.settings.at("side") == "R";
    double sum = 0;
    int n = 0;
    for (const ModelTriangle& t : g.frames[0].triangles)
      if (t.material == 1)
        for (int k : t.v) sum += g.frames[0].vertices[size_t(k)].x, ++n;
    ASSERT_GT(n, 0);
    EXPECT_GT((rightSide ? -1 : 1) * sum / n, 2.0);
    DeleteModel(m);
  }
}

TEST(RaceData, FlamesShadowsAndFloor) {
  if (!Built()) GTEST_SKIP() << "the demo data set was not built here";
  std::vector<ManifestEntry> flames = OfKind("flame");
  EXPECT_EQ(flames.size(), 71u);
  for (const ManifestEntry& e : flames) {
    SCOPED_TRACE(e.path);
    int m = LoadModelFile(e.bareName);
    ASSERT_NE(m, -1);
    SetCarParams(Setting(e, "id", 0), Setting(e, "aero", 0), 0, 0);
    const ModelGeometry& g = *KitModel(m)->geometry;
    Box b = FrameBox(g, 0);
    // From the rear bumper backwards (+z).
    EXPECT_GT(b.lo.z, 2 * (-ActiveCarParams.capsuleRear + ActiveCarParams.capsuleRadius) - 30);
    EXPECT_GT(b.hi.z, b.lo.z + 20);
    DeleteModel(m);
  }
  int race = LoadModelFile("Shadow.mqo"), showroom = LoadModelFile("Shadow2.mqo"), floor = LoadModelFile("Menu_Floor.mqo");
  ASSERT_NE(race, -1);
  ASSERT_NE(showroom, -1);
  ASSERT_NE(floor, -1);
  Box upright = FrameBox(*KitModel(race)->geometry, 0), flat = FrameBox(*KitModel(showroom)->geometry, 0);
  EXPECT_EQ(upright.lo.z, 0.f);
  EXPECT_EQ(upright.hi.z, 0.f);
  EXPECT_GT(upright.hi.y - upright.lo.y, 200.f);
  EXPECT_EQ(flat.lo.y, 0.f);
  EXPECT_EQ(flat.hi.y, 0.f);
  EXPECT_GT(flat.hi.z - flat.lo.z, 200.f);
  // Tyres of radius 17 world units stand on the floor drawn at scale 0.4,
  // 5 below the car centre.
  EXPECT_NEAR(FrameBox(*KitModel(floor)->geometry, 0).hi.y * 0.4f - 5, -17.f, 0.5f);
  DeleteModel(race);
  DeleteModel(showroom);
  DeleteModel(floor);
}

// The loops of the race sounds and music join without a seam; effects and
// jingles keep the lengths the race gives them.
TEST(RaceData, SoundsLoopWhereTheRaceLoopsThem) {
  if (!Built()) GTEST_SKIP() << "the demo data set was not built here";
  struct Loop {
    const char* name;
    double loopMs;
  };
  const Loop loops[] = {{"engine1.ogg", 0}, {"engine2.ogg", 0}, {"engine4.ogg", 0}, {"Alarm1.ogg", 10},
                         {"brake.ogg", 400},  {"squeal.ogg", 400},  {"GutterRun.ogg", 0}};
  for (const Loop& l : loops) {
    SCOPED_TRACE(l.name);
    std::vector<float> s = DecodeOgg(ReadAll(DataDir() / "0003" / l.name));
    size_t start = size_t(std::llround(l.loopMs * 44.1));
    ASSERT_LT(start + 1000, s.size());
    EXPECT_LT(SeamRatio(s, start), 2.0);
  }
  // The music plays on well past its loop start (the body is whole bars
  // rendered round its own end).
  int music = 0;
  for (const ManifestEntry& e : Manifest()) {
    if (e.kind != "bgm" || e.path.find("\\BGM\\0") == std::string::npos) continue;
    ++music;
    std::vector<float> s = DecodeOgg(ReadAll(DataDir() / "0003" / e.bareName));
    EXPECT_GT(double(s.size()) / 44.1, std::stod(e.settings.at("loop")) + 20000) << e.path;
  }
  EXPECT_EQ(music, 59);
  // The one file that loops from two points (two albums share it) plays the
  // same music after either point (to within the 8 samples by which 32 whole
  // beats miss the 19887 ms between the points).
  std::vector<float> genou = DecodeOgg(ReadAll(DataDir() / "0003" / "Gen-ou.ogg"));
  size_t a1 = size_t(14466 * 44.1), a2 = size_t(34353 * 44.1);
  ASSERT_GT(genou.size(), a2 + (a2 - a1));
  EXPECT_GT(Correlation(genou, a1, a2, a2 - a1), 0.85);
  struct Length {
    const char* name;
    double minMs, maxMs;
  };
  const Length lengths[] = {{"YouWin.ogg", 500, 4000},   {"YouLose.ogg", 500, 7000}, {"retire.ogg", 500, 5000},
                            {"Nozomi-ed.ogg", 90000, 1e9}, {"Count123.ogg", 2000, 3000}};
  for (const Length& l : lengths) {
    std::vector<float> s = DecodeOgg(ReadAll(DataDir() / "0003" / l.name));
    double ms = double(s.size()) / 44.1;
    EXPECT_GE(ms, l.minMs) << l.name;
    EXPECT_LE(ms, l.maxMs) << l.name;
  }
  // The countdown beeps: silent for the first 20 ms, sound at 1.0 and 2.0 s.
  std::vector<float> count = DecodeOgg(ReadAll(DataDir() / "0003" / "Count123.ogg"));
  auto peak = [&](double from, double to) {
    float m = 0;
    for (size_t i = size_t(from * 44100); i < size_t(to * 44100) && i < count.size(); ++i) m = std::max(m, std::fabs(count[i]));
    return m;
  };
  EXPECT_LT(peak(0, 0.015), 0.02f);
  EXPECT_GT(peak(0.02, 0.1), 0.3f);
  EXPECT_LT(peak(0.8, 0.99), 0.05f);
  EXPECT_GT(peak(1.0, 1.1), 0.3f);
  EXPECT_GT(peak(2.0, 2.1), 0.3f);
}

// Comment files: CR LF lines within the reader's slots, the line counts and
// the picture lines the partner code looks for.
TEST(RaceData, CommentTextsFitTheirFormats) {
  if (!Built()) GTEST_SKIP() << "the demo data set was not built here";
  struct Format {
    const char* kind;
    size_t lines, limit, recordLines;
    size_t count;
  };
  const Format formats[] = {{"tacomment", 72, 84, 3, 21}, {"partnerchange", 36, 84, 4, 21},
                            {"vscomment", 105, 99, 5, 24}, {"arcadeserif", 5, 99, 0, 20}};
  for (const Format& f : formats) {
    std::vector<ManifestEntry> files = OfKind(f.kind);
    EXPECT_EQ(files.size(), f.count) << f.kind;
    for (const ManifestEntry& e : files) {
      SCOPED_TRACE(e.path);
      std::string text = ReadAll(DataDir() / "0001" / e.bareName);
      std::vector<std::string> lines;
      size_t start = 0;
      for (size_t nl = text.find("\r\n"); nl != std::string::npos; nl = text.find("\r\n", start)) {
        lines.push_back(text.substr(start, nl - start));
        start = nl + 2;
      }
      EXPECT_EQ(start, text.size()) << "does not end with CR LF";
      ASSERT_EQ(lines.size(), f.lines);
      for (size_t k = 0; k < lines.size(); ++k) {
        EXPECT_LT(lines[k].size(), f.limit) << "line " << k + 1;
        EXPECT_EQ(lines[k].find('\n'), std::string::npos);
        if (f.recordLines && k % f.recordLines == 0 && std::string(f.kind) != "vscomment") {
          bool picture = false;
          for (const char* code : {"00", "01", "02", "03", "04", "05"}) picture = picture || lines[k].find(code) != std::string::npos;
          EXPECT_TRUE(picture) << "line " << k + 1 << " names no picture";
        }
      }
    }
  }
}

// What the race's drawing takes from particular texels of its pictures.
TEST(RaceData, PicturesHoldWhatTheDrawingReads) {
  if (!Built()) GTEST_SKIP() << "the demo data set was not built here";
  // Skid marks sample texel (0, 0) only: dark and partly opaque.
  Picture squeal = LoadPng(DataDir() / "0001" / "Graph_Effect_Squeal.png");
  ASSERT_GT(squeal.w, 0);
  EXPECT_EQ(squeal.At(0, 0)[0], 20);
  EXPECT_EQ(squeal.At(0, 0)[3], 170);
  // Swatches are paint textures and billboards: opaque everywhere.
  int swatches = 0;
  for (const ManifestEntry& e : OfKind("swatch")) {
    Picture sw = LoadPng(DataDir() / "0001" / e.bareName);
    ASSERT_GT(sw.w, 0) << e.path;
    ++swatches;
    for (size_t i = 3; i < sw.rgba.size(); i += 4) ASSERT_EQ(sw.rgba[i], 255) << e.path;
  }
  EXPECT_EQ(swatches, 32);
  // The needles turn about (160, 150) and point left at angle 0.
  for (const char* name : {"meterPointer.png", "meterPointer3.png"}) {
    SCOPED_TRACE(name);
    Picture n = LoadPng(DataDir() / "0001" / name);
    ASSERT_EQ(n.w, 320);
    ASSERT_EQ(n.h, 300);
    EXPECT_GT(n.At(160, 150)[3], 200);
    EXPECT_GT(n.At(60, 150)[3], 200);
    EXPECT_EQ(n.At(260, 150)[3], 0);
    EXPECT_EQ(n.At(160, 60)[3], 0);
  }
  // Design 0 draws its needle 106 px (in the picture) right of the face's
  // centre: the rev bar's ring runs round that point.
  Picture bar = LoadPng(DataDir() / "0001" / "meter1_revbase.png");
  ASSERT_EQ(bar.w, 512);
  int hub = 256 + 106;
  EXPECT_GT(bar.At(hub - 150, 256)[3], 200);   // angle 0: left of the hub
  EXPECT_GT(bar.At(hub, 256 - 150)[3], 200);   // angle 90: above it
  EXPECT_EQ(bar.At(hub, 256)[3], 0);
  EXPECT_EQ(bar.At(256 - 150, 256)[3], 0);     // not round the picture's centre
  // Both lead plates (ahead, behind) carry a word: light letters in a dark
  // outline, not a glow alone.
  for (const char* name : {"Advantage.png", "Advantage2.png"}) {
    SCOPED_TRACE(name);
    Picture plate = LoadPng(DataDir() / "0001" / name);
    ASSERT_GT(plate.w, 0);
    int letters = 0, outline = 0;
    for (size_t i = 0; i < plate.rgba.size(); i += 4) {
      const unsigned char* p = &plate.rgba[i];
      if (p[3] < 250) continue;
      const int sum = p[0] + p[1] + p[2];
      letters += sum > 500 ? 1 : 0;
      outline += sum < 150 ? 1 : 0;
    }
    EXPECT_GT(letters, 2000);
    EXPECT_GT(outline, 1000);
  }
}

}  // namespace race_data_test
