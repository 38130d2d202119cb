// Car models: bodies, wheels, turbo flames, shadows and the showroom floor.
//
// Body axes (model units, the game draws bodies at scale 0.5, so one world
// unit is two model units): the front points to -z, the car's right side to
// -x, up is +y; the origin is the car position, level with the wheel hubs.
// The tyres (radius 34 model units at the car's wheel scale) touch the road.
//
// Body frames (every body has all 36, in this order):
//    0..5   aero sets 0..5 (lips, splitters, skirts, diffusers)
//    6..11  rear spoilers 1..6 (6 = the stock lip)
//   12..17  bonnets 0..5 (the bonnet's top surface with scoops and vents)
//   18, 19  special part 1 off (stock mirrors) / on (racing mirrors, flares)
//   20, 21  special part 2 off (empty) / on (roof vent and fin)
//   22      hidden low-poly hull over the collision capsule (visible 0)
//   23      the painted shell, glass, interior and underbody
//   24      stock lamps closed (pop-up covers); 25, 26 open or fixed lamps,
//           left (+x) and right (-x)
//   27      lamp part 1 closed; 28, 29 lamp part 1 open, left and right
//   30, 31  lamp part 2, left and right
//   32      tail lamps, number plate and exhaust
//   33      reinforced body: roll cage and strut bar
//   34, 35  car 58: normal / special-tune parts; empty on every other body
//
// Body materials (every body has all eleven, in this order):
//    0  tail lamps        texture CarDetail.png (texture slot 0); the race
//                         drives its emissive colour (brake light)
//    1  paint 1           texture CarPaint1.png (slot 1, the first swatch)
//    2  headlamp glass    no texture; only in frames 25, 26 and 28..31
//    3  paint 2           CarPaint2.png (slot 2) when the car has one or two
//                         extra paint textures; else CarPaint1.png (slot 1)
//    4  paint 3           CarPaint3.png (slot 3) with two extra paint textures;
//                         else the file of material 3
//    5  number plate      CarPlate.png: texture slot 2 + extra paint count
//    6  window glass      7 black trim   8 chrome   9 interior   10 underbody
// Paint gloss and emissive go on materials 1, 3 and 4; material 2 is glass.
//
// Wheel materials: 0 tyre (Tyre.png), 1 rim, 2 brake disc (the race drives
// its emissive colour). The right wheel's outer face points to -x, the left
// wheel is its mirror image; the hub is the origin and the axle is the x axis.
#include "tools/datagen/cars.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "foundation/car_params.h"
#include "tools/datagen/mqo_writer.h"

namespace {

const float kPi = 3.14159265f;

std::string Get(const ManifestEntry& e, const std::string& key, const std::string& def = "") {
  auto it = e.settings.find(key);
  return it == e.settings.end() ? def : it->second;
}

int Int(const ManifestEntry& e, const std::string& key, int def) {
  std::string v = Get(e, key);
  return v.empty() ? def : std::atoi(v.c_str());
}

float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }
float Lerp(float a, float b, float t) { return a + (b - a) * t; }
float Smooth(float e0, float e1, float x) {
  float t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

enum Material {
  kTail = 0, kPaint1 = 1, kHeadGlass = 2, kPaint2 = 3, kPaint3 = 4, kPlate = 5,
  kWindow = 6, kTrim = 7, kChrome = 8, kInterior = 9, kUnder = 10,
};

// ---- the car's measures in model units ------------------------------------------

struct CarShape {
  int id = 0;
  int extraPaint = 0;
  int lampKind = 0;
  float zFront = 0, zRear = 0;      // body ends
  float halfWidth = 0;
  float yGround = 0, yBottom = 0, yRoof = 0, yBelt = 0;
  float wheelZ[2] = {0, 0};          // front, rear
  float halfTrack = 0, tyreRadius = 0, tyreWidth = 0;
  float capFront = 0, capRear = 0, capRadius = 0;
  // Stations along the body as fractions of its length from the front.
  float ws = 0.35f, rf = 0.48f, rr = 0.70f, bw = 0.85f;
  float nose = 0.40f, deck = 0.56f, tail = 0.52f;  // heights as fractions of the height
  bool box = false;
  float length() const { return zRear - zFront; }
  float Z(float t) const { return zFront + t * length(); }
};

CarShape Shape(int id, int aero) {
  // The table fills one shared block: the generator's threads take turns.
  static std::mutex mutex;
  CarParams p;
  {
    std::lock_guard<std::mutex> lock(mutex);
    SetCarParams(id, aero, 0, 0);
    p = ActiveCarParams;
  }
  CarShape s;
  s.id = id;
  s.extraPaint = p.extraPaintCount;
  s.lampKind = p.partsKind;
  const double kMmToMu = 0.054 * 2;  // 1 m is about 54 world units
  double len = p.length, wid = p.width, hei = p.height;
  if (len >= 9999) {  // no size of its own: from the capsule
    len = (p.capsuleFront - p.capsuleRear + 2 * p.capsuleRadius) / 0.054;
    wid = 4 * p.capsuleRadius / 0.054 / 2 * 0.95;
    hei = id == 31 ? 1500 : 1300;
  }
  float L = float(len * kMmToMu), W = float(wid * kMmToMu), H = float(hei * kMmToMu);
  s.halfWidth = W / 2;
  s.tyreRadius = float(68 * p.wheelScale);
  s.tyreWidth = float(44 * p.wheelScale);
  s.halfTrack = float(p.halfTrack * 2);
  s.wheelZ[0] = float(-p.frontAxle * 2);
  s.wheelZ[1] = float(-p.rearAxle * 2);
  s.capFront = float(p.capsuleFront * 2);
  s.capRear = float(p.capsuleRear * 2);
  s.capRadius = float(p.capsuleRadius * 2);
  s.yGround = -s.tyreRadius;
  s.yBottom = float(-2 * (p.rideHeight - 5));
  s.yRoof = s.yGround + H;
  // The overhangs share what the wheelbase leaves of the length in the
  // proportion of the capsule's overhangs.
  float wheelbase = s.wheelZ[1] - s.wheelZ[0];
  float ohF = std::max(1.f, float(p.capsuleFront + p.capsuleRadius - p.frontAxle));
  float ohR = std::max(1.f, float(-p.capsuleRear + p.capsuleRadius + p.rearAxle));
  float rest = std::max(L - wheelbase, 2 * s.tyreRadius + 20);
  float front = std::max(s.tyreRadius + 8, rest * ohF / (ohF + ohR));
  float rear = std::max(s.tyreRadius + 8, rest - front);
  s.zFront = s.wheelZ[0] - front;
  s.zRear = s.wheelZ[1] + rear;

  // Style by class: tall and short boxes, short hatches, low coupes, sedans.
  float ratio = H / L;
  uint32_t h = uint32_t(id) * 2654435761u;
  float j1 = float((h >> 8) & 255) / 255.f - 0.5f, j2 = float((h >> 16) & 255) / 255.f - 0.5f;
  if (ratio > 0.42f) {
    s.box = true;
    s.ws = 0.07f, s.rf = 0.17f, s.rr = 0.93f, s.bw = 0.985f;
    s.nose = 0.55f, s.deck = 0.9f, s.tail = 0.85f;
  } else if (len < 4100) {
    s.ws = 0.30f + 0.02f * j1, s.rf = 0.44f, s.rr = 0.80f + 0.03f * j2, s.bw = 0.965f;
    s.nose = 0.44f, s.deck = 0.62f, s.tail = 0.56f;
  } else if (hei < 1300) {
    s.ws = 0.39f + 0.03f * j1, s.rf = 0.53f, s.rr = 0.68f + 0.03f * j2, s.bw = 0.86f;
    s.nose = 0.36f, s.deck = 0.55f, s.tail = 0.52f;
  } else {
    s.ws = 0.33f + 0.02f * j1, s.rf = 0.45f, s.rr = 0.68f + 0.02f * j2, s.bw = 0.81f;
    s.nose = 0.42f, s.deck = 0.6f, s.tail = 0.56f;
  }
  if (s.lampKind >= 1) s.nose -= 0.04f;  // pop-up lamps: a low nose
  float beltFrac = s.box ? 0.5f : 0.55f;
  s.yBelt = s.yGround + std::max(beltFrac * H, 2 * s.tyreRadius + 10);
  return s;
}

// Top of the wheel arch at z, or -1e9 outside the arches.
float ArchTop(const CarShape& s, float z) {
  float R = s.tyreRadius + 5;
  float top = -1e9f;
  for (float wz : s.wheelZ) {
    float dz = z - wz;
    if (std::fabs(dz) < R) top = std::max(top, std::sqrt(R * R - dz * dz));
  }
  return top;
}

// Height of the body's top along its centre line.
float TopAt(const CarShape& s, float t) {
  float H = s.yRoof - s.yGround;
  float nose = s.yGround + s.nose * H, deck = s.yGround + s.deck * H, tail = s.yGround + s.tail * H;
  float hoodEnd = std::max(nose, s.yBelt + 0.03f * H);
  float roof = s.yRoof;
  float y;
  if (t <= s.ws) y = Lerp(nose, hoodEnd, Smooth(-0.2f * s.ws, s.ws, t));
  else if (t <= s.rf) y = Lerp(hoodEnd, roof - 0.02f * H, Smooth(s.ws, s.rf, t));
  else if (t <= s.rr) y = roof - 0.02f * H + 0.02f * H * std::sin(kPi * (t - s.rf) / (s.rr - s.rf));
  else if (t <= s.bw) y = Lerp(roof - 0.02f * H, deck, Smooth(s.rr, s.bw, t));
  else y = Lerp(deck, tail, (t - s.bw) / std::max(0.01f, 1 - s.bw));
  // The front and rear faces round off.
  if (t < 0.02f) y -= (0.02f - t) / 0.02f * 0.06f * H;
  if (t > 0.98f) y -= (t - 0.98f) / 0.02f * 0.05f * H;
  return y;
}


// The cross-section at t: eight points on the left half (+x), bottom centre
// to roof centre.
struct Section {
  float t = 0, z = 0;
  float x[8], y[8];
};

Section MakeSection(const CarShape& s, float t) {
  Section c;
  c.t = t;
  c.z = s.Z(t);
  float H = s.yRoof - s.yGround;
  float taper = 0.88f + 0.12f * Smooth(0.f, 0.07f, t) * Smooth(1.f, 0.94f, t);
  float hw = s.halfWidth * taper;
  float top = TopAt(s, t);
  float crown = 0.03f * H;
  float belt = std::min(top - crown, s.yBelt);
  float d = top - belt;
  float g = Clamp01((d - crown) / (0.2f * H));
  float bottom = s.yBottom + (t < 0.08f ? (0.08f - t) * 0.5f * H : 0) + (t > 0.93f ? (t - 0.93f) * 0.6f * H : 0);
  float low = bottom + 0.3f * std::max(4.f, belt - bottom);
  c.x[0] = 0, c.y[0] = bottom;
  c.x[1] = hw * 0.88f, c.y[1] = bottom;
  c.x[2] = hw, c.y[2] = low;
  c.x[3] = hw * 0.99f, c.y[3] = belt - 0.1f * std::max(4.f, belt - low);
  c.x[4] = hw * 0.94f, c.y[4] = belt;
  c.x[5] = hw * 0.86f, c.y[5] = belt + 0.08f * d;
  c.x[6] = hw * (0.86f - 0.18f * g), c.y[6] = belt + 0.85f * d;
  c.x[7] = 0, c.y[7] = top;
  // Wheel arches lift the underside; fenders bulge over them.
  float arch = ArchTop(s, c.z);
  if (arch > -1e8f) {
    c.y[0] = std::max(c.y[0], arch);
    c.y[1] = std::max(c.y[1], arch);
    c.y[2] = std::max(c.y[2], arch + 1.f);
    c.y[3] = std::max(c.y[3], arch + 4.f);
    c.y[4] = std::max(c.y[4], arch + 6.f);
  }
  for (int k = 3; k < 8; ++k) c.y[k] = std::max(c.y[k], c.y[k - 1] + 0.5f);
  return c;
}

std::vector<float> Stations(const CarShape& s) {
  std::vector<float> ts;
  for (int i = 0; i <= 14; ++i) ts.push_back(float(i) / 14.f);
  for (float v : {0.01f, 0.03f, 0.97f, 0.99f, s.ws, s.rf, s.rr, s.bw, s.ws * 0.3f}) ts.push_back(v);
  float R = s.tyreRadius + 5;
  for (float wz : s.wheelZ)
    for (int k = -3; k <= 3; ++k) ts.push_back((wz + R * float(k) / 3.f - s.zFront) / s.length());
  // Stations closer than 1.2 % of the length merge.
  std::sort(ts.begin(), ts.end());
  std::vector<float> out;
  for (float t : ts) {
    if (t < 0 || t > 1) continue;
    if (!out.empty() && t - out.back() < 0.012f) continue;
    out.push_back(t);
  }
  if (out.back() < 1.f) out.back() = 1.f;
  return out;
}


struct Painter {
  const CarShape& s;
  int paintUpper() const { return s.extraPaint >= 1 ? kPaint2 : kPaint1; }
  int paintLower() const { return s.extraPaint >= 2 ? kPaint3 : kPaint1; }
  // Material of segment k between sections at t0 and t1.
  int SegmentMaterial(int k, float t0, float t1) const {
    float tm = (t0 + t1) / 2;
    bool glassZone = tm > s.ws && tm < s.bw;
    bool windshield = tm > s.ws && tm < s.rf;
    bool rearGlass = tm > s.rr && tm < s.bw;
    if (k == 0) return kUnder;
    if (k == 1) return paintLower();
    if (k == 5 && glassZone) {
      // The side windows end short of the pillars.
      bool pillar = (tm < s.ws + 0.02f) || (tm > s.bw - 0.02f) || std::fabs(tm - (s.rf + s.rr) / 2) < 0.008f;
      return pillar ? paintUpper() : kWindow;
    }
    if (k == 6 && (windshield || rearGlass)) return kWindow;
    if (k == 6 && glassZone) return paintUpper();
    return kPaint1;
  }
};

void PaintUv(const CarShape& s, MqoVec p, float uv[2]) {
  uv[0] = Clamp01((p.x + s.halfWidth) / (2 * s.halfWidth));
  uv[1] = Clamp01((p.z - s.zFront) / s.length());
}

// Adds the strip of segment k between two sections to `o`, both sides.
void Strip(MqoObject& o, const CarShape& s, const Section& a, const Section& b, int k, int material,
           float lift = 0, float centreLift = 0) {
  for (int side = -1; side <= 1; side += 2) {
    auto P = [&](const Section& c, int i) {
      float y = c.y[i] + lift + (i == 7 ? centreLift : (i == 6 ? centreLift * 0.5f : 0));
      return MqoVec{float(side) * c.x[i], y, c.z};
    };
    MqoVec p0 = P(a, k), p1 = P(a, k + 1), p2 = P(b, k + 1), p3 = P(b, k);
    MqoVec mid = (p0 + p1 + p2 + p3) * 0.25f;
    float midY = (a.y[0] + a.y[7]) / 2;
    MqoVec out = mid - MqoVec{0, midY, mid.z};
    if (k == 0) out = {0, -1, 0};
    if (k == 6) out = {0, 1, 0};
    float uv[4][2];
    PaintUv(s, p0, uv[0]);
    PaintUv(s, p1, uv[1]);
    PaintUv(s, p2, uv[2]);
    PaintUv(s, p3, uv[3]);
    o.Quad(p0, p1, p2, p3, material, out, uv);
  }
}

// Caps an end section with a fan from its middle.
void Cap(MqoObject& o, const CarShape& s, const Section& c, float outZ) {
  float midY = (c.y[0] + c.y[7]) / 2;
  MqoVec centre{0, midY, c.z};
  for (int side = -1; side <= 1; side += 2)
    for (int k = 0; k < 7; ++k) {
      MqoVec a{float(side) * c.x[k], c.y[k], c.z}, b{float(side) * c.x[k + 1], c.y[k + 1], c.z};
      float uv[3][2];
      PaintUv(s, centre, uv[0]);
      PaintUv(s, a, uv[1]);
      PaintUv(s, b, uv[2]);
      o.Tri(centre, a, b, kPaint1, {0, 0, outZ}, uv);
    }
}

struct Body {
  CarShape s;
  std::vector<Section> sec;
  float hoodStart = 0.06f;
  // Height of the surface on the centre line at t and x (left half), by
  // interpolating the section points.
  float SurfaceY(float t, float x) const {
    size_t i = 1;
    while (i + 1 < sec.size() && sec[i].t < t) ++i;
    const Section& a = sec[i - 1];
    const Section& b = sec[i];
    float f = Clamp01((t - a.t) / std::max(1e-4f, b.t - a.t));
    // From the centre out over the shoulder and down the side to the
    // section's widest point.
    auto at = [&](const Section& c) {
      float ax = std::fabs(x);
      for (int k = 7; k > 2; --k) {
        float x0 = c.x[k], x1 = c.x[k - 1];
        if (ax >= x0 && ax <= x1) return Lerp(c.y[k], c.y[k - 1], (ax - x0) / std::max(1e-3f, x1 - x0));
      }
      return c.y[2];
    };
    return Lerp(at(a), at(b), f);
  }
};

MqoObject Object(const char* name) {
  MqoObject o;
  o.name = name;
  return o;
}

// Where z lies along the body, as a fraction of its length from the front.
float TOf(const CarShape& s, float z) { return (z - s.zFront) / s.length(); }

// A part lying on the body's top surface over x0..x1 (x0 < x1) and t0..t1:
// its floor `up0` and its top `up1` above the surface follow the surface's
// curve on a grid of nx by nt cells, so the part neither floats over a slope or a shoulder nor
// hides in it. The floor is always at least a little under the surface, so
// no gap shows at its edges. Face materials in Box6's order: -x, +x, floor
// (not drawn), top, front (-z), back (+z); painted faces take the shell's
// paint mapping.
void PartOn6(MqoObject& o, const Body& b, float x0, float x1, float t0, float t1, float up0, float up1,
             const int materials[6], int nx, int nt) {
  const CarShape& s = b.s;
  up0 = std::min(up0, -0.8f);
  auto P = [&](int i, int j, bool top) {
    float x = Lerp(x0, x1, float(i) / float(nx)), t = Lerp(t0, t1, float(j) / float(nt));
    return MqoVec{x, b.SurfaceY(t, x) + (top ? up1 : up0), s.Z(t)};
  };
  auto cell = [&](MqoVec a, MqoVec c, MqoVec d, MqoVec e, int material, MqoVec out) {
    float uv[4][2];
    PaintUv(s, a, uv[0]);
    PaintUv(s, c, uv[1]);
    PaintUv(s, d, uv[2]);
    PaintUv(s, e, uv[3]);
    const float tri1[3][2] = {{uv[0][0], uv[0][1]}, {uv[1][0], uv[1][1]}, {uv[2][0], uv[2][1]}};
    const float tri2[3][2] = {{uv[0][0], uv[0][1]}, {uv[2][0], uv[2][1]}, {uv[3][0], uv[3][1]}};
    o.Tri(a, c, d, material, out, tri1);
    o.Tri(a, d, e, material, out, tri2);
  };
  // The floor lies inside the body and is never seen: it is left out.
  for (int i = 0; i < nx; ++i)
    for (int j = 0; j < nt; ++j)
      cell(P(i, j, true), P(i + 1, j, true), P(i + 1, j + 1, true), P(i, j + 1, true), materials[3], {0, 1, 0});
  for (int j = 0; j < nt; ++j) {
    cell(P(0, j, false), P(0, j, true), P(0, j + 1, true), P(0, j + 1, false), materials[0], {-1, 0, 0});
    cell(P(nx, j, false), P(nx, j, true), P(nx, j + 1, true), P(nx, j + 1, false), materials[1], {1, 0, 0});
  }
  for (int i = 0; i < nx; ++i) {
    cell(P(i, 0, false), P(i, 0, true), P(i + 1, 0, true), P(i + 1, 0, false), materials[4], {0, 0, -1});
    cell(P(i, nt, false), P(i, nt, true), P(i + 1, nt, true), P(i + 1, nt, false), materials[5], {0, 0, 1});
  }
}

// The same with one material on every face.
void BoxOn(MqoObject& o, const Body& b, float x0, float x1, float t0, float t1, float up0, float up1,
           int material, int nx = 2, int nt = 2) {
  const int m[6] = {material, material, material, material, material, material};
  PartOn6(o, b, x0, x1, t0, t1, up0, up1, m, nx, nt);
}

// A lamp on the surface: its body on the sides, floor and back, glass on its
// front and, for a flush lamp under a cover (`glassTop`), on its top.
void LampOn(MqoObject& o, const Body& b, float x0, float x1, float z0, float z1, float up0, float up1, int body,
            int glass, bool glassTop, int nt = 2) {
  const int m[6] = {body, body, body, glassTop ? glass : body, glass, body};
  PartOn6(o, b, x0, x1, TOf(b.s, z0), TOf(b.s, z1), up0, up1, m, 2, nt);
}

// A fender flare that follows the wheel arch round over the wheel at wz:
// a band from x0 to x1 (x0 < x1) lying from `below` to `above` the arch's
// edge, over dz from -reach to reach, in three bends; the face against the
// body is left out.
void ArchFlare(MqoObject& o, const CarShape& s, float x0, float x1, float wz, float reach, float below,
               float above) {
  const int bends = 3;
  auto edge = [&](float z) { return std::max(0.f, ArchTop(s, z)); };
  float outer = x1 > 0 ? x1 : x0, inner = x1 > 0 ? x0 : x1;
  MqoVec out{x1 > 0 ? 1.f : -1.f, 0, 0};
  for (int k = 0; k < bends; ++k) {
    float z0 = wz - reach + 2 * reach * float(k) / bends, z1 = wz - reach + 2 * reach * float(k + 1) / bends;
    float lo = std::min(edge(z0), edge(z1)) + below, hi = std::max(edge(z0), edge(z1)) + above;
    o.Quad({outer, lo, z0}, {outer, hi, z0}, {outer, hi, z1}, {outer, lo, z1}, kPaint1, out);
    o.Quad({inner, hi, z0}, {outer, hi, z0}, {outer, hi, z1}, {inner, hi, z1}, kPaint1, {0, 1, 0});
    o.Quad({inner, lo, z0}, {outer, lo, z0}, {outer, lo, z1}, {inner, lo, z1}, kPaint1, {0, -1, 0});
    if (k == 0) o.Quad({inner, lo, z0}, {outer, lo, z0}, {outer, hi, z0}, {inner, hi, z0}, kPaint1, {0, 0, -1});
    if (k == bends - 1)
      o.Quad({inner, lo, z1}, {outer, lo, z1}, {outer, hi, z1}, {inner, hi, z1}, kPaint1, {0, 0, 1});
  }
}

// A round lamp looking forward (-z): trim barrel, glass front.
void RoundLamp(MqoObject& o, MqoVec centre, float radius, float depth) {
  MqoVec front = centre + MqoVec{0, 0, -depth / 2}, back = centre + MqoVec{0, 0, depth / 2};
  const int sides = 6;
  o.Cylinder(front, back, radius, sides, kTrim, false);
  auto rim = [&](int i) {
    float a = 2 * kPi * float(i) / sides;
    return front + MqoVec{std::cos(a) * radius, std::sin(a) * radius, 0};
  };
  for (int i = 1; i + 1 < sides; ++i) o.Tri(rim(0), rim(i), rim(i + 1), kHeadGlass, {0, 0, -1});
}

// Exhaust tips in model units: (x, y, z of the tip).
std::vector<MqoVec> ExhaustTips(const CarShape& s, int exits) {
  std::vector<MqoVec> tips;
  float y = s.yBottom + 7;
  float z = s.zRear + 3;
  if (exits >= 4) {
    for (float x : {-0.62f, -0.48f, 0.48f, 0.62f}) tips.push_back({x * s.halfWidth, y, z});
  } else if (exits == 2) {
    for (float x : {-0.55f, 0.55f}) tips.push_back({x * s.halfWidth, y, z});
  } else {
    tips.push_back({-0.55f * s.halfWidth, y, z});
  }
  return tips;
}

int ExitsOf(int id) { return (id % 3 == 0 || id == 58 || id == 32 || id == 4) ? 2 : 1; }

std::vector<MqoObject> BodyFrames(const CarShape& shape) {
  Body b;
  b.s = shape;
  const CarShape& s = b.s;
  for (float t : Stations(s)) b.sec.push_back(MakeSection(s, t));
  Painter paint{s};
  float H = s.yRoof - s.yGround;
  float hw = s.halfWidth;
  std::vector<MqoObject> f;
  char name[32];
  for (int i = 0; i < 36; ++i) {
    std::snprintf(name, sizeof name, "part%02d", i);
    f.push_back(Object(name));
  }
  auto isHood = [&](float tm, int k) { return k >= 4 && tm > b.hoodStart && tm < s.ws; };

  // 23: the shell, everything but the bonnet's top.
  MqoObject& shell = f[23];
  shell.facet = 40;
  for (size_t i = 0; i + 1 < b.sec.size(); ++i) {
    float tm = (b.sec[i].t + b.sec[i + 1].t) / 2;
    for (int k = 0; k < 7; ++k) {
      if (isHood(tm, k)) continue;
      Strip(shell, s, b.sec[i], b.sec[i + 1], k, paint.SegmentMaterial(k, b.sec[i].t, b.sec[i + 1].t));
    }
  }
  Cap(shell, s, b.sec.front(), -1);
  Cap(shell, s, b.sec.back(), 1);
  // Interior: a dashboard and two seats behind the glass.
  float floorY = s.yBelt - 0.22f * H;
  float zDash = s.Z(s.ws + 0.02f), zSeat = s.Z((s.rf + s.rr) / 2);
  shell.Box({-hw * 0.8f, floorY, zDash}, {hw * 0.8f, s.yBelt + 0.02f * H, zDash + 0.06f * s.length()}, kInterior);
  for (float side : {-1.f, 1.f}) {
    float x0 = side * hw * 0.15f, x1 = side * hw * 0.62f;
    shell.Box({std::min(x0, x1), floorY, zSeat - 8}, {std::max(x0, x1), floorY + 0.08f * H, zSeat + 14}, kInterior);
    shell.Box({std::min(x0, x1), floorY, zSeat + 10}, {std::max(x0, x1), s.yBelt + 0.12f * H, zSeat + 18}, kInterior);
  }

  // 12..17: bonnets.
  for (int v = 0; v < 6; ++v) {
    MqoObject& o = f[size_t(12 + v)];
    o.facet = 40;
    int mat = (v == 3 || v == 5) ? kTrim : kPaint1;  // carbon bonnets
    float bulge = v == 4 ? 0.04f * H : 0;
    for (size_t i = 0; i + 1 < b.sec.size(); ++i) {
      float tm = (b.sec[i].t + b.sec[i + 1].t) / 2;
      for (int k = 4; k < 7; ++k)
        if (isHood(tm, k)) {
          float w = Smooth(b.hoodStart, b.hoodStart + 0.08f, tm) * Smooth(s.ws, s.ws - 0.08f, tm);
          Strip(o, s, b.sec[i], b.sec[i + 1], k, mat, 0, bulge * w);
        }
    }
    float tA = Lerp(b.hoodStart, s.ws, 0.35f), tB = Lerp(b.hoodStart, s.ws, 0.7f);
    if (v == 1 || v == 5) {  // scoop
      BoxOn(o, b, -hw * 0.16f, hw * 0.16f, tA, tB, -1, 0.05f * H, kPaint1, 2, 2);
      // Its dark mouth on the front face, from under the crown at its ends.
      float yM = b.SurfaceY(tA, hw * 0.13f);
      o.Box({-hw * 0.13f, yM - 1, s.Z(tA) - 0.5f}, {hw * 0.13f, b.SurfaceY(tA, 0) + 0.04f * H, s.Z(tA) + 0.5f}, kTrim);
    }
    if (v == 2 || v == 5) {  // twin vents
      for (float side : {-1.f, 1.f}) {
        float x0 = side * hw * 0.3f, x1 = side * hw * 0.6f;
        BoxOn(o, b, std::min(x0, x1), std::max(x0, x1), tA + 0.03f, tB, 0, 0.012f * H, kTrim, 2, 1);
      }
    }
    if (v == 3) BoxOn(o, b, -hw * 0.05f, hw * 0.05f, tA, tB, 0, 0.01f * H, kChrome, 1, 2);  // pins
  }

  // 0..5: aero sets.
  float zF = s.zFront, zR = s.zRear;
  float yLow = s.yBottom;
  for (int v = 0; v < 6; ++v) {
    MqoObject& o = f[size_t(v)];
    float reach = 2.f + 2.5f * float(v);
    // Front lip or splitter, up to the bumper's raised underside.
    o.Box({-hw * (0.8f + 0.03f * float(v)), yLow - 1.5f - 0.4f * float(v), zF - reach},
          {hw * (0.8f + 0.03f * float(v)), yLow + 3 + 0.04f * H, zF + 0.08f * s.length()}, v >= 3 ? kPaint1 : kTrim);
    if (v >= 2) {  // side skirts between the wheels
      for (float side : {-1.f, 1.f}) {
        float x0 = side * (hw * 0.88f), x1 = side * (hw + 1.5f + 0.6f * float(v));  // from under the sill
        o.Box({std::min(x0, x1), yLow - 1.5f, s.wheelZ[0] + s.tyreRadius + 6},
              {std::max(x0, x1), yLow + 7, s.wheelZ[1] - s.tyreRadius - 6}, kPaint1);
      }
    }
    if (v >= 3) {  // canards and a rear diffuser
      for (float side : {-1.f, 1.f}) {
        float x0 = side * hw * 0.9f, x1 = side * (hw + 3);
        o.Box({std::min(x0, x1), yLow + 10, zF + 3}, {std::max(x0, x1), yLow + 12, zF + 12}, kTrim);
      }
      for (int fin = -2; fin <= 2; ++fin)
        o.Box({float(fin) * hw * 0.18f - 0.8f, yLow - 1, zR - 0.08f * s.length()}, {float(fin) * hw * 0.18f + 0.8f, yLow + 8, zR + 1.5f * float(v)}, kTrim);
    } else {
      o.Box({-hw * 0.7f, yLow - 1, zR - 0.05f * s.length()}, {hw * 0.7f, yLow + 4 + 0.042f * H, zR + 1}, kTrim);
    }
    if (v == 5) {  // bumper ducts
      for (float side : {-1.f, 1.f}) {
        float x0 = side * hw * 0.45f, x1 = side * hw * 0.75f;
        o.Box({std::min(x0, x1), yLow + 6, zF - 1.5f}, {std::max(x0, x1), yLow + 14, zF + 4}, kTrim);
      }
    }
  }

  // 6..11: rear spoilers.
  float tSp = s.box ? s.rr : std::min(0.97f, Lerp(s.bw, 1.f, 0.5f));
  float ySp = TopAt(s, tSp);
  float zSp = s.Z(tSp);
  // The lip stays on the top (a tall body's roof is narrower than the car).
  float lipHalf = std::min(hw * 0.8f, MakeSection(s, tSp).x[6] * 0.95f);
  for (int v = 0; v < 6; ++v) {
    MqoObject& o = f[size_t(6 + v)];
    if (v == 0) {  // the stock lip
      BoxOn(o, b, -lipHalf, lipHalf, TOf(s, zSp - 6), TOf(s, zSp + 6), -1, 3, kPaint1, 3, 1);
      continue;
    }
    float height = 6 + 4.f * float(v), chord = 18 + 3.f * float(v), span = hw * (0.8f + 0.04f * float(v));
    // The stays stand on the surface under them and carry the wing.
    for (float side : {-1.f, 1.f}) {
      float x = side * hw * 0.55f;
      float foot = std::min(b.SurfaceY(TOf(s, zSp - 3), x), b.SurfaceY(TOf(s, zSp + 5), x)) - 1;
      o.Box({x - 1.5f, foot, zSp - 3}, {x + 1.5f, ySp + height, zSp + 5}, kTrim);
    }
    o.Box({-span, ySp + height, zSp - chord / 2}, {span, ySp + height + 3 + 0.3f * float(v), zSp + chord / 2},
          v % 2 == 0 ? kTrim : kPaint1);
    if (v >= 3)
      for (float side : {-1.f, 1.f})
        o.Box({side * span - (side > 0 ? 0.f : 1.5f), ySp + height - 6, zSp - chord / 2 - 2},
              {side * span + (side > 0 ? 1.5f : 0.f), ySp + height + 8, zSp + chord / 2 + 2}, kTrim);
  }

  // 18, 19: mirrors; flares with the special part. 20, 21: roof vent.
  float tMir = s.ws + 0.02f;
  float yMir = s.yBelt + 0.06f * H;
  for (float side : {-1.f, 1.f}) {
    float x0 = side * hw * 0.8f, x1 = side * (hw + 7);  // from inside the door
    f[18].Box({std::min(x0, x1), yMir, s.Z(tMir)}, {std::max(x0, x1), yMir + 7, s.Z(tMir) + 6}, kPaint1);
    float x2 = side * hw * 0.8f, x3 = side * (hw + 5);
    f[19].Box({std::min(x2, x3), yMir + 1, s.Z(tMir) - 2}, {std::max(x2, x3), yMir + 5, s.Z(tMir) + 4}, kTrim);
    for (float wz : s.wheelZ) {
      float r = s.tyreRadius + 6;
      float x4 = side * hw * 0.96f, x5 = side * (hw + 4);
      ArchFlare(f[19], s, std::min(x4, x5), std::max(x4, x5), wz, r - 1, -2, 4);
    }
  }
  float tRoof = (s.rf + s.rr) / 2;
  BoxOn(f[21], b, -hw * 0.2f, hw * 0.2f, TOf(s, s.Z(s.rf) + 4), TOf(s, s.Z(s.rf) + 24), -1, 5, kPaint1, 2, 1);
  BoxOn(f[21], b, -1.5f, 1.5f, TOf(s, s.Z(tRoof) + 10), TOf(s, s.Z(s.rr) - 2), -1, 8, kTrim, 1, 2);

  // 22: the hidden hull over the capsule.
  {
    MqoObject& o = f[22];
    o.visible = false;
    float r = s.capRadius;
    o.Box({-std::min(r, hw), s.yBottom, -(s.capFront + r)}, {std::min(r, hw), s.yRoof, -s.capRear + r}, kUnder);
  }

  // Lamps: 24 closed pop-up covers, 25/26 stock lamps; 27..29 lamp part 1,
  // 30/31 lamp part 2.
  float tL0 = 0.015f, tL1 = 0.075f;
  float xL0 = hw * 0.52f, xL1 = hw * 0.86f;
  for (int side = 0; side < 2; ++side) {
    float sx = side == 0 ? 1.f : -1.f;  // 25 left (+x), 26 right (-x)
    float a = sx * xL0, c = sx * xL1;
    float lo = std::min(a, c), hi = std::max(a, c);
    // Every lamp and cover follows the nose's surface under it.
    const float tCover = TOf(s, s.Z(tL0) + 2);
    MqoObject& stock = f[size_t(25 + side)];
    if (s.lampKind >= 1) {  // pop-up pods
      LampOn(stock, b, lo, hi, s.Z(tL0) + 2, s.Z(tL1), -1, 0.07f * H, kPaint1, kHeadGlass, false);
      BoxOn(f[24], b, lo, hi, tCover, tL1, -0.5f, 1.2f, kPaint1, 2, 1);
    } else {
      LampOn(stock, b, lo, hi, s.Z(tL0) - 1, s.Z(tL1) - 4, -0.05f * H, 1, kTrim, kHeadGlass, true);
    }
    MqoObject& part1 = f[size_t(28 + side)];
    if (s.lampKind == 2) {
      LampOn(part1, b, lo, hi, s.Z(tL0) + 2, s.Z(tL1), -1, 0.08f * H, kTrim, kHeadGlass, false);
      BoxOn(f[27], b, lo, hi, tCover, tL1, -0.5f, 1.5f, kTrim, 2, 1);
    } else {
      float r = std::min(0.03f * H + 2, (xL1 - xL0) / 4);
      for (float k : {0.3f, 0.72f}) {
        float x = Lerp(a, c, k);
        RoundLamp(part1, {x, b.SurfaceY(TOf(s, s.Z(tL0) + 1), x) - r * 0.4f, s.Z(tL0) + 1}, r, 6);
      }
      BoxOn(f[27], b, lo, hi, tCover, tL1, -0.5f, 1.2f, kPaint1, 2, 1);
    }
    LampOn(f[size_t(30 + side)], b, lo, hi, s.Z(tL0) - 1.5f, s.Z(tL0) + 7, -0.025f * H, 1, kTrim, kHeadGlass, true, 1);
  }

  // 32: tail lamps, plate, exhaust.
  {
    MqoObject& o = f[32];
    float yT = TopAt(s, 0.985f);
    for (float side : {-1.f, 1.f}) {
      float x0 = side * hw * 0.55f, x1 = side * hw * 0.9f;
      o.Box({std::min(x0, x1), yT - 0.12f * H, s.zRear - 4}, {std::max(x0, x1), yT - 0.02f * H, s.zRear + 1.5f}, kTail);
    }
    float yP = (s.yBottom + yT) / 2 - 2;
    // The whole plate picture (a square) on the plate.
    float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    // Seen from behind the car's right (-x) is on the viewer's right, so the
    // plate's left edge (u 0) is at +x.
    o.Quad({20, yP - 10, s.zRear + 1.8f}, {-20, yP - 10, s.zRear + 1.8f}, {-20, yP + 10, s.zRear + 1.8f},
           {20, yP + 10, s.zRear + 1.8f}, kPlate, {0, 0, 1}, uv);
    for (const MqoVec& tip : ExhaustTips(s, s.id == 58 ? 2 : ExitsOf(s.id)))
      o.Cylinder(tip - MqoVec{0, 0, 22}, tip, 3.5f, 8, kChrome, false);
  }

  // 33: roll cage and strut bar.
  {
    MqoObject& o = f[33];
    float zA = s.Z(s.rf) + 6, zB = s.Z(s.rr) - 4;
    float yTop = s.yRoof - 0.06f * H, yBase = s.yBelt - 0.15f * H;
    float xc = hw * 0.62f;
    for (float z : {zA, zB}) {
      for (float side : {-1.f, 1.f}) o.Box({side * xc - 1.2f, yBase, z - 1.2f}, {side * xc + 1.2f, yTop, z + 1.2f}, kChrome);
      o.Box({-xc, yTop - 2.4f, z - 1.2f}, {xc, yTop, z + 1.2f}, kChrome);
    }
    for (float side : {-1.f, 1.f}) o.Box({side * xc - 1.2f, yTop - 2.4f, zA}, {side * xc + 1.2f, yTop, zB}, kChrome);
    float zS = s.wheelZ[0];
    o.Box({-hw * 0.7f, s.yBelt - 4, zS - 1.5f}, {hw * 0.7f, s.yBelt - 1, zS + 1.5f}, kChrome);
  }

  // 34, 35: car 58's normal and special-tune parts.
  if (s.id == 58) {
    f[34].Box({-hw * 0.6f, yLow - 0.5f, zR - 10}, {hw * 0.6f, yLow + 5, zR + 2}, kTrim);
    for (float side : {-1.f, 1.f})
      for (float wz : s.wheelZ) {
        float x0 = side * hw * 0.95f, x1 = side * (hw + 8);
        f[35].Box({std::min(x0, x1), ArchTop(s, wz) - 16, wz - s.tyreRadius - 8},
                  {std::max(x0, x1), ArchTop(s, wz) + 5, wz + s.tyreRadius + 8}, kPaint1);
      }
    for (int fin = -3; fin <= 3; ++fin)
      f[35].Box({float(fin) * hw * 0.14f - 0.8f, yLow - 1, zR - 14}, {float(fin) * hw * 0.14f + 0.8f, yLow + 10, zR + 8}, kTrim);
  }
  return f;
}

std::vector<MqoMaterial> BodyMaterials(int extraPaint) {
  auto M = [](const char* n, float r, float g, float b, float a, float spc, float power, const char* tex) {
    MqoMaterial m;
    m.name = n;
    m.r = r, m.g = g, m.b = b, m.a = a;
    m.spc = spc;
    m.power = power;
    m.tex = tex;
    return m;
  };
  const char* paint2 = extraPaint >= 1 ? "CarPaint2.png" : "CarPaint1.png";
  const char* paint3 = extraPaint >= 2 ? "CarPaint3.png" : paint2;
  return {
      M("TailLamp", 0.9f, 0.08f, 0.06f, 1, 0.5f, 30, "CarDetail.png"),
      M("Paint1", 1, 1, 1, 1, 0.3f, 30, "CarPaint1.png"),
      M("HeadLampGlass", 0.9f, 0.93f, 1, 1, 0.9f, 60, ""),
      M("Paint2", 1, 1, 1, 1, 0.3f, 30, paint2),
      M("Paint3", 1, 1, 1, 1, 0.3f, 30, paint3),
      M("Plate", 1, 1, 1, 1, 0.1f, 10, "CarPlate.png"),
      M("Window", 0.22f, 0.3f, 0.38f, 0.6f, 0.9f, 60, ""),
      M("BlackTrim", 0.07f, 0.07f, 0.08f, 1, 0.2f, 10, ""),
      M("Chrome", 0.78f, 0.78f, 0.82f, 1, 1.0f, 60, ""),
      M("Interior", 0.2f, 0.19f, 0.18f, 1, 0.05f, 5, ""),
      M("Underbody", 0.05f, 0.05f, 0.05f, 1, 0, 5, ""),
  };
}

bool CarBody(const ManifestEntry& e, std::string& mqo, std::string& error) {
  int id = Int(e, "id", -1), aero = Int(e, "aero", 0);
  if (id < 0 || id >= CarModelCount) {
    error = "carbody needs id=0..68";
    return false;
  }
  CarShape s = Shape(id, aero);
  MqoModel m;
  m.materials = BodyMaterials(s.extraPaint);
  m.objects = BodyFrames(s);
  if (m.TriangleCount() > 3000) {
    error = "the body has " + std::to_string(m.TriangleCount()) + " triangles (at most 3000)";
    return false;
  }
  mqo = m.Write();
  return true;
}

// ---- wheels -------------------------------------------------------------------------

struct WheelDesign {
  int spokes = 5;
  float spokeWidth = 0.3f;  // fraction of the angle step
  float dish = 3;           // depth of the face behind the rim lip
  bool twin = false;        // spokes in pairs
  float r = 0.8f, g = 0.8f, b = 0.82f;
};

WheelDesign Design(int brand, int number) {
  WheelDesign d;
  if (brand == 0) {
    d.spokes = 5, d.spokeWidth = 0.45f, d.dish = 2, d.r = d.g = 0.7f, d.b = 0.72f;
    return d;
  }
  const int spokes[4][6] = {{5, 6, 10, 7, 8, 12}, {6, 10, 5, 12, 7, 8}, {15, 8, 5, 10, 6, 7}, {6, 5, 8, 7, 10, 6}};
  const float colours[6][3] = {{0.85f, 0.85f, 0.88f}, {0.3f, 0.31f, 0.33f}, {0.8f, 0.65f, 0.25f},
                               {0.92f, 0.92f, 0.92f}, {0.08f, 0.08f, 0.09f}, {0.55f, 0.4f, 0.25f}};
  d.spokes = spokes[brand - 1][number];
  d.spokeWidth = 0.18f + 0.05f * float((brand + number) % 4);
  d.dish = 1.f + 2.f * float((brand * 3 + number) % 4);
  d.twin = (brand == 2 || brand == 3) && number % 2 == 1;
  const float* c = colours[(brand * 2 + number) % 6];
  d.r = c[0], d.g = c[1], d.b = c[2];
  return d;
}

MqoModel Wheel(int brand, int number, bool left) {
  WheelDesign d = Design(brand, number);
  MqoModel m;
  MqoMaterial tyre, rim, disc;
  tyre.name = "Tyre", tyre.r = tyre.g = tyre.b = 1, tyre.spc = 0.05f, tyre.tex = "Tyre.png";
  rim.name = "Rim", rim.r = d.r, rim.g = d.g, rim.b = d.b, rim.spc = 0.8f, rim.power = 40;
  disc.name = "BrakeDisc", disc.r = 0.45f, disc.g = 0.44f, disc.b = 0.42f, disc.spc = 0.6f, disc.power = 30;
  m.materials = {tyre, rim, disc};
  MqoObject o = Object("wheel");
  o.facet = 45;
  const float R = 34, W = 22, rimR = 23;
  const int n = 20;
  // Tyre profile (radius, x) from the inner rim edge round to the outer one;
  // the outer face is at -x.
  const float prof[][2] = {{rimR, W / 2 - 1}, {R - 4, W / 2}, {R, W / 2 - 4}, {R, -W / 2 + 4}, {R - 4, -W / 2}, {rimR, -W / 2 + 1}};
  const int np = 6;
  for (int i = 0; i < n; ++i) {
    float a0 = 2 * kPi * float(i) / float(n), a1 = 2 * kPi * float(i + 1) / float(n);
    for (int k = 0; k + 1 < np; ++k) {
      auto P = [&](int kk, float a) { return MqoVec{prof[kk][1], prof[kk][0] * std::cos(a), prof[kk][0] * std::sin(a)}; };
      MqoVec p0 = P(k, a0), p1 = P(k + 1, a0), p2 = P(k + 1, a1), p3 = P(k, a1);
      float am = (a0 + a1) / 2;
      MqoVec radial{0, std::cos(am), std::sin(am)};
      MqoVec out = k == 0 ? MqoVec{1, 0, 0} : (k == np - 2 ? MqoVec{-1, 0, 0} : radial);
      float u0 = float(i) / float(n) * 4, u1 = float(i + 1) / float(n) * 4;
      float v0 = float(k) / float(np - 1), v1 = float(k + 1) / float(np - 1);
      float uv[4][2] = {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}};
      o.Quad(p0, p1, p2, p3, 0, out, uv);
    }
    // Rim lip on the outer face and the barrel inside.
    MqoVec l0{-W / 2 + 1, rimR * std::cos(a0), rimR * std::sin(a0)}, l1{-W / 2 + 1, rimR * std::cos(a1), rimR * std::sin(a1)};
    float ri = rimR - 2.5f;
    MqoVec i0{-W / 2 + 1.5f, ri * std::cos(a0), ri * std::sin(a0)}, i1{-W / 2 + 1.5f, ri * std::cos(a1), ri * std::sin(a1)};
    o.Quad(l0, l1, i1, i0, 1, {-1, 0, 0});
    MqoVec b0{W / 2 - 2, ri * std::cos(a0), ri * std::sin(a0)}, b1{W / 2 - 2, ri * std::cos(a1), ri * std::sin(a1)};
    float am = (a0 + a1) / 2;
    o.Quad(i0, i1, b1, b0, 1, {0, -std::cos(am), -std::sin(am)});
  }
  // Spokes from the hub to the rim, on the dished face.
  float xf = -W / 2 + 1.5f + d.dish * 0.5f;
  int count = d.twin ? d.spokes * 2 : d.spokes;
  for (int sIdx = 0; sIdx < count; ++sIdx) {
    float step = 2 * kPi / float(d.spokes);
    float centre = d.twin ? step * float(sIdx / 2) + (sIdx % 2 ? 0.12f : -0.12f) * step : step * float(sIdx);
    float half = step * d.spokeWidth * (d.twin ? 0.35f : 0.5f);
    float r0 = 6, r1 = rimR - 2;
    auto P = [&](float r, float a, float x) { return MqoVec{x, r * std::cos(a), r * std::sin(a)}; };
    float hubHalf = half * 1.6f;
    MqoVec a = P(r0, centre - hubHalf, xf - d.dish * 0.5f), bb = P(r0, centre + hubHalf, xf - d.dish * 0.5f);
    MqoVec c = P(r1, centre + half, xf + 0.5f), dd = P(r1, centre - half, xf + 0.5f);
    o.Quad(a, bb, c, dd, 1, {-1, 0, 0});
    MqoVec depth{2.5f, 0, 0};
    o.Quad(a, dd, dd + depth, a + depth, 1, P(1, centre - half - kPi / 2, 0));
    o.Quad(bb, c, c + depth, bb + depth, 1, P(1, centre + half + kPi / 2, 0));
  }
  // Hub cap, brake disc (visible between the spokes) and a caliper.
  o.Cylinder({xf - d.dish * 0.5f - 1.5f, 0, 0}, {xf + 2, 0, 0}, 6.5f, 8, 1, true);
  for (int i = 0; i < n; ++i) {
    float a0 = 2 * kPi * float(i) / float(n), a1 = 2 * kPi * float(i + 1) / float(n);
    float rd = rimR - 4;
    for (float x : {2.f, 4.f}) {
      MqoVec c{x, 0, 0};
      o.Tri(c, {x, rd * std::cos(a0), rd * std::sin(a0)}, {x, rd * std::cos(a1), rd * std::sin(a1)}, 2,
            {x < 3 ? -1.f : 1.f, 0, 0});
    }
  }
  o.Box({0.5f, rimR - 11, -6}, {6, rimR - 4, 6}, 1);
  if (left) o.MirrorX();
  m.objects.push_back(o);
  return m;
}

// ---- turbo flames, shadows, floor -----------------------------------------------------

MqoModel Flame(int id, int aero, int exits) {
  CarShape s = Shape(id, aero);
  MqoModel m;
  MqoMaterial fl;
  fl.name = "Flame", fl.r = 1, fl.g = 0.7f, fl.b = 0.35f, fl.emi = 1.0f, fl.dif = 1.0f, fl.tex = "Flame.png";
  m.materials = {fl};
  MqoObject o = Object("fire");
  o.facet = 0;
  for (const MqoVec& tip : ExhaustTips(s, exits)) {
    const float len = 46, half = 8;
    // Three crossed quads along +z from the tip, so the flame shows from
    // any side; the picture's flame runs from v 0 (pipe) to v 1.
    for (int k = 0; k < 3; ++k) {
      float a = kPi * float(k) / 3;
      MqoVec side{std::cos(a) * half, std::sin(a) * half, 0};
      MqoVec tipEnd = tip + MqoVec{0, 0, len};
      float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
      MqoVec n = Cross(side, MqoVec{0, 0, 1});
      o.Quad(tip - side * 0.5f, tip + side * 0.5f, tipEnd + side, tipEnd - side, 0, n, uv);
      o.Quad(tip - side * 0.5f, tip + side * 0.5f, tipEnd + side, tipEnd - side, 0, n * -1.f, uv);
    }
  }
  m.objects.push_back(o);
  return m;
}

MqoModel ShadowModel(bool upright) {
  MqoModel m;
  MqoMaterial sh;
  sh.name = "Shadow", sh.r = sh.g = sh.b = 1, sh.dif = 1, sh.amb = 1, sh.tex = "Shadow.png";
  m.materials = {sh};
  MqoObject o = Object("shadow");
  const float h = 115;
  float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  // Both faces, so the shadow shows whichever way it is turned.
  for (float side : {1.f, -1.f}) {
    if (upright)
      o.Quad({-h, h, 0}, {h, h, 0}, {h, -h, 0}, {-h, -h, 0}, 0, {0, 0, side}, uv);
    else
      o.Quad({-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}, 0, {0, side, 0}, uv);
  }
  m.objects.push_back(o);
  return m;
}

MqoModel Floor() {
  MqoModel m;
  MqoMaterial fl;
  fl.name = "Floor", fl.r = fl.g = fl.b = 1, fl.spc = 0.4f, fl.power = 20, fl.tex = "Floor.png";
  m.materials = {fl};
  MqoObject o = Object("floor");
  const float R = 2000, y = -30;
  const int n = 48;
  for (int i = 0; i < n; ++i) {
    float a0 = 2 * kPi * float(i) / float(n), a1 = 2 * kPi * float(i + 1) / float(n);
    MqoVec c{0, y, 0}, p0{R * std::cos(a0), y, R * std::sin(a0)}, p1{R * std::cos(a1), y, R * std::sin(a1)};
    auto U = [&](MqoVec p, float* uv) { uv[0] = p.x / 400.f, uv[1] = p.z / 400.f; };
    float uv[3][2];
    U(c, uv[0]), U(p0, uv[1]), U(p1, uv[2]);
    o.Tri(c, p0, p1, 0, {0, 1, 0}, uv);
    // A rim round the disc.
    MqoVec q0 = p0 + MqoVec{0, -20, 0}, q1 = p1 + MqoVec{0, -20, 0};
    o.Quad(p0, p1, q1, q0, 0, {std::cos((a0 + a1) / 2), 0, std::sin((a0 + a1) / 2)});
  }
  m.objects.push_back(o);
  return m;
}

}  // namespace

bool IsModelKind(const std::string& kind) {
  return kind == "carbody" || kind == "wheel" || kind == "flame" || kind == "shadow" || kind == "floor";
}

bool MakeModel(const ManifestEntry& e, std::string& mqo, std::string& error) {
  if (e.kind == "carbody") return CarBody(e, mqo, error);
  if (e.kind == "wheel") {
    int brand = Int(e, "brand", 0), number = Int(e, "number", 0);
    if (brand < 0 || brand > 4 || number < 0 || number > 5) {
      error = "wheel needs brand=0..4 and number=0..5";
      return false;
    }
    mqo = Wheel(brand, number, Get(e, "side", "R") == "L").Write();
    return true;
  }
  if (e.kind == "flame") {
    int id = Int(e, "id", -1);
    if (id < 0 || id >= CarModelCount) {
      error = "flame needs id=0..68";
      return false;
    }
    int aero = Int(e, "aero", 0);
    mqo = Flame(id, aero, Int(e, "exits", id == 58 ? 2 : ExitsOf(id))).Write();
    return true;
  }
  if (e.kind == "shadow") {
    mqo = ShadowModel(Get(e, "plane", "xy") == "xy").Write();
    return true;
  }
  if (e.kind == "floor") {
    mqo = Floor().Write();
    return true;
  }
  error = "unknown model kind " + e.kind;
  return false;
}

WheelLook GetWheelLook(int brand, int number) {
  WheelDesign d = Design(std::clamp(brand, 0, 4), std::clamp(number, 0, 5));
  WheelLook w;
  w.spokes = d.spokes;
  w.spokeWidth = d.spokeWidth;
  w.twin = d.twin;
  w.r = d.r, w.g = d.g, w.b = d.b;
  return w;
}
