/*
 * Builds the land around a course road from gradient noise and the road samples. RoadIndex files
 * every third dense road point into a hashed 1000-unit grid for exact nearby queries. It also
 * builds a coarse padded distance field by chamfer sweeps, which answers far queries. TerrainField
 * owns a RoadIndex and a 97 x 97 grid of inverse-distance-weighted road heights. Its Height lowers
 * the land onto the road in the corridor and blends into noise hills and ridges away from it;
 * FarHeight and Forest build on these. TerrainField keeps a pointer to the CourseGeometry, so the
 * geometry must outlive it.
 */
#include "tools/datagen/course_terrain.h"

#include <algorithm>
#include <cmath>

namespace {

// Cubic ease: 0 at or below e0, 1 at or above e1. For example, Smooth(380, 2900, 1640) gives t =
// 0.5 and returns 0.5.
double Smooth(double e0, double e1, double x) {
  double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

// Mixes the lattice coordinates and seed into 32 bits, so the same seed always gives the same
// terrain.
uint32_t Hash(int32_t x, int32_t z, uint32_t seed) {
  uint32_t h = uint32_t(x) * 0x8da6b343u ^ uint32_t(z) * 0xd8163841u ^ seed * 0xcb1ab31fu;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return h;
}

}  // namespace

double CourseNoise(double x, double z, uint32_t seed) {
  // Flooring before the cast sends negatives to the lower cell: x = -0.3 gives cell -1 and tx =
  // 0.7.
  double fx = std::floor(x), fz = std::floor(z);
  int32_t ix = int32_t(fx), iz = int32_t(fz);
  double tx = x - fx, tz = z - fz;
  auto grad = [&](int32_t gx, int32_t gz, double dx, double dz) {
    uint32_t h = Hash(gx, gz, seed);
    // The low 16 bits of the hash pick the gradient's angle in [0, 2π).
    double a = (h & 0xffff) * (6.283185307179586 / 65536.0);
    return std::cos(a) * dx + std::sin(a) * dz;
  };
  double n00 = grad(ix, iz, tx, tz), n10 = grad(ix + 1, iz, tx - 1, tz);
  double n01 = grad(ix, iz + 1, tx, tz - 1), n11 = grad(ix + 1, iz + 1, tx - 1, tz - 1);
  // The quintic fade has zero slope and curvature at the cell edges, so neighbouring cells join
  // smoothly.
  double ux = tx * tx * tx * (tx * (tx * 6 - 15) + 10), uz = tz * tz * tz * (tz * (tz * 6 - 15) + 10);
  double a = n00 + (n10 - n00) * ux, b = n01 + (n11 - n01) * ux;
  // The sum is scaled by 1.4, then clamped to keep the promised -1..1 range.
  return std::clamp((a + (b - a) * uz) * 1.4, -1.0, 1.0);
}

double CourseFbm(double x, double z, uint32_t seed, int octaves) {
  double sum = 0, amp = 1, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    // Each octave has its own seed and half the amplitude. Dividing by norm keeps the sum in
    // -1..1; with 5 octaves, norm is 1.9375.
    sum += amp * CourseNoise(x, z, seed + uint32_t(o) * 977u);
    norm += amp;
    amp *= 0.5;
    // The 2.03 factor and the offsets stop the octaves' lattices from lining up.
    x = x * 2.03 + 17.1;
    z = z * 2.03 - 9.7;
  }
  return sum / norm;
}

// ---- RoadIndex ----------------------------------------------------------------

RoadIndex::RoadIndex(const CourseGeometry& g) {
  minX = minZ = 1e18;
  maxX = maxZ = -1e18;
  const std::vector<RoadPoint>& p = g.dense;
  // Only every third dense point is stored, which also sets the bounding box below.
  for (size_t i = 0; i < p.size(); i += 3) {
    const RoadPoint& r = p[i];
    int64_t gx = int64_t(std::floor(r.x / cell_)), gz = int64_t(std::floor(r.z / cell_));
    grid_[Key(gx, gz)].push_back({float(r.x), float(r.z), float(r.y), float(r.s)});
    minX = std::min(minX, r.x), maxX = std::max(maxX, r.x);
    minZ = std::min(minZ, r.z), maxZ = std::max(maxZ, r.z);
  }
  // The coarse distance field: exact near the road, then a chamfer sweep.
  double pad = 60000;
  // The field is padded 60000 on each side. Its cell is at least 500, else 1/900 of the longer
  // span. For a 90000 span the cell is 500 and the width is (90000 + 120000) / 500 + 2 = 422.
  dfOrigin_[0] = minX - pad, dfOrigin_[1] = minZ - pad;
  dfCell_ = std::max(500.0, std::max(maxX - minX, maxZ - minZ) / 900);
  dfW_ = int((maxX - minX + 2 * pad) / dfCell_) + 2;
  dfH_ = int((maxZ - minZ + 2 * pad) / dfCell_) + 2;
  df_.assign(size_t(dfW_) * size_t(dfH_), 1e12f);
  // Every fifth point seeds its 3 x 3 cells with the exact distance from each cell centre; all
  // other cells start at 1e12.
  for (size_t i = 0; i < p.size(); i += 5) {
    int cx = int((p[i].x - dfOrigin_[0]) / dfCell_), cz = int((p[i].z - dfOrigin_[1]) / dfCell_);
    for (int dz = -1; dz <= 1; ++dz)
      for (int dx = -1; dx <= 1; ++dx) {
        int x = cx + dx, z = cz + dz;
        if (x < 0 || z < 0 || x >= dfW_ || z >= dfH_) continue;
        double mx = dfOrigin_[0] + (x + 0.5) * dfCell_, mz = dfOrigin_[1] + (z + 0.5) * dfCell_;
        float d = float(std::hypot(mx - p[i].x, mz - p[i].z));
        float& v = df_[size_t(z) * size_t(dfW_) + size_t(x)];
        v = std::min(v, d);
      }
  }
  // The forward pass takes the left and upper neighbours and the backward pass the right and lower
  // ones. Straight steps cost one cell and diagonal steps a cell times √2, which approximates
  // Euclidean distance.
  const float c1 = float(dfCell_), c2 = float(dfCell_ * 1.41421356);
  for (int z = 0; z < dfH_; ++z)
    for (int x = 0; x < dfW_; ++x) {
      float& v = df_[size_t(z) * size_t(dfW_) + size_t(x)];
      if (x > 0) v = std::min(v, df_[size_t(z) * size_t(dfW_) + size_t(x - 1)] + c1);
      if (z > 0) {
        v = std::min(v, df_[size_t(z - 1) * size_t(dfW_) + size_t(x)] + c1);
        if (x > 0) v = std::min(v, df_[size_t(z - 1) * size_t(dfW_) + size_t(x - 1)] + c2);
        if (x + 1 < dfW_) v = std::min(v, df_[size_t(z - 1) * size_t(dfW_) + size_t(x + 1)] + c2);
      }
    }
  for (int z = dfH_ - 1; z >= 0; --z)
    for (int x = dfW_ - 1; x >= 0; --x) {
      float& v = df_[size_t(z) * size_t(dfW_) + size_t(x)];
      if (x + 1 < dfW_) v = std::min(v, df_[size_t(z) * size_t(dfW_) + size_t(x + 1)] + c1);
      if (z + 1 < dfH_) {
        v = std::min(v, df_[size_t(z + 1) * size_t(dfW_) + size_t(x)] + c1);
        if (x + 1 < dfW_) v = std::min(v, df_[size_t(z + 1) * size_t(dfW_) + size_t(x + 1)] + c2);
        if (x > 0) v = std::min(v, df_[size_t(z + 1) * size_t(dfW_) + size_t(x - 1)] + c2);
      }
    }
}

double RoadIndex::Nearest(double x, double z, double maxR, double* y, double* s) const {
  // Scans every grid cell touching the square of half-side maxR. A corner sample farther than maxR
  // can still be returned.
  int64_t gx0 = int64_t(std::floor((x - maxR) / cell_)), gx1 = int64_t(std::floor((x + maxR) / cell_));
  int64_t gz0 = int64_t(std::floor((z - maxR) / cell_)), gz1 = int64_t(std::floor((z + maxR) / cell_));
  double best = 1e18;
  for (int64_t gz = gz0; gz <= gz1; ++gz)
    for (int64_t gx = gx0; gx <= gx1; ++gx) {
      auto it = grid_.find(Key(gx, gz));
      if (it == grid_.end()) continue;
      for (const Sample& smp : it->second) {
        double d2 = (smp.x - x) * (smp.x - x) + (smp.z - z) * (smp.z - z);
        if (d2 < best) {
          best = d2;
          if (y) *y = smp.y;
          if (s) *s = smp.s;
        }
      }
    }
  // best stays at 1e18 only when no sample was seen; the result is then maxR + 1. y and s are left
  // untouched in that case.
  return best < 1e17 ? std::sqrt(best) : maxR + 1;
}

bool RoadIndex::WeightedHeight(double x, double z, double width, double* y) const {
  // Gaussian weights exp(-d²/width²) are cut off at 3 x width. With width 650, a sample 650 away
  // weighs e^-1 ≈ 0.37.
  double r = 3 * width;
  int64_t gx0 = int64_t(std::floor((x - r) / cell_)), gx1 = int64_t(std::floor((x + r) / cell_));
  int64_t gz0 = int64_t(std::floor((z - r) / cell_)), gz1 = int64_t(std::floor((z + r) / cell_));
  double sw = 0, sy = 0, inv = 1 / (width * width);
  for (int64_t gz = gz0; gz <= gz1; ++gz)
    for (int64_t gx = gx0; gx <= gx1; ++gx) {
      auto it = grid_.find(Key(gx, gz));
      if (it == grid_.end()) continue;
      for (const Sample& smp : it->second) {
        double d2 = (smp.x - x) * (smp.x - x) + (smp.z - z) * (smp.z - z);
        if (d2 > r * r) continue;
        double w = std::exp(-d2 * inv);
        sw += w;
        sy += w * smp.y;
      }
    }
  // On false, *y is not written, so callers must preset it.
  if (sw < 1e-9) return false;
  *y = sy / sw;
  return true;
}

double RoadIndex::RoughDistance(double x, double z) const {
  // A point outside the grid is clamped to the edge cell, plus the distance outside.
  int cx = int(std::floor((x - dfOrigin_[0]) / dfCell_)), cz = int(std::floor((z - dfOrigin_[1]) / dfCell_));
  double outside = 0;
  if (cx < 0) outside += -cx * dfCell_, cx = 0;
  if (cz < 0) outside += -cz * dfCell_, cz = 0;
  if (cx >= dfW_) outside += (cx - dfW_ + 1) * dfCell_, cx = dfW_ - 1;
  if (cz >= dfH_) outside += (cz - dfH_ + 1) * dfCell_, cz = dfH_ - 1;
  return df_[size_t(cz) * size_t(dfW_) + size_t(cx)] + outside;
}

// ---- TerrainField ---------------------------------------------------------------

TerrainField::TerrainField(const CourseGeometry& g, double margin) : g_(&g), road_(g) {
  seed_ = g.info->style.seed * 7919u;
  relief_ = g.info->style.relief;
  double w = road_.maxX - road_.minX, h = road_.maxZ - road_.minZ;
  // The terrain covers a square of the larger road span plus a margin each side, centred on the
  // road's box.
  size = std::max(w, h) + 2 * margin;
  originX = (road_.minX + road_.maxX) / 2 - size / 2;
  originZ = (road_.minZ + road_.maxZ) / 2 - size / 2;
  // Base heights from the road heights, sampled every 1500 units.
  bw_ = 97;
  // The grid has 96 intervals across size.
  bcell_ = size / (bw_ - 1);
  std::vector<const RoadPoint*> pts;
  // Only every 150th dense point feeds the base heights.
  for (size_t i = 0; i < g.dense.size(); i += 150) pts.push_back(&g.dense[i]);
  base_.assign(size_t(bw_) * size_t(bw_), 0);
  for (int iz = 0; iz < bw_; ++iz)
    for (int ix = 0; ix < bw_; ++ix) {
      double x = originX + ix * bcell_, z = originZ + iz * bcell_;
      double sw = 0, sy = 0;
      for (const RoadPoint* p : pts) {
        double d2 = (p->x - x) * (p->x - x) + (p->z - z) * (p->z - z);
        // Adding 4e6 keeps the weight finite on a road point and spreads each point's pull.
        double wgt = 1 / (d2 + 4e6);
        sw += wgt;
        sy += wgt * p->y;
      }
      base_[size_t(iz) * size_t(bw_) + size_t(ix)] = float(sy / sw);
    }
}

double TerrainField::Base(double x, double z) const {
  // The upper clamp bw_ - 1.001 keeps ix + 1 inside the grid.
  double fx = std::clamp((x - originX) / bcell_, 0.0, bw_ - 1.001), fz = std::clamp((z - originZ) / bcell_, 0.0, bw_ - 1.001);
  int ix = int(fx), iz = int(fz);
  double tx = fx - ix, tz = fz - iz;
  auto at = [&](int a, int b) { return double(base_[size_t(b) * size_t(bw_) + size_t(a)]); };
  double a = at(ix, iz) + (at(ix + 1, iz) - at(ix, iz)) * tx;
  double b = at(ix, iz + 1) + (at(ix + 1, iz + 1) - at(ix, iz + 1)) * tx;
  return a + (b - a) * tz;
}

double TerrainField::Height(double x, double z, double* roadDistance, double* roadY) const {
  double ny = 0;
  double d = road_.Nearest(x, z, 3000, &ny);
  // Beyond the exact search the coarse field is used, floored at 3000, since nothing was found
  // within it.
  if (d > 3000) d = std::max(3000.0, road_.RoughDistance(x, z));
  double base = Base(x, z);
  double hr = base;
  // hr stays at base unless road lies within 2200 and WeightedHeight finds it.
  if (d < 2200) road_.WeightedHeight(x, z, 650, &hr);
  // Hills that grow away from the road, and ridges further out.
  double wl = 26000;
  // Hills grow from 0.15 x relief at the road to full strength by 14000; ridges come in only
  // between 5000 and 24000.
  double hills = CourseFbm(x / wl, z / wl, seed_, 5) * relief_ * (0.15 + 0.85 * Smooth(800, 14000, d));
  double ridge = 1 - std::fabs(CourseFbm(x / (wl * 1.9), z / (wl * 1.9), seed_ + 101, 4));
  double ridges = ridge * ridge * relief_ * 0.9 * Smooth(5000, 24000, d);
  double nat = base + hills + ridges;
  double t = Smooth(380, 2900, d);
  // Below 380 the land is 14 under the road height, and beyond 2900 it is fully natural. At d =
  // 1640, t = 0.5, so it is an even mix.
  double h = (hr - 14) * (1 - t) + nat * t;
  if (roadDistance) *roadDistance = d;
  // Gives the nearest sample's height within 3000, else the base height.
  if (roadY) *roadY = d < 3000 ? ny : base;
  return h;
}

double TerrainField::FarHeight(double x, double z) const {
  double d = 0, ry = 0;
  double h = Height(x, z, &d, &ry);
  // The land sinks 60 inside 1250, easing to 0 by 1900. Within 520 it is held at least 45 below
  // the nearest road sample.
  h -= 60 * (1 - Smooth(1250, 1900, d));
  if (d < 520) h = std::min(h, ry - 45);
  return h;
}

double TerrainField::Forest(double x, double z) const {
  double share = g_->info->style.forestShare;
  double n = CourseFbm(x / 9000, z / 9000, seed_ + 333, 4);
  double v = n * 0.5 + 0.5;
  // Noise mapped to 0..1 turns to forest above 1 - share, with an edge 0.12 wide. With share 0.3,
  // forest starts at 0.64 and is full from 0.76.
  return Smooth(1 - share - 0.06, 1 - share + 0.06, v);
}
