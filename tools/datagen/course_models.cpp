// The three stage models of a course: collision ("_hantei"), near and far.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "tools/datagen/course_build.h"
#include "tools/datagen/course_frame.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kScale = 30;  // the game scales course models by 30

struct Rgb {
  double r, g, b;
};
// Splits a packed 0xRRGGBB value into three channels of 0 to 1, each byte divided by 255; for
// example 0x804000 gives r ≈ 0.502, g ≈ 0.251, b = 0.
Rgb FromHex(uint32_t c) { return {((c >> 16) & 255) / 255.0, ((c >> 8) & 255) / 255.0, (c & 255) / 255.0}; }

// Colours and factors are narrowed to float on the material, and a null texture becomes an empty
// texture name.
MqoMaterial Mat(const char* name, Rgb c, const char* tex, double dif = 0.85, double amb = 0.7, double emi = 0.5) {
  MqoMaterial m;
  m.name = name;
  m.r = float(c.r), m.g = float(c.g), m.b = float(c.b);
  m.dif = float(dif), m.amb = float(amb), m.emi = float(emi);
  m.tex = tex ? tex : "";
  return m;
}

// The stations of a road in order; a lap course repeats station 0 at the end
// (at s = length) so that ribbons close.
struct StationList {
  std::vector<RoadPoint> p;
  std::vector<size_t> side;  // index into the cross-section tables
};

// The side index of each entry is its position in g.stations, so b.sides tables can be read with
// it directly. The closing copy of station 0 carries side 0, so it reuses station 0's
// cross-section.
StationList Stations(const CourseGeometry& g) {
  StationList l;
  for (size_t k = 0; k < g.stations.size(); ++k) {
    l.p.push_back(g.dense[size_t(g.stations[k])]);
    l.side.push_back(k);
  }
  if (g.closed) {
    RoadPoint p = g.dense[size_t(g.stations[0])];
    p.s = g.length;
    l.p.push_back(p);
    l.side.push_back(0);
  }
  return l;
}

void Offset(const RoadPoint& p, double o, double* x, double* z) { RoadOffset(p, o, x, z); }

// Right-hand vector of a road point.
void RightVec(const RoadPoint& p, double* x, double* z) {
  *x = std::cos(p.th);
  *z = -std::sin(p.th);
}

// Road points from s0 to s1 through the stations in between (one lap
// course may wrap).
std::vector<RoadPoint> Span(const CourseGeometry& g, double s0, double s1) {
  // The first entry is the exact point at s0, labelled s0 even on a lap course, so the strip
  // starts where it was asked to.
  std::vector<RoadPoint> out;
  out.push_back(g.At(s0));
  out.back().s = s0;
  for (int st : g.stations) {
    double s = g.dense[size_t(st)].s;
    // On a lap course each station is tried at s - length, s and s + length. A span that crosses
    // the wrap, such as s0 = length - 100 to s1 = length + 200, then picks up the stations near 0
    // relabelled beyond length.
    for (int lap = -1; lap <= 1; ++lap) {
      double ss = s + (g.closed ? lap * g.length : 0);
      // Stations within 1 unit of either end are skipped, so they do not make near-zero-length
      // quads next to the exact end points.
      if (ss > s0 + 1 && ss < s1 - 1) {
        RoadPoint p = g.dense[size_t(st)];
        p.s = ss;
        out.push_back(p);
      }
      // On an open road only the first pass runs, and its multiplier is 0, so each station is
      // tested once at its own s.
      if (!g.closed) break;
    }
  }
  // The sort leaves the first entry in place: it lies at s0, below every kept station.
  std::sort(out.begin() + 1, out.end(), [](const RoadPoint& a, const RoadPoint& b) { return a.s < b.s; });
  RoadPoint e = g.At(s1);
  e.s = s1;
  out.push_back(e);
  return out;
}

// A flat strip across the road from s0 to s1, offsets o0..o1, lifted dy.
void StripFaces(CourseFrame& obj, const CourseGeometry& g, double s0, double s1, double o0, double o1, double dy,
                int material, double uvScaleS) {
  // Each span point gives two vertices, at offsets o0 and o1, lifted dy. Consecutive pairs form an
  // upward-facing quad, with u running 0 to 1 across and v = s / uvScaleS along; with uvScaleS
  // 100, a piece from s 250 to 350 maps v from 2.5 to 3.5.
  std::vector<RoadPoint> span = Span(g, s0, s1);
  int prevA = -1, prevB = -1;
  double prevS = 0;
  for (const RoadPoint& p : span) {
    double xa, za, xb, zb;
    Offset(p, o0, &xa, &za);
    Offset(p, o1, &xb, &zb);
    int a = obj.Vertex(xa, p.y + dy, za), b = obj.Vertex(xb, p.y + dy, zb);
    if (prevA >= 0) {
      float v0 = float(prevS / uvScaleS), v1 = float(p.s / uvScaleS);
      const float uv[8] = {0, v0, 0, v1, 1, v1, 1, v0};
      obj.Quad(prevA, a, b, prevB, material, uv, 0, 1, 0);
    }
    prevA = a, prevB = b, prevS = p.s;
  }
}

// ---- collision model ------------------------------------------------------------

}  // namespace

// Material 0 is the road surface, 1 the walls, 2 the strips. Frames are indexed by position in
// names, and road strips pick their frame by that index.
std::string CollisionModelText(const CourseBuild& b) {
  const CourseGeometry& g = b.geometry;
  std::vector<MqoMaterial> mats = {Mat("road", {0.5, 0.5, 0.5}, nullptr), Mat("wall", {0.8, 0.3, 0.3}, nullptr),
                                   Mat("gate", {0.3, 0.8, 0.3}, nullptr)};
  std::vector<CourseFrame> obj;
  const char* names[13] = {"ground", "wall", "goal1", "goal2", "half1", "half2", "noboost", "unused",
                           "story1", "story2", "story3", "story4", "gutter"};
  for (const char* n : names) obj.emplace_back(n, kScale);
  StationList st = Stations(g);
  // Frame 0: the road surface, 20 units beyond each wall.
  {
    CourseFrame& o = obj[0];
    int pa = -1, pb = -1;
    // The quads join consecutive stations at offsets -260 and +260 at road height. Each quad gets
    // the whole 0 to 1 texture square, and the lap copy of station 0 closes the ring.
    for (const RoadPoint& p : st.p) {
      double xa, za, xb, zb;
      Offset(p, -260, &xa, &za);
      Offset(p, 260, &xb, &zb);
      int a = o.Vertex(xa, p.y, za), c = o.Vertex(xb, p.y, zb);
      if (pa >= 0) {
        const float uv[8] = {0, 0, 0, 1, 1, 1, 1, 0};
        o.Quad(pa, a, c, pb, 0, uv, 0, 1, 0);
      }
      pa = a, pb = c;
    }
  }
  // Frame 1: walls in long straight pieces, facing the road.
  {
    CourseFrame& o = obj[1];
    // Side 0 stands at -240, to the left, and side 1 at +240, to the right.
    for (int side = 0; side < 2; ++side) {
      double off = side == 0 ? -240 : 240;
      size_t a = 0;
      // Greedy merging builds each wall. From station a, it extends to later stations c while c
      // lies within 600 units of s. Each station between them must keep its wall point within 8
      // units sideways of the a to c chord, and its height within 6 units of the chord's
      // interpolated height. The last station that fits ends the piece, and the next piece starts
      // there.
      while (a + 1 < st.p.size()) {
        // bEnd starts at a + 1, so each piece covers at least one station gap and the loop always
        // advances.
        size_t bEnd = a + 1;
        for (size_t c = a + 2; c < st.p.size(); ++c) {
          if (st.p[c].s - st.p[a].s > 600) break;
          double ax, az, cx, cz;
          Offset(st.p[a], off, &ax, &az);
          Offset(st.p[c], off, &cx, &cz);
          bool fits = true;
          for (size_t m = a + 1; m < c && fits; ++m) {
            double mx, mz;
            Offset(st.p[m], off, &mx, &mz);
            double lx = cx - ax, lz = cz - az, len = std::hypot(lx, lz);
            // Cross product over chord length gives the perpendicular distance of the middle
            // station's wall point from the chord.
            double dev = std::fabs((mx - ax) * lz - (mz - az) * lx) / std::max(len, 1e-6);
            // The projection fraction along the chord, used to read the chord's height at that
            // station.
            double t = ((mx - ax) * lx + (mz - az) * lz) / std::max(len * len, 1e-6);
            double yLine = st.p[a].y + (st.p[c].y - st.p[a].y) * t;
            if (dev > 8 || std::fabs(yLine - st.p[m].y) > 6) fits = false;
          }
          if (!fits) break;
          bEnd = c;
        }
        const RoadPoint &p0 = st.p[a], &p1 = st.p[bEnd];
        double x0, z0, x1, z1;
        Offset(p0, off, &x0, &z0);
        Offset(p1, off, &x1, &z1);
        // Each wall piece reaches from 30 below the road to 150 above it.
        int v0 = o.Vertex(x0, p0.y - 30, z0), v1 = o.Vertex(x1, p1.y - 30, z1);
        int v2 = o.Vertex(x1, p1.y + 150, z1), v3 = o.Vertex(x0, p0.y + 150, z0);
        // The facing comes from the road direction halfway along the piece. It is flipped on side
        // 0, so both walls face toward the road.
        RoadPoint mid = g.At((p0.s + p1.s) / 2);
        double rx, rz;
        RightVec(mid, &rx, &rz);
        double toRoad = side == 0 ? 1 : -1;
        const float uv[8] = {0, 1, 1, 1, 1, 0, 0, 0};
        o.Quad(v0, v1, v2, v3, 1, uv, rx * toRoad, 0, rz * toRoad);
        a = bEnd;
      }
    }
    if (!g.closed) {  // end caps
      // Each cap spans the full ±260 width of the collision road. Its normal runs along the road
      // direction (sin th, cos th), forward at the first station and backward at the last, so both
      // caps face inward.
      for (int e = 0; e < 2; ++e) {
        const RoadPoint& p = e == 0 ? st.p.front() : st.p.back();
        double xa, za, xb, zb;
        Offset(p, -260, &xa, &za);
        Offset(p, 260, &xb, &zb);
        int v0 = o.Vertex(xa, p.y - 30, za), v1 = o.Vertex(xb, p.y - 30, zb);
        int v2 = o.Vertex(xb, p.y + 150, zb), v3 = o.Vertex(xa, p.y + 150, za);
        double in = e == 0 ? 1 : -1;
        const float uv[8] = {0, 1, 1, 1, 1, 0, 0, 0};
        o.Quad(v0, v1, v2, v3, 1, uv, std::sin(p.th) * in, 0, std::cos(p.th) * in);
      }
    }
  }
  // s.frame indexes the 13 frames directly, so it has to lie from 0 to 12. Strips always use
  // material 2 with a 100-unit repeat along the road.
  for (const RoadStrip& s : g.strips) StripFaces(obj[size_t(s.frame)], g, s.s0, s.s1, s.o0, s.o1, s.dy, 2, 100);
  return CourseModelText(mats, obj);
}

namespace {

// ---- near model -----------------------------------------------------------------

enum NearMaterial {
  // These values index the vector built by NearMaterials; kNearMaterials is its length.
  kAsphalt, kVerge, kGrass, kRock, kRail, kConcrete, kShade, kNeedle, kTrunk, kPole, kSign, kGutter, kStrip,
  kChecker, kNearMaterials
};

std::vector<MqoMaterial> NearMaterials(const CourseInfo& info) {
  const CourseStyle& st = info.style;
  Rgb asphalt = FromHex(st.asphalt), verge = FromHex(st.verge), grass = FromHex(st.grass), rock = FromHex(st.rock);
  Rgb needle = st.autumn ? Rgb{0.72, 0.36, 0.16} : FromHex(st.forest);
  // The asphalt colour is scaled so its brightest channel becomes 1, keeping its hue. The 0.01
  // floor prevents a divide by zero on black; for example 0x404040 gives lift ≈ 3.98 and a tint of
  // 1, 1, 1.
  double lift = 1.0 / std::max({asphalt.r, asphalt.g, asphalt.b, 0.01});
  Rgb asphaltTint = {asphalt.r * lift, asphalt.g * lift, asphalt.b * lift};
  std::vector<MqoMaterial> m(kNearMaterials);
  // The asphalt texture follows the course style's centre line colour.
  m[kAsphalt] = Mat("asphalt", asphaltTint, st.yellowCentreLine ? "CrsAsphaltY.png" : "CrsAsphaltW.png", 0.8, 0.7, 0.6);
  m[kAsphalt].spc = 0.15f;
  m[kVerge] = Mat("verge", verge, "CrsGravel.png");
  m[kGrass] = Mat("grass", grass, "CrsGrass.png");
  m[kRock] = Mat("rock", rock, "CrsRock.png");
  m[kRail] = Mat("rail", {0.92, 0.93, 0.95}, "CrsRail.png", 0.8, 0.7, 0.6);
  m[kRail].spc = 0.5f;
  m[kConcrete] = Mat("concrete", {0.85, 0.84, 0.8}, "CrsConcrete.png");
  m[kShade] = Mat("shade", {0, 0, 0}, "CrsShade.png", 0, 0, 0);
  m[kNeedle] = Mat("needle", needle, "CrsNeedle.png");
  m[kTrunk] = Mat("trunk", {0.35, 0.25, 0.18}, nullptr);
  m[kPole] = Mat("pole", {0.55, 0.5, 0.45}, "CrsConcrete.png");
  m[kSign] = Mat("sign", {1, 1, 1}, "CrsSign.png", 0.8, 0.7, 1.2);
  m[kGutter] = Mat("gutter", {0.8, 0.8, 0.78}, "CrsGutter.png");
  m[kStrip] = Mat("strip", {1, 1, 1}, "CrsStrip.png");
  m[kChecker] = Mat("checker", {1, 1, 1}, "CrsChecker.png", 0.8, 0.7, 0.8);
  return m;
}

// A cone tree: a trunk and two layers of needles.
void ConeTree(CourseFrame& o, const RoadProp& t) {
  // The tree is built from five-sided rings. Each cone triangle's normal points out through the
  // middle of its side and tilts up by 0.3 (unnormalised).
  const int sides = 5;
  double r = t.size, h = t.height;
  auto ring = [&](double y, double rad, double a0) {
    std::vector<int> v;
    for (int k = 0; k < sides; ++k) {
      double a = a0 + 2 * kPi * k / sides;
      v.push_back(o.Vertex(t.x + std::sin(a) * rad, y, t.z + std::cos(a) * rad));
    }
    return v;
  };
  auto cone = [&](double y0, double rad, double y1, double a0) {
    std::vector<int> base = ring(y0, rad, a0);
    int top = o.Vertex(t.x, y1, t.z);
    for (int k = 0; k < sides; ++k) {
      int a = base[size_t(k)], b = base[size_t((k + 1) % sides)];
      double mx = std::sin(a0 + 2 * kPi * (k + 0.5) / sides), mz = std::cos(a0 + 2 * kPi * (k + 0.5) / sides);
      const float uv[6] = {0, 1, 1, 1, 0.5f, 0};
      o.Tri(a, b, top, kNeedle, uv, mx, 0.3, mz);
    }
  };
  // Trunk: a thin three-sided post.
  double tr = r * 0.12, th = h * 0.25;
  for (int k = 0; k < 3; ++k) {
    double a0 = t.angle + 2 * kPi * k / 3, a1 = t.angle + 2 * kPi * (k + 1) / 3, am = (a0 + a1) / 2;
    int v0 = o.Vertex(t.x + std::sin(a0) * tr, t.y, t.z + std::cos(a0) * tr);
    int v1 = o.Vertex(t.x + std::sin(a1) * tr, t.y, t.z + std::cos(a1) * tr);
    int v2 = o.Vertex(t.x + std::sin(a1) * tr, t.y + th, t.z + std::cos(a1) * tr);
    int v3 = o.Vertex(t.x + std::sin(a0) * tr, t.y + th, t.z + std::cos(a0) * tr);
    const float uv[8] = {0, 1, 1, 1, 1, 0, 0, 0};
    o.Quad(v0, v1, v2, v3, kTrunk, uv, std::sin(am), 0, std::cos(am));
  }
  // The lower cone runs from 18 % to 75 % of the height at full radius. The upper cone runs from
  // 50 % to the top at 70 % radius, turned half a side so its edges fall between the lower ones.
  cone(t.y + h * 0.18, r, t.y + h * 0.75, t.angle);
  cone(t.y + h * 0.5, r * 0.7, t.y + h, t.angle + kPi / sides);
}

// A vertical box (pole, house) with its own material per face kind.
void Box(CourseFrame& o, double x, double y, double z, double w, double dpt, double h, double yaw, int wallMat,
         int roofMat, double uvPerUnit) {
  // Local corners are rotated by yaw as (cx·c + cz·s, -cx·s + cz·c). The side normals are the edge
  // midpoints rotated the same way; they are unnormalised, with length half the depth or half the
  // width.
  double c = std::cos(yaw), s = std::sin(yaw);
  double hw = w / 2, hd = dpt / 2;
  double cx[4] = {-hw, hw, hw, -hw}, cz[4] = {-hd, -hd, hd, hd};
  int bot[4], top[4];
  for (int k = 0; k < 4; ++k) {
    double px = x + cx[k] * c + cz[k] * s, pz = z - cx[k] * s + cz[k] * c;
    bot[k] = o.Vertex(px, y, pz);
    top[k] = o.Vertex(px, y + h, pz);
  }
  for (int k = 0; k < 4; ++k) {
    int k2 = (k + 1) % 4;
    double ex = (cx[k] + cx[k2]) / 2, ez = (cz[k] + cz[k2]) / 2;
    double nx = ex * c + ez * s, nz = -ex * s + ez * c;
    double len = (k % 2 == 0) ? w : dpt;
    // The texture repeats by world size: with uvPerUnit 1/200, a 400-wide face runs u from 0 to 2.
    float u1 = float(len * uvPerUnit), v1 = float(h * uvPerUnit);
    const float uv[8] = {0, v1, u1, v1, u1, 0, 0, 0};
    o.Quad(bot[k], bot[k2], top[k2], top[k], wallMat, uv, nx, 0, nz);
  }
  // Passing a negative roof material leaves the top open.
  if (roofMat >= 0) {
    const float uv[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    o.Quad(top[0], top[1], top[2], top[3], roofMat, uv, 0, 1, 0);
  }
}

}  // namespace

std::string NearModelText(const CourseBuild& b) {
  const CourseGeometry& g = b.geometry;
  const TerrainField& t = *b.terrain;
  std::vector<MqoMaterial> mats = NearMaterials(*g.info);
  std::vector<CourseFrame> obj;
  // Frames in order: 0 road, 1 rails, 2 verges, 3 shade, 4 trees, 5 poles; prop kinds and the
  // blocks below index into this list.
  for (const char* n : {"road", "rails", "verges", "shade", "trees", "poles"}) obj.emplace_back(n, kScale);
  StationList st = Stations(g);
  size_t n = st.p.size();
  // Frame 0: the asphalt, markings in its texture (repeats every 600 units).
  {
    CourseFrame& o = obj[0];
    int pa = -1, pb = -1;
    double ps = 0;
    for (const RoadPoint& p : st.p) {
      double xa, za, xb, zb;
      Offset(p, -252, &xa, &za);
      Offset(p, 252, &xb, &zb);
      // The asphalt spans ±252, lifted 6 above the road centre line, which puts it just above the
      // collision surface.
      int a = o.Vertex(xa, p.y + 6, za), c = o.Vertex(xb, p.y + 6, zb);
      if (pa >= 0) {
        float v0 = float(ps / 600), v1 = float(p.s / 600);
        const float uv[8] = {0, v0, 0, v1, 1, v1, 1, v0};
        o.Quad(pa, a, c, pb, kAsphalt, uv, 0, 1, 0);
      }
      pa = a, pb = c, ps = p.s;
    }
  }
  // Frame 2: verges and embankments, out to each station's extent.
  {
    CourseFrame& o = obj[2];
    for (int side = 0; side < 2; ++side) {
      double sign = side == 0 ? -1 : 1;
      std::vector<int> prev;
      std::vector<double> prevY;
      double ps = 0;
      for (size_t k = 0; k < n; ++k) {
        const RoadPoint& p = st.p[k];
        double ext = b.sides[side][st.side[k]].extent;
        // The four cross points are the asphalt's edge at 250, the verge's outer edge at 420, a
        // point 45 % of the way out to the station's extent, and the extent itself. With ext 1020
        // they are 250, 420, 690 and 1020.
        double offs[4] = {250, 420, 420 + (ext - 420) * 0.45, ext};
        std::vector<int> cur;
        std::vector<double> ys;
        for (int j = 0; j < 4; ++j) {
          double x, z;
          Offset(p, sign * offs[j], &x, &z);
          double y;
          if (j == 0) y = p.y + 5.5;
          else if (j == 1) y = p.y + 2;
          else y = std::min(t.Height(x, z), j == 2 ? p.y + 2 + (offs[j] - 420) * 1.1 : 1e18);
          // When the extent is no more than 421, the outer points collapse onto the 420 point and
          // stay flat at road height + 2.
          if (offs[j] <= offs[1] + 1 && j > 1) y = p.y + 2;
          cur.push_back(o.Vertex(x, y, z));
          ys.push_back(y);
        }
        if (!prev.empty()) {
          float v0 = float(ps / 400), v1 = float(p.s / 400);
          for (int j = 0; j < 3; ++j) {
            double w = offs[j + 1] - offs[j];
            double rise = std::fabs(ys[size_t(j) + 1] - ys[size_t(j)]) / std::max(w, 1.0);
            // The innermost band is always gravel. An outer band becomes rock when its height
            // change over width exceeds 0.85, and grass otherwise.
            int mat = j < 1 ? kVerge : (rise > 0.85 ? kRock : kGrass);
            float u0 = float(offs[j] / 400), u1 = float(offs[j + 1] / 400);
            const float uv[8] = {u0, v0, u0, v1, u1, v1, u1, v0};
            o.Quad(prev[size_t(j)], cur[size_t(j)], cur[size_t(j) + 1], prev[size_t(j) + 1], mat, uv, 0, 1, 0);
          }
        }
        prev = cur;
        prevY = ys;
        ps = p.s;
      }
    }
  }
  // Frame 1: guard rails and walls where the collision walls stand, the goal
  // lines, and the gutters or the slowing strip.
  {
    CourseFrame& o = obj[1];
    for (int side = 0; side < 2; ++side) {
      double sign = side == 0 ? -1 : 1;
      // nextPost carries over between segments, so posts stand every 300 units of s along each
      // side rather than restarting per segment.
      double nextPost = 0;
      for (size_t k = 0; k + 1 < n; ++k) {
        const RoadPoint &p0 = st.p[k], &p1 = st.p[k + 1];
        int wall = b.sides[side][st.side[k]].wall;
        double x0, z0, x1, z1;
        Offset(p0, sign * 246, &x0, &z0);
        Offset(p1, sign * 246, &x1, &z1);
        double rx, rz;
        RightVec(p0, &rx, &rz);
        double toRoad = -sign;
        float u0 = float(p0.s / 200), u1 = float(p1.s / 200);
        // Wall kind 0 gives a guard rail from 26 to 50 above the road at ±246, with posts. Any
        // other kind gives a concrete wall from 4 to 120 with a flat top out to ±276.
        if (wall == 0) {
          int a = o.Vertex(x0, p0.y + 26, z0), c = o.Vertex(x1, p1.y + 26, z1);
          int d = o.Vertex(x1, p1.y + 50, z1), e = o.Vertex(x0, p0.y + 50, z0);
          const float uv[8] = {u0, 1, u1, 1, u1, 0, u0, 0};
          o.Quad(a, c, d, e, kRail, uv, rx * toRoad, 0, rz * toRoad);
          for (; nextPost < p1.s; nextPost += 300) {
            // Posts behind this segment's start are skipped, but nextPost still advances past
            // them.
            if (nextPost < p0.s) continue;
            RoadPoint q = g.At(nextPost);
            double px, pz;
            Offset(q, sign * 250, &px, &pz);
            // A post is 10 units wide along the road, stands at ±250 just behind the rail, and
            // rises from 6 to 48.
            double fx = std::sin(q.th) * 5, fz = std::cos(q.th) * 5;
            int v0 = o.Vertex(px - fx, q.y + 6, pz - fz), v1 = o.Vertex(px + fx, q.y + 6, pz + fz);
            int v2 = o.Vertex(px + fx, q.y + 48, pz + fz), v3 = o.Vertex(px - fx, q.y + 48, pz - fz);
            const float puv[8] = {0, 1, 0.1f, 1, 0.1f, 0, 0, 0};
            o.Quad(v0, v1, v2, v3, kPole, puv, rx * toRoad, 0, rz * toRoad);
          }
        } else {
          int a = o.Vertex(x0, p0.y + 4, z0), c = o.Vertex(x1, p1.y + 4, z1);
          int d = o.Vertex(x1, p1.y + 120, z1), e = o.Vertex(x0, p0.y + 120, z0);
          // The wall is 116 units tall, so v runs to 116/200 and keeps the texture at 200 units
          // per repeat, the same as u along the road.
          float h = 116.0f / 200;
          const float uv[8] = {u0, h, u1, h, u1, 0, u0, 0};
          o.Quad(a, c, d, e, kConcrete, uv, rx * toRoad, 0, rz * toRoad);
          double ox0, oz0, ox1, oz1;
          Offset(p0, sign * 276, &ox0, &oz0);
          Offset(p1, sign * 276, &ox1, &oz1);
          // The cap joins the wall's top edge to points 30 units farther out at the same height.
          int f = o.Vertex(ox1, p1.y + 120, oz1), hh = o.Vertex(ox0, p0.y + 120, oz0);
          const float tuv[8] = {u0, 0, u1, 0, u1, 0.15f, u0, 0.15f};
          o.Quad(e, d, f, hh, kConcrete, tuv, 0, 1, 0);
        }
      }
    }
    // End blocks of a point-to-point road.
    if (!g.closed) {
      for (int e = 0; e < 2; ++e) {
        const RoadPoint& p = e == 0 ? st.p.front() : st.p.back();
        double xa, za, xb, zb;
        Offset(p, -290, &xa, &za);
        Offset(p, 290, &xb, &zb);
        int v0 = o.Vertex(xa, p.y - 10, za), v1 = o.Vertex(xb, p.y - 10, zb);
        int v2 = o.Vertex(xb, p.y + 130, zb), v3 = o.Vertex(xa, p.y + 130, za);
        double in = e == 0 ? 1 : -1;
        // The block is 580 wide and 140 tall, so at 200 units per repeat its texture runs 2.9
        // across and 0.7 up.
        const float uv[8] = {0, 0.7f, 2.9f, 0.7f, 2.9f, 0, 0, 0};
        o.Quad(v0, v1, v2, v3, kConcrete, uv, std::sin(p.th) * in, 0, std::cos(p.th) * in);
      }
    }
    for (const RoadStrip& s : g.strips) {
      // For frames 2 and 4 a 36-unit band, centred on the strip's end s1, crosses the road at
      // ±240. With a 36-unit repeat it shows the checker texture exactly once along the road.
      if (s.frame == 2 || s.frame == 4) {
        // A chequered line where the pair's two strips meet.
        StripFaces(o, g, s.s1 - 18, s.s1 + 18, -240, 240, 6.8, kChecker, 36);
      } else if (s.frame == 12) {
        // On course 8 frame-12 strips use the gutter material lifted 5.0 with a 120-unit repeat.
        // Elsewhere they use the slowing-strip material lifted 6.6 with a 160-unit repeat.
        StripFaces(o, g, s.s0, s.s1, s.o0, s.o1, g.course == 8 ? 5.0 : 6.6, g.course == 8 ? kGutter : kStrip,
                   g.course == 8 ? 120 : 160);
      }
    }
  }
  // Frames 3, 4 and 5: shade on the road, trees, poles and signs.
  for (const RoadProp& pr : b.props) {
    // Each shade corner is placed at its own s along the road, so the patch bends with a curve.
    // Offsets are clamped to ±250 to stay on the asphalt, and the patch sits at 6.9, just above
    // the asphalt's 6.
    if (pr.kind == 3) {
      CourseFrame& o = obj[3];
      double hs = pr.length / 2, ho = pr.size / 2;
      int v[4];
      double ss[4] = {-hs, hs, hs, -hs}, oo[4] = {-ho, -ho, ho, ho};
      for (int k = 0; k < 4; ++k) {
        RoadPoint q = g.At(pr.s + ss[k]);
        double x, z;
        Offset(q, std::clamp(pr.o + oo[k], -250.0, 250.0), &x, &z);
        v[k] = o.Vertex(x, q.y + 6.9, z);
      }
      const float uv[8] = {0, 0, 1, 0, 1, 1, 0, 1};
      o.Quad(v[0], v[1], v[2], v[3], kShade, uv, 0, 1, 0);
    } else if (pr.kind == 0) {
      ConeTree(obj[4], pr);
    } else if (pr.kind == 1) {
      // A kind 1 prop is a square post twice its size wide, starting 20 below its y. Its cross arm
      // is 120 long and 10 tall, 50 to 60 below the top, and set at right angles to pr.angle.
      Box(obj[5], pr.x, pr.y - 20, pr.z, pr.size * 2, pr.size * 2, pr.height, pr.angle, kPole, kPole, 1.0 / 200);
      // A cross arm.
      CourseFrame& o = obj[5];
      double ax = std::sin(pr.angle + kPi / 2) * 60, az = std::cos(pr.angle + kPi / 2) * 60;
      int v0 = o.Vertex(pr.x - ax, pr.y + pr.height - 60, pr.z - az), v1 = o.Vertex(pr.x + ax, pr.y + pr.height - 60, pr.z + az);
      int v2 = o.Vertex(pr.x + ax, pr.y + pr.height - 50, pr.z + az), v3 = o.Vertex(pr.x - ax, pr.y + pr.height - 50, pr.z - az);
      const float uv[8] = {0, 0.1f, 0.6f, 0.1f, 0.6f, 0, 0, 0};
      o.Quad(v0, v1, v2, v3, kPole, uv, std::sin(pr.angle), 0, std::cos(pr.angle));
    } else if (pr.kind == 2) {
      CourseFrame& o = obj[5];
      // A kind 2 prop is a 6 by 6 post with no roof, rising to 40 below the height. The board is
      // pr.size wide and 60 tall, filling the top 60 units, pushed 4 units forward along the
      // facing.
      Box(o, pr.x, pr.y, pr.z, 6, 6, pr.height - 40, pr.angle, kPole, -1, 1.0 / 200);
      double ax = std::sin(pr.angle + kPi / 2) * pr.size / 2, az = std::cos(pr.angle + kPi / 2) * pr.size / 2;
      double fx = std::sin(pr.angle) * 4, fz = std::cos(pr.angle) * 4;
      double y0 = pr.y + pr.height - 60, y1 = pr.y + pr.height;
      int v0 = o.Vertex(pr.x - ax + fx, y0, pr.z - az + fz), v1 = o.Vertex(pr.x + ax + fx, y0, pr.z + az + fz);
      int v2 = o.Vertex(pr.x + ax + fx, y1, pr.z + az + fz), v3 = o.Vertex(pr.x - ax + fx, y1, pr.z - az + fz);
      // Seen from the front, v0 is on the viewer's right: the picture's
      // right-pointing chevrons run from v1 to v0 for a right bend.
      const float right[8] = {1, 1, 0, 1, 0, 0, 1, 0}, left[8] = {0, 1, 1, 1, 1, 0, 0, 0};
      // The sign of pr.o chooses the mirrored texture, so the chevrons point toward the bend's
      // side.
      o.Quad(v0, v1, v2, v3, kSign, pr.o > 0 ? right : left, std::sin(pr.angle), 0, std::cos(pr.angle));
    }
  }
  return CourseModelText(mats, obj);
}

namespace {

// ---- far model ------------------------------------------------------------------

enum FarMaterial { kFarGrass, kFarForest, kFarRock, kFarSnow, kHouse, kRoof, kHouseNight, kLamp, kCard, kFarPole, kFarMaterials };

std::vector<MqoMaterial> FarMaterials(const CourseInfo& info) {
  const CourseStyle& st = info.style;
  std::vector<MqoMaterial> m(kFarMaterials);
  Rgb forest = FromHex(st.forest);
  Rgb grass = FromHex(st.grass);
  // The far grass colour is the average of the style's grass and forest colours.
  m[kFarGrass] = Mat("grass", {(grass.r + forest.r) / 2, (grass.g + forest.g) / 2, (grass.b + forest.b) / 2}, "CrsGrass.png");
  m[kFarForest] = Mat("forest", forest, "CrsForest.png");
  m[kFarRock] = Mat("rock", FromHex(st.rock), "CrsRock.png");
  m[kFarSnow] = Mat("snow", {0.95, 0.96, 1.0}, "CrsSnow.png", 0.85, 0.8, 0.8);
  m[kHouse] = Mat("house", {1, 1, 1}, "CrsHouse.png");
  m[kRoof] = Mat("roof", {0.42, 0.28, 0.24}, nullptr);
  m[kHouseNight] = Mat("housenight", {1, 1, 1}, "CrsHouseNight.png", 0.5, 0.5, 3.3);
  m[kLamp] = Mat("lamp", {1, 0.92, 0.7}, "CrsLamp.png", 0.3, 0.3, 3.3);
  // Tree cards are the forest colour brightened by 1.3, or a fixed orange on autumn courses.
  Rgb card = st.autumn ? Rgb{0.8, 0.42, 0.2} : Rgb{forest.r * 1.3, forest.g * 1.3, forest.b * 1.3};
  m[kCard] = Mat("treecard", card, "CrsTreeCard.png");
  m[kFarPole] = Mat("pole", {0.4, 0.4, 0.42}, nullptr);
  return m;
}

// Terrain cells: a quadtree over the land, fine near the road and coarse far
// from it; every cell is a fan over the corner points of its finer
// neighbours, so that no cracks open between cells of different sizes.
void TerrainFrame(const CourseBuild& b, CourseFrame& o) {
  const TerrainField& t = *b.terrain;
  const CourseStyle& st = b.geometry.info->style;
  // unit is the finest cell edge in world units: 500 on course 13, 400 on the others.
  const double unit = b.geometry.course == 13 ? 500 : 400;
  int levels = 0;
  while (unit * double(int64_t(1) << levels) < t.size) ++levels;
  // The root spans the smallest power of two of unit cells that covers t.size; with size 100000
  // and unit 400, levels = 8 and the root is 256 cells wide.
  const int64_t rootCells = int64_t(1) << levels;
  struct Cell {
    int64_t x, z, size;  // in units
  };
  std::vector<Cell> leaves;
  std::vector<Cell> stack = {{0, 0, rootCells}};
  while (!stack.empty()) {
    Cell c = stack.back();
    stack.pop_back();
    double half = c.size * unit / 2;
    double cx = t.originX + c.x * unit + half, cz = t.originZ + c.z * unit + half;
    // d is the distance from the cell centre to the road, minus about half the cell's diagonal
    // (half × 1.42) and a further 400, floored at 0. It estimates how near the cell's closest part
    // comes to the road.
    double d = std::max(0.0, t.Road().RoughDistance(cx, cz) - half * 1.42 - 400);
    // A cell splits while it is wider than d / 1.8, clamped to the range unit to 48000. For
    // example a 3200-wide cell centred 10000 from the road gives d = 7328 and a wanted size of
    // 4071, so it stays a leaf.
    double want = std::clamp(d / 1.8, unit, 48000.0);
    if (c.size > 1 && c.size * unit > want) {
      int64_t h = c.size / 2;
      stack.push_back({c.x, c.z, h});
      stack.push_back({c.x + h, c.z, h});
      stack.push_back({c.x, c.z + h, h});
      stack.push_back({c.x + h, c.z + h, h});
    } else {
      leaves.push_back(c);
    }
  }
  // The key packs x into the high 32 bits and z into the low 32 bits. Grid coordinates run from 0
  // to rootCells, so distinct points get distinct keys.
  auto key = [](int64_t x, int64_t z) { return (x << 32) ^ (z & 0xffffffff); };
  std::unordered_set<int64_t> corners;
  // The set holds every leaf corner. A point in the middle of a large cell's edge appears here
  // only when a smaller neighbour has a corner there.
  for (const Cell& c : leaves)
    for (int k = 0; k < 4; ++k) corners.insert(key(c.x + (k & 1) * c.size, c.z + (k >> 1) * c.size));
  std::unordered_map<int64_t, int> vertexOf;
  std::unordered_map<int64_t, double> heightOf;
  // Heights and vertices are cached per grid point, so cells that share a point share one vertex
  // and one height sample. That sharing is what keeps neighbouring cells crack-free.
  auto height = [&](int64_t x, int64_t z) {
    int64_t k = key(x, z);
    auto it = heightOf.find(k);
    if (it != heightOf.end()) return it->second;
    double h = t.FarHeight(t.originX + x * unit, t.originZ + z * unit);
    heightOf[k] = h;
    return h;
  };
  auto vertex = [&](int64_t x, int64_t z) {
    int64_t k = key(x, z);
    auto it = vertexOf.find(k);
    if (it != vertexOf.end()) return it->second;
    int v = o.Vertex(t.originX + x * unit, height(x, z), t.originZ + z * unit);
    vertexOf[k] = v;
    return v;
  };
  // The terrain texture repeats every 1800 world units, for example u = 2 at x = 3600.
  const double tex = 1800;
  auto uvOf = [&](int64_t x, int64_t z, float* u, float* v) {
    *u = float((t.originX + x * unit) / tex);
    *v = float((t.originZ + z * unit) / tex);
  };
  // The checks run in order: snow above a positive snow line wins even on steep ground, then rock
  // below 0.72 normal-y, then forest where density is over 0.5 on gentle slopes, else grass.
  auto material = [&](double cx, double cz, double ny, double y) {
    if (st.snowLine > 0 && y > st.snowLine) return int(kFarSnow);
    if (ny < 0.72) return int(kFarRock);
    if (t.Forest(cx, cz) > 0.5 && ny > 0.8) return int(kFarForest);
    return int(kFarGrass);
  };
  for (const Cell& c : leaves) {
    // The perimeter points, counter-clockwise from (x, z).
    std::vector<std::pair<int64_t, int64_t>> ring;
    // Each edge adds its start corner plus any finer-neighbour corner along it, and stops before
    // its end corner. The next edge adds that corner, so the ring has no duplicates.
    auto edge = [&](int64_t x0, int64_t z0, int64_t dx, int64_t dz) {
      for (int64_t i = 0; i < c.size; ++i) {
        int64_t x = x0 + dx * i, z = z0 + dz * i;
        if (i == 0 || corners.count(key(x, z))) ring.push_back({x, z});
      }
    };
    edge(c.x, c.z, 1, 0);
    edge(c.x + c.size, c.z, 0, 1);
    edge(c.x + c.size, c.z + c.size, -1, 0);
    edge(c.x, c.z + c.size, 0, -1);
    double cx = t.originX + (c.x + c.size / 2.0) * unit, cz = t.originZ + (c.z + c.size / 2.0) * unit;
    // Four points means no finer neighbour touches the cell, so one quad is enough. Its slope is
    // the average of opposite edges; for example gx = 1, gz = 0 gives ny ≈ 0.707, which is rock.
    if (ring.size() == 4) {
      int v[4];
      float uv[8];
      double ys[4];
      for (int k = 0; k < 4; ++k) {
        v[k] = vertex(ring[size_t(k)].first, ring[size_t(k)].second);
        uvOf(ring[size_t(k)].first, ring[size_t(k)].second, &uv[k * 2], &uv[k * 2 + 1]);
        ys[k] = height(ring[size_t(k)].first, ring[size_t(k)].second);
      }
      double side = c.size * unit;
      double gx = ((ys[1] - ys[0]) + (ys[2] - ys[3])) / (2 * side), gz = ((ys[3] - ys[0]) + (ys[2] - ys[1])) / (2 * side);
      double ny = 1 / std::sqrt(1 + gx * gx + gz * gz);
      int mat = material(cx, cz, ny, (ys[0] + ys[1] + ys[2] + ys[3]) / 4);
      o.Quad(v[0], v[1], v[2], v[3], mat, uv, 0, 1, 0);
      continue;
    }
    // A fan from the centre.
    double ch = t.FarHeight(cx, cz);
    int centre = o.Vertex(cx, ch, cz);
    float cu = float(cx / tex), cv = float(cz / tex);
    for (size_t k = 0; k < ring.size(); ++k) {
      auto a = ring[k], bb = ring[(k + 1) % ring.size()];
      int va = vertex(a.first, a.second), vb = vertex(bb.first, bb.second);
      float uv[6] = {cu, cv, 0, 0, 0, 0};
      uvOf(a.first, a.second, &uv[2], &uv[3]);
      uvOf(bb.first, bb.second, &uv[4], &uv[5]);
      double ya = height(a.first, a.second), yb = height(bb.first, bb.second);
      // Normal of the fan triangle.
      double ax = (a.first - (c.x + c.size / 2.0)) * unit, az = (a.second - (c.z + c.size / 2.0)) * unit;
      double bx = (bb.first - (c.x + c.size / 2.0)) * unit, bz = (bb.second - (c.z + c.size / 2.0)) * unit;
      double ay = ya - ch, by = yb - ch;
      // Cross product of the two spokes from the centre. Only the absolute vertical fraction is
      // used, so the winding does not affect the material choice.
      double nx = ay * bz - az * by, ny = az * bx - ax * bz, nz = ax * by - ay * bx;
      double nl = std::sqrt(nx * nx + ny * ny + nz * nz);
      double nyU = nl > 0 ? std::fabs(ny) / nl : 1;
      int mat = material(cx, cz, nyU, (ya + yb + ch) / 3);
      o.Tri(centre, va, vb, mat, uv, 0, 1, 0);
    }
  }
}

void TreeCard(CourseFrame& o, const RoadProp& p) {
  // Two vertical quads crossed at right angles, each pr.size wide and pr.height tall, standing on
  // the prop point.
  for (int k = 0; k < 2; ++k) {
    double a = p.angle + k * kPi / 2;
    double ax = std::sin(a) * p.size / 2, az = std::cos(a) * p.size / 2;
    int v0 = o.Vertex(p.x - ax, p.y, p.z - az), v1 = o.Vertex(p.x + ax, p.y, p.z + az);
    int v2 = o.Vertex(p.x + ax, p.y + p.height, p.z + az), v3 = o.Vertex(p.x - ax, p.y + p.height, p.z - az);
    const float uv[8] = {0, 1, 1, 1, 1, 0, 0, 0};
    o.Quad(v0, v1, v2, v3, kCard, uv, std::cos(a), 0, -std::sin(a));
  }
}

void Lamp(CourseFrame& post, CourseFrame& light, const RoadProp& p) {
  // The 10 by 10 post goes into the post frame. Two crossed glow quads, 2 × size on each side,
  // centred on the post's top and turned 0.4 rad, go into the light frame.
  Box(post, p.x, p.y, p.z, 10, 10, p.height, 0, kFarPole, kFarPole, 1.0 / 200);
  for (int k = 0; k < 2; ++k) {
    double a = k * kPi / 2 + 0.4;
    double ax = std::sin(a) * p.size, az = std::cos(a) * p.size;
    double y = p.y + p.height;
    int v0 = light.Vertex(p.x - ax, y - p.size, p.z - az), v1 = light.Vertex(p.x + ax, y - p.size, p.z + az);
    int v2 = light.Vertex(p.x + ax, y + p.size, p.z + az), v3 = light.Vertex(p.x - ax, y + p.size, p.z - az);
    const float uv[8] = {0, 1, 1, 1, 1, 0, 0, 0};
    light.Quad(v0, v1, v2, v3, kLamp, uv, std::cos(a), 0, -std::sin(a));
  }
}

}  // namespace

std::string FarModelText(const CourseBuild& b) {
  const CourseGeometry& g = b.geometry;
  std::vector<MqoMaterial> mats = FarMaterials(*g.info);
  std::vector<CourseFrame> obj;
  // Frames in order: 0 land, 1 night, 2 day, 3 trees.
  for (const char* n : {"land", "night", "day", "trees"}) obj.emplace_back(n, kScale);
  TerrainFrame(b, obj[0]);
  bool dayNight = g.course == 13;  // frame 1 only at night, frame 2 only by day
  for (const RoadProp& p : b.props) {
    if (p.kind == 4) {
      // A house is size wide, 0.8 × size deep and height tall. On course 13 a copy with the night
      // material also goes into the night frame.
      Box(obj[2], p.x, p.y, p.z, p.size, p.size * 0.8, p.height, p.angle, kHouse, kRoof, 1.0 / 300);
      if (dayNight) Box(obj[1], p.x, p.y, p.z, p.size, p.size * 0.8, p.height, p.angle, kHouseNight, kRoof, 1.0 / 300);
    } else if (p.kind == 5) {
      // The lamp's post goes into the day frame and its light into the night frame.
      Lamp(obj[2], obj[1], p);
      // On course 13 the day frame goes at night: the post stands in both.
      if (dayNight) Box(obj[1], p.x, p.y, p.z, 10, 10, p.height, 0, kFarPole, kFarPole, 1.0 / 200);
    } else if (p.kind == 6) {
      // Kind 6 props become crossed tree cards in the trees frame; other kinds are skipped here.
      TreeCard(obj[3], p);
    }
  }
  return CourseModelText(mats, obj);
}
