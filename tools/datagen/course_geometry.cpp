/*
 * Lays out one course road from its course info. A plan of waypoints is made first: either a
 * point-to-point spine with hairpin and sweep sections, or a loop around a centre with hairpin
 * fingers. FilletPlan turns the plan into straights and circular arcs. BuildCourseGeometry
 * searches the bend width, plus the hairpin count or loop radius, until the length hits the
 * target. It then adds run-offs and samples the road every 10 units. It rejects layouts that come
 * too close to themselves or leave the map, then adds heights, hairpin apexes and cross-section
 * stations. At and Wrap read the sampled road by arc length, and PlaceCourseStrips lays the gate,
 * checkpoint, no-boost and special strips onto a finished geometry.
 */
#include "tools/datagen/course_geometry.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {

constexpr double kPi = 3.14159265358979323846;

struct V2 {
  double x = 0, z = 0;
};
V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.z + b.z}; }
V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.z - b.z}; }
V2 operator*(V2 a, double k) { return {a.x * k, a.z * k}; }
double Len(V2 a) { return std::hypot(a.x, a.z); }
// A zero vector yields +z instead of dividing by zero.
V2 Unit(V2 a) {
  double l = Len(a);
  return l > 0 ? V2{a.x / l, a.z / l} : V2{0, 1};
}
// Headings are measured from +z towards +x, so Dir(pi/2) is +x and RightOf((0,1)) is (1,0). A
// growing heading therefore turns right.
double HeadingOf(V2 d) { return std::atan2(d.x, d.z); }
V2 Dir(double th) { return {std::sin(th), std::cos(th)}; }
V2 RightOf(V2 d) { return {d.z, -d.x}; }
// Brings an angle into (-pi, pi].
double WrapAngle(double a) {
  while (a > kPi) a -= 2 * kPi;
  while (a <= -kPi) a += 2 * kPi;
  return a;
}
// Smoothstep: 0 at e0, 1 at e1, with flat ends.
double Smooth(double e0, double e1, double x) {
  double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

// ---- the mini-map window ------------------------------------------------------

// Margin in pixels from the picture edge that the road must keep: half the
// mini-map window, so that the window never leaves the picture.
double MapMargin(const CourseInfo& info) { return info.mapWindow / 2.0 + 1.5; }

bool InsideMap(const CourseInfo& info, double x, double z, double marginPx) {
  double px, py;
  CourseMapPixel(info, x, z, &px, &py);
  // The map picture is 1024 pixels on each side.
  return px >= marginPx && px <= 1024 - marginPx && py >= marginPx && py <= 1024 - marginPx;
}

// ---- plan: waypoints and fillets ----------------------------------------------

struct Waypoint {
  V2 p;
  double radius = 0;     // wanted bend radius
  double minRadius = 0;  // the smallest one the plan accepts
  RoadSection kind = kSectionSweep;
};

// One road piece. It starts at p0 with heading th0 and has signed curvature k, which is 0 for a
// straight and positive for a right arc.
struct Piece {
  V2 p0;
  double th0 = 0, length = 0, k = 0;
  RoadSection kind = kSectionSweep;
};

V2 PieceAt(const Piece& pc, double s, double* th) {
  if (pc.k == 0) {
    *th = pc.th0;
    return pc.p0 + Dir(pc.th0) * s;
  }
  // Closed form of a circular arc. The heading grows by k·s, and the position terms differentiate
  // back to Dir(t1), so the arc stays tangent to its heading.
  double t1 = pc.th0 + pc.k * s;
  *th = t1;
  return {pc.p0.x + (std::cos(pc.th0) - std::cos(t1)) / pc.k, pc.p0.z + (std::sin(t1) - std::sin(pc.th0)) / pc.k};
}

// Bends every interior waypoint with a circular arc. An open plan runs from
// w[0] to w.back() (straight at both ends); a closed plan starts and ends at
// `start`, which lies on the segment from w.back() to w[0]. `endRoom[0]` and
// `endRoom[1]` are the straight lengths that must stay free after the start
// and before the end. Shrinks radii that do not fit; false when one would go
// below its minimum or a bend is too sharp.
bool FilletPlan(std::vector<Waypoint>& w, bool closed, V2 start, const double endRoom[2],
                std::vector<Piece>* out, double* minRadius) {
  size_t n = w.size();
  if (n < (closed ? 3u : 2u)) return false;
  // Per corner: the signed deflection, tan of half its size, and T, the tangent length
  // R·tan(|defl|/2) that the fillet takes from each neighbouring segment.
  std::vector<double> defl(n, 0), tanHalf(n, 0), T(n, 0);
  // Open plans bend only interior waypoints. Closed plans bend every waypoint.
  auto corner = [&](size_t i) { return closed || (i > 0 && i + 1 < n); };
  for (size_t i = 0; i < n; ++i) {
    if (!corner(i)) continue;
    V2 a = w[(i + n - 1) % n].p, b = w[i].p, c = w[(i + 1) % n].p;
    if (Len(b - a) < 1 || Len(c - b) < 1) return false;
    defl[i] = WrapAngle(HeadingOf(c - b) - HeadingOf(b - a));
    // Near-reversals above 170 degrees are rejected, because the tangent length grows without
    // bound as the turn nears 180.
    if (std::fabs(defl[i]) > 170.0 * kPi / 180) return false;
    tanHalf[i] = std::tan(std::fabs(defl[i]) / 2);
    T[i] = w[i].radius * tanHalf[i];
  }
  // Room on each segment i -> i + 1.
  size_t segs = closed ? n : n - 1;
  // Up to 60 passes, since shrinking one segment's tangents can free or crowd its neighbour. When
  // two tangents overfill a segment, both shrink by the same factor. For example, T 1000 and 1000
  // on a 1500 segment become 750 each, which turns a 90-degree bend of radius 1000 into radius
  // 750.
  for (int iter = 0; iter < 60; ++iter) {
    bool changed = false;
    for (size_t i = 0; i < segs; ++i) {
      size_t j = (i + 1) % n;
      double room = Len(w[j].p - w[i].p);
      // The closing segment carries the start point. Each corner next to it is limited on its own
      // side of the start, less that side's endRoom.
      if (closed && j == 0) {
        // The start straight: the start lies on it.
        room = Len(start - w[i].p) - endRoom[1];
        if (T[i] > room) {
          T[i] = std::max(0.0, room);
          changed = true;
        }
        double room2 = Len(w[0].p - start) - endRoom[0];
        if (T[0] > room2) {
          T[0] = std::max(0.0, room2);
          changed = true;
        }
        continue;
      }
      double need = T[i] + T[j];
      if (!closed && i == 0) room -= endRoom[0];
      if (!closed && j == n - 1) room -= endRoom[1];
      if (need > room + 1e-6) {
        double f = std::max(0.0, room) / need;
        T[i] *= f;
        T[j] *= f;
        changed = true;
      }
    }
    if (!changed) break;
  }
  double rmin = 1e18;
  for (size_t i = 0; i < n; ++i) {
    // A waypoint the road passes straight through has no arc. rmin stays 1e18 when no bend exists.
    if (!corner(i) || tanHalf[i] < 1e-9) continue;
    double r = T[i] / tanHalf[i];
    // The shrunk radius is written back into the waypoint and checked against its minimum.
    if (r < w[i].minRadius - 1e-6) return false;
    w[i].radius = r;
    rmin = std::min(rmin, r);
  }
  *minRadius = rmin;
  // Pieces.
  out->clear();
  // Each corner contributes a straight from the current point to its tangent point A, then an arc
  // of length r·|defl| that ends at B. A closed plan starts and ends at `start`, so its last tail
  // runs along w.back() → w[0].
  V2 cur = closed ? start : w[0].p;
  size_t first = closed ? 0 : 1, last = closed ? n : n - 1;
  for (size_t ii = first; ii < last; ++ii) {
    size_t i = ii % n;
    V2 a = w[(i + n - 1) % n].p, b = w[i].p, c = w[(i + 1) % n].p;
    V2 din = Unit(b - a), dout = Unit(c - b);
    V2 A = b - din * T[i], B = b + dout * T[i];
    double lineLen = Len(A - cur);
    if (lineLen > 1e-6) out->push_back({cur, HeadingOf(din), lineLen, 0, w[i].kind});
    if (T[i] > 1e-9 && tanHalf[i] > 1e-9) {
      double r = T[i] / tanHalf[i];
      double k = (defl[i] > 0 ? 1.0 : -1.0) / r;
      out->push_back({A, HeadingOf(din), r * std::fabs(defl[i]), k, w[i].kind});
    }
    cur = B;
  }
  V2 endP = closed ? start : w[n - 1].p;
  double tail = Len(endP - cur);
  V2 d = closed ? Unit(w[0].p - w[n - 1].p) : Unit(w[n - 1].p - w[n - 2].p);
  if (tail > 1e-6) out->push_back({cur, HeadingOf(d), tail, 0, w[closed ? 0 : n - 1].kind});
  return true;
}

double PiecesLength(const std::vector<Piece>& p) {
  double l = 0;
  for (const Piece& pc : p) l += pc.length;
  return l;
}

// ---- plan layouts ---------------------------------------------------------------

struct PlanFrame {
  // Both centres lie 80 units to the right of the given start positions.
  V2 c0, c1;      // road centres beside the two starts
  V2 h0, h1;      // unit start headings (plan)
};

PlanFrame StartFrame(const CourseInfo& info) {
  PlanFrame f;
  for (int d = 0; d < 2; ++d) {
    V2 h = Unit({info.heading[d].x, info.heading[d].z});
    V2 c = V2{info.start[d].x, info.start[d].z} + RightOf(h) * 80.0;
    (d == 0 ? f.h0 : f.h1) = h;
    (d == 0 ? f.c0 : f.c1) = c;
  }
  return f;
}

// Pulls a waypoint towards `anchor` until it lies inside the map with room
// for the road and the bends around it.
V2 KeepInside(const CourseInfo& info, V2 p, V2 anchor, double roomWu) {
  double px, py;
  CourseMapPixel(info, anchor.x, anchor.z, &px, &py);
  double scale = std::max(info.mapSx, info.mapSz);
  double margin = MapMargin(info) + roomWu / scale;
  if (InsideMap(info, p.x, p.z, margin)) return p;
  double lo = 0, hi = 1;
  for (int i = 0; i < 30; ++i) {
    double m = (lo + hi) / 2;
    V2 q = anchor + (p - anchor) * m;
    (InsideMap(info, q.x, q.z, margin) ? lo : hi) = m;
  }
  return anchor + (p - anchor) * lo;
}

// Point-to-point plan: from the start of direction 0 to the start of
// direction 1, by the course's sections. `lambda` widens the sweeping bends;
// `hairpinLegs` is the number of hairpins per hairpin section.
bool MakeOpenPlan(const CourseInfo& info, uint64_t seed, double lambda, int hairpinLegs, double targetLength,
                  std::vector<Waypoint>* w) {
  const CourseStyle& st = info.style;
  CourseRng rng(seed);
  PlanFrame f = StartFrame(info);
  double a0 = rng.Range(1700, 2300), a1 = rng.Range(1700, 2300);
  // Straight leads out of each start: 1700–2300 units, or 9000 on course 13.
  if (info.index == 13) a0 = 9000, a1 = 9000;
  V2 w1 = f.c0 + f.h0 * a0, wl = f.c1 + f.h1 * a1;
  V2 axis = wl - w1;
  double straight = Len(axis);
  // The spine: a cubic curve from start to goal that bulges sideways when
  // the road must be much longer than the way between them.
  double need = targetLength / std::max(straight, 1.0);
  // The sideways bulge is a fraction of the start-to-goal distance, clamped to 0.08..0.45. For
  // example, a road three times the straight distance gives (3 - 1.6) × 0.25 = 0.35.
  double bulge = std::clamp((need - 1.6) * 0.25, 0.08, 0.45);
  double b1 = bulge * rng.Range(0.6, 1.0) * (rng.Uniform() < 0.5 ? -1 : 1);
  double b2 = bulge * rng.Range(0.6, 1.0) * (rng.Uniform() < 0.5 ? -1 : 1);
  V2 perp = RightOf(Unit(axis));
  V2 q1 = w1 + axis * (1.0 / 3) + perp * (b1 * straight), q2 = w1 + axis * (2.0 / 3) + perp * (b2 * straight);
  // The spine is a cubic Bezier sampled in 400 chords with cumulative lengths, so spineAt can look
  // points up by arc length.
  const int kSpine = 400;
  std::vector<V2> spine(kSpine + 1);
  std::vector<double> spineS(kSpine + 1, 0);
  for (int i = 0; i <= kSpine; ++i) {
    double t = double(i) / kSpine, m = 1 - t;
    spine[size_t(i)] = w1 * (m * m * m) + q1 * (3 * m * m * t) + q2 * (3 * m * t * t) + wl * (t * t * t);
    if (i > 0) spineS[size_t(i)] = spineS[size_t(i) - 1] + Len(spine[size_t(i)] - spine[size_t(i) - 1]);
  }
  double D = spineS.back();
  auto spineAt = [&](double uu, V2* p, V2* side) {
    // upper_bound finds the chord that holds uu. The clamps keep both the index and t inside the
    // sampled spine.
    size_t i = size_t(std::upper_bound(spineS.begin(), spineS.end(), uu) - spineS.begin());
    i = std::clamp<size_t>(i, 1, size_t(kSpine));
    double t = (uu - spineS[i - 1]) / std::max(1e-9, spineS[i] - spineS[i - 1]);
    *p = spine[i - 1] + (spine[i] - spine[i - 1]) * std::clamp(t, 0.0, 1.0);
    *side = RightOf(Unit(spine[i] - spine[i - 1]));
    // A spine point outside the map moves towards the straight way.
    *p = KeepInside(info, *p, w1 + axis * std::clamp(uu / D, 0.0, 1.0), 2000);
  };
  std::string sec = st.sections;
  double hairStep = rng.Range(2300, 2700);
  double hairAmp = rng.Range(2700, 3300);
  int nH = 0, nS = 0, nT = 0;
  for (char c : sec) (c == 'H' ? nH : c == 'S' ? nS : nT)++;
  // Each hairpin section takes (legs - 1) hairpin steps plus 1500 of lead-in on each side. The
  // sweep and fast sections share what is left, and a fast section is 1.3 units long. For example,
  // D 30000 with one 4-leg section and step 2500 leaves 19500, so one S and one F section get
  // 19500 / 2.3 ≈ 8478 per unit.
  double hLen = hairpinLegs > 0 ? (hairpinLegs - 1) * hairStep + 3000 : 0;
  double rest = D - nH * hLen;
  // Fails when the non-hairpin sections would get less than 1000 each, or when there are none.
  if (rest < 1000.0 * (nS + nT) || nS + nT == 0) return false;
  double unit = rest / (nS + 1.3 * nT);
  w->clear();
  w->push_back({f.c0, 0, 0, kSectionRunOff});
  w->push_back({w1, st.sweepRadiusMax, st.sweepRadiusMin * 0.6, kSectionSweep});
  double u0 = 0;
  int lastSign = rng.Uniform() < 0.5 ? -1 : 1;
  // The smallest accepted radius for hairpins and course-13 sweeps.
  double minR = info.index == 13 ? 5200 : 560;
  // The lateral wander of the sweeping sections: a slow swing plus bends
  // of random size and side.
  double ph1 = rng.Range(0, 2 * kPi), ph2 = rng.Range(0, 2 * kPi);
  double wave1 = st.sweepSpacing * rng.Range(3.0, 4.5), wave2 = st.sweepSpacing * rng.Range(1.6, 2.3);
  auto wander = [&](double uu) {
    return 0.6 * std::sin(2 * kPi * uu / wave1 + ph1) + 0.35 * std::sin(2 * kPi * uu / wave2 + ph2);
  };
  for (char c : sec) {
    if (c == 'H' && hairpinLegs > 0) {
      double start = u0 + 1500;
      // Each section varies the leg count by -1, 0 or +1, with at least one leg. A single leg sits
      // in the middle of the section.
      int legsHere = std::max(1, hairpinLegs + int(rng.Uniform() * 3) - 1);
      legsHere = std::min(legsHere, hairpinLegs + 1);
      double step = (hLen - 3000) / std::max(1, legsHere - 1);
      if (legsHere == 1) step = 0, start = u0 + hLen / 2;
      for (int j = 0; j < legsHere; ++j) {
        // The side alternates on every leg, which gives the zigzag of a hairpin stack.
        lastSign = -lastSign;
        double uu = start + j * step;
        double amp = hairAmp * rng.Range(0.75, 1.1) * std::min(2.2, 0.6 + 0.4 * lambda);
        V2 sp, side;
        spineAt(uu, &sp, &side);
        V2 p = KeepInside(info, sp + side * (lastSign * amp), sp, 1400);
        double r = st.hairpinRadius * rng.Range(0.95, 1.2);
        w->push_back({p, r, minR, kSectionHairpin});
      }
      u0 += hLen;
    } else {
      bool fast = c != 'S';
      double secLen = fast ? unit * 1.3 : unit;
      double spacing = st.sweepSpacing * (fast ? 1.8 : 1.0);
      int m = std::max(1, int(std::lround(secLen / spacing)));
      double pos = u0;
      for (int j = 0; j < m; ++j) {
        pos += secLen / m * rng.Range(0.55, 1.45);
        // Jittered positions are capped 200 before the section end, so waypoints never cross into
        // the next section.
        double uu = std::min(pos, u0 + secLen - 200);
        // The side flips with a 62 % chance, giving S-bends more often than runs of same-side
        // bends.
        if (rng.Uniform() < 0.62) lastSign = -lastSign;
        double mag = rng.Range(0.1, 1.0) * (fast ? 0.35 : 1.0);
        double amp = lambda * 0.55 * st.sweepSpacing * (0.65 * wander(uu) * (fast ? 0.5 : 1.0) + 0.55 * lastSign * mag);
        // The sideways swing fades to zero within 2500 of both spine ends, so the road meets the
        // start leads straight.
        double taper = Smooth(0, 2500, uu) * Smooth(0, 2500, D - uu);
        V2 sp, side;
        spineAt(uu, &sp, &side);
        V2 p = KeepInside(info, sp + side * (amp * taper), sp, 1400);
        double r = fast ? st.sweepRadiusMax * rng.Range(1.0, 1.6) : rng.Range(st.sweepRadiusMin, st.sweepRadiusMax);
        double rm = info.index == 13 ? minR : std::max(560.0, st.sweepRadiusMin * (fast ? 1.0 : 0.55));
        w->push_back({p, r, rm, fast ? kSectionFast : kSectionSweep});
      }
      u0 += secLen;
    }
  }
  // The plan ends on the goal lead and then on the direction-1 road centre. Open fillets skip both
  // end waypoints, so their zero radii are never used.
  w->push_back({wl, st.sweepRadiusMax, st.sweepRadiusMin * 0.6, kSectionSweep});
  w->push_back({f.c1, 0, 0, kSectionRunOff});
  return true;
}

// Lap plan: a loop through the start straight, with hairpin fingers.
bool MakeLoopPlan(const CourseInfo& info, uint64_t seed, double lambda, double rho, V2* startOut,
                  std::vector<Waypoint>* w) {
  const CourseStyle& st = info.style;
  CourseRng rng(seed);
  PlanFrame f = StartFrame(info);
  double b = 3000, a = 2600;
  // The loop runs from 3000 ahead of the start centre round to 2600 behind it, about a centre q
  // placed rho to one side. The side is chosen by the seed's parity.
  V2 wf = f.c0 + f.h0 * b, wlast = f.c0 - f.h0 * a;
  double sideSign = (seed & 1) ? 1.0 : -1.0;
  V2 q = f.c0 + f.h0 * ((b - a) / 2) + RightOf(f.h0) * (sideSign * rho);
  auto polar = [&](V2 p) { return std::atan2(p.x - q.x, p.z - q.z); };
  auto at = [&](double ang, double r) { return q + Dir(ang) * r; };
  double af = polar(wf), al = polar(wlast);
  // The angle swept from the first to the last waypoint in the travel direction, made positive.
  double span = sideSign > 0 ? al - af : af - al;
  while (span <= 0) span += 2 * kPi;
  int m = 7 + int(rng.Uniform() * 4);
  double ph1 = rng.Range(0, 2 * kPi), ph2 = rng.Range(0, 2 * kPi);
  std::vector<int> finger(size_t(m + 1), 0);
  for (int k = 0; k < st.loopFingers; ++k) {
    // The fingers spread evenly over the m ring waypoints. Each one points outward with a 65 %
    // chance and inward otherwise.
    int at_ = 1 + int((k + 0.5) * m / std::max(1, st.loopFingers));
    if (at_ >= 1 && at_ <= m) finger[size_t(at_)] = (rng.Uniform() < 0.65) ? 1 : -1;
  }
  w->clear();
  w->push_back({wf, st.sweepRadiusMax, st.sweepRadiusMin * 0.6, kSectionSweep});
  for (int k = 1; k <= m; ++k) {
    double ang = af + sideSign * span * (k + rng.Range(-0.2, 0.2)) / (m + 1);
    double xi = 0.3 * std::sin(k * 1.9 + ph1) + 0.15 * std::sin(k * 3.7 + ph2);
    double r = rho * (1 + lambda * xi);
    if (finger[size_t(k)] != 0) {
      double fl = lambda * rng.Range(3500, 6500);
      double dir = finger[size_t(k)];
      // Inward fingers stop 3500 short of the centre. A finger of 2200 or less becomes an ordinary
      // waypoint.
      if (dir < 0) fl = std::min(fl, r - 3500);
      if (fl > 2200) {
        // Angular half-widths come from arc lengths: the ring pair is set hairpinRadius·2 + 900
        // apart at radius r, and the hairpin pair 400 more than twice the radius apart at r2.
        double half = (st.hairpinRadius * 2 + 900) / (2 * r);
        double r2 = r + dir * fl;
        double half2 = (st.hairpinRadius * 2 + 400) / (2 * std::max(r2, 1000.0));
        double hr = st.hairpinRadius;
        w->push_back({at(ang - sideSign * half, r), st.sweepRadiusMin, 560, kSectionSweep});
        w->push_back({at(ang - sideSign * half2, r2), hr, 560, kSectionHairpin});
        w->push_back({at(ang + sideSign * half2, r2), hr, 560, kSectionHairpin});
        w->push_back({at(ang + sideSign * half, r), st.sweepRadiusMin, 560, kSectionSweep});
        continue;
      }
    }
    double rr = rng.Range(st.sweepRadiusMin, st.sweepRadiusMax);
    w->push_back({at(ang, r), rr, std::max(560.0, st.sweepRadiusMin * 0.5), kSectionSweep});
  }
  w->push_back({wlast, st.sweepRadiusMax, st.sweepRadiusMin * 0.6, kSectionSweep});
  // Every waypoint is pulled towards the loop centre until it fits the map.
  for (Waypoint& p : *w) p.p = KeepInside(info, p.p, q, 1400);
  *startOut = f.c0;
  return true;
}

// ---- dense sampling and checks --------------------------------------------------

void SamplePieces(const std::vector<Piece>& pieces, double step, std::vector<RoadPoint>* out,
                  std::vector<uint8_t>* kinds) {
  out->clear();
  kinds->clear();
  double s0 = 0;
  for (const Piece& pc : pieces) {
    // Each piece gets ceil(length/step) equal samples, starting at its start. Only the end of the
    // last piece is appended after the loop, so the samples cover both road ends.
    int n = std::max(1, int(std::ceil(pc.length / step)));
    for (int i = 0; i < n; ++i) {
      double s = pc.length * i / n;
      RoadPoint p;
      V2 q = PieceAt(pc, s, &p.th);
      p.x = q.x, p.z = q.z, p.k = pc.k, p.s = s0 + s;
      out->push_back(p);
      kinds->push_back(pc.kind);
    }
    s0 += pc.length;
  }
  const Piece& lp = pieces.back();
  RoadPoint p;
  V2 q = PieceAt(lp, lp.length, &p.th);
  p.x = q.x, p.z = q.z, p.k = lp.k, p.s = s0;
  out->push_back(p);
  kinds->push_back(lp.kind);
}

// Every two parts of the road that are not neighbours along it keep `gap`
// units apart in plan view.
bool ClearOfItself(const std::vector<RoadPoint>& pts, bool closed, double length, double gap, double exclude) {
  // The grid cell equals the gap, so any pair closer than the gap lies in adjacent cells, and the
  // 3×3 search finds it. Only every fourth point is tested, which is 40 units at the 10-unit
  // sampling.
  const double cell = gap;
  std::unordered_map<int64_t, std::vector<int>> grid;
  auto key = [&](double x, double z) {
    int64_t gx = int64_t(std::floor(x / cell)), gz = int64_t(std::floor(z / cell));
    // gx fills the high 32 bits and gz the low 32 bits.
    return (gx << 32) ^ (gz & 0xffffffff);
  };
  std::vector<int> pick;
  for (size_t i = 0; i < pts.size(); i += 4) pick.push_back(int(i));
  for (int i : pick) grid[key(pts[size_t(i)].x, pts[size_t(i)].z)].push_back(i);
  for (int i : pick) {
    const RoadPoint& p = pts[size_t(i)];
    int64_t gx = int64_t(std::floor(p.x / cell)), gz = int64_t(std::floor(p.z / cell));
    for (int64_t dx = -1; dx <= 1; ++dx)
      for (int64_t dz = -1; dz <= 1; ++dz) {
        auto it = grid.find(((gx + dx) << 32) ^ ((gz + dz) & 0xffffffff));
        if (it == grid.end()) continue;
        for (int j : it->second) {
          if (j <= i) continue;
          double ds = std::fabs(pts[size_t(j)].s - p.s);
          if (closed) ds = std::min(ds, length - ds);
          // Points nearer along the road than `exclude` (measured both ways round on a lap) are
          // neighbours and may be close.
          if (ds < exclude) continue;
          if (std::hypot(pts[size_t(j)].x - p.x, pts[size_t(j)].z - p.z) < gap) return false;
        }
      }
  }
  return true;
}

bool InsideMapAll(const CourseInfo& info, const std::vector<RoadPoint>& pts) {
  double scale = std::max(info.mapSx, info.mapSz);
  double margin = MapMargin(info) + 300 / scale;
  // Every fifth point is checked, plus the last one, with an extra 300 world units of margin.
  for (size_t i = 0; i < pts.size(); i += 5)
    if (!InsideMap(info, pts[i].x, pts[i].z, margin)) return false;
  return InsideMap(info, pts.back().x, pts.back().z, margin);
}

// Longest straight run-off (up to `want`) from centre c along d inside the map.
double RunOffRoom(const CourseInfo& info, V2 c, V2 d, double want) {
  double scale = std::max(info.mapSx, info.mapSz);
  double margin = MapMargin(info) + 300 / scale;
  double l = 0;
  // Grows in 50-unit steps while the next point stays inside, so the result is a multiple of 50
  // that is at most `want` when `want` is a multiple of 50.
  while (l < want) {
    V2 p = c + d * (l + 50);
    if (!InsideMap(info, p.x, p.z, margin)) break;
    l += 50;
  }
  return l;
}

// ---- height ---------------------------------------------------------------------

// Heights of a point-to-point road: from the direction-0 start height to the
// direction-1 start height, leaving each start with its heading's slope;
// hairpin sections climb harder than sweeping ones.
bool OpenHeights(const CourseInfo& info, CourseGeometry* g, uint64_t seed) {
  CourseRng rng(seed ^ 0x5151);
  std::vector<RoadPoint>& p = g->dense;
  size_t n = p.size();
  double s0 = g->startS[0], s1 = g->startS[1];
  // The target road heights lie 23 below the start positions. g1 is negated because direction 1
  // drives against increasing s.
  double y0 = info.start[0].y - 23, y1 = info.start[1].y - 23;
  double g0 = info.heading[0].y / std::hypot(info.heading[0].x, info.heading[0].z);
  double g1 = -info.heading[1].y / std::hypot(info.heading[1].x, info.heading[1].z);
  // Weight by section, blurred over about 1500 units.
  std::vector<double> wgt(n, 1.0);
  for (size_t i = 0; i < n; ++i) {
    uint8_t k = g->section[i];
    wgt[i] = k == kSectionHairpin ? 1.6 : k == kSectionFast ? 0.6 : 1.0;
  }
  // Three box-blur passes, each 121 points wide, smooth the section weights so that the climb
  // changes gradually between sections.
  for (int pass = 0; pass < 3; ++pass) {
    std::vector<double> acc(n + 1, 0);
    for (size_t i = 0; i < n; ++i) acc[i + 1] = acc[i] + wgt[i];
    int h = 60;
    std::vector<double> out(n);
    for (size_t i = 0; i < n; ++i) {
      size_t a = i >= size_t(h) ? i - size_t(h) : 0, b = std::min(n, i + size_t(h) + 1);
      out[i] = (acc[b] - acc[a]) / double(b - a);
    }
    wgt.swap(out);
  }
  double ph[3] = {rng.Range(0, 6.28), rng.Range(0, 6.28), rng.Range(0, 6.28)};
  double wl[3] = {rng.Range(7000, 11000), rng.Range(2600, 4000), rng.Range(1200, 1800)};
  double am[3] = {0.018, 0.010, 0.005};
  if (info.index == 13) am[0] = 0.012, am[1] = 0.004, am[2] = 0.0;
  std::vector<double> base(n, 0), shape(n, 0);
  for (size_t i = 0; i < n; ++i) {
    double s = p[i].s;
    // Within 1500 of each start, the grade blends from that start's slope into noise. Only the
    // middle carries the section-weighted climb term.
    double e0 = Smooth(s0, s0 + 1500, s), e1 = 1 - Smooth(s1 - 1500, s1, s);
    double mid = std::min(e0, e1);
    double noise = 0;
    for (int k = 0; k < 3; ++k) noise += am[k] * std::sin(2 * kPi * s / wl[k] + ph[k]);
    double ends = (s < (s0 + s1) / 2) ? g0 : g1;
    base[i] = ends * (1 - mid) + noise * mid;
    shape[i] = wgt[i] * mid;
  }
  // Solve the climb factor so that the heights meet at the far start; grades
  // stay within 9.5 %.
  double c = 0;
  std::vector<double> gr(n, 0);
  // Finds the climb factor c so that the clamped grades integrate from s0 to s1 to the height
  // difference. Each step divides the miss by the integral of the unclamped shape, the part that c
  // can still move. It fails when every point is clamped.
  for (int iter = 0; iter < 40; ++iter) {
    double integ = 0, integShape = 0;
    for (size_t i = 0; i + 1 < n; ++i) {
      double ds = p[i + 1].s - p[i].s;
      if (p[i].s < s0 || p[i].s >= s1) continue;
      double gi = std::clamp(base[i] + c * shape[i], -0.095, 0.095);
      integ += gi * ds;
      bool free = std::fabs(base[i] + c * shape[i]) < 0.095;
      if (free) integShape += shape[i] * ds;
    }
    double miss = (y1 - y0) - integ;
    if (std::fabs(miss) < 0.01) break;
    if (integShape < 1e-9) return false;
    c += miss / integShape;
  }
  for (size_t i = 0; i < n; ++i) {
    double s = p[i].s;
    if (s < s0) gr[i] = g0;
    else if (s >= s1) gr[i] = g1;
    else gr[i] = std::clamp(base[i] + c * shape[i], -0.095, 0.095);
  }
  // Integrate from the direction-0 start.
  size_t i0 = 0;
  while (i0 + 1 < n && p[i0 + 1].s <= s0) ++i0;
  std::vector<double> y(n, 0);
  y[i0] = y0 + g0 * (p[i0].s - s0);
  for (size_t i = i0 + 1; i < n; ++i) y[i] = y[i - 1] + gr[i - 1] * (p[i].s - p[i - 1].s);
  for (size_t i = i0; i-- > 0;) y[i] = y[i + 1] - gr[i] * (p[i + 1].s - p[i].s);
  for (size_t i = 0; i < n; ++i) {
    p[i].y = y[i];
    p[i].grade = gr[i];
  }
  return true;
}

// Heights of a lap: flat through the start area, rolling elsewhere.
void LoopHeights(const CourseInfo& info, CourseGeometry* g, uint64_t seed) {
  CourseRng rng(seed ^ 0x7373);
  std::vector<RoadPoint>& p = g->dense;
  double L = g->length;
  double y0 = info.start[0].y - 23;
  double a[4], ph[4];
  for (int k = 0; k < 4; ++k) {
    a[k] = rng.Range(0.5, 1.0) / (k + 1);
    ph[k] = rng.Range(0, 2 * kPi);
  }
  double mid = g->startS[1] / 2;
  auto raw = [&](double s) {
    double f = 0;
    // Subtracting sin(ph) puts every harmonic at 0 at s = 0. Each harmonic has a whole number of
    // periods per lap, so the lap closes at the start height.
    for (int k = 0; k < 4; ++k) f += a[k] * (std::sin(2 * kPi * (k + 1) * s / L + ph[k]) - std::sin(ph[k]));
    // The distance from the middle of the start area, measured both ways round the lap. Within 700
    // the road stays flat, and by 3200 it rolls fully.
    double d = std::fabs(g->Wrap(s - mid));
    d = std::min(d, L - d);
    return f * Smooth(700, 3200, d);
  };
  // Scale so that the steepest grade is 7 %.
  double steepest = 0;
  for (size_t i = 0; i + 1 < p.size(); ++i) {
    double ds = p[i + 1].s - p[i].s;
    steepest = std::max(steepest, std::fabs(raw(p[i + 1].s) - raw(p[i].s)) / std::max(ds, 1e-6));
  }
  // For example, a steepest raw slope of 0.14 gives k = 0.5. A flat raw profile gives k = 0.
  double k = steepest > 0 ? 0.07 / steepest : 0;
  for (size_t i = 0; i < p.size(); ++i) p[i].y = y0 + k * raw(p[i].s);
  for (size_t i = 0; i < p.size(); ++i) {
    size_t j = std::min(p.size() - 1, i + 1), h = i > 0 ? i - 1 : 0;
    // Central difference, one-sided at both ends.
    p[i].grade = (p[j].y - p[h].y) / std::max(p[j].s - p[h].s, 1e-6);
  }
}

// ---- cross-section stations -------------------------------------------------------

void PickStations(CourseGeometry* g) {
  const std::vector<RoadPoint>& p = g->dense;
  g->stations.clear();
  g->stations.push_back(0);
  size_t last = 0;
  for (size_t i = 1; i < p.size(); ++i) {
    double ds = p[i].s - p[last].s;
    double dth = std::fabs(WrapAngle(p[i].th - p[last].th));
    double dg = std::fabs(p[i].grade - p[last].grade);
    bool end = i + 1 == p.size();
    // A new station comes after 240 units, a 2.5-degree turn, or a grade change over 0.01. It also
    // comes early when the next point would already exceed the turn limit and at least 20 units
    // have passed, or at the last point.
    if (end || ds >= 240 || dth >= 2.5 * kPi / 180 || dg > 0.01 ||
        (i + 1 < p.size() && std::fabs(WrapAngle(p[i + 1].th - p[last].th)) >= 2.5 * kPi / 180 && ds >= 20)) {
      if (end && g->closed) break;  // the lap closes on station 0
      g->stations.push_back(int(i));
      last = i;
    }
  }
}

}  // namespace

double CourseGeometry::Wrap(double s) const {
  // Open roads clamp. Laps wrap into [0, length), so s = -30 on a lap of 1000 gives 970.
  if (!closed) return std::clamp(s, 0.0, length);
  double r = std::fmod(s, length);
  return r < 0 ? r + length : r;
}

RoadPoint CourseGeometry::At(double s) const {
  s = Wrap(s);
  const std::vector<RoadPoint>& p = dense;
  // hi is the first sample at or beyond s. On a lap, s past the last sample uses the final pair
  // with t above 1 and extrapolates along that last step.
  size_t hi = size_t(std::lower_bound(p.begin(), p.end(), s, [](const RoadPoint& a, double v) { return a.s < v; }) -
                     p.begin());
  if (hi == 0) return p.front();
  if (hi >= p.size()) {
    if (!closed) return p.back();
    hi = p.size() - 1;
  }
  const RoadPoint& a = p[hi - 1];
  const RoadPoint& b = p[hi];
  double t = (s - a.s) / std::max(b.s - a.s, 1e-9);
  RoadPoint r;
  r.s = s;
  r.x = a.x + (b.x - a.x) * t;
  r.z = a.z + (b.z - a.z) * t;
  r.y = a.y + (b.y - a.y) * t;
  r.th = a.th + WrapAngle(b.th - a.th) * t;
  // Curvature is piecewise constant, so it takes the nearer sample instead of blending.
  r.k = t < 0.5 ? a.k : b.k;
  r.grade = a.grade + (b.grade - a.grade) * t;
  return r;
}

bool BuildCourseGeometry(int course, double targetLength, CourseGeometry* out, std::string* error) {
  const CourseInfo& info = GetCourseInfo(course);
  CourseGeometry& g = *out;
  g = CourseGeometry();
  g.course = course;
  g.info = &info;
  g.closed = info.lap;
  g.goalStrip = course == 13 ? 160 : 110;
  PlanFrame f = StartFrame(info);
  const CourseStyle& st = info.style;
  // The smallest plan distance between non-neighbouring parts of the road.
  const double clearance = 1250;
  for (int attempt = 0; attempt < 60; ++attempt) {
    uint64_t seed = uint64_t(st.seed) * 1000 + uint64_t(attempt);
    std::vector<Piece> pieces;
    double rmin = 0;
    double hi = 7.0;
    bool ok = false;
    int legs = st.hairpinLegs;
    // The first loop radius is chosen so that a ring 1.25 times its circumference matches the
    // target length.
    double rho = targetLength / (2 * kPi * 1.25);
    auto build = [&](double lambda) -> double {
      std::vector<Waypoint> ww;
      V2 st0;
      if (info.lap) {
        if (!MakeLoopPlan(info, seed, lambda, rho, &st0, &ww)) return -1;
        // On a lap, the straight after the start stays free up to the direction-1 start plus 500.
        double room[2] = {(f.c1 - f.c0).x * f.h0.x + (f.c1 - f.c0).z * f.h0.z + 500, 500};
        if (!FilletPlan(ww, true, st0, room, &pieces, &rmin)) return -1;
      } else {
        if (!MakeOpenPlan(info, seed, lambda, legs, targetLength, &ww)) return -1;
        double room[2] = {600, 600};
        if (!FilletPlan(ww, false, ww.front().p, room, &pieces, &rmin)) return -1;
      }
      return PiecesLength(pieces);
    };
    // Scan the bend width for a bracket of the wanted length, then bisect;
    // too short: more hairpins (a wider loop); too long: fewer.
    double closest = 1e18, closestLambda = 0, closestRho = rho;
    int closestLegs = legs;
    // Each round scans lambda 0..7 in 15 steps for a pair of lengths on either side of the target,
    // then bisects to within 1 %. Without such a pair, a lap scales rho by 1.15 or 0.85. An open
    // road adds a hairpin leg when too short (up to 10 extra) or drops one when too long, and
    // otherwise gives up.
    for (int tries = 0; tries < 14 && !ok; ++tries) {
      const int steps = 15;
      double lens[steps];
      double lmin = 1e18, lmax = -1;
      for (int k = 0; k < steps; ++k) {
        lens[k] = build(hi * k / (steps - 1));
        if (lens[k] > 0) lmin = std::min(lmin, lens[k]), lmax = std::max(lmax, lens[k]);
        if (lens[k] > 0 && std::fabs(lens[k] - targetLength) < closest) {
          closest = std::fabs(lens[k] - targetLength);
          closestLambda = hi * k / (steps - 1), closestLegs = legs, closestRho = rho;
        }
      }
      int bracket = -1;
      for (int k = 0; k + 1 < steps && bracket < 0; ++k)
        if (lens[k] > 0 && lens[k + 1] > 0 && (lens[k] - targetLength) * (lens[k + 1] - targetLength) <= 0) bracket = k;
      if (bracket < 0) {
        if (lmax < 0) break;
        bool tooShort = lmax < targetLength;
        if (info.lap) rho *= tooShort ? 1.15 : 0.85;
        else if (tooShort && st.hairpinLegs > 0 && legs < st.hairpinLegs + 10) ++legs;
        else if (!tooShort && legs > 0) --legs;
        else break;
        continue;
      }
      double a = hi * bracket / (steps - 1), b = hi * (bracket + 1) / (steps - 1);
      bool rising = lens[bracket] < lens[bracket + 1];
      for (int it = 0; it < 40; ++it) {
        double m = (a + b) / 2;
        double l = build(m);
        if (l < 0) break;
        if (std::fabs(l - targetLength) < targetLength * 0.01) {
          ok = true;
          break;
        }
        ((l < targetLength) == rising ? a : b) = m;
      }
      if (!ok) break;
    }
    // Falls back to the nearest scanned layout when it came within 30 % of the target.
    if (!ok && closest < targetLength * 0.3) {
      // The map leaves no room for the whole length: take the nearest layout.
      legs = closestLegs, rho = closestRho;
      ok = build(closestLambda) > 0;
    }
    if (!ok) continue;
    // Run-offs beyond the two ends of a point-to-point road.
    double run0 = 0, run1 = 0;
    if (!info.lap) {
      double want = course == 13 ? 5000 : 3000;
      run0 = RunOffRoom(info, f.c0, f.h0 * -1.0, want);
      run1 = RunOffRoom(info, f.c1, f.h1 * -1.0, want);
      // Both run-offs must reach 2400. The end run-off starts at the direction-1 centre and heads
      // opposite to that start's heading.
      if (run0 < 2400 || run1 < 2400) continue;
      pieces.insert(pieces.begin(), Piece{f.c0 - f.h0 * run0, HeadingOf(f.h0), run0, 0, kSectionRunOff});
      pieces.push_back(Piece{f.c1, HeadingOf(f.h1 * -1.0), run1, 0, kSectionRunOff});
    }
    SamplePieces(pieces, 10, &g.dense, &g.section);
    g.length = PiecesLength(pieces);
    if (info.lap) {
      // The last sample repeats s = 0 on a lap, so it is removed. The direction-1 start is the
      // projection of c1 - c0 on the start heading.
      g.dense.pop_back();  // the closing point is station 0 again
      g.section.pop_back();
      g.startS[0] = 0;
      g.startS[1] = (f.c1 - f.c0).x * f.h0.x + (f.c1 - f.c0).z * f.h0.z;
    } else {
      g.startS[0] = run0;
      g.startS[1] = g.length - run1;
    }
    // The exclusion is a half turn of the hairpin radius plus 2600, so the two legs of one hairpin
    // are not tested against each other.
    if (!ClearOfItself(g.dense, g.closed, g.length, clearance, kPi * st.hairpinRadius + 2600)) continue;
    if (!InsideMapAll(info, g.dense)) continue;
    g.minRadius = rmin;
    g.attempts = attempt + 1;
    if (info.lap) LoopHeights(info, &g, seed);
    else if (!OpenHeights(info, &g, seed)) continue;
    // Hairpin apexes: the middle of every bend sharper than 100 degrees.
    g.hairpinS.clear();
    // Groups runs of equal nonzero curvature into single arcs. For example, k = 1/400 over 800
    // units turns 2 rad, about 115 degrees, and is sharper than radius 1500, so it counts.
    for (size_t i = 0, n = g.dense.size(); i < n;) {
      if (g.dense[i].k == 0) {
        ++i;
        continue;
      }
      size_t j = i;
      while (j < n && g.dense[j].k == g.dense[i].k) ++j;
      double turn = std::fabs(g.dense[i].k) * (g.dense[j - 1].s - g.dense[i].s);
      if (turn > 100 * kPi / 180 && std::fabs(g.dense[i].k) > 1.0 / 1500) g.hairpinS.push_back((g.dense[i].s + g.dense[j - 1].s) / 2);
      i = j;
    }
    PickStations(&g);
    return true;
  }
  *error = "no road layout of course " + std::to_string(course) + " keeps the rules";
  return false;
}

void PlaceCourseStrips(CourseGeometry* gp, double fastS0) {
  CourseGeometry& g = *gp;
  g.strips.clear();
  double gl = g.goalStrip;
  // The pair has frames `first` and `first + 1`, each goalStrip long, meeting at `at` and spanning
  // ±240 across the road.
  auto pair = [&](int first, double at) {  // a pair whose middle is at `at`
    g.strips.push_back({first, at - gl, at, -240, 240, 0.5});
    g.strips.push_back({first + 1, at, at + gl, -240, 240, 0.5});
  };
  double s0 = g.startS[0], s1 = g.startS[1];
  if (g.closed) {
    double L = g.length;
    double mid = s1 / 2;
    // On a lap, the gate strips are limited to fit half the start straight less 70 on each side,
    // and goalStrip is updated to match.
    double room = (s1 - 2 * 70) / 2;
    gl = std::min(gl, room);
    g.goalStrip = gl;
    pair(2, mid);
    pair(4, mid + L / 2);
    for (int k = 0; k < 4; ++k) {
      // Four checkpoint frames, 8..11, at the odd eighths of the lap counted from the gate middle.
      double at = mid + L * (2 * k + 1) / 8.0;
      g.strips.push_back({8 + k, at - gl / 2, at + gl / 2, -240, 240, 0.5});
    }
    g.finishS[0] = mid + 2 * L;          // direction 0 meets frame 3 at mid
    g.finishS[1] = mid - 2 * L;          // direction 1 meets frame 2 at mid
    // No boost on the start area and the long straights.
    g.strips.push_back({6, -400, s1 + 400, -260, 260, 0.5});
  } else {
    // On open roads, the outer gates sit 150 plus one strip inside each start, with a third gate
    // between them. The frame-4/5 pairs sit at the quarter points, and the checkpoints at the odd
    // eighths of the start-to-start stretch.
    double a = s0 + 150 + gl, c = s1 - 150 - gl, m = (a + c) / 2;
    pair(2, a);
    pair(2, m);
    pair(2, c);
    pair(4, a + (c - a) / 4);
    pair(4, a + 3 * (c - a) / 4);
    for (int k = 0; k < 4; ++k) {
      double at = s0 + (s1 - s0) * (2 * k + 1) / 8.0;
      g.strips.push_back({8 + k, at - gl / 2, at + gl / 2, -240, 240, 0.5});
    }
    g.finishS[0] = c;  // direction 0 counts on meeting frame 3 (from c)
    g.finishS[1] = a;  // direction 1 counts on meeting frame 2 (down to a)
    g.strips.push_back({6, 0, s0 + 100, -260, 260, 0.5});
    g.strips.push_back({6, s1 - 100, g.length, -260, 260, 0.5});
  }
  // Long straights: no boost where the road runs straight for 2500 units.
  const std::vector<RoadPoint>& p = g.dense;
  for (size_t i = 0, n = p.size(); i < n;) {
    if (p[i].k != 0 || g.section[i] == kSectionRunOff) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < n && p[j].k == 0 && g.section[j] != kSectionRunOff) ++j;
    double a = p[i].s, b = p[j - 1].s;
    if (b - a > 2500) g.strips.push_back({6, a + 400, b - 400, -260, 260, 0.5});
    i = j;
  }
  // The gutters of course 8 (inside of the hairpins) and the slowing strip of
  // course 9.
  if (g.course == 8) {
    int made = 0;
    for (double hs : g.hairpinS) {
      if (made >= 4) break;
      RoadPoint apex = g.At(hs);
      // Only hairpins at least 2000 inside both starts qualify, and at most four of them are used.
      if (hs < s0 + 2000 || hs > s1 - 2000) continue;
      // The bend's arc: walk out from the apex while the curvature holds.
      double a = hs, b = hs;
      while (a > 0 && g.At(a - 20).k == apex.k) a -= 20;
      while (b < g.length && g.At(b + 20).k == apex.k) b += 20;
      double inner = apex.k > 0 ? 1 : -1;  // inside of a right bend is to the right
      // The gutter covers 180..240 on the inner side of the bend, over the arc found by walking in
      // 20-unit steps, trimmed by 40 at each end.
      double o0 = inner > 0 ? 180 : -240, o1 = inner > 0 ? 240 : -180;
      g.strips.push_back({12, a + 40, b - 40, o0, o1, -1.5});
      ++made;
    }
  } else if (g.course == 9) {
    g.strips.push_back({12, fastS0, fastS0 + 1000, -240, 240, 0.3});
  }
}
