// The Metasequoia text reader ("Metasequoia Document", "Format Text Ver 1.x").
//
// Reads the Material chunk (name, col, dif, amb, emi, spc, power, tex,
// aplane) and every Object chunk (visible, facet, the local axes, the live
// mirror, vertex or BVertex, face with V, M and UV). Other chunks and
// attributes are skipped, binary data included. Every count and index is
// checked against the data; any mismatch makes the whole file fail. The file
// may end after any whole chunk, with or without "Eof".
//
// Polygons become triangles: quads split along the diagonal whose halves
// face along the polygon's normal, other convex ones fan out from their first
// corner, larger concave polygons are cut ear by ear. Subdivision surfaces
// keep their cage.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <string_view>
#include <utility>

#include "platform/model_data.h"

namespace {

class Reader {
 public:
  Reader(const char* data, size_t size) : p_(data), end_(data + size) {}

  bool AtEnd() const { return p_ >= end_; }
  char Peek() const { return p_ < end_ ? *p_ : '\0'; }

  // Skips blanks; with `newlines` also line ends.
  void SkipBlanks(bool newlines) {
    while (p_ < end_) {
      char c = *p_;
      if (c == ' ' || c == '\t' || c == '\r' || (newlines && c == '\n')) {
        ++p_;
      } else {
        break;
      }
    }
  }

  bool AtLineEnd() {
    SkipBlanks(false);
    return p_ >= end_ || *p_ == '\n';
  }

  bool Char(char c) {
    SkipBlanks(true);
    if (p_ < end_ && *p_ == c) {
      ++p_;
      return true;
    }
    return false;
  }

  // A bare word: letters, digits and _ . + -
  bool Word(std::string_view* out) {
    SkipBlanks(true);
    const char* start = p_;
    while (p_ < end_) {
      char c = *p_;
      bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                c == '_' || c == '.' || c == '+' || c == '-';
      if (!ok) break;
      ++p_;
    }
    *out = std::string_view(start, static_cast<size_t>(p_ - start));
    return p_ != start;
  }

  bool Float(float* out) {
    SkipBlanks(true);
    if (p_ < end_ && *p_ == '+') ++p_;
    float v = 0.0f;
    auto r = std::from_chars(p_, end_, v, std::chars_format::general);
    if (r.ec != std::errc() || !std::isfinite(v)) return false;
    p_ = r.ptr;
    *out = v;
    return true;
  }

  bool Int(long* out) {
    SkipBlanks(true);
    if (p_ < end_ && *p_ == '+') ++p_;
    long v = 0;
    auto r = std::from_chars(p_, end_, v);
    if (r.ec != std::errc()) return false;
    p_ = r.ptr;
    *out = v;
    return true;
  }

  // A double-quoted string (no escapes; CP932 trail bytes never equal '"').
  bool Quoted(std::string* out) {
    SkipBlanks(true);
    if (p_ >= end_ || *p_ != '"') return false;
    const char* start = ++p_;
    while (p_ < end_ && *p_ != '"' && *p_ != '\n') ++p_;
    if (p_ >= end_ || *p_ != '"') return false;
    out->assign(start, static_cast<size_t>(p_ - start));
    ++p_;
    return true;
  }

  // Skips to the '}' that closes a block whose '{' was just read. Binary
  // data announced by a "[size]" at a line's end is stepped over whole.
  bool SkipBlock() {
    int depth = 1;
    const char* line = p_;
    while (p_ < end_) {
      char c = *p_++;
      if (c == '"') {
        while (p_ < end_ && *p_ != '"' && *p_ != '\n') ++p_;
        if (p_ < end_ && *p_ == '"') ++p_;
      } else if (c == '{') {
        ++depth;
      } else if (c == '}') {
        if (--depth == 0) return true;
      } else if (c == '\n') {
        if (!SkipBinary(line, p_ - 1)) return false;
        line = p_;
      }
    }
    return false;
  }

  // Skips the rest of a line; a '{' on it opens a block that is skipped too.
  bool SkipLineOrBlock() {
    const char* line = p_;
    while (p_ < end_ && *p_ != '\n') {
      char c = *p_++;
      if (c == '"') {
        while (p_ < end_ && *p_ != '"' && *p_ != '\n') ++p_;
        if (p_ < end_ && *p_ == '"') ++p_;
      } else if (c == '{') {
        return SkipBlock();
      } else if (c == '}') {
        return false;  // a stray close
      }
    }
    if (p_ >= end_) return false;  // a line cut off
    ++p_;
    return SkipBinary(line, p_ - 1);
  }

  // After the line [line, lineEnd) and its '\n': when the line ends in
  // "[size]", steps over that many bytes.
  bool SkipBinary(const char* line, const char* lineEnd) {
    size_t bytes = 0;
    if (!BinarySize(line, lineEnd, &bytes)) return true;
    if (bytes > Remaining()) return false;
    p_ += bytes;
    return true;
  }

  // The size in a "[size]" that ends a line, if there is one.
  static bool BinarySize(const char* line, const char* lineEnd, size_t* bytes) {
    while (lineEnd > line && (lineEnd[-1] == '\r' || lineEnd[-1] == ' ' || lineEnd[-1] == '\t')) --lineEnd;
    if (lineEnd == line || lineEnd[-1] != ']') return false;
    const char* open = lineEnd - 1;
    while (open > line && open[-1] != '[') --open;
    if (open == line) return false;
    auto r = std::from_chars(open, lineEnd - 1, *bytes);
    return r.ec == std::errc() && r.ptr == lineEnd - 1;
  }

  // Ends the current line (after a "[size]"): blanks, then '\n'.
  bool EndLine() {
    SkipBlanks(false);
    if (p_ >= end_ || *p_ != '\n') return false;
    ++p_;
    return true;
  }

  // Takes `n` raw bytes.
  bool Bytes(size_t n, const char** out) {
    if (n > Remaining()) return false;
    *out = p_;
    p_ += n;
    return true;
  }

  // Skips a parenthesised argument list whose '(' was just read.
  bool SkipArguments() {
    while (p_ < end_ && *p_ != '\n') {
      char c = *p_++;
      if (c == '"') {
        while (p_ < end_ && *p_ != '"' && *p_ != '\n') ++p_;
        if (p_ < end_ && *p_ == '"') ++p_;
      } else if (c == ')') {
        return true;
      }
    }
    return false;
  }

  size_t Remaining() const { return static_cast<size_t>(end_ - p_); }

  bool Line(std::string_view* out) {
    const char* start = p_;
    while (p_ < end_ && *p_ != '\n') ++p_;
    *out = std::string_view(start, static_cast<size_t>(p_ - start));
    if (p_ < end_) ++p_;
    return true;
  }

 private:
  const char* p_;
  const char* end_;
};

bool Floats(Reader& r, float* out, int n) {
  for (int i = 0; i < n; ++i)
    if (!r.Float(&out[i])) return false;
  return true;
}

// A count of items that each take at least `minBytes` bytes of the rest.
bool PlausibleCount(long count, const Reader& r, size_t minBytes) {
  return count >= 0 && static_cast<unsigned long>(count) <= r.Remaining() / minBytes;
}

bool ParseMaterials(Reader& r, ModelGeometry* g) {
  long count = 0;
  if (!r.Int(&count) || !PlausibleCount(count, r, 3) || !r.Char('{')) return false;
  for (long i = 0; i < count; ++i) {
    ModelMaterial m;
    if (!r.Quoted(&m.name)) return false;
    float col[4] = {1, 1, 1, 1};
    float dif = 0.8f, amb = 0.6f, emi = 0.0f, spc = 0.0f, power = 5.0f;
    std::string tex, aplane;
    for (;;) {
      r.SkipBlanks(true);
      char c = r.Peek();
      if (c == '"' || c == '}' || r.AtEnd()) break;
      std::string_view key;
      if (!r.Word(&key) || !r.Char('(')) return false;
      bool ok = true;
      if (key == "col") {
        ok = Floats(r, col, 4) && r.Char(')');
      } else if (key == "dif") {
        ok = r.Float(&dif) && r.Char(')');
      } else if (key == "amb") {
        ok = r.Float(&amb) && r.Char(')');
      } else if (key == "emi") {
        ok = r.Float(&emi) && r.Char(')');
      } else if (key == "spc") {
        ok = r.Float(&spc) && r.Char(')');
      } else if (key == "power") {
        ok = r.Float(&power) && r.Char(')');
      } else if (key == "tex") {
        ok = r.Quoted(&tex) && r.Char(')');
      } else if (key == "aplane") {
        ok = r.Quoted(&aplane) && r.Char(')');
      } else {
        ok = r.SkipArguments();
      }
      if (!ok) return false;
    }
    m.diffuse = ColorF{col[0] * dif, col[1] * dif, col[2] * dif, col[3]};
    m.ambient = ColorF{col[0] * amb, col[1] * amb, col[2] * amb, 1.0f};
    m.emissive = ColorF{col[0] * emi, col[1] * emi, col[2] * emi, 1.0f};
    m.specular = ColorF{spc, spc, spc, 1.0f};
    m.power = power;
    if (!tex.empty()) {
      // One slot per picture and alpha plane pair.
      int slot = -1;
      for (size_t t = 0; t < g->textures.size(); ++t)
        if (g->textures[t].name == tex && g->textures[t].alphaName == aplane) slot = static_cast<int>(t);
      if (slot < 0) {
        slot = static_cast<int>(g->textures.size());
        ModelTextureFile file;
        file.name = tex;
        file.alphaName = aplane;
        g->textures.push_back(std::move(file));
      }
      m.texture = slot;
    }
    g->materials.push_back(std::move(m));
  }
  return r.Char('}');
}

bool ParseVertices(Reader& r, ModelFrame* f) {
  long count = 0;
  if (!r.Int(&count) || !PlausibleCount(count, r, 6) || !r.Char('{')) return false;
  f->vertices.reserve(static_cast<size_t>(count));
  for (long i = 0; i < count; ++i) {
    float v[3];
    if (!Floats(r, v, 3)) return false;
    f->vertices.push_back(Vec3f{v[0], v[1], v[2]});
  }
  return r.Char('}');
}

float LittleEndianFloat(const char* p) {
  uint32_t bits = 0;
  for (int i = 3; i >= 0; --i) bits = bits << 8 | static_cast<uint8_t>(p[i]);
  float v;
  std::memcpy(&v, &bits, 4);
  return v;
}

// BVertex n { Vector n [bytes] <n x 3 little-endian floats> ... }
bool ParseBinaryVertices(Reader& r, ModelFrame* f) {
  long count = 0;
  if (!r.Int(&count) || !PlausibleCount(count, r, 12) || !r.Char('{')) return false;
  bool haveVectors = false;
  for (;;) {
    if (r.Char('}')) break;
    std::string_view key;
    if (!r.Word(&key)) return false;
    if (key == "Vector") {
      long n = 0, bytes = 0;
      const char* data = nullptr;
      if (haveVectors || !r.Int(&n) || n != count || !r.Char('[') || !r.Int(&bytes) || bytes != count * 12 ||
          !r.Char(']') || !r.EndLine() || !r.Bytes(static_cast<size_t>(bytes), &data))
        return false;
      f->vertices.reserve(static_cast<size_t>(count));
      for (long i = 0; i < count; ++i) {
        Vec3f v{LittleEndianFloat(data + i * 12), LittleEndianFloat(data + i * 12 + 4),
                LittleEndianFloat(data + i * 12 + 8)};
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return false;
        f->vertices.push_back(v);
      }
      haveVectors = true;
    } else if (!r.SkipLineOrBlock()) {
      return false;
    }
  }
  return haveVectors;
}

// ---- triangulation ----------------------------------------------------------------

using Corners = std::array<int, 3>;  // corner numbers inside one polygon

// Twice the signed area of (a, b, c) in the plane of projection.
double Cross2(const double* a, const double* b, const double* c) {
  return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
}

// How well triangle (a, b, c) faces along `normal`: the cosine of the angle
// between them, 0 for a triangle without area.
double Agreement(const Vec3f& a, const Vec3f& b, const Vec3f& c, const double normal[3]) {
  const double e[3] = {double(b.x) - a.x, double(b.y) - a.y, double(b.z) - a.z};
  const double f[3] = {double(c.x) - a.x, double(c.y) - a.y, double(c.z) - a.z};
  const double t[3] = {e[1] * f[2] - e[2] * f[1], e[2] * f[0] - e[0] * f[2], e[0] * f[1] - e[1] * f[0]};
  const double length = std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]) *
                        std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
  if (!(length > 0)) return 0;
  return (t[0] * normal[0] + t[1] * normal[1] + t[2] * normal[2]) / length;
}

// A quad splits along the diagonal whose worse triangle faces closer to the
// polygon's normal: that keeps both halves of a concave quad inside it and
// turns neither half of a bent one away. The fan from corner 0 wins a tie.
void SplitQuad(const std::vector<Vec3f>& vertices, const std::vector<long>& corners, const double normal[3],
               std::vector<Corners>* out) {
  auto at = [&](int k) -> const Vec3f& { return vertices[static_cast<size_t>(corners[static_cast<size_t>(k)])]; };
  const double fan = std::min(Agreement(at(0), at(1), at(2), normal), Agreement(at(0), at(2), at(3), normal));
  const double other = std::min(Agreement(at(0), at(1), at(3), normal), Agreement(at(1), at(2), at(3), normal));
  if (other > fan + 1e-9) {
    out->push_back(Corners{0, 1, 3});
    out->push_back(Corners{1, 2, 3});
  } else {
    out->push_back(Corners{0, 1, 2});
    out->push_back(Corners{0, 2, 3});
  }
}

// Splits polygon `corners` (vertex numbers) into triangles of corner numbers.
void Triangulate(const std::vector<Vec3f>& vertices, const std::vector<long>& corners, std::vector<Corners>* out) {
  const int n = static_cast<int>(corners.size());
  out->clear();
  auto fan = [&](const std::vector<int>& ring) {
    for (size_t k = 1; k + 1 < ring.size(); ++k) out->push_back(Corners{ring[0], ring[k], ring[k + 1]});
  };
  std::vector<int> ring(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) ring[static_cast<size_t>(i)] = i;
  if (n <= 3) return fan(ring);

  // The polygon's normal (Newell), then its corners projected on the plane
  // of the normal's largest axis, turned counter-clockwise.
  double normal[3] = {0, 0, 0};
  for (int i = 0; i < n; ++i) {
    const Vec3f& a = vertices[static_cast<size_t>(corners[static_cast<size_t>(i)])];
    const Vec3f& b = vertices[static_cast<size_t>(corners[static_cast<size_t>((i + 1) % n)])];
    normal[0] += (double(a.y) - b.y) * (double(a.z) + b.z);
    normal[1] += (double(a.z) - b.z) * (double(a.x) + b.x);
    normal[2] += (double(a.x) - b.x) * (double(a.y) + b.y);
  }
  int axis = 0;
  for (int k = 1; k < 3; ++k)
    if (std::fabs(normal[k]) > std::fabs(normal[axis])) axis = k;
  if (normal[axis] == 0) return fan(ring);  // no area: nothing to get right
  if (n == 4) return SplitQuad(vertices, corners, normal, out);
  const int u = (axis + 1) % 3, v = (axis + 2) % 3;
  const double sign = normal[axis] > 0 ? 1 : -1;
  std::vector<std::array<double, 2>> pt(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const Vec3f& p = vertices[static_cast<size_t>(corners[static_cast<size_t>(i)])];
    const double c[3] = {p.x, p.y, p.z};
    pt[static_cast<size_t>(i)] = {c[u], c[v] * sign};
  }
  auto turn = [&](int a, int b, int c) {
    return Cross2(pt[static_cast<size_t>(a)].data(), pt[static_cast<size_t>(b)].data(),
                  pt[static_cast<size_t>(c)].data());
  };
  int reflex = -1;
  for (int i = 0; i < n && reflex < 0; ++i)
    if (turn((i + n - 1) % n, i, (i + 1) % n) < 0) reflex = i;
  if (reflex < 0) return fan(ring);  // convex

  // Ear clipping. Large polygons get a bounded amount of work; what is left
  // when it runs out (or when no ear is found, in a self-crossing outline)
  // fans out.
  constexpr int kMaxEarClipCorners = 256;
  if (n > kMaxEarClipCorners) return fan(ring);
  long budget = 4L * n * n;
  auto inside = [&](int p, int a, int b, int c) {
    return turn(a, b, p) >= 0 && turn(b, c, p) >= 0 && turn(c, a, p) >= 0;
  };
  auto same = [&](int a, int b) { return pt[static_cast<size_t>(a)] == pt[static_cast<size_t>(b)]; };
  size_t at = 0;
  while (ring.size() > 3 && budget > 0) {
    const size_t m = ring.size();
    size_t tried = 0;
    for (; tried < m; ++tried, at = (at + 1) % m) {
      const int a = ring[(at + m - 1) % m], b = ring[at], c = ring[(at + 1) % m];
      if (turn(a, b, c) <= 0) continue;
      bool ear = true;
      for (size_t k = 0; k < m && ear; ++k) {
        const int p = ring[k];
        if (p == a || p == b || p == c || same(p, a) || same(p, b) || same(p, c)) continue;
        --budget;
        ear = !inside(p, a, b, c);
      }
      if (ear) break;
    }
    if (tried == m) break;
    out->push_back(Corners{ring[(at + m - 1) % m], ring[at], ring[(at + 1) % m]});
    ring.erase(ring.begin() + static_cast<long>(at));
    if (at >= ring.size()) at = 0;
  }
  fan(ring);
}

bool ParseFaces(Reader& r, ModelFrame* f, int materialCount) {
  long count = 0;
  if (!r.Int(&count) || !PlausibleCount(count, r, 6) || !r.Char('{')) return false;
  const long vertexCount = static_cast<long>(f->vertices.size());
  std::vector<long> v;
  std::vector<float> uv;
  std::vector<Corners> triangles;
  for (long i = 0; i < count; ++i) {
    long n = 0;
    // Each corner takes at least two bytes of the V(...) list.
    if (!r.Int(&n) || n < 1 || !PlausibleCount(n, r, 2)) return false;
    long material = -1;
    bool haveV = false;
    v.assign(static_cast<size_t>(n), 0);
    uv.assign(static_cast<size_t>(n) * 2, 0.0f);
    while (!r.AtLineEnd()) {
      std::string_view key;
      if (!r.Word(&key) || !r.Char('(')) return false;
      bool ok = true;
      if (key == "V") {
        for (long k = 0; k < n && ok; ++k)
          ok = r.Int(&v[static_cast<size_t>(k)]) && v[static_cast<size_t>(k)] >= 0 &&
               v[static_cast<size_t>(k)] < vertexCount;
        ok = ok && r.Char(')');
        haveV = true;
      } else if (key == "M") {
        ok = r.Int(&material) && material >= -1 && material < materialCount && r.Char(')');
      } else if (key == "UV") {
        ok = Floats(r, uv.data(), static_cast<int>(n * 2)) && r.Char(')');
      } else {
        ok = r.SkipArguments();
      }
      if (!ok) return false;
    }
    if (!haveV) return false;
    if (n < 3) continue;  // points and lines draw nothing
    Triangulate(f->vertices, v, &triangles);
    for (const Corners& corner : triangles) {
      ModelTriangle t{};
      for (int c = 0; c < 3; ++c) {
        size_t idx = static_cast<size_t>(corner[static_cast<size_t>(c)]);
        t.v[c] = static_cast<int>(v[idx]);
        t.uv[c][0] = uv[idx * 2];
        t.uv[c][1] = uv[idx * 2 + 1];
      }
      t.material = static_cast<int>(material);
      t.mesh = -1;
      f->triangles.push_back(t);
    }
  }
  return r.Char('}');
}

// ---- the live mirror ------------------------------------------------------------------

struct LocalAxes {
  float rotation[3] = {0, 0, 0};     // heading, pitch, bank in degrees
  float translation[3] = {0, 0, 0};
};

struct MirrorSetting {
  long mode = 0;       // 0 none, 1 the halves apart, 2 the halves joined
  long axes = 0;       // bits: 1 X, 2 Y, 4 Z (the object's local axes)
  float distance = -1;  // joined: open edges this close to the plane are bridged (-1: not given)
};

// The object's local axis `axis` in model space (bank about Z, then pitch
// about X, then heading about Y).
Vec3f LocalAxis(const LocalAxes& local, int axis) {
  constexpr double kRadians = 3.14159265358979323846 / 180.0;
  double v[3] = {0, 0, 0};
  v[axis] = 1;
  const double bank = local.rotation[2] * kRadians, pitch = local.rotation[1] * kRadians,
               heading = local.rotation[0] * kRadians;
  double x = v[0] * std::cos(bank) - v[1] * std::sin(bank), y = v[0] * std::sin(bank) + v[1] * std::cos(bank);
  v[0] = x, v[1] = y;
  y = v[1] * std::cos(pitch) - v[2] * std::sin(pitch);
  double z = v[1] * std::sin(pitch) + v[2] * std::cos(pitch);
  v[1] = y, v[2] = z;
  z = v[2] * std::cos(heading) - v[0] * std::sin(heading);
  x = v[2] * std::sin(heading) + v[0] * std::cos(heading);
  v[0] = x, v[2] = z;
  return Vec3f{static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
}

// Adds the mirror image of the frame's triangles across one plane (through
// the local origin, normal `n`), wound the other way. Joined halves share the
// vertices that lie on the plane and bridge the open edges near it, or every
// open edge when the file gives no distance.
void MirrorAcross(ModelFrame* f, const Vec3f& origin, const Vec3f& n, const MirrorSetting& mirror) {
  const size_t vertexCount = f->vertices.size(), triangleCount = f->triangles.size();
  const bool joined = mirror.mode == 2;
  std::vector<float> offset(vertexCount);
  std::vector<int> image(vertexCount);
  for (size_t i = 0; i < vertexCount; ++i) {
    const Vec3f& p = f->vertices[i];
    offset[i] = (p.x - origin.x) * n.x + (p.y - origin.y) * n.y + (p.z - origin.z) * n.z;
    if (joined && offset[i] == 0) {
      image[i] = static_cast<int>(i);
      continue;
    }
    image[i] = static_cast<int>(f->vertices.size());
    f->vertices.push_back(
        Vec3f{p.x - 2 * offset[i] * n.x, p.y - 2 * offset[i] * n.y, p.z - 2 * offset[i] * n.z});
  }
  for (size_t ti = 0; ti < triangleCount; ++ti) {
    ModelTriangle t = f->triangles[ti];
    ModelTriangle m = t;
    for (int c = 0; c < 3; ++c) {
      const int from = c == 0 ? 0 : 3 - c;  // corners 0, 2, 1
      m.v[c] = image[static_cast<size_t>(t.v[from])];
      m.uv[c][0] = t.uv[from][0];
      m.uv[c][1] = t.uv[from][1];
    }
    f->triangles.push_back(m);
  }
  if (!joined) return;
  // Edges used by one triangle only are open; those near the plane are bridged.
  std::map<std::pair<int, int>, int> uses;
  for (size_t ti = 0; ti < triangleCount; ++ti)
    for (int c = 0; c < 3; ++c) {
      int a = f->triangles[ti].v[c], b = f->triangles[ti].v[(c + 1) % 3];
      ++uses[{std::min(a, b), std::max(a, b)}];
    }
  // Without a distance the whole open boundary is bridged to its image.
  const float reach = mirror.distance < 0 ? std::numeric_limits<float>::infinity() : mirror.distance;
  for (size_t ti = 0; ti < triangleCount; ++ti) {
    const ModelTriangle t = f->triangles[ti];
    for (int c = 0; c < 3; ++c) {
      const int a = t.v[c], b = t.v[(c + 1) % 3];
      if (uses[{std::min(a, b), std::max(a, b)}] != 1) continue;
      if (std::fabs(offset[static_cast<size_t>(a)]) > reach || std::fabs(offset[static_cast<size_t>(b)]) > reach)
        continue;
      const int ia = image[static_cast<size_t>(a)], ib = image[static_cast<size_t>(b)];
      // The quad b, a, a', b' runs each edge against the triangle beside it.
      const int quad[4] = {b, a, ia, ib};
      const float* uvOf[4] = {t.uv[(c + 1) % 3], t.uv[c], t.uv[c], t.uv[(c + 1) % 3]};
      for (const std::array<int, 3>& corners : {std::array<int, 3>{0, 1, 2}, std::array<int, 3>{0, 2, 3}}) {
        ModelTriangle bridge = t;
        for (int k = 0; k < 3; ++k) {
          bridge.v[k] = quad[corners[static_cast<size_t>(k)]];
          bridge.uv[k][0] = uvOf[corners[static_cast<size_t>(k)]][0];
          bridge.uv[k][1] = uvOf[corners[static_cast<size_t>(k)]][1];
        }
        if (bridge.v[0] == bridge.v[1] || bridge.v[1] == bridge.v[2] || bridge.v[0] == bridge.v[2]) continue;
        f->triangles.push_back(bridge);
      }
    }
  }
}

void ApplyMirror(ModelFrame* f, const LocalAxes& local, const MirrorSetting& mirror) {
  if (mirror.mode != 1 && mirror.mode != 2) return;
  const Vec3f origin{local.translation[0], local.translation[1], local.translation[2]};
  for (int axis = 0; axis < 3; ++axis)
    if (mirror.axes & (1L << axis)) MirrorAcross(f, origin, LocalAxis(local, axis), mirror);
}

bool ParseObject(Reader& r, ModelGeometry* g) {
  ModelFrame f;
  if (!r.Quoted(&f.name) || !r.Char('{')) return false;
  bool haveFaces = false;
  LocalAxes local;
  MirrorSetting mirror;
  for (;;) {
    if (r.Char('}')) break;
    std::string_view key;
    if (!r.Word(&key)) return false;
    if (key == "vertex" || key == "BVertex") {
      if (haveFaces || !f.vertices.empty()) return false;
      if (!(key == "vertex" ? ParseVertices(r, &f) : ParseBinaryVertices(r, &f))) return false;
    } else if (key == "face") {
      if (haveFaces || !ParseFaces(r, &f, static_cast<int>(g->materials.size()))) return false;
      haveFaces = true;
    } else if (key == "visible") {
      long v = 0;
      if (!r.Int(&v)) return false;
      f.visible = v != 0;
    } else if (key == "facet") {
      if (!r.Float(&f.facet)) return false;
    } else if (key == "rotation") {
      if (!Floats(r, local.rotation, 3)) return false;
    } else if (key == "translation") {
      if (!Floats(r, local.translation, 3)) return false;
    } else if (key == "mirror") {
      if (!r.Int(&mirror.mode)) return false;
    } else if (key == "mirror_axis") {
      if (!r.Int(&mirror.axes)) return false;
    } else if (key == "mirror_dis") {
      if (!r.Float(&mirror.distance)) return false;
      mirror.distance = std::max(mirror.distance, 0.0f);
    } else if (!r.SkipLineOrBlock()) {
      return false;
    }
  }
  ApplyMirror(&f, local, mirror);
  g->frames.push_back(std::move(f));
  return true;
}

void BuildMeshes(ModelGeometry* g) {
  g->meshes.clear();
  for (size_t fi = 0; fi < g->frames.size(); ++fi) {
    ModelFrame& f = g->frames[fi];
    std::vector<int> used;
    for (const ModelTriangle& t : f.triangles) used.push_back(t.material);
    std::sort(used.begin(), used.end());
    used.erase(std::unique(used.begin(), used.end()), used.end());
    f.firstMesh = static_cast<int>(g->meshes.size());
    f.meshCount = static_cast<int>(used.size());
    for (int material : used) {
      ModelMesh mesh;
      mesh.frame = static_cast<int>(fi);
      mesh.material = material;
      g->meshes.push_back(std::move(mesh));
    }
    for (size_t ti = 0; ti < f.triangles.size(); ++ti) {
      ModelTriangle& t = f.triangles[ti];
      int local = static_cast<int>(std::lower_bound(used.begin(), used.end(), t.material) - used.begin());
      t.mesh = f.firstMesh + local;
      g->meshes[static_cast<size_t>(t.mesh)].triangles.push_back(static_cast<int>(ti));
    }
  }
}

bool StartsWith(std::string_view line, std::string_view prefix) {
  return line.size() >= prefix.size() && line.substr(0, prefix.size()) == prefix;
}

}  // namespace

bool ParseMqo(const char* data, size_t size, ModelGeometry* g) {
  if (data == nullptr || size == 0) return false;
  Reader r(data, size);
  std::string_view line;
  r.Line(&line);
  if (!StartsWith(line, "Metasequoia Document")) return false;
  r.Line(&line);
  if (!StartsWith(line, "Format Text Ver 1.")) return false;
  bool haveMaterials = false;
  for (;;) {
    r.SkipBlanks(true);
    if (r.AtEnd()) break;  // a file may end without "Eof"
    std::string_view key;
    if (!r.Word(&key)) return false;
    if (key == "Eof") break;
    if (key == "Material") {
      if (haveMaterials || !g->frames.empty() || !ParseMaterials(r, g)) return false;
      haveMaterials = true;
    } else if (key == "Object") {
      if (!ParseObject(r, g)) return false;
    } else if (!r.SkipLineOrBlock()) {
      return false;
    }
  }
  BuildMeshes(g);
  return true;
}
