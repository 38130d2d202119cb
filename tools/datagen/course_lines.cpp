#include "tools/datagen/course_lines.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr double kPi = 3.14159265358979323846;

double WrapAngle(double a) {
  while (a > kPi) a -= 2 * kPi;
  while (a <= -kPi) a += 2 * kPi;
  return a;
}
double Smooth(double e0, double e1, double x) {
  double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

// The gear table of the course class (gear type 0, five gears) and the
// acceleration slots of the straight band at Power level 3.
const double kTopNormal[5] = {38, 85, 126, 147, 171};
const double kTopFast[5] = {68, 125, 186, 252, 304};
const double kSlot[5] = {0.219 - 0.008, 0.102 - 0.006, 0.07 - 0.006, 0.043 - 0.004, 0.02 - 0.002};

// The steering limit of the cars at a shown speed (the same for every car).
double SteerLimit(double kmh) {
  if (kmh < 60) return 1.5;
  if (kmh < 80) return (1.8 - kmh / 100) * 1.25;
  if (kmh <= 100) return 100 / kmh;
  if (kmh <= 200) return (200 - kmh) / 200 + 0.5;
  return 0.5;
}

// The fastest speed (units per frame) at which a car still turns along
// curvature k without drifting: the turn per frame is the steering amount x
// pi / 180 for a car of turn divisor 180.
double SteerSpeed(double k, double vtop) {
  k = std::fabs(k);
  if (k < 1e-9) return vtop;
  double lo = 0, hi = vtop;
  for (int i = 0; i < 40; ++i) {
    double m = (lo + hi) / 2;
    (m * k <= SteerLimit(m * 4) * kPi / 180 ? lo : hi) = m;
  }
  return lo;
}

// One sample of a direction's racing path.
struct PathSample {
  double sigma;      // distance driven from the start
  double x, y, z;    // car position
  double k;          // curvature of the racing path
  double grade;      // in the direction of travel
  double roadS;      // direction-0 parameter of the road centre
};

struct DirectionPath {
  std::vector<PathSample> p;
  double finishSigma = 0;
  double endSigma = 0;   // the road's end (a lap course: none)
  bool open = true;
  const double* top = kTopNormal;
  double vtop = 0;       // units per frame
  double refKmh = 80;
  std::vector<double> steer;  // the steering speed limit of each sample
};

// The road of a direction as a racing path: from the start point, a lane
// change to the racing line, which keeps to the inside of the bends.
DirectionPath MakePath(const CourseGeometry& g, int d, bool racing) {
  DirectionPath dp;
  const CourseInfo& info = *g.info;
  double s0 = g.startS[d];
  // The start point's offset from the road centre, to the right of its direction
  // (80 units to the left, as the start table puts it).
  RoadPoint c0 = g.At(s0);
  double rx = std::cos(c0.th), rz = -std::sin(c0.th);
  double startOffset = (info.start[d].x - c0.x) * rx + (info.start[d].z - c0.z) * rz;
  if (d == 1) startOffset = -startOffset;
  double span = g.closed ? g.length * 2.6 : (d == 0 ? g.length - s0 : s0);
  double sign = d == 0 ? 1 : -1;
  const double step = 4;  // fine enough that a frame's turn does not alias on the samples
  int n = int(span / step) + 1;
  std::vector<RoadPoint> c(static_cast<size_t>(n));
  for (int j = 0; j < n; ++j) {
    RoadPoint rp = g.At(s0 + sign * step * j);
    rp.s = s0 + sign * step * j;
    if (d == 1) {
      rp.th += kPi;
      rp.k = -rp.k;
      rp.grade = -rp.grade;
    }
    c[size_t(j)] = rp;
  }
  // Curvature smoothed over about 500 units.
  std::vector<double> ks(static_cast<size_t>(n));
  for (int j = 0; j < n; ++j) ks[size_t(j)] = c[size_t(j)].k;
  for (int pass = 0; pass < 3; ++pass) {
    std::vector<double> acc(size_t(n) + 1, 0), out(static_cast<size_t>(n));
    for (int j = 0; j < n; ++j) acc[size_t(j) + 1] = acc[size_t(j)] + ks[size_t(j)];
    for (int j = 0; j < n; ++j) {
      int a = std::max(0, j - 37), b = std::min(n, j + 38);
      out[size_t(j)] = (acc[size_t(b)] - acc[size_t(a)]) / (b - a);
    }
    ks.swap(out);
  }
  dp.p.resize(static_cast<size_t>(n));
  for (int j = 0; j < n; ++j) {
    const RoadPoint& rp = c[size_t(j)];
    double sd = step * j;
    double o = racing ? 100 * std::tanh(ks[size_t(j)] * 1200) : startOffset;
    o = startOffset + (o - startOffset) * Smooth(0, 600, sd);
    PathSample& ps = dp.p[size_t(j)];
    ps.x = rp.x + std::cos(rp.th) * o;
    ps.z = rp.z - std::sin(rp.th) * o;
    // The car stands rideHeight + 6 above the road; near the start it comes
    // from the start point's own height.
    ps.y = rp.y + 23 + (info.start[d].y - (c[0].y + 23)) * (1 - Smooth(0, 500, sd));
    ps.grade = rp.grade;
    ps.roadS = g.Wrap(rp.s);
  }
  // Smooth out the small kinks that the lane offset leaves.
  for (int pass = 0; pass < 3; ++pass) {
    std::vector<double> sx(static_cast<size_t>(n)), sz(static_cast<size_t>(n));
    for (int j = 0; j < n; ++j) {
      int a = std::max(0, j - 6), b = std::min(n - 1, j + 6);
      double ax = 0, az = 0;
      for (int m = a; m <= b; ++m) ax += dp.p[size_t(m)].x, az += dp.p[size_t(m)].z;
      sx[size_t(j)] = ax / (b - a + 1), sz[size_t(j)] = az / (b - a + 1);
    }
    for (int j = 1; j + 1 < n; ++j) dp.p[size_t(j)].x = sx[size_t(j)], dp.p[size_t(j)].z = sz[size_t(j)];
  }
  // The first point is the start point itself.
  dp.p[0].x = info.start[d].x;
  dp.p[0].y = info.start[d].y;
  dp.p[0].z = info.start[d].z;
  double sigma = 0;
  for (int j = 0; j < n; ++j) {
    if (j > 0) {
      const PathSample& a = dp.p[size_t(j) - 1];
      PathSample& b = dp.p[size_t(j)];
      sigma += std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + (b.z - a.z) * (b.z - a.z));
    }
    dp.p[size_t(j)].sigma = sigma;
  }
  std::vector<double> kr(static_cast<size_t>(n), 0);
  for (int j = 1; j + 1 < n; ++j) {
    const PathSample &a = dp.p[size_t(j) - 1], &b = dp.p[size_t(j)], &e = dp.p[size_t(j) + 1];
    double h0 = std::atan2(b.x - a.x, b.z - a.z), h1 = std::atan2(e.x - b.x, e.z - b.z);
    kr[size_t(j)] = WrapAngle(h1 - h0) / std::max(1e-6, (e.sigma - a.sigma) / 2);
  }
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<double> out(kr);
    for (int j = 5; j + 5 < n; ++j) {
      double sum = 0;
      for (int m = j - 5; m <= j + 5; ++m) sum += kr[size_t(m)];
      out[size_t(j)] = sum / 11;
    }
    kr.swap(out);
  }
  // The speed limits take the sharpest curvature nearby.
  for (int j = 0; j < n; ++j) {
    double peak = kr[size_t(j)];
    for (int m = std::max(0, j - 10); m <= std::min(n - 1, j + 10); ++m)
      if (std::fabs(kr[size_t(m)]) > std::fabs(peak)) peak = kr[size_t(m)];
    dp.p[size_t(j)].k = peak;
  }
  auto sigmaAtRoad = [&](double sd) {
    size_t j = std::min(size_t(std::max(0.0, sd / step)), dp.p.size() - 1);
    return dp.p[j].sigma;
  };
  double finishSd = d == 0 ? g.finishS[0] - s0 : s0 - g.finishS[1];
  dp.finishSigma = sigmaAtRoad(finishSd);
  dp.open = !g.closed;
  dp.endSigma = dp.p.back().sigma;
  dp.top = info.index == 13 ? kTopFast : kTopNormal;
  dp.vtop = std::min(dp.top[4] - 2, double(info.opponentMaxKmh) - 5) / 4;
  dp.refKmh = info.courseRefKmh;
  dp.steer.resize(dp.p.size());
  for (size_t j = 0; j < dp.p.size(); ++j) dp.steer[j] = std::min(dp.vtop, SteerSpeed(dp.p[j].k, dp.vtop));
  return dp;
}

double Accel(const DirectionPath& dp, double v, double grade) {
  double kmh = v * 4;
  int g = 0;
  while (g < 4 && kmh >= dp.top[g] - 5) ++g;
  if (kmh >= dp.top[4]) return 0;
  return kSlot[g] * (grade < -0.002 ? 1.0 : 0.8);
}

double Brake(const DirectionPath& dp, double v) { return v * 4 > dp.refKmh ? 0.19 : 0.09; }

struct Profile {
  std::vector<double> v;  // allowed speed at each sample
};

Profile SpeedProfile(const DirectionPath& dp, double lateral, double finishCap) {
  size_t n = dp.p.size();
  Profile pr;
  pr.v.resize(n);
  for (size_t j = 0; j < n; ++j) {
    double k = std::fabs(dp.p[j].k);
    double v = dp.steer[j];
    if (k > 1e-9) v = std::min(v, std::sqrt(lateral / k));
    if (dp.p[j].sigma >= dp.finishSigma) v = std::min(v, finishCap);
    pr.v[j] = v;
  }
  pr.v[0] = 0;
  for (size_t j = 0; j + 1 < n; ++j) {
    double ds = dp.p[j + 1].sigma - dp.p[j].sigma;
    pr.v[j + 1] = std::min(pr.v[j + 1], std::sqrt(pr.v[j] * pr.v[j] + 2 * Accel(dp, pr.v[j], dp.p[j].grade) * ds));
  }
  for (size_t j = n - 1; j-- > 0;) {
    double ds = dp.p[j + 1].sigma - dp.p[j].sigma;
    pr.v[j] = std::min(pr.v[j], std::sqrt(pr.v[j + 1] * pr.v[j + 1] + 2 * Brake(dp, pr.v[j + 1]) * ds));
  }
  return pr;
}

size_t SampleAt(const DirectionPath& dp, double sigma) {
  size_t hi = size_t(std::lower_bound(dp.p.begin(), dp.p.end(), sigma,
                                      [](const PathSample& a, double v) { return a.sigma < v; }) -
                     dp.p.begin());
  return std::min(hi, dp.p.size() - 1);
}

double ProfileAt(const DirectionPath& dp, const Profile& pr, double sigma) {
  size_t hi = SampleAt(dp, sigma);
  if (hi == 0) return pr.v[0];
  const PathSample &a = dp.p[hi - 1], &b = dp.p[hi];
  double t = std::clamp((sigma - a.sigma) / std::max(1e-9, b.sigma - a.sigma), 0.0, 1.0);
  return pr.v[hi - 1] + (pr.v[hi] - pr.v[hi - 1]) * t;
}

struct Frame {
  double sigma, v;
  int brake;
};

// Frames of the drive to the finish (and, with `runOut`, braking to a stop).
std::vector<Frame> Drive(const DirectionPath& dp, const Profile& pr, bool runOut, double runOutDecel,
                         double* finishFrames) {
  std::vector<Frame> f;
  f.push_back({0, 0, 0});
  double sigma = 0, v = 0;
  *finishFrames = -1;
  size_t guard = 40000;
  while (f.size() < guard) {
    double nv;
    int brake = 0;
    if (sigma >= dp.finishSigma) {
      if (!runOut) break;
      nv = std::max(0.0, v - runOutDecel);
      brake = 1;
    } else {
      size_t j = SampleAt(dp, sigma);
      nv = std::min(v + Accel(dp, v, dp.p[j].grade), ProfileAt(dp, pr, sigma + v));
      nv = std::max(nv, 0.05);
      if (nv < v - 0.045) brake = 1;
    }
    double prev = sigma;
    sigma += nv;
    v = nv;
    if (sigma >= dp.endSigma) break;
    f.push_back({sigma, v, brake});
    if (*finishFrames < 0 && sigma >= dp.finishSigma)
      *finishFrames = double(f.size() - 2) + (dp.finishSigma - prev) / std::max(nv, 1e-9);
    if (sigma >= dp.finishSigma && v <= 0) break;
  }
  return f;
}

// Position, facing, curvature and grade of the path at sigma.
void PathAt(const DirectionPath& dp, double sigma, double pos[3], double face[3], double* k) {
  size_t hi = SampleAt(dp, sigma);
  if (hi == 0) hi = 1;
  const PathSample &a = dp.p[hi - 1], &b = dp.p[hi];
  double t = std::clamp((sigma - a.sigma) / std::max(1e-9, b.sigma - a.sigma), 0.0, 1.0);
  pos[0] = a.x + (b.x - a.x) * t;
  pos[1] = a.y + (b.y - a.y) * t;
  pos[2] = a.z + (b.z - a.z) * t;
  size_t j0 = hi >= 2 ? hi - 2 : 0, j1 = std::min(dp.p.size() - 1, hi + 1);
  double dx = dp.p[j1].x - dp.p[j0].x, dy = dp.p[j1].y - dp.p[j0].y, dz = dp.p[j1].z - dp.p[j0].z;
  double l = std::sqrt(dx * dx + dy * dy + dz * dz);
  if (l < 1e-9) dx = 0, dy = 0, dz = 1, l = 1;
  face[0] = dx / l, face[1] = dy / l, face[2] = dz / l;
  *k = a.k + (b.k - a.k) * t;
}

// Turns the frames of a drive into line points, keeping a point only when
// the car has moved 10 units from the last one (as the recorder does).
void KeepPoints(const DirectionPath& dp, const std::vector<Frame>& frames, bool everyFrame, CourseLine* out) {
  out->points.clear();
  out->finishPoint = -1;
  double needle = -15 * kPi / 180;
  int gear = 1;
  for (size_t n = 0; n < frames.size(); ++n) {
    const Frame& f = frames[n];
    LinePoint lp{};
    double pos[3], face[3], k;
    PathAt(dp, f.sigma, pos, face, &k);
    lp.x = pos[0], lp.y = pos[1], lp.z = pos[2];
    lp.fx = face[0], lp.fy = face[1], lp.fz = face[2];
    lp.kmh = f.v * 4;
    lp.brake = f.brake;
    double amount = std::clamp(f.v * std::fabs(k) * 180 / kPi, 0.0, 1.25);
    bool right = k > 0;
    lp.steerLeft = right ? 0 : amount;
    lp.steerRight = right ? amount : 0;
    if (std::fabs(k) > 1.0 / 1100 && lp.kmh > 45) (right ? lp.driftRight : lp.driftLeft) = 1;
    // The gearbox shifts automatically; the needle eases to the speed's angle.
    while (gear < 5 && lp.kmh >= dp.top[gear - 1] - 5) ++gear;
    while (gear > 1 && dp.top[gear - 2] - 10 > lp.kmh) --gear;
    double bonus = gear == 5 ? 10 : 0;
    double target = std::clamp(240 / (bonus + dp.top[gear - 1]) * lp.kmh - 30, -15.0, 210.0) * kPi / 180;
    needle += (target - needle) / 3.5;
    lp.rpm = needle;
    lp.roadS = dp.p[SampleAt(dp, f.sigma)].roadS;
    if (n == 0) {
      lp.x = dp.p[0].x, lp.y = dp.p[0].y, lp.z = dp.p[0].z;
      out->points.push_back(lp);
      continue;
    }
    const LinePoint& last = out->points.back();
    double dd = (lp.x - last.x) * (lp.x - last.x) + (lp.y - last.y) * (lp.y - last.y) + (lp.z - last.z) * (lp.z - last.z);
    if (n + 1 == frames.size() && dd < 1 && !everyFrame) {
      out->points.back().kmh = lp.kmh;  // stopped where the last point lies
      out->points.back().brake = lp.brake;
      continue;
    }
    if (everyFrame || dd >= 100 || n + 1 == frames.size()) {
      out->points.push_back(lp);
      if (out->finishPoint < 0 && f.sigma >= dp.finishSigma) out->finishPoint = int(out->points.size()) - 1;
    }
  }
}

// A number with at most three decimals; a position never reads exactly 5.
std::string Num(double v, bool position) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.3f", v);
  std::string s = buf;
  if (position && (s == "5.000")) s = "5.001";
  if (s == "-0.000") s = "0.000";
  // Trim trailing zeros (and a bare point).
  size_t dot = s.find('.');
  if (dot != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  return s;
}

}  // namespace

double FastestCourseFrames(const CourseGeometry& g, int direction) {
  DirectionPath dp = MakePath(g, direction, true);
  Profile pr = SpeedProfile(dp, 1e9, 1e9);
  double ff = 0;
  Drive(dp, pr, false, 0.6, &ff);
  return ff;
}

bool BuildCourseLine(const CourseGeometry& g, int direction, double targetFrames, CourseLine* out, std::string* error) {
  DirectionPath dp = MakePath(g, direction, true);
  // Room to stop after the finish: 500 units short of the road's end.
  double room = dp.open ? dp.endSigma - dp.finishSigma - 500 : 1e9;
  double runOut = 0.6;
  double finishCap = std::sqrt(2 * 1.0 * std::max(room, 1.0));
  Profile fast = SpeedProfile(dp, 1e9, finishCap);
  double ff = 0;
  Drive(dp, fast, false, runOut, &ff);
  out->fastestFrames = ff;
  double lo = 0.02, hi = 1e9;
  if (ff > targetFrames) {
    lo = hi;  // cannot be reached: drive as fast as the cars can
  } else {
    hi = 50;
    for (int it = 0; it < 30; ++it) {
      double m = std::sqrt(lo * hi);
      double fr = 0;
      Drive(dp, SpeedProfile(dp, m, finishCap), false, runOut, &fr);
      (fr > targetFrames ? lo : hi) = m;
    }
  }
  Profile pr = SpeedProfile(dp, hi, finishCap);
  double fr = 0;
  std::vector<Frame> probe = Drive(dp, pr, false, runOut, &fr);
  double vFinish = probe.empty() ? 0 : probe.back().v;
  if (dp.open) runOut = std::clamp(vFinish * vFinish / (2 * std::max(room, 1.0)), 0.6, 1.0);
  std::vector<Frame> frames = Drive(dp, pr, true, runOut, &fr);
  out->lateral = hi;
  out->driveFrames = fr;
  KeepPoints(dp, frames, false, out);
  if (out->points.size() > size_t(kLinePoints - 1)) {
    *error = "the line of course " + std::to_string(g.course) + " direction " + std::to_string(direction) +
             " needs " + std::to_string(out->points.size()) + " points";
    return false;
  }
  if (out->finishPoint < 0 || frames.back().v > 0.5) {
    *error = "the line of course " + std::to_string(g.course) + " does not stop after its finish";
    return false;
  }
  return true;
}

bool BuildRollingLine(const CourseGeometry& g, int direction, CourseLine* out, std::string* error) {
  DirectionPath dp = MakePath(g, direction, false);
  // Direction 0 rolls off at once and passes the first intro camera near the
  // end of its shot; direction 1 waits for its first shot to end.
  const int frames = 4500;
  std::vector<Frame> f;
  double sigma = 0;
  for (int n = 0; n < frames; ++n) {
    double v;
    if (direction == 0) {
      v = n < 100 ? 22.0 * n / 100 : n < 240 ? 22 : n < 420 ? 22 + 8.0 * (n - 240) / 180 : 30;
    } else {
      v = n < 150 ? 0 : n < 260 ? 22.0 * (n - 150) / 110 : n < 400 ? 22 : n < 560 ? 22 + 8.0 * (n - 400) / 160 : 30;
    }
    sigma += v;
    if (sigma >= dp.endSigma - 1000) {
      *error = "the rolling start runs off the road";
      return false;
    }
    f.push_back({n == 0 ? 0 : sigma, v, 0});
  }
  KeepPoints(dp, f, true, out);
  out->finishPoint = 0;
  return true;
}

std::string LineFileText(const CourseLine& line, bool withRpm) {
  std::string out;
  out.reserve(size_t(kLinePoints) * 13 * 9);
  auto put = [&](bool first, const std::string& v) {
    if (first) out += '@';
    out += v;
    out += "\r\n";
  };
  for (int i = 0; i < kLinePoints; ++i) {
    if (i < int(line.points.size())) {
      const LinePoint& p = line.points[size_t(i)];
      put(true, Num(p.x, true));
      put(false, Num(p.y, true));
      put(false, Num(p.z, true));
      put(true, Num(p.fx, false));
      put(false, Num(p.fy, false));
      put(false, Num(p.fz, false));
      put(true, Num(p.kmh, false));
      put(true, std::to_string(p.brake));
      put(false, std::to_string(p.driftLeft));
      put(false, std::to_string(p.driftRight));
      put(true, Num(p.steerLeft, false));
      put(false, Num(p.steerRight, false));
      if (withRpm) put(true, Num(p.rpm, false));
    } else {
      for (int k = 0; k < (withRpm ? 13 : 12); ++k) put(k == 0 || k == 3 || k == 6 || k == 7 || k == 10 || k == 12, "5");
    }
  }
  return out;
}

std::string TriggerFileText(int points) {
  const double at[5] = {0.15, 0.30, 0.50, 0.70, 0.85};
  std::string out;
  for (double f : at) out += std::to_string(int(points * f)) + "\r\n";
  return out;
}
