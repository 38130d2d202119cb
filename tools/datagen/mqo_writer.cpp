/*
 * Builds Metasequoia text models. MqoObject collects vertices and faces: Tri and Quad wind each
 * face against the caller's outside direction, and Box, Box6 and Cylinder are built from them.
 * Vertex merges corners through the private index_. MqoModel::Write then prints the materials,
 * then each object's vertices and faces, with CRLF line ends. MirrorX clears index_, so vertices
 * added after a mirror never merge with earlier ones.
 */
#include "tools/datagen/mqo_writer.h"

#include <cmath>
#include <cstdio>
#include <tuple>

MqoVec Cross(MqoVec a, MqoVec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float Dot(MqoVec a, MqoVec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float Length(MqoVec a) { return std::sqrt(Dot(a, a)); }

int MqoObject::Vertex(MqoVec p) {
  // Corners at the same place (to the written precision) share a vertex, so
  // the kit smooths across them within the facet angle.
  auto key = std::make_tuple(std::lround(p.x * 100.f), std::lround(p.y * 100.f), std::lround(p.z * 100.f));
  // The key rounds to hundredths, the precision Write prints. For example, x = 1.004 and x = 0.996
  // both give 100 and share one vertex.
  auto it = index_.find(key);
  if (it != index_.end()) return it->second;
  vertices.push_back(p);
  index_[key] = int(vertices.size()) - 1;
  return int(vertices.size()) - 1;
}

void MqoObject::Tri(MqoVec a, MqoVec b, MqoVec c, int material, MqoVec outside, const float (*uv)[2]) {
  // The normal is (b - a) x (c - a). A near-zero length means collinear or coincident corners, and
  // the face is dropped.
  MqoVec n = Cross(b - a, c - a);
  if (Length(n) < 1e-6f) return;
  MqoFace f;
  f.n = 3;
  f.material = material;
  // When the normal faces away from outside, b and c are swapped. The order array keeps each uv
  // with its corner: a flipped face stores the corners a, c, b with the uvs 0, 2, 1.
  bool flip = Dot(n, outside) < 0;
  MqoVec p[3] = {a, flip ? c : b, flip ? b : c};
  int order[3] = {0, flip ? 2 : 1, flip ? 1 : 2};
  for (int k = 0; k < 3; ++k) {
    f.v[k] = Vertex(p[k]);
    if (uv) {
      f.uv[k][0] = uv[order[k]][0];
      f.uv[k][1] = uv[order[k]][1];
    }
  }
  faces.push_back(f);
}

void MqoObject::Quad(MqoVec a, MqoVec b, MqoVec c, MqoVec d, int material, MqoVec outside,
                     const float (*uv)[2]) {
  // Two triangles, so a slightly bent quad is still drawn and probed as
  // written; each keeps the outside direction.
  float uv1[3][2], uv2[3][2];
  // The quad splits along the diagonal a-c, into corners 0,1,2 and 0,2,3 with the matching uvs.
  // Without uv the local arrays stay unset and are never passed on.
  if (uv) {
    const int i1[3] = {0, 1, 2}, i2[3] = {0, 2, 3};
    for (int k = 0; k < 3; ++k) {
      uv1[k][0] = uv[i1[k]][0], uv1[k][1] = uv[i1[k]][1];
      uv2[k][0] = uv[i2[k]][0], uv2[k][1] = uv[i2[k]][1];
    }
  }
  Tri(a, b, c, material, outside, uv ? uv1 : nullptr);
  Tri(a, c, d, material, outside, uv ? uv2 : nullptr);
}

void MqoObject::Box(MqoVec lo, MqoVec hi, int material) {
  const int m[6] = {material, material, material, material, material, material};
  Box6(lo, hi, m);
}

void MqoObject::Box6(MqoVec lo, MqoVec hi, const int materials[6]) {
  auto P = [&](int i) { return MqoVec{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z}; };
  // Corners by bits: 1 = x, 2 = y, 4 = z.
  Quad(P(0), P(2), P(6), P(4), materials[0], {-1, 0, 0});
  // The corner order given to Quad does not matter for the winding; Tri flips each half toward the
  // stated outside.
  Quad(P(1), P(3), P(7), P(5), materials[1], {1, 0, 0});
  Quad(P(0), P(1), P(5), P(4), materials[2], {0, -1, 0});
  Quad(P(2), P(3), P(7), P(6), materials[3], {0, 1, 0});
  Quad(P(0), P(1), P(3), P(2), materials[4], {0, 0, -1});
  Quad(P(4), P(5), P(7), P(6), materials[5], {0, 0, 1});
}

void MqoObject::Cylinder(MqoVec p0, MqoVec p1, float radius, int sides, int material, bool caps) {
  MqoVec axis = p1 - p0;
  float len = Length(axis);
  if (len < 1e-6f) return;
  axis = axis * (1.f / len);
  // The y reference is replaced by x when the axis lies nearly along y, so the cross product does
  // not vanish.
  MqoVec ref = std::fabs(axis.y) < 0.9f ? MqoVec{0, 1, 0} : MqoVec{1, 0, 0};
  MqoVec u = Cross(axis, ref);
  u = u * (1.f / Length(u));
  // axis and u are unit and perpendicular, so axis, u and w form an orthonormal frame around the
  // axis.
  MqoVec w = Cross(axis, u);
  const float kTau = 6.2831853f;
  for (int i = 0; i < sides; ++i) {
    float a0 = kTau * float(i) / float(sides), a1 = kTau * float(i + 1) / float(sides);
    MqoVec d0 = u * std::cos(a0) + w * std::sin(a0), d1 = u * std::cos(a1) + w * std::sin(a1);
    // The side's outside is the mean of its two edge directions. With caps off the prism stays an
    // open tube, and sides <= 0 adds nothing.
    MqoVec out = (d0 + d1) * 0.5f;
    Quad(p0 + d0 * radius, p0 + d1 * radius, p1 + d1 * radius, p1 + d0 * radius, material, out);
    if (caps) {
      Tri(p0, p0 + d0 * radius, p0 + d1 * radius, material, axis * -1.f);
      Tri(p1, p1 + d0 * radius, p1 + d1 * radius, material, axis);
    }
  }
}

int MqoObject::TriangleCount() const {
  int n = 0;
  // A triangle counts 1 and a quad counts 2.
  for (const MqoFace& f : faces) n += f.n - 2;
  return n;
}

void MqoObject::MirrorX() {
  // Negating x turns every face inside out. Swapping corners 1 and 2 of a triangle, or 1 and 3 of
  // a quad, reverses the winding back, and the uvs move with them.
  index_.clear();
  for (MqoVec& v : vertices) v.x = -v.x;
  for (MqoFace& f : faces) {
    if (f.n == 3) {
      std::swap(f.v[1], f.v[2]);
      std::swap(f.uv[1][0], f.uv[2][0]);
      std::swap(f.uv[1][1], f.uv[2][1]);
    } else {
      std::swap(f.v[1], f.v[3]);
      std::swap(f.uv[1][0], f.uv[3][0]);
      std::swap(f.uv[1][1], f.uv[3][1]);
    }
  }
}

namespace {

void Append(std::string& out, const char* fmt, double a, double b, double c) {
  char buf[96];
  std::snprintf(buf, sizeof buf, fmt, a, b, c);
  out += buf;
}

}  // namespace

std::string MqoModel::Write() const {
  // Every line ends in CRLF, starting with the header.
  std::string out = "Metasequoia Document\r\nFormat Text Ver 1.0\r\n\r\n";
  char buf[512];
  std::snprintf(buf, sizeof buf, "Material %d {\r\n", int(materials.size()));
  out += buf;
  for (const MqoMaterial& m : materials) {
    std::snprintf(buf, sizeof buf,
                  "\t\"%s\" col(%.3f %.3f %.3f %.3f) dif(%.3f) amb(%.3f) emi(%.3f) spc(%.3f) power(%.2f)",
                  m.name.c_str(), m.r, m.g, m.b, m.a, m.dif, m.amb, m.emi, m.spc, m.power);
    out += buf;
    if (!m.tex.empty()) out += " tex(\"" + m.tex + "\")";
    out += "\r\n";
  }
  out += "}\r\n";
  for (const MqoObject& o : objects) {
    out += "Object \"" + o.name + "\" {\r\n";
    // visible is written as 15 when shown and 0 when hidden.
    std::snprintf(buf, sizeof buf, "\tvisible %d\r\n\tlocking 0\r\n\tshading 1\r\n\tfacet %.1f\r\n",
                  o.visible ? 15 : 0, o.facet);
    out += buf;
    std::snprintf(buf, sizeof buf, "\tvertex %d {\r\n", int(o.vertices.size()));
    out += buf;
    // Two decimals match the hundredths used by Vertex.
    for (const MqoVec& v : o.vertices) Append(out, "\t\t%.2f %.2f %.2f\r\n", v.x, v.y, v.z);
    out += "\t}\r\n";
    std::snprintf(buf, sizeof buf, "\tface %d {\r\n", int(o.faces.size()));
    out += buf;
    for (const MqoFace& f : o.faces) {
      std::snprintf(buf, sizeof buf, "\t\t%d V(", f.n);
      out += buf;
      for (int k = 0; k < f.n; ++k) {
        if (k) out += ' ';
        // Indices are zero-based into this object's own vertex list.
        out += std::to_string(f.v[k]);
      }
      std::snprintf(buf, sizeof buf, ") M(%d) UV(", f.material);
      out += buf;
      for (int k = 0; k < f.n; ++k) {
        std::snprintf(buf, sizeof buf, "%s%.4f %.4f", k ? " " : "", f.uv[k][0], f.uv[k][1]);
        out += buf;
      }
      out += ")\r\n";
    }
    out += "\t}\r\n}\r\n";
  }
  out += "Eof\r\n";
  return out;
}

// Sums each object's triangle count, so quads count twice.
int MqoModel::TriangleCount() const {
  int n = 0;
  for (const MqoObject& o : objects) n += o.TriangleCount();
  return n;
}
