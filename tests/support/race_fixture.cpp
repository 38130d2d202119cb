#include "tests/support/race_fixture.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>

#include "tests/support/picture_fixtures.h"
#include "tests/support/test_support.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRightX = 12930;
constexpr double kZ0 = -1800, kZ1 = 1800;
constexpr double kRadius = 900;
constexpr double kHalfWidth = 250;
constexpr double kStraight = kZ1 - kZ0;
constexpr double kLoop = 2 * kStraight + 2 * kPi * kRadius;
// Arc length of the line's first point by direction: beside the grid start
// (z -1093 driving +z, z -719 driving -z), as a recorded drive starts.
constexpr double kLineStart[2] = {-1093 - kZ0, -719 - kZ0};
// The line covers the race's two laps and runs on 1500 units past the goal.
constexpr double kLineLength = 2 * kLoop + 1500;
// A point per frame at the line's speed (the recorder keeps one per frame
// once the car is 10 units on): km/h x 10 / 40 units.
constexpr double kLineSpacing = RaceFixtureLineSpeed * 10 / 40;
constexpr int kLinePoints = 14400;
constexpr double kStageScale = 30;

struct P2 {
  double x, z;
};

// The centre line at arc length s (0 = the bottom of the right straight,
// driving +z), with its unit tangent.
P2 Centre(double s, P2* tangent) {
  s = std::fmod(s, kLoop);
  if (s < 0) s += kLoop;
  if (s < kStraight) {
    *tangent = {0, 1};
    return {kRightX, kZ0 + s};
  }
  s -= kStraight;
  if (s < kPi * kRadius) {
    const double t = s / kRadius;
    *tangent = {-std::sin(t), std::cos(t)};
    return {kRightX - kRadius + kRadius * std::cos(t), kZ1 + kRadius * std::sin(t)};
  }
  s -= kPi * kRadius;
  if (s < kStraight) {
    *tangent = {0, -1};
    return {kRightX - 2 * kRadius, kZ1 - s};
  }
  s -= kStraight;
  const double t = kPi + s / kRadius;
  *tangent = {-std::sin(t), std::cos(t)};
  return {kRightX - kRadius + kRadius * std::cos(t), kZ0 + kRadius * std::sin(t)};
}

// ---- a small .mqo writer ------------------------------------------------------------

struct MqoObject {
  std::string name;
  std::vector<Vec3f> vertices;      // world units
  std::vector<int> triangles;       // three indices each
};

// Adds the triangle (a, b, c), turned so its face normal points along `want`.
void AddTriangle(MqoObject& o, Vec3f a, Vec3f b, Vec3f c, Vec3f want) {
  const Vec3f n = CrossVectors(SubtractVectors(b, a), SubtractVectors(c, a));
  if (DotVectors(n, want) < 0) std::swap(b, c);
  const int base = static_cast<int>(o.vertices.size());
  o.vertices.push_back(a);
  o.vertices.push_back(b);
  o.vertices.push_back(c);
  for (int k = 0; k < 3; ++k) o.triangles.push_back(base + k);
}

void AddQuad(MqoObject& o, Vec3f a, Vec3f b, Vec3f c, Vec3f d, Vec3f want) {
  AddTriangle(o, a, b, c, want);
  AddTriangle(o, a, c, d, want);
}

std::string WriteMqo(const std::vector<MqoObject>& objects, double scale) {
  std::string out = "Metasequoia Document\r\nFormat Text Ver 1.0\r\n\r\n";
  out += "Material 5 {\r\n";
  for (int m = 0; m < 5; ++m) {
    char line[160];
    std::snprintf(line, sizeof line,
                  "\t\"mat%d\" col(0.700 0.700 0.700 1.000) dif(0.800) amb(0.600) emi(0.000) spc(0.000) power(5.00)\r\n",
                  m);
    out += line;
  }
  out += "}\r\n";
  for (const MqoObject& o : objects) {
    out += "Object \"" + o.name + "\" {\r\n\tvisible 15\r\n";
    char line[160];
    std::snprintf(line, sizeof line, "\tvertex %zu {\r\n", o.vertices.size());
    out += line;
    for (const Vec3f& v : o.vertices) {
      std::snprintf(line, sizeof line, "\t\t%.4f %.4f %.4f\r\n", v.x / scale, v.y / scale, v.z / scale);
      out += line;
    }
    out += "\t}\r\n";
    std::snprintf(line, sizeof line, "\tface %zu {\r\n", o.triangles.size() / 3);
    out += line;
    for (size_t t = 0; t + 2 < o.triangles.size(); t += 3) {
      std::snprintf(line, sizeof line, "\t\t3 V(%d %d %d) M(0)\r\n", o.triangles[t], o.triangles[t + 1],
                    o.triangles[t + 2]);
      out += line;
    }
    out += "\t}\r\n}\r\n";
  }
  out += "Eof\r\n";
  return out;
}

Vec3f At(double x, double y, double z) {
  return Vec3f{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}

// A strip across the road of the right (x = kRightX) or left straight.
void AddGate(MqoObject& o, double x, double zFrom, double zTo) {
  const double y = RaceFixtureRoadY + 1;
  AddQuad(o, At(x - kHalfWidth, y, zFrom), At(x - kHalfWidth, y, zTo), At(x + kHalfWidth, y, zTo),
          At(x + kHalfWidth, y, zFrom), Vec3f{0, 1, 0});
}

// A strip across the road at arc length s, `depth` long.
void AddGateAt(MqoObject& o, double s, double depth) {
  P2 t0, t1;
  const P2 a = Centre(s, &t0), b = Centre(s + depth, &t1);
  const double y = RaceFixtureRoadY + 1;
  // Left of travel is (-tz, tx) turned: RotY(-pi/2) of (tx, tz) is (-tz, tx).
  auto side = [](P2 p, P2 t, double d) { return At(p.x - t.z * d, 0, p.z + t.x * d); };
  Vec3f a0 = side(a, t0, -kHalfWidth), a1 = side(a, t0, kHalfWidth);
  Vec3f b0 = side(b, t1, -kHalfWidth), b1 = side(b, t1, kHalfWidth);
  for (Vec3f* v : {&a0, &a1, &b0, &b1}) v->y = static_cast<float>(y);
  AddQuad(o, a0, a1, b1, b0, Vec3f{0, 1, 0});
}

std::string StageModel() {
  std::vector<MqoObject> frames(13);
  const char* names[13] = {"road",   "wall",   "goal1",  "goal2",  "half1",  "half2", "noboost",
                           "empty7", "story1", "story2", "story3", "story4", "gutter"};
  for (int i = 0; i < 13; ++i) frames[static_cast<size_t>(i)].name = names[i];
  const double step = 20;
  const int segments = static_cast<int>(std::ceil(kLoop / step));
  for (int i = 0; i < segments; ++i) {
    const double s0 = i * step, s1 = (i + 1 == segments) ? kLoop : (i + 1) * step;
    P2 t0, t1;
    const P2 c0 = Centre(s0, &t0), c1 = Centre(s1, &t1);
    auto edge = [](P2 c, P2 t, double d, double y) { return At(c.x - t.z * d, y, c.z + t.x * d); };
    const double y = RaceFixtureRoadY;
    const Vec3f l0 = edge(c0, t0, -kHalfWidth, y), r0 = edge(c0, t0, kHalfWidth, y);
    const Vec3f l1 = edge(c1, t1, -kHalfWidth, y), r1 = edge(c1, t1, kHalfWidth, y);
    AddQuad(frames[0], l0, l1, r1, r0, Vec3f{0, 1, 0});
    // Walls 150 high on both edges, facing the road.
    const Vec3f up{0, 150, 0};
    const Vec3f toRight = SubtractVectors(r0, l0);
    AddQuad(frames[1], l0, l1, AddVectors(l1, up), AddVectors(l0, up), toRight);
    AddQuad(frames[1], r0, r1, AddVectors(r1, up), AddVectors(r0, up), ScaleVector(toRight, -1));
  }
  // The two gates of a pair meet without a gap (a car between them would
  // have no gate under it, which resets the crossing) and do not overlap.
  AddGate(frames[2], kRightX, -1060, -905);
  AddGate(frames[3], kRightX, -905, -750);
  AddGate(frames[4], kRightX - 2 * kRadius, 905, 1060);
  AddGate(frames[5], kRightX - 2 * kRadius, 750, 905);
  AddGate(frames[6], kRightX - 2 * kRadius, -400, -200);
  const double quarter = kLoop / 4;
  for (int g = 0; g < 4; ++g) AddGateAt(frames[static_cast<size_t>(8 + g)], kLineStart[0] + quarter * (g + 0.5), 70);
  // The gutter: a narrow strip along the inner edge of the top half circle.
  for (int i = 0; i < 20; ++i) {
    const double s0 = kStraight + i * (kPi * kRadius / 20), s1 = s0 + kPi * kRadius / 20;
    P2 t0, t1;
    const P2 c0 = Centre(s0, &t0), c1 = Centre(s1, &t1);
    auto edge = [](P2 c, P2 t, double d) { return At(c.x - t.z * d, RaceFixtureRoadY + 0.5, c.z + t.x * d); };
    AddQuad(frames[12], edge(c0, t0, -kHalfWidth), edge(c1, t1, -kHalfWidth), edge(c1, t1, -kHalfWidth + 40),
            edge(c0, t0, -kHalfWidth + 40), Vec3f{0, 1, 0});
  }
  return WriteMqo(frames, kStageScale);
}

// One small triangle per frame (a placeholder shape), in the model's own units.
std::string SmallModel(int frameCount, const char* name) {
  std::vector<MqoObject> frames(static_cast<size_t>(frameCount));
  for (int i = 0; i < frameCount; ++i) {
    MqoObject& o = frames[static_cast<size_t>(i)];
    o.name = std::string(name) + std::to_string(i);
    AddTriangle(o, At(-1, 0, 0), At(0, 0, 1), At(1, 0, 0), Vec3f{0, 1, 0});
  }
  return WriteMqo(frames, 1);
}

// Car 0's body: 32 frames; frames 4 and 22 are boxes of the car's size (the
// opponent's and the rival collision hulls), the others small triangles.
std::string CarBody() {
  std::vector<MqoObject> frames(32);
  for (int i = 0; i < 32; ++i) {
    MqoObject& o = frames[static_cast<size_t>(i)];
    o.name = "part" + std::to_string(i);
    if (i != 4 && i != 22) {
      AddTriangle(o, At(-1, 0, 0), At(0, 0, 1), At(1, 0, 0), Vec3f{0, 1, 0});
      continue;
    }
    // The body model is drawn at scale 0.5: these are twice the world size.
    const double x = 90, y0 = 0, y1 = 120, z = 230;
    const Vec3f c[8] = {At(-x, y0, -z), At(x, y0, -z), At(x, y0, z), At(-x, y0, z),
                        At(-x, y1, -z), At(x, y1, -z), At(x, y1, z), At(-x, y1, z)};
    AddQuad(o, c[4], c[5], c[6], c[7], Vec3f{0, 1, 0});
    AddQuad(o, c[0], c[1], c[5], c[4], Vec3f{0, 0, -1});
    AddQuad(o, c[2], c[3], c[7], c[6], Vec3f{0, 0, 1});
    AddQuad(o, c[1], c[2], c[6], c[5], Vec3f{1, 0, 0});
    AddQuad(o, c[3], c[0], c[4], c[7], Vec3f{-1, 0, 0});
  }
  return WriteMqo(frames, 1);
}

void AppendLine(std::string& out, char prefix, double value) {
  char line[40];
  if (prefix) {
    std::snprintf(line, sizeof line, "%c%.3f\r\n", prefix, value);
  } else {
    std::snprintf(line, sizeof line, "%.3f\r\n", value);
  }
  out += line;
}

}  // namespace

std::vector<Vec3f> RaceFixtureCentreLine(int direction) {
  std::vector<Vec3f> points;
  const int count = static_cast<int>(kLineLength / kLineSpacing);
  const double start = kLineStart[direction == 0 ? 0 : 1];
  for (int i = 0; i < count; ++i) {
    P2 t;
    const double s = direction == 0 ? start + kLineSpacing * i : start - kLineSpacing * i;
    const P2 c = Centre(s, &t);
    points.push_back(At(c.x, RaceFixtureLineY, c.z));
  }
  return points;
}

std::string RaceFixtureLineFile(int direction) {
  const std::vector<Vec3f> points = RaceFixtureCentreLine(direction);
  std::string out;
  out.reserve(2500000);
  for (int i = 0; i < kLinePoints; ++i) {
    double v[13];
    if (i < static_cast<int>(points.size())) {
      const Vec3f p = points[static_cast<size_t>(i)];
      const Vec3f q = points[static_cast<size_t>(i + 1 < static_cast<int>(points.size()) ? i + 1 : i - 1)];
      Vec3f f = NormalizeVector(SubtractVectors(q, p));
      if (i + 1 >= static_cast<int>(points.size())) f = ScaleVector(f, -1.0f);
      const double values[13] = {p.x, p.y, p.z, f.x, f.y, f.z, RaceFixtureLineSpeed, 0, 0, 0, 0, 0, 3.0};
      for (int k = 0; k < 13; ++k) v[k] = values[k];
    } else {
      for (double& x : v) x = 5;
    }
    // The first line of each group carries one character the reader skips.
    const char prefix[13] = {'x', 0, 0, 'x', 0, 0, 'x', 'x', 0, 0, 'x', 0, 'x'};
    for (int k = 0; k < 13; ++k) AppendLine(out, prefix[k], v[k]);
  }
  return out;
}

PackFiles RaceFixtureImageFiles() {
  return {{"Tensen_Normal.txt", RaceFixtureLineFile(0)},
          {"Tensen_Reverse.txt", RaceFixtureLineFile(1)},
          {"Graph_Effect_Aura2.png", SolidPng(8, 8, 0xFFFFFF80u)},
          {"Graph_Effect_Squeal.png", SolidPng(4, 4, 0x202020FFu)}};
}

PackFiles RaceFixtureModelFiles() {
  return {
      {"beginner_hantei.mqo", StageModel()},
      {"beginner_DrawFar.mqo", SmallModel(2, "far")},
      {"beginner_DrawNear.mqo", SmallModel(4, "near")},
      {"BeginnerSky1.mqo", SmallModel(1, "sky")},
      {"FD3S.mqo", CarBody()},
      {"tire_R.mqo", SmallModel(3, "wheel")},
      {"tire_L.mqo", SmallModel(3, "wheel")},
      {"Fire_FD3S.mqo", SmallModel(1, "flame")},
      {"Shadow.mqo", SmallModel(1, "shadow")},
  };
}

std::string ToneWav(int ms, int hz) {
  constexpr int kRate = 8000;
  const int frames = kRate * ms / 1000;
  std::string pcm(static_cast<size_t>(frames), '\0');
  for (int i = 0; i < frames; ++i) {
    pcm[static_cast<size_t>(i)] = static_cast<char>(128 + static_cast<int>(40 * std::sin(2 * kPi * hz * i / kRate)));
  }
  auto put = [](std::string& out, uint32_t v, int bytes) {
    for (int b = 0; b < bytes; ++b) out += static_cast<char>((v >> (8 * b)) & 0xFF);
  };
  std::string w = "RIFF";
  put(w, static_cast<uint32_t>(36 + pcm.size()), 4);
  w += "WAVEfmt ";
  put(w, 16, 4);
  put(w, 1, 2);  // PCM
  put(w, 1, 2);  // mono
  put(w, kRate, 4);
  put(w, kRate, 4);
  put(w, 1, 2);
  put(w, 8, 2);
  w += "data";
  put(w, static_cast<uint32_t>(pcm.size()), 4);
  return w + pcm;
}

PackFiles RaceFixtureSoundFiles() {
  // Every race sound but the wall hit (whose length the car simulation
  // counts): loops of a second, short effects, the jingles and result music
  // of a few seconds, one race track (album 0, track 1) and a 40-second
  // ending theme.
  const struct {
    const char* name;
    int ms;
  } sounds[] = {
      {"engine1.ogg", 1000},   {"engine2.ogg", 1000},     {"engine4.ogg", 1000},    {"Alarm1.ogg", 1000},
      {"brake.ogg", 1000},     {"squeal.ogg", 1000},      {"Gear.ogg", 200},        {"AfterFire.ogg", 300},
      {"GutterOn.ogg", 200},   {"GutterRun.ogg", 1000},   {"Count123.ogg", 1000},   {"CountGO!.ogg", 1000},
      {"Check.ogg", 500},      {"TimeUpdate.ogg", 500},   {"StartAura.ogg", 1000},  {"SyoumaLine.ogg", 1000},
      {"SELECT.ogg", 200},     {"OK.ogg", 200},           {"CANCEL.ogg", 200},      {"KiokuCharge.ogg", 200},
      {"KiokuFull.ogg", 200},  {"PointCharge.ogg", 200},  {"CouponOn.ogg", 200},    {"CouponOff.ogg", 200},
      {"YouWin.ogg", 3000},    {"YouLose.ogg", 3000},     {"retire.ogg", 3000},     {"result.ogg", 4000},
      {"Result_VSGhost.ogg", 4000}, {"Nozomi-ed.ogg", 40000}, {"timetrial.ogg", 4000},
  };
  PackFiles files;
  int hz = 200;
  for (const auto& s : sounds) {
    files.push_back({s.name, ToneWav(s.ms, hz)});
    hz += 20;
  }
  return files;
}

void WriteRaceFixturePacks(const std::string& dir) {
  static const std::string image = MakePackBytes(RaceFixtureImageFiles());
  static const std::string model = MakePackBytes(RaceFixtureModelFiles());
  static const std::string sound = MakePackBytes(RaceFixtureSoundFiles());
  WriteWholeFile(dir + "/0001.mvkr", image);
  WriteWholeFile(dir + "/0002.mvkr", model);
  WriteWholeFile(dir + "/0003.mvkr", sound);
}
