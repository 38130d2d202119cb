// Collision queries on a generated course-like mesh of 200,000 triangles
// (a closed road with walls: ground and walls in two frames), tree against
// testing every triangle, and the .mqo parse of a 50,000-face model.
#include <benchmark/benchmark.h>

#include <cmath>
#include <initializer_list>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "platform/collision.h"
#include "platform/collision_data.h"
#include "platform/headless.h"
#include "platform/model.h"
#include "platform/model_data.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr int kSections = 10000;  // cross-sections along the loop
constexpr int kAcross = 10;       // quads per cross-section: 6 road, 2 per wall
constexpr float kRadius = 20000.0f;

// Position of cross-section point `j` (0..kAcross) at section `i`.
Vec3f CoursePoint(int i, int j) {
  float a = 2.0f * kPi * static_cast<float>(i) / kSections;
  float wobble = 1.0f + 0.15f * std::sin(a * 7.0f);
  Vec3f centre{std::cos(a) * kRadius * wobble, 200.0f * std::sin(a * 5.0f), std::sin(a) * kRadius * wobble};
  Vec3f side{std::cos(a), 0, std::sin(a)};
  // Profile: wall up from -60 to -40, road -40..40 in 6 steps, wall 40..60 up.
  static const float across[kAcross + 1] = {-60, -50, -40, -26.7f, -13.3f, 0, 13.3f, 26.7f, 40, 50, 60};
  static const float up[kAcross + 1] = {30, 15, 0, 0.5f, 1, 1.2f, 1, 0.5f, 0, 15, 30};
  float bank = 3.0f * std::sin(a * 11.0f);
  return Vec3f{centre.x + side.x * across[j], centre.y + up[j] + bank * across[j] / 60.0f,
               centre.z + side.z * across[j]};
}

// One object with the quads of the cross-section columns `columns`.
void AppendObject(std::string& s, const char* name, int sections, std::initializer_list<int> columns) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "Object \"%s\" {\n\tvisible 15\n\tvertex %d {\n", name,
                sections * (kAcross + 1));
  s += buf;
  for (int i = 0; i < sections; ++i)
    for (int j = 0; j <= kAcross; ++j) {
      Vec3f p = CoursePoint(i, j);
      std::snprintf(buf, sizeof buf, "\t\t%.4f %.4f %.4f\n", p.x, p.y, p.z);
      s += buf;
    }
  std::snprintf(buf, sizeof buf, "\t}\n\tface %d {\n", sections * static_cast<int>(columns.size()));
  s += buf;
  for (int i = 0; i < sections; ++i)
    for (int j : columns) {
      int n = (i + 1) % sections;
      int a = i * (kAcross + 1) + j, b = a + 1, c = n * (kAcross + 1) + j + 1, d = n * (kAcross + 1) + j;
      std::snprintf(buf, sizeof buf, "\t\t4 V(%d %d %d %d) M(0) UV(0 0 1 0 1 1 0 1)\n", a, d, c, b);
      s += buf;
    }
  s += "\t}\n}\n";
}

// Frame 0: the road (6 quads per section, 120,000 triangles); frame 1: the
// two walls (4 quads per section, 80,000 triangles). Courses keep ground and
// walls in separate frames, and the game queries them separately.
std::string CourseMqo(int sections) {
  std::string s = "Metasequoia Document\nFormat Text Ver 1.0\n\nMaterial 1 {\n\t\"road\" col(1 1 1 1)\n}\n";
  AppendObject(s, "ground", sections, {2, 3, 4, 5, 6, 7});
  AppendObject(s, "walls", sections, {0, 1, 8, 9});
  return s + "Eof\n";
}

struct Course {
  std::string text;
  int model = -1;
  const ModelCollisionFrame* groundFrame = nullptr;
  const ModelCollisionFrame* wallFrame = nullptr;
  std::vector<Vec3f> probes;  // points on the road
  std::vector<Vec3f> walls;   // points next to a wall
  Course() {
    KitSetHeadless(true);
    text = CourseMqo(kSections);
    model = LoadModelFromMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, nullptr);
    SetupModelCollision(model, -1, 8, 8, 8);
    groundFrame = KitCollisionFrame(model, 0);
    wallFrame = KitCollisionFrame(model, 1);
    std::mt19937 rng(1);
    std::uniform_int_distribution<int> section(0, kSections - 1);
    std::uniform_real_distribution<float> t(0.0f, 1.0f);
    for (int k = 0; k < 1024; ++k) {
      int i = section(rng);
      Vec3f a = CoursePoint(i, 3), b = CoursePoint(i, 7);
      float u = t(rng);
      probes.push_back(Vec3f{a.x + (b.x - a.x) * u, a.y + (b.y - a.y) * u, a.z + (b.z - a.z) * u});
      walls.push_back(CoursePoint(i, 2 + 6 * (k & 1)));
    }
  }
};

Course& TheCourse() {
  static Course c;
  return c;
}

void BM_SegmentTree(benchmark::State& state) {
  Course& c = TheCourse();
  size_t k = 0;
  int hits = 0;
  for (auto _ : state) {
    Vec3f p = c.probes[k++ & 1023];
    CollisionHit h = CollideFrameSegment(*c.groundFrame, {p.x, p.y + 50, p.z}, {p.x, p.y - 50, p.z});
    hits += h.hit;
    benchmark::DoNotOptimize(h);
  }
  state.counters["hit_rate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

void BM_SegmentBrute(benchmark::State& state) {
  Course& c = TheCourse();
  size_t k = 0;
  for (auto _ : state) {
    Vec3f p = c.probes[k++ & 1023];
    CollisionHit h = CollideFrameSegmentBrute(*c.groundFrame, {p.x, p.y + 50, p.z}, {p.x, p.y - 50, p.z});
    benchmark::DoNotOptimize(h);
  }
}

// A car-sized capsule (45 units long, radius 12) beside a wall.
void Capsule(Vec3f p, Vec3f* a, Vec3f* b) {
  *a = Vec3f{p.x - 20, p.y + 10, p.z - 10};
  *b = Vec3f{p.x + 20, p.y + 10, p.z + 10};
}

void BM_CapsuleTree(benchmark::State& state) {
  Course& c = TheCourse();
  size_t k = 0;
  size_t entries = 0;
  for (auto _ : state) {
    Vec3f a, b;
    Capsule(c.walls[k++ & 1023], &a, &b);
    std::vector<CollisionHit> hits = CollideFrameCapsule(*c.wallFrame, a, b, 12.0f);
    entries += hits.size();
    benchmark::DoNotOptimize(hits.data());
  }
  state.counters["entries"] = static_cast<double>(entries) / static_cast<double>(state.iterations());
}

void BM_CapsuleBrute(benchmark::State& state) {
  Course& c = TheCourse();
  size_t k = 0;
  for (auto _ : state) {
    Vec3f a, b;
    Capsule(c.walls[k++ & 1023], &a, &b);
    std::vector<CollisionHit> hits = CollideFrameCapsuleBrute(*c.wallFrame, a, b, 12.0f);
    benchmark::DoNotOptimize(hits.data());
  }
}

// The public entry points (handle look-up, list allocation) on top of the tree.
void BM_CapsuleApi(benchmark::State& state) {
  Course& c = TheCourse();
  size_t k = 0;
  for (auto _ : state) {
    Vec3f a, b;
    Capsule(c.walls[k++ & 1023], &a, &b);
    CollisionHitList l = CollideModelCapsule(c.model, 1, a, b, 12.0f);
    benchmark::DoNotOptimize(l.count);
    FreeCollisionHitList(l);
  }
}

void BM_ParseMqo50kFaces(benchmark::State& state) {
  KitSetHeadless(true);
  std::string text = CourseMqo(5000);  // 50,000 faces (quads) in two objects
  for (auto _ : state) {
    ModelGeometry g;
    bool ok = ParseMqo(text.data(), text.size(), &g);
    benchmark::DoNotOptimize(ok);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_SetupCollision200k(benchmark::State& state) {
  Course& c = TheCourse();
  for (auto _ : state) RefreshModelCollision(c.model, -1);
}

// A car hull of 200 triangles (a closed box strip), refreshed and queried
// once, as the rival collision does every frame.
void BM_RefreshAndQuerySmallHull(benchmark::State& state) {
  KitSetHeadless(true);
  static std::string text = [] {
    std::string s = "Metasequoia Document\nFormat Text Ver 1.0\n\nMaterial 1 {\n\t\"m\" col(1 1 1 1)\n}\n";
    s += "Object \"hull\" {\n\tvertex 202 {\n";
    char buf[128];
    for (int i = 0; i <= 100; ++i)
      for (int k = 0; k < 2; ++k) {
        float a = 2.0f * kPi * static_cast<float>(i) / 100.0f;
        std::snprintf(buf, sizeof buf, "\t\t%.4f %.4f %.4f\n", 100.0f * std::cos(a), k * 40.0f,
                      230.0f * std::sin(a));
        s += buf;
      }
    s += "\t}\n\tface 100 {\n";
    for (int i = 0; i < 100; ++i) {
      std::snprintf(buf, sizeof buf, "\t\t4 V(%d %d %d %d) M(0)\n", 2 * i, 2 * i + 1, 2 * i + 3, 2 * i + 2);
      s += buf;
    }
    return s + "\t}\n}\nEof\n";
  }();
  int model = LoadModelFromMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, nullptr);
  float x = 0.0f;
  for (auto _ : state) {
    SetModelPosition(model, {x, 0, 0});
    x = x > 50.0f ? 0.0f : x + 1.0f;
    RefreshModelCollision(model, 0);
    CollisionHitList l = CollideModelCapsule(model, 0, {-200, 20, -20}, {-200, 20, 20}, 110.0f);
    benchmark::DoNotOptimize(l.count);
    FreeCollisionHitList(l);
  }
  DeleteModel(model);
}

}  // namespace

BENCHMARK(BM_RefreshAndQuerySmallHull);
BENCHMARK(BM_SegmentTree);
BENCHMARK(BM_SegmentBrute);
BENCHMARK(BM_CapsuleTree);
BENCHMARK(BM_CapsuleBrute);
BENCHMARK(BM_CapsuleApi);
BENCHMARK(BM_ParseMqo50kFaces)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetupCollision200k)->Unit(benchmark::kMillisecond);
