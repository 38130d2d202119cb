/*
 * Turns a model frame into a world-space triangle snapshot and answers segment and capsule queries
 * against it. BuildCollisionFrame transforms the frame's vertices by the model's world matrix,
 * drops zero-area triangles, and above kBruteForceLimit triangles builds a bounding volume tree
 * whose leaves address runs of a reordered triangle array. Snapshots are stored per frame on the
 * model, built on the first query or rebuilt by RefreshModelCollision, so each keeps the world
 * matrix it was built with. Segment queries return the nearest hit and capsule queries every
 * touched triangle sorted by triangle index, with ties going to the lower triangle index.
 */
#include "platform/collision.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/collision_data.h"
#include "platform/model_data.h"

namespace {

// Local copies of the vector helpers, so the hot loops inline them (same
// operations in the same order as platform/math3d.cpp).
inline Vec3f Add(Vec3f a, Vec3f b) { return Vec3f{a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3f Sub(Vec3f a, Vec3f b) { return Vec3f{a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3f Scale(Vec3f v, float s) { return Vec3f{v.x * s, v.y * s, v.z * s}; }
inline float Dot(Vec3f a, Vec3f b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3f Cross(Vec3f a, Vec3f b) {
  return Vec3f{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Len(Vec3f v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// A node with at most this many triangles becomes a leaf.
constexpr int kLeafSize = 4;
// Number of buckets along the split axis for the surface-area cost; the 15 boundaries between them
// are the candidate splits.
constexpr int kBins = 16;
// Frames of at most this many triangles get no tree: a query tests every
// triangle, which is as fast for them and makes a refresh cheap (a rival's
// hull is refreshed every frame).
constexpr size_t kBruteForceLimit = 256;

struct Box {
  // Starts inverted so the first Add sets both bounds; an empty box has Area 0 because negative
  // extents are clamped.
  float lo[3] = {INFINITY, INFINITY, INFINITY};
  float hi[3] = {-INFINITY, -INFINITY, -INFINITY};
  void Add(Vec3f p) {
    const float v[3] = {p.x, p.y, p.z};
    for (int i = 0; i < 3; ++i) {
      lo[i] = std::min(lo[i], v[i]);
      hi[i] = std::max(hi[i], v[i]);
    }
  }
  void Add(const Box& b) {
    for (int i = 0; i < 3; ++i) {
      lo[i] = std::min(lo[i], b.lo[i]);
      hi[i] = std::max(hi[i], b.hi[i]);
    }
  }
  // Half the surface area; it is only compared between candidate splits, so the missing factor 2
  // changes no choice.
  float Area() const {
    float d[3];
    for (int i = 0; i < 3; ++i) d[i] = std::max(0.0f, hi[i] - lo[i]);
    return d[0] * d[1] + d[1] * d[2] + d[2] * d[0];
  }
};

float Axis(Vec3f v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

// Builds the tree into nodes by reordering the indices in order; boxes and centres are indexed by
// original triangle. An inner node has count 0, its left child sits right after it and its start
// holds the right child's index; a leaf has count > 0 and start is its first position in order.
struct Builder {
  std::vector<CollisionTriangle>& tris;
  std::vector<CollisionNode>& nodes;
  std::vector<Box> boxes;
  std::vector<Vec3f> centres;
  std::vector<int> order;

  int Build(int start, int count) {
    int index = static_cast<int>(nodes.size());
    nodes.push_back(CollisionNode{});
    Box box, cbox;
    for (int i = start; i < start + count; ++i) {
      box.Add(boxes[static_cast<size_t>(order[static_cast<size_t>(i)])]);
      cbox.Add(centres[static_cast<size_t>(order[static_cast<size_t>(i)])]);
    }
    {
      CollisionNode& n = nodes[static_cast<size_t>(index)];
      std::memcpy(n.lo, box.lo, sizeof n.lo);
      std::memcpy(n.hi, box.hi, sizeof n.hi);
      n.start = start;
      n.count = count;
    }
    // Leaves keep their start and count; an inner node gets count 0 and its right child's index
    // below.
    if (count <= kLeafSize) return index;

    int axis = 0;
    float extent[3];
    for (int i = 0; i < 3; ++i) extent[i] = cbox.hi[i] - cbox.lo[i];
    if (extent[1] > extent[axis]) axis = 1;
    if (extent[2] > extent[axis]) axis = 2;
    // Median fallback: when every centre shares one coordinate on the widest axis (extent 0), the
    // range is split in half without reordering.
    int mid = start + count / 2;
    auto first = order.begin() + start;
    auto last = order.begin() + start + count;
    if (extent[axis] > 0.0f) {
      // Binned surface-area split along the widest centre axis.
      Box binBox[kBins];
      int binCount[kBins] = {};
      float scale = kBins / extent[axis];
      auto binOf = [&](int tri) {
        // Example: centres spanning 0..8 on the axis give scale 2, so a centre at 3.9 falls in bin
        // 7 and one at 8.0 computes 16, clamped to 15.
        int b = static_cast<int>((Axis(centres[static_cast<size_t>(tri)], axis) - cbox.lo[axis]) * scale);
        return std::clamp(b, 0, kBins - 1);
      };
      for (auto it = first; it != last; ++it) {
        int b = binOf(*it);
        binBox[b].Add(boxes[static_cast<size_t>(*it)]);
        ++binCount[b];
      }
      float bestCost = INFINITY;
      int bestSplit = -1;
      for (int split = 1; split < kBins; ++split) {
        Box l, r;
        int nl = 0, nr = 0;
        for (int b = 0; b < split; ++b) {
          if (binCount[b]) l.Add(binBox[b]);
          nl += binCount[b];
        }
        for (int b = split; b < kBins; ++b) {
          if (binCount[b]) r.Add(binBox[b]);
          nr += binCount[b];
        }
        // Splits that leave one side empty are skipped; if every triangle falls in one bin, no
        // split is left and bestSplit stays -1.
        if (nl == 0 || nr == 0) continue;
        float cost = l.Area() * static_cast<float>(nl) + r.Area() * static_cast<float>(nr);
        if (cost < bestCost) {
          bestCost = cost;
          bestSplit = split;
        }
      }
      if (bestSplit > 0) {
        // stable_partition keeps triangles on each side in their earlier order, so the same input
        // always gives the same tree.
        auto part = std::stable_partition(first, last, [&](int tri) { return binOf(tri) < bestSplit; });
        mid = static_cast<int>(part - order.begin());
      } else {
        // Median by centre coordinate; both halves are non-empty because count exceeds kLeafSize.
        std::nth_element(first, order.begin() + mid, last, [&](int x, int y) {
          return Axis(centres[static_cast<size_t>(x)], axis) < Axis(centres[static_cast<size_t>(y)], axis);
        });
      }
    }
    // Indexed again instead of through a reference because the recursive calls push_back into
    // nodes, which may reallocate it. The left subtree is built first, so its root lands at index
    // + 1 as the queries expect.
    nodes[static_cast<size_t>(index)].count = 0;
    Build(start, mid - start);
    int right = Build(mid, start + count - mid);
    nodes[static_cast<size_t>(index)].start = right;
    return index;
  }
};

// Two-sided segment / triangle test. Returns the segment parameter t in
// [0, 1], or a negative value for no hit.
float SegmentTriangle(Vec3f s, Vec3f d, const CollisionTriangle& t) {
  // u weights b and v weights c in the barycentric test, and tt is the fraction of d at which the
  // plane is crossed; det may be negative, so both faces hit.
  Vec3f e1 = Sub(t.b, t.a);
  Vec3f e2 = Sub(t.c, t.a);
  Vec3f p = Cross(d, e2);
  float det = Dot(e1, p);
  // Parallel to the plane (within a relative tolerance): no hit.
  Vec3f n = Cross(e1, e2);
  // The tolerance scales with the triangle's size and the segment's length, so the test behaves
  // the same at any model scale.
  if (std::fabs(det) <= 1e-7f * Len(n) * Len(d)) return -1.0f;
  float inv = 1.0f / det;
  Vec3f q = Sub(s, t.a);
  float u = Dot(q, p) * inv;
  if (u < 0.0f || u > 1.0f) return -1.0f;
  Vec3f r = Cross(q, e1);
  float v = Dot(d, r) * inv;
  if (v < 0.0f || u + v > 1.0f) return -1.0f;
  float tt = Dot(e2, r) * inv;
  if (tt < 0.0f || tt > 1.0f) return -1.0f;
  return tt;
}

// Nearest point of triangle abc to p.
Vec3f ClosestPointTriangle(Vec3f p, Vec3f a, Vec3f b, Vec3f c) {
  // Tests the regions nearest each corner, then each edge, then the interior, returning at the
  // first region p falls in; the interior case projects p onto the plane through its barycentric
  // weights.
  Vec3f ab = Sub(b, a), ac = Sub(c, a), ap = Sub(p, a);
  float d1 = Dot(ab, ap), d2 = Dot(ac, ap);
  if (d1 <= 0.0f && d2 <= 0.0f) return a;
  Vec3f bp = Sub(p, b);
  float d3 = Dot(ab, bp), d4 = Dot(ac, bp);
  if (d3 >= 0.0f && d4 <= d3) return b;
  float vc = d1 * d4 - d3 * d2;
  // Region of edge ab: the projection of p onto ab at fraction d1 / (d1 - d3).
  if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f) return Add(a, Scale(ab, d1 / (d1 - d3)));
  Vec3f cp = Sub(p, c);
  float d5 = Dot(ab, cp), d6 = Dot(ac, cp);
  if (d6 >= 0.0f && d5 <= d6) return c;
  float vb = d5 * d2 - d1 * d6;
  if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f) return Add(a, Scale(ac, d2 / (d2 - d6)));
  float va = d3 * d6 - d5 * d4;
  if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f)
    return Add(b, Scale(Sub(c, b), (d4 - d3) / ((d4 - d3) + (d5 - d6))));
  float denom = 1.0f / (va + vb + vc);
  float v = vb * denom, w = vc * denom;
  return Add(a, Add(Scale(ab, v), Scale(ac, w)));
}

// Nearest points of segments p1q1 and p2q2: c1 on the first, c2 on the second.
void ClosestSegmentSegment(Vec3f p1, Vec3f q1, Vec3f p2, Vec3f q2, Vec3f* c1, Vec3f* c2) {
  // Finds parameters s and t along the two segments; a and e are squared lengths, so zero means
  // that segment is a single point.
  Vec3f d1 = Sub(q1, p1), d2 = Sub(q2, p2), r = Sub(p1, p2);
  float a = Dot(d1, d1), e = Dot(d2, d2), f = Dot(d2, r);
  float s = 0.0f, t = 0.0f;
  if (a <= 0.0f && e <= 0.0f) {
    *c1 = p1;
    *c2 = p2;
    return;
  }
  if (a <= 0.0f) {
    t = std::clamp(f / e, 0.0f, 1.0f);
  } else {
    float c = Dot(d1, r);
    if (e <= 0.0f) {
      s = std::clamp(-c / a, 0.0f, 1.0f);
    } else {
      float b = Dot(d1, d2);
      float denom = a * e - b * b;
      // Parallel segments (denom 0) start from s = 0; t is derived from s, and when t is clamped
      // to an end, s is recomputed for that end.
      s = denom > 0.0f ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
      t = (b * s + f) / e;
      if (t < 0.0f) {
        t = 0.0f;
        s = std::clamp(-c / a, 0.0f, 1.0f);
      } else if (t > 1.0f) {
        t = 1.0f;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
      }
    }
  }
  *c1 = Add(p1, Scale(d1, s));
  *c2 = Add(p2, Scale(d2, t));
}

float Dist2(Vec3f a, Vec3f b) {
  Vec3f d = Sub(a, b);
  return Dot(d, d);
}

// Whether triangle t lies within radius of segment ab; `nearest` gets the
// triangle's point nearest to the segment.
bool CapsuleTriangle(Vec3f a, Vec3f b, float radius, const CollisionTriangle& t, Vec3f* nearest) {
  // Both ends farther than the radius on the same side of the plane: no touch.
  float da = Dot(Sub(a, t.a), t.normal);
  float db = Dot(Sub(b, t.a), t.normal);
  // Example with radius 1: end distances 2 and 3 above the plane reject at once, while 2 and -3
  // straddle it and go on to the exact tests.
  if ((da > radius && db > radius) || (da < -radius && db < -radius)) return false;
  Vec3f d = Sub(b, a);
  // A segment crossing the triangle touches it at distance 0, and the crossing point is reported
  // as nearest.
  float hit = SegmentTriangle(a, d, t);
  if (hit >= 0.0f) {
    *nearest = Add(a, Scale(d, hit));
    return true;
  }
  float best = INFINITY;
  Vec3f bestPoint = t.a;
  auto consider = [&](Vec3f onTri, Vec3f onSeg) {
    float d2 = Dist2(onTri, onSeg);
    if (d2 < best) {
      best = d2;
      bestPoint = onTri;
    }
  };
  // Otherwise the closest pair lies at an endpoint against the face or between the segment and one
  // of the three edges; the smallest squared distance wins and is compared with radius squared.
  consider(ClosestPointTriangle(a, t.a, t.b, t.c), a);
  consider(ClosestPointTriangle(b, t.a, t.b, t.c), b);
  const Vec3f corners[3] = {t.a, t.b, t.c};
  for (int i = 0; i < 3; ++i) {
    Vec3f onSeg, onEdge;
    ClosestSegmentSegment(a, b, corners[i], corners[(i + 1) % 3], &onSeg, &onEdge);
    consider(onEdge, onSeg);
  }
  if (best <= radius * radius) {
    *nearest = bestPoint;
    return true;
  }
  return false;
}

// A miss carries -1 in every index field, so it cannot be taken for frame, mesh or triangle 0.
CollisionHit NoHit() {
  CollisionHit h{};
  h.hit = 0;
  h.frame = h.mesh = h.material = h.triangle = -1;
  return h;
}

// Copies the world-space triangle, its normal and its original triangle, mesh and material numbers
// into the hit.
CollisionHit MakeHit(const ModelCollisionFrame& f, const CollisionTriangle& t, Vec3f at) {
  CollisionHit h{};
  h.hit = 1;
  h.position = at;
  h.normal = t.normal;
  h.frame = f.frame;
  h.mesh = t.mesh;
  h.material = t.material;
  h.triangle = t.triangle;
  h.corners[0] = t.a;
  h.corners[1] = t.b;
  h.corners[2] = t.c;
  return h;
}

// Whether the segment s + t d, t in [0, tMax], meets the box.
bool SegmentBox(Vec3f s, Vec3f d, float tMax, const CollisionNode& n) {
  const float so[3] = {s.x, s.y, s.z};
  const float dd[3] = {d.x, d.y, d.z};
  // t1 starts at tMax, which the segment query passes as min(1, bestT), so boxes lying only beyond
  // the best hit so far are rejected.
  float t0 = 0.0f, t1 = tMax;
  for (int i = 0; i < 3; ++i) {
    // A zero direction component never leaves its slab, so the start must already lie inside it on
    // that axis.
    if (dd[i] == 0.0f) {
      if (so[i] < n.lo[i] || so[i] > n.hi[i]) return false;
      continue;
    }
    float inv = 1.0f / dd[i];
    float ta = (n.lo[i] - so[i]) * inv, tb = (n.hi[i] - so[i]) * inv;
    if (ta > tb) std::swap(ta, tb);
    // A little slack so rounding never loses a hit on a box face.
    float slack = 1e-6f * (std::fabs(ta) + std::fabs(tb)) + 1e-7f;
    // Example: ta 2 and tb 4 widen by about 6.1e-6 each before narrowing the running interval.
    t0 = std::max(t0, ta - slack);
    t1 = std::min(t1, tb + slack);
    if (t0 > t1) return false;
  }
  return true;
}

// Compares the capsule's bounding box with a node box; touching faces count as overlap.
bool BoxOverlap(const float lo[3], const float hi[3], const CollisionNode& n) {
  for (int i = 0; i < 3; ++i)
    if (hi[i] < n.lo[i] || lo[i] > n.hi[i]) return false;
  return true;
}

// A triangle whose bounds miss the capsule box on any axis cannot be within the radius; a cheap
// reject before CapsuleTriangle.
bool TriangleBoxOverlap(const CollisionTriangle& t, const float lo[3], const float hi[3]) {
  if (std::max({t.a.x, t.b.x, t.c.x}) < lo[0] || std::min({t.a.x, t.b.x, t.c.x}) > hi[0]) return false;
  if (std::max({t.a.y, t.b.y, t.c.y}) < lo[1] || std::min({t.a.y, t.b.y, t.c.y}) > hi[1]) return false;
  if (std::max({t.a.z, t.b.z, t.c.z}) < lo[2] || std::min({t.a.z, t.b.z, t.c.z}) > hi[2]) return false;
  return true;
}

// The nearer hit wins; at equal t the lower original triangle index wins, so the choice does not
// depend on the order triangles are visited.
bool Better(float t, int tri, float bestT, int bestTri) {
  return t < bestT || (t == bestT && tri < bestTri);
}

}  // namespace

ModelCollisionFrame BuildCollisionFrame(const Model& model, int frame) {
  ModelCollisionFrame out;
  out.frame = frame;
  // Callers in this file check frame against the frame count before calling.
  const ModelFrame& f = model.geometry->frames[static_cast<size_t>(frame)];
  Mat4f world = KitModelWorldMatrix(model);
  std::vector<Vec3f> v;
  v.reserve(f.vertices.size());
  for (Vec3f p : f.vertices) v.push_back(TransformVector(p, world));
  std::vector<CollisionTriangle> tris;
  tris.reserve(f.triangles.size());
  for (size_t i = 0; i < f.triangles.size(); ++i) {
    const ModelTriangle& mt = f.triangles[i];
    CollisionTriangle t;
    t.a = v[static_cast<size_t>(mt.v[0])];
    t.b = v[static_cast<size_t>(mt.v[1])];
    t.c = v[static_cast<size_t>(mt.v[2])];
    Vec3f n = Cross(Sub(t.b, t.a), Sub(t.c, t.a));
    float len = Len(n);
    // Skipped triangles leave no entry, but t.triangle keeps the original index, so hit numbers
    // still refer to the frame's own triangle list.
    if (!(len > 0.0f) || !std::isfinite(len)) continue;  // zero area never hits
    t.normal = Vec3f{n.x / len, n.y / len, n.z / len};
    t.triangle = static_cast<int>(i);
    t.mesh = mt.mesh;
    t.material = mt.material;
    tris.push_back(t);
  }
  // A frame with no usable triangles gets neither triangles nor nodes, so every query on it
  // misses.
  if (tris.empty()) return out;
  // Small frames stay a flat list; an empty nodes vector is what tells the queries to test every
  // triangle.
  if (tris.size() <= kBruteForceLimit) {
    out.triangles = std::move(tris);
    return out;
  }
  Builder b{out.triangles, out.nodes, {}, {}, {}};
  b.boxes.resize(tris.size());
  b.centres.resize(tris.size());
  b.order.resize(tris.size());
  for (size_t i = 0; i < tris.size(); ++i) {
    Box box;
    box.Add(tris[i].a);
    box.Add(tris[i].b);
    box.Add(tris[i].c);
    b.boxes[i] = box;
    // Centres are box midpoints, not vertex averages.
    b.centres[i] = Vec3f{(box.lo[0] + box.hi[0]) * 0.5f, (box.lo[1] + box.hi[1]) * 0.5f,
                         (box.lo[2] + box.hi[2]) * 0.5f};
    b.order[i] = static_cast<int>(i);
  }
  out.nodes.reserve(tris.size() / 2 + 1);
  // The root is node 0; afterwards triangles are copied in order's sequence, so each leaf's start
  // and count address a contiguous run.
  b.Build(0, static_cast<int>(tris.size()));
  out.triangles.reserve(tris.size());
  for (int i : b.order) out.triangles.push_back(tris[static_cast<size_t>(i)]);
  return out;
}

// Tests every triangle; also the fallback when the tree traversal's stack would overflow.
CollisionHit CollideFrameSegmentBrute(const ModelCollisionFrame& f, Vec3f start, Vec3f end) {
  Vec3f d = Sub(end, start);
  float bestT = INFINITY;
  const CollisionTriangle* best = nullptr;
  for (const CollisionTriangle& t : f.triangles) {
    float tt = SegmentTriangle(start, d, t);
    if (tt >= 0.0f && (best == nullptr || Better(tt, t.triangle, bestT, best->triangle))) {
      bestT = tt;
      best = &t;
    }
  }
  if (best == nullptr) return NoHit();
  return MakeHit(f, *best, Add(start, Scale(d, bestT)));
}

CollisionHit CollideFrameSegment(const ModelCollisionFrame& f, Vec3f start, Vec3f end) {
  if (f.nodes.empty()) return CollideFrameSegmentBrute(f, start, end);
  Vec3f d = Sub(end, start);
  float bestT = INFINITY;
  const CollisionTriangle* best = nullptr;
  // Explicit stack of node indices; 64 entries bound the depth, and a query that would overflow
  // starts over as brute force on the whole frame.
  int stack[64];
  int top = 0;
  stack[top++] = 0;
  while (top > 0) {
    const CollisionNode& n = f.nodes[static_cast<size_t>(stack[--top])];
    // The box test is cut at the nearest hit so far, so boxes that can only hold farther hits are
    // skipped.
    if (!SegmentBox(start, d, std::min(1.0f, bestT), n)) continue;
    if (n.count > 0) {
      for (int i = n.start; i < n.start + n.count; ++i) {
        const CollisionTriangle& t = f.triangles[static_cast<size_t>(i)];
        float tt = SegmentTriangle(start, d, t);
        if (tt >= 0.0f && (best == nullptr || Better(tt, t.triangle, bestT, best->triangle))) {
          bestT = tt;
          best = &t;
        }
      }
    } else {
      int self = static_cast<int>(&n - f.nodes.data());
      if (top + 2 > 64) return CollideFrameSegmentBrute(f, start, end);
      // The right child is pushed first, so the left child at self + 1 is visited first.
      stack[top++] = n.start;
      stack[top++] = self + 1;
    }
  }
  if (best == nullptr) return NoHit();
  return MakeHit(f, *best, Add(start, Scale(d, bestT)));
}

std::vector<CollisionHit> CollideFrameCapsuleBrute(const ModelCollisionFrame& f, Vec3f a, Vec3f b,
                                                   float radius) {
  std::vector<CollisionHit> hits;
  for (const CollisionTriangle& t : f.triangles) {
    Vec3f at;
    if (CapsuleTriangle(a, b, radius, t, &at)) hits.push_back(MakeHit(f, t, at));
  }
  std::sort(hits.begin(), hits.end(),
            [](const CollisionHit& x, const CollisionHit& y) { return x.triangle < y.triangle; });
  return hits;
}

std::vector<CollisionHit> CollideFrameCapsule(const ModelCollisionFrame& f, Vec3f a, Vec3f b,
                                              float radius) {
  std::vector<CollisionHit> hits;
  // A negative or NaN radius gives no hits.
  if (!(radius >= 0.0f)) return hits;
  if (f.nodes.empty()) return CollideFrameCapsuleBrute(f, a, b, radius);
  // The capsule's axis-aligned bounds, grown by the radius, prune nodes and triangles before the
  // exact test.
  float lo[3] = {std::min(a.x, b.x) - radius, std::min(a.y, b.y) - radius, std::min(a.z, b.z) - radius};
  float hi[3] = {std::max(a.x, b.x) + radius, std::max(a.y, b.y) + radius, std::max(a.z, b.z) + radius};
  int stack[64];
  int top = 0;
  stack[top++] = 0;
  while (top > 0) {
    const CollisionNode& n = f.nodes[static_cast<size_t>(stack[--top])];
    if (!BoxOverlap(lo, hi, n)) continue;
    if (n.count > 0) {
      for (int i = n.start; i < n.start + n.count; ++i) {
        const CollisionTriangle& t = f.triangles[static_cast<size_t>(i)];
        if (!TriangleBoxOverlap(t, lo, hi)) continue;  // cannot be within the radius
        Vec3f at;
        if (CapsuleTriangle(a, b, radius, t, &at)) hits.push_back(MakeHit(f, t, at));
      }
    } else {
      int self = static_cast<int>(&n - f.nodes.data());
      if (top + 2 > 64) return CollideFrameCapsuleBrute(f, a, b, radius);
      stack[top++] = n.start;
      stack[top++] = self + 1;
    }
  }
  // Sorted by triangle index, so the tree path returns hits in the same order as the brute path.
  std::sort(hits.begin(), hits.end(),
            [](const CollisionHit& x, const CollisionHit& y) { return x.triangle < y.triangle; });
  return hits;
}

namespace {

// Replaces the frame's slot with a fresh snapshot of the model as it is now; the old snapshot goes
// once no other shared_ptr holds it.
bool BuildFrame(Model* m, int frame) {
  m->collision[static_cast<size_t>(frame)] =
      std::make_shared<const ModelCollisionFrame>(BuildCollisionFrame(*m, frame));
  return true;
}

int FrameCount(const Model* m) { return static_cast<int>(m->geometry->frames.size()); }

// The frames a query or set-up covers: one frame, or all for -1. False when
// the number is out of range.
bool FrameRange(const Model* m, int frame, int* first, int* last) {
  // Example with 3 frames: -1 covers 0..2, 2 covers only 2, and 3 or -2 fail.
  if (frame == -1) {
    *first = 0;
    *last = FrameCount(m);
    return true;
  }
  if (frame < 0 || frame >= FrameCount(m)) return false;
  *first = frame;
  *last = frame + 1;
  return true;
}

// Builds the frame's snapshot on first use; later calls reuse it even after the model moves, until
// RefreshModelCollision rebuilds it.
const ModelCollisionFrame* Snapshot(Model* m, int frame) {
  auto& slot = m->collision[static_cast<size_t>(frame)];
  if (!slot) BuildFrame(m, frame);
  return slot.get();
}

}  // namespace

// The pointer comes from the model's slot and stays valid only while the slot holds that snapshot.
const ModelCollisionFrame* KitCollisionFrame(int model, int frame) {
  Model* m = KitModel(model);
  if (m == nullptr || frame < 0 || frame >= FrameCount(m)) return nullptr;
  return Snapshot(m, frame);
}

// The three trailing int arguments are ignored; set-up is a rebuild of the given frame or, for -1,
// of every frame.
int SetupModelCollision(int model, int frame, int, int, int) {
  return RefreshModelCollision(model, frame);
}

int RefreshModelCollision(int model, int frame) {
  Model* m = KitModel(model);
  int first = 0, last = 0;
  if (m == nullptr || !FrameRange(m, frame, &first, &last)) return -1;
  for (int f = first; f < last; ++f) BuildFrame(m, f);
  return 0;
}

CollisionHit CollideModelSegment(int model, int frame, Vec3f start, Vec3f end) {
  Model* m = KitModel(model);
  int first = 0, last = 0;
  if (m == nullptr || !FrameRange(m, frame, &first, &last)) return NoHit();
  CollisionHit best = NoHit();
  float bestDist = INFINITY;
  for (int f = first; f < last; ++f) {
    CollisionHit h = CollideFrameSegment(*Snapshot(m, f), start, end);
    if (!h.hit) continue;
    // Across frames the hit nearest to start wins, compared by squared distance.
    float dist = Dist2(h.position, start);
    if (!best.hit || dist < bestDist) {  // ties keep the lower frame
      best = h;
      bestDist = dist;
    }
  }
  return best;
}

CollisionHitList CollideModelCapsule(int model, int frame, Vec3f a, Vec3f b, float radius) {
  CollisionHitList list{0, nullptr};
  Model* m = KitModel(model);
  int first = 0, last = 0;
  if (m == nullptr || !FrameRange(m, frame, &first, &last)) return list;
  std::vector<CollisionHit> all;
  for (int f = first; f < last; ++f) {
    // Hits are appended frame by frame, each frame's run already sorted by triangle index.
    std::vector<CollisionHit> hits = CollideFrameCapsule(*Snapshot(m, f), a, b, radius);
    all.insert(all.end(), hits.begin(), hits.end());
  }
  if (all.empty()) return list;
  // The caller owns the malloc'd array and releases it with FreeCollisionHitList; no hits, or a
  // failed allocation, leave count 0 and a null array.
  list.hits = static_cast<CollisionHit*>(std::malloc(sizeof(CollisionHit) * all.size()));
  if (list.hits == nullptr) return list;
  std::memcpy(list.hits, all.data(), sizeof(CollisionHit) * all.size());
  list.count = static_cast<int>(all.size());
  return list;
}

CollisionHit GetCollisionHit(const CollisionHitList& list, int index) {
  // A null list or an index outside 0..count-1 yields the NoHit record.
  if (list.hits == nullptr || index < 0 || index >= list.count) return NoHit();
  return list.hits[index];
}

int FreeCollisionHitList(CollisionHitList& list) {
  // The list is reset after freeing, so freeing it again passes null to free, which does nothing.
  std::free(list.hits);
  list.hits = nullptr;
  list.count = 0;
  return 0;
}
