// The Metasequoia text reader ("Metasequoia Document", "Format Text Ver 1.x").
//
// Reads the Material chunk (name, col, dif, amb, emi, spc, power, tex,
// aplane) and every Object chunk (visible, facet, vertex, face with V, M and
// UV). Other chunks and attributes are skipped. Every count and index is
// checked against the data; any mismatch makes the whole file fail.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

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

  // Skips to the '}' that closes a block whose '{' was just read.
  bool SkipBlock() {
    int depth = 1;
    while (p_ < end_) {
      char c = *p_++;
      if (c == '"') {
        while (p_ < end_ && *p_ != '"' && *p_ != '\n') ++p_;
        if (p_ < end_ && *p_ == '"') ++p_;
      } else if (c == '{') {
        ++depth;
      } else if (c == '}') {
        if (--depth == 0) return true;
      }
    }
    return false;
  }

  // Skips the rest of a line; a '{' on it opens a block that is skipped too.
  bool SkipLineOrBlock() {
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
      int slot = -1;
      for (size_t t = 0; t < g->textures.size(); ++t)
        if (g->textures[t].name == tex) slot = static_cast<int>(t);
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

bool ParseFaces(Reader& r, ModelFrame* f, int materialCount) {
  long count = 0;
  if (!r.Int(&count) || !PlausibleCount(count, r, 6) || !r.Char('{')) return false;
  const long vertexCount = static_cast<long>(f->vertices.size());
  std::vector<long> v;
  std::vector<float> uv;
  for (long i = 0; i < count; ++i) {
    long n = 0;
    if (!r.Int(&n) || n < 1 || n > 64) return false;
    long material = -1;
    bool haveV = false, haveUV = false;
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
        haveUV = true;
      } else {
        ok = r.SkipArguments();
      }
      if (!ok) return false;
    }
    (void)haveUV;
    if (!haveV) return false;
    // Triangles fan out from the first corner: quads become (0 1 2), (0 2 3).
    for (long k = 1; k + 1 < n; ++k) {
      ModelTriangle t{};
      const long corner[3] = {0, k, k + 1};
      for (int c = 0; c < 3; ++c) {
        size_t idx = static_cast<size_t>(corner[c]);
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

bool ParseObject(Reader& r, ModelGeometry* g) {
  ModelFrame f;
  if (!r.Quoted(&f.name) || !r.Char('{')) return false;
  bool haveFaces = false;
  for (;;) {
    if (r.Char('}')) break;
    std::string_view key;
    if (!r.Word(&key)) return false;
    if (key == "vertex") {
      if (haveFaces || !f.vertices.empty() || !ParseVertices(r, &f)) return false;
    } else if (key == "face") {
      if (haveFaces || !ParseFaces(r, &f, static_cast<int>(g->materials.size()))) return false;
      haveFaces = true;
    } else if (key == "visible") {
      long v = 0;
      if (!r.Int(&v)) return false;
      f.visible = v != 0;
    } else if (key == "facet") {
      if (!r.Float(&f.facet)) return false;
    } else if (!r.SkipLineOrBlock()) {
      return false;
    }
  }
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
    std::string_view key;
    if (!r.Word(&key)) return false;  // also a file that ends without "Eof"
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
