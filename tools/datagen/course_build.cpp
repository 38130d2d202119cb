/*
 * Builds each course once, as the single object that the stage, line, trigger and map writers
 * read. BuildCourse first tunes the road length: it rebuilds the geometry until the fastest drive
 * takes close to 88 % of the target time. It then adds the driving lines, course 9's slowing
 * strip, course 13's rolling lines, camera points and terrain, then cross-sections, props and
 * scenery. That order matters because each step reads what the earlier ones stored. GetCourseBuild
 * keeps one build or one error message per course and guards the first build with call_once.
 */
#include "tools/datagen/course_build.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>

namespace {

constexpr double kPi = 3.14159265358979323846;

// The s where course 9's slowing strip starts: 1000 units where both lines
// run fastest, away from the gates.
double FastStretch(const CourseBuild& b) {
  // Scans candidate starts every 100 units, from 3000 after the direction-0 start to 4000 before
  // the direction-1 start. For each one it takes the lowest line speed of both directions within
  // [a-300, a+1300]. It keeps the candidate whose lowest speed is highest. Candidates that overlap
  // a strip of frames 2..5, widened to [a-500, a+1500], are skipped. When every candidate is
  // skipped, the result is the first one, s0.
  const CourseGeometry& g = b.geometry;
  double s0 = g.startS[0] + 3000, s1 = g.startS[1] - 4000;
  double best = s0, bestV = -1;
  for (double a = s0; a < s1; a += 100) {
    double slow = 1e9;
    for (int d = 0; d < 2; ++d)
      for (const LinePoint& p : b.lines[d].points)
        if (p.roadS >= a - 300 && p.roadS <= a + 1300) slow = std::min(slow, p.kmh);
    bool nearGate = false;
    for (const RoadStrip& st : g.strips)
      if (st.frame >= 2 && st.frame <= 5 && st.s1 > a - 500 && st.s0 < a + 1500) nearGate = true;
    // The strict comparison keeps the earliest candidate among equal speeds.
    if (!nearGate && slow > bestV) bestV = slow, best = a;
  }
  return best;
}

// For each side and station, finds how far out the embankment can reach before it runs into
// another part of the road, then chooses a guard rail or a wall from the ground height out there.
void CrossSections(CourseBuild& b) {
  const CourseGeometry& g = b.geometry;
  const RoadIndex& idx = b.terrain->Road();
  size_t n = g.stations.size();
  for (int side = 0; side < 2; ++side) {
    b.sides[side].assign(n, StationSide());
    double sign = side == 0 ? -1 : 1;
    std::vector<int> cut(n, 0);
    for (size_t k = 0; k < n; ++k) {
      const RoadPoint& p = g.dense[size_t(g.stations[k])];
      double extent = 420;
      // Walks outward in 60-unit steps. It stops at the first offset where some road lies more
      // than 45 units closer than this road's own centre. The extent stays 420 when the first step
      // at 480 already fails.
      for (double l = 480; l <= 1500; l += 60) {
        double x, z;
        RoadOffset(p, sign * l, &x, &z);
        double d = idx.Nearest(x, z, l + 100);
        if (d < l - 45) break;
        extent = l;
      }
      b.sides[side][k].extent = extent;
      double x, z;
      // The ground is sampled between 480 and 700 units out, so an extent of 420 is probed at 480.
      // Ground more than 90 units above the road counts as a cutting.
      RoadOffset(p, sign * std::min(700.0, std::max(extent, 480.0)), &x, &z);
      cut[k] = b.terrain->Height(x, z) > p.y + 90 ? 1 : 0;
    }
    // Long runs of one wall kind.
    for (size_t k = 0; k < n; ++k) {
      int votes = 0, total = 0;
      for (int j = -8; j <= 8; ++j) {
        long m = long(k) + j;
        if (m < 0 || m >= long(n)) continue;
        votes += cut[size_t(m)];
        ++total;
      }
      b.sides[side][k].wall = votes * 2 > total ? 1 : 0;
    }
  }
}

// Distance is measured in plan, so camera heights are ignored.
bool NearCamera(const CourseBuild& b, double x, double z, double r) {
  for (const CourseVec3& c : b.cameraPoints)
    if (std::hypot(c.x - x, c.z - z) < r) return true;
  return false;
}

void PlaceProps(CourseBuild& b) {
  const CourseGeometry& g = b.geometry;
  const CourseStyle& st = g.info->style;
  const TerrainField& t = *b.terrain;
  // A seed of its own, separate from PlaceScenery's, so that each placer draws its own sequence
  // from the style seed.
  CourseRng rng(st.seed * 31u + 7);
  b.props.clear();
  size_t n = g.stations.size();
  // Trees, and the shade they cast on the road.
  for (size_t k = 0; k + 1 < n; ++k) {
    const RoadPoint& p0 = g.dense[size_t(g.stations[k])];
    const RoadPoint& p1 = g.dense[size_t(g.stations[k + 1])];
    double ds = p1.s - p0.s;
    for (int side = 0; side < 2; ++side) {
      double sign = side == 0 ? -1 : 1;
      // The narrower extent of the interval's two stations bounds the tree offset. Trees stand 500
      // to 1300 out, so sides reaching less than 560 get none.
      double extent = std::min(b.sides[side][k].extent, b.sides[side][k + 1].extent);
      if (extent < 560 || st.treeSpacing <= 0) continue;
      // The expected tree count of the interval is spent one trial at a time, and the last trial
      // uses the leftover fraction. For example, ds 240 and spacing 100 give 1.714: the first
      // trial always passes, the second passes with chance 0.714.
      double expect = ds / (st.treeSpacing * 1.4);
      while (expect > 0) {
        double chance = std::min(1.0, expect);
        expect -= 1;
        if (rng.Uniform() > chance) continue;
        double s = p0.s + rng.Uniform() * ds;
        double l = rng.Range(500, std::min(extent, 1300.0));
        RoadPoint p = g.At(s);
        double x, z;
        RoadOffset(p, sign * l, &x, &z);
        if (NearCamera(b, x, z, 700)) continue;
        double h = rng.Range(450, 980);
        double y = t.Height(x, z);
        // Kind 0: the base is sunk 10 below the ground, the radius is 20–27 % of the height, and
        // the yaw is random.
        b.props.push_back({0, x, y - 10, z, h * rng.Range(0.2, 0.27), h, rng.Range(0, 2 * kPi)});
        // Only trees within 700 of the road can cast a shade decal, and never on a run-off. The
        // decal is placed by road position s and o on the tree's side, and its x, y, z stay zero.
        if (l < 700 && rng.Uniform() < 0.55 && g.section[size_t(g.stations[k])] != kSectionRunOff) {
          RoadProp d{3, 0, 0, 0, rng.Range(130, 210), 0, 0};
          d.s = s + rng.Range(-60, 60);
          d.o = sign * rng.Range(110, 200);
          d.length = rng.Range(200, 340);
          b.props.push_back(d);
        }
      }
    }
  }
  // Utility poles along one side, changing sides now and then.
  int poleSide = 1;
  // On a lap the poles run from 500 to 500 before the end. On an open road they run from 600 after
  // the first start to 300 before the second. A pole skipped near a camera still advances the
  // spacing.
  double nextPole = g.closed ? 500 : g.startS[0] + 600;
  double endS = g.closed ? g.length - 500 : g.startS[1] - 300;
  while (nextPole < endS) {
    if (rng.Uniform() < 0.1) poleSide = -poleSide;
    RoadPoint p = g.At(nextPole);
    double x, z;
    RoadOffset(p, poleSide * 320, &x, &z);
    if (!NearCamera(b, x, z, 500)) b.props.push_back({1, x, p.y, z, 9, 520, p.th});
    nextPole += rng.Range(800, 1100);
  }
  // Bend signs before the hairpins, on the outside, facing the traffic.
  for (double hs : g.hairpinS) {
    RoadPoint apex = g.At(hs);
    double outside = apex.k > 0 ? -1 : 1;  // outside of a right bend is to the left
    for (int d = 0; d < 2; ++d) {
      // One sign 700 before the apex for direction 0 and one 700 after it for direction 1.
      double s = hs + (d == 0 ? -700 : 700);
      // On open roads, signs beyond the start gates, less than 200 inside either start, are left
      // out.
      if (!g.closed && (s < g.startS[0] + 200 || s > g.startS[1] - 200)) continue;
      RoadPoint p = g.At(s);
      // The sign stands on the outside of the bend as seen in its direction.
      double o = outside * 300;
      double x, z;
      RoadOffset(p, o, &x, &z);
      if (NearCamera(b, x, z, 500)) continue;
      // The direction-0 sign is turned against the road heading, towards cars that drive with
      // increasing s.
      double face = d == 0 ? p.th + kPi : p.th;  // it faces the cars coming at it
      RoadProp sign{2, x, p.y, z, 60, 150, face};
      // Its chevrons point the way the cars turn: right for a right bend of
      // direction 0, which direction 1 drives as a left bend.
      sign.o = ((apex.k > 0) == (d == 0)) ? 1 : -1;
      b.props.push_back(sign);
    }
  }
}

void PlaceScenery(CourseBuild& b) {
  const CourseGeometry& g = b.geometry;
  const CourseStyle& st = g.info->style;
  const TerrainField& t = *b.terrain;
  CourseRng rng(st.seed * 97u + 3);
  const RoadIndex& idx = t.Road();
  // Villages (a town on course 13) on gentle ground away from the road.
  int wantSites = g.course == 13 ? 7 : 2 + int(rng.Uniform() * 2);
  std::vector<std::array<double, 2>> sites;
  for (int tries = 0; tries < 4000 && int(sites.size()) < wantSites; ++tries) {
    const RoadPoint& p = g.dense[size_t(rng.Uniform() * double(g.dense.size() - 1))];
    // Sites lie 4000–12000 units from a random road point (up to 20000 on course 13). Each site
    // must be at least 3500 from any road, no steeper than 0.12 over 400 units, and at least 16000
    // from every site already kept.
    double a = rng.Range(0, 2 * kPi), r = rng.Range(4000, g.course == 13 ? 20000 : 12000);
    double x = p.x + std::sin(a) * r, z = p.z + std::cos(a) * r;
    if (idx.Nearest(x, z, 3500) < 3500) continue;
    double h = t.Height(x, z), hx = t.Height(x + 400, z), hz = t.Height(x, z + 400);
    if (std::hypot(hx - h, hz - h) / 400 > 0.12) continue;
    bool apart = true;
    for (auto& s : sites)
      if (std::hypot(s[0] - x, s[1] - z) < 16000) apart = false;
    if (!apart) continue;
    sites.push_back({x, z});
  }
  for (auto& s : sites) {
    int houses = g.course == 13 ? int(rng.Range(45, 80)) : int(rng.Range(8, 20));
    // The houses fill a square whose half-width grows with the square root of the count. For
    // example, 16 houses spread ±1680.
    double spread = std::sqrt(double(houses)) * 420;
    for (int k = 0; k < houses; ++k) {
      double x = s[0] + rng.Range(-spread, spread), z = s[1] + rng.Range(-spread, spread);
      if (idx.Nearest(x, z, 2600) < 2600) continue;
      double w = rng.Range(180, 320);
      b.props.push_back({4, x, t.FarHeight(x, z) - 15, z, w, rng.Range(150, 300), rng.Range(0, kPi)});
      // About 30 % of the houses get a lamp (kind 5) at their width's distance along x.
      if (rng.Uniform() < 0.3) b.props.push_back({5, x + w, t.FarHeight(x + w, z) - 5, z, 40, 320, 0});
    }
  }
  // Lamps on the start areas.
  for (int d = 0; d < 2; ++d) {
    RoadPoint p = g.At(g.startS[d]);
    for (int k = -1; k <= 1; k += 2) {
      for (double along : {-500.0, 500.0}) {
        RoadPoint q = g.At(g.startS[d] + along);
        double x, z;
        RoadOffset(q, k * 330, &x, &z);
        if (NearCamera(b, x, z, 450)) continue;
        // The lamps at ±500 along the road and 330 out on both sides all take the start point's
        // heading, not the heading where they stand.
        b.props.push_back({5, x, q.y, z, 30, 420, p.th});
      }
    }
  }
  // Distant tree cards on the forest.
  int budget = std::min(5500, int(g.length / 45));
  int made = 0;
  for (int tries = 0; tries < budget * 6 && made < budget; ++tries) {
    const RoadPoint& p = g.dense[size_t(rng.Uniform() * double(g.dense.size() - 1))];
    double a = rng.Range(0, 2 * kPi);
    // The power 1.7 crowds the cards towards the near edge of the 1400–15400 ring.
    double r = 1400 + 14000 * std::pow(rng.Uniform(), 1.7);
    double x = p.x + std::sin(a) * r, z = p.z + std::cos(a) * r;
    // Cards are kept with a chance equal to the forest value. They are dropped within 1450 of any
    // road, within 600 below a set snow line, and where the ground rises faster than 0.9 per unit
    // along x.
    if (rng.Uniform() > t.Forest(x, z)) continue;
    double d = idx.Nearest(x, z, 1500);
    if (d < 1450) continue;
    double h = t.Height(x, z);
    if (st.snowLine > 0 && h > st.snowLine - 600) continue;
    double hx = t.Height(x + 200, z);
    if (std::fabs(hx - h) / 200 > 0.9) continue;
    double th = rng.Range(520, 1100);
    b.props.push_back({6, x, t.FarHeight(x, z) - 12, z, th * 0.42, th, rng.Range(0, kPi)});
    ++made;
  }
}

// One entry per course index, set at most once inside call_once.
std::once_flag g_once[kCourseCount];
std::unique_ptr<CourseBuild> g_builds[kCourseCount];
std::string g_errors[kCourseCount];

}  // namespace

bool BuildCourse(int course, CourseBuild* out, std::string* error) {
  const CourseInfo& info = GetCourseInfo(course);
  CourseBuild& b = *out;
  b.course = course;
  // The reference speed (55 on course 13, 26 elsewhere) turns the time into a first length guess.
  // The factor 0.06 turns milliseconds into 60-per-second frames, the unit that
  // FastestCourseFrames is compared in. For example, 180000 ms gives 10800 frames, and 10800 × 26
  // = 280800 on an open road. A lap halves this.
  double vref = course == 13 ? 55 : 26;
  double target[2] = {info.targetMs[0] * 0.06, info.targetMs[1] * 0.06};
  double avg = (target[0] + target[1]) / 2;
  double length = avg * vref / (info.lap ? 2 : 1);
  if (!info.lap) {
    double dx = info.start[1].x - info.start[0].x, dz = info.start[1].z - info.start[0].z;
    // A point-to-point road is at least 1.12 times the straight distance between its starts.
    length = std::max(length, std::hypot(dx, dz) * 1.12);
  }
  // Size the road so that the drive, with the cars' steering and gearbox,
  // could finish in 88 % of the target time; the driving lines are then
  // tuned to the target itself.
  // A little too easy is better than out of reach: the lines slow down to
  // the target, they cannot speed up past what the cars can do.
  double bestMiss = 1e9;
  CourseGeometry best;
  bool have = false;
  for (int iter = 0; iter < 6; ++iter) {
    std::string err;
    if (!BuildCourseGeometry(course, length, &b.geometry, &err)) {
      if (!have) {
        *error = err;
        return false;
      }
      break;
    }
    // The strips are placed here with fastS0 = 0, only so the timing can include them. They are
    // placed again below.
    PlaceCourseStrips(&b.geometry, 0);
    double ratio = 0;
    for (int d = 0; d < 2; ++d) ratio += FastestCourseFrames(b.geometry, d) / (0.88 * target[d]) / 2;
    // A drive that is too slow is penalised four times as hard. Any ratio from 0.8 to 1 counts as
    // a hit and ends the loop.
    double miss = ratio > 1 ? (ratio - 1) * 4 : (ratio < 0.8 ? 0.8 - ratio : 0);
    if (!have || miss < bestMiss) bestMiss = miss, best = b.geometry, have = true;
    if (miss == 0) break;
    // The length shrinks by ratio^0.9, damped to ratio^0.5 after three tries. For example, ratio
    // 1.25 gives miss 1.0 and divides the length by about 1.222.
    length /= std::pow(ratio, iter < 3 ? 0.9 : 0.5);
  }
  b.geometry = best;
  for (int d = 0; d < 2; ++d)
    if (!BuildCourseLine(b.geometry, d, target[d], &b.lines[d], error)) return false;
  // FastStretch needs the driving lines, so course 9's strips can only be placed once the lines
  // exist. PlaceCourseStrips clears and rebuilds all strips.
  if (course == 9) PlaceCourseStrips(&b.geometry, FastStretch(b));
  if (course == 13)
    for (int d = 0; d < 2; ++d)
      if (!BuildRollingLine(b.geometry, d, &b.rolling[d], error)) return false;
  b.cameraPoints.clear();
  for (int d = 0; d < 2; ++d)
    if (info.finishCamera[d].x != 0 || info.finishCamera[d].z != 0) b.cameraPoints.push_back(info.finishCamera[d]);
  CourseVec3 intro[4];
  int ni = CourseIntroCameraPoints(course, intro);
  for (int i = 0; i < ni; ++i) b.cameraPoints.push_back(intro[i]);
  double margin = course <= 2 ? 40000 : 34000;
  // The terrain is made from the final geometry, and CrossSections, PlaceProps and PlaceScenery
  // all read it, so it must come first.
  b.terrain = std::make_unique<TerrainField>(b.geometry, margin);
  CrossSections(b);
  PlaceProps(b);
  PlaceScenery(b);
  return true;
}

// An out-of-range course returns a message without touching the caches.
const CourseBuild* GetCourseBuild(int course, std::string* error) {
  if (course < 0 || course >= kCourseCount) {
    *error = "no course " + std::to_string(course);
    return nullptr;
  }
  // Concurrent first callers wait for a single build. A failed build is not retried; every later
  // call returns the same stored message.
  std::call_once(g_once[course], [course]() {
    auto b = std::make_unique<CourseBuild>();
    std::string err;
    if (BuildCourse(course, b.get(), &err)) g_builds[course] = std::move(b);
    else g_errors[course] = err;
  });
  if (!g_builds[course]) {
    *error = g_errors[course];
    return nullptr;
  }
  return g_builds[course].get();
}
