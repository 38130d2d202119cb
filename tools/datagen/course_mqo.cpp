/*
 * Builds Metasequoia text models in memory and prints them. MqoObject collects a flat x, y, z
 * vertex list and faces that store vertex indices, one material index and per-corner UVs. Tri and
 * Quad compare the winding's cross-product normal with a wanted direction and reverse the corners
 * when the two point apart, carrying each UV with its corner. MqoText then writes the scene, the
 * material list and each object's vertex and face chunks with CRLF line ends, formatting every
 * number through PutNumber.
 */
#include "tools/datagen/course_mqo.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

// Fixed-point text of v with `decimals` decimals, trailing zeros dropped.
void PutNumber(std::string& out, double v, int decimals) {
  // Only 0 to 5 decimals can be indexed here. The value is rounded with llround to a whole count
  // of 1/scale units, so -2.5 with 3 decimals becomes q = -2500, whole 2, frac 500, and prints as
  // "-2.5".
  static const int64_t kPow[] = {1, 10, 100, 1000, 10000, 100000};
  int64_t scale = kPow[decimals];
  int64_t q = int64_t(std::llround(v * double(scale)));
  // The sign is taken after rounding, so a tiny negative such as -0.0004 at 3 decimals rounds to q
  // = 0 and prints "0" with no minus.
  if (q < 0) {
    out += '-';
    q = -q;
  }
  int64_t whole = q / scale, frac = q % scale;
  char buf[32];
  int n = 0;
  // A do-while writes at least one digit, so a zero whole part still prints "0". Digits come out
  // least significant first and are copied back in reverse.
  do {
    buf[n++] = char('0' + whole % 10);
    whole /= 10;
  } while (whole > 0);
  while (n > 0) out += buf[--n];
  if (frac == 0) return;
  out += '.';
  char f[8];
  // Exactly `decimals` digits are filled from the right, which keeps leading zeros. With 3
  // decimals, 0.05 gives frac 50, then "050", trimmed to "05".
  for (int i = decimals - 1; i >= 0; --i) {
    f[i] = char('0' + frac % 10);
    frac /= 10;
  }
  int len = decimals;
  while (len > 0 && f[len - 1] == '0') --len;
  out.append(f, size_t(len));
}

// Unnormalised cross product (B - A) x (C - A) of the triangle a, b, c in v. Its length is twice
// the triangle's area, so only its direction and sign are used.
void Normal(const std::vector<double>& v, int a, int b, int c, double n[3]) {
  const double* A = &v[size_t(a) * 3];
  const double* B = &v[size_t(b) * 3];
  const double* C = &v[size_t(c) * 3];
  double u[3] = {B[0] - A[0], B[1] - A[1], B[2] - A[2]};
  double w[3] = {C[0] - A[0], C[1] - A[1], C[2] - A[2]};
  n[0] = u[1] * w[2] - u[2] * w[1];
  n[1] = u[2] * w[0] - u[0] * w[2];
  n[2] = u[0] * w[1] - u[1] * w[0];
}

}  // namespace

// Returns the 0-based index of the vertex just added: the first call leaves 3 doubles and returns
// 0.
int MqoObject::Vertex(double x, double y, double z) {
  vertices.push_back(x);
  vertices.push_back(y);
  vertices.push_back(z);
  return int(vertices.size() / 3) - 1;
}

void MqoObject::Tri(int a, int b, int c, int material, const float uv[6], double wx, double wy, double wz) {
  double n[3];
  Normal(vertices, a, b, c, n);
  MqoFace f{};
  f.n = 3;
  f.material = material;
  // A zero dot product keeps the given order. When reversed, b and c swap, and so do the UV pairs
  // of corners 1 and 2, so each UV stays on its vertex.
  if (n[0] * wx + n[1] * wy + n[2] * wz < 0) {
    f.v[0] = a, f.v[1] = c, f.v[2] = b;
    const float r[6] = {uv[0], uv[1], uv[4], uv[5], uv[2], uv[3]};
    for (int i = 0; i < 6; ++i) f.uv[i] = r[i];
  } else {
    f.v[0] = a, f.v[1] = b, f.v[2] = c;
    for (int i = 0; i < 6; ++i) f.uv[i] = uv[i];
  }
  faces.push_back(f);
}

void MqoObject::Quad(int a, int b, int c, int d, int material, const float uv[8], double wx, double wy, double wz) {
  double n[3], m[3];
  Normal(vertices, a, b, c, n);
  Normal(vertices, a, c, d, m);
  // The normals of the two triangles (a b c) and (a c d) are summed, matching the quad split named
  // in the header, so a bent quad is judged by both halves.
  double dot = (n[0] + m[0]) * wx + (n[1] + m[1]) * wy + (n[2] + m[2]) * wz;
  if (dot < 0) {
    // Corners go out as a, d, c, b. UVs are reordered as corners 0, 3, 2, 1 to match.
    const float r[8] = {uv[0], uv[1], uv[6], uv[7], uv[4], uv[5], uv[2], uv[3]};
    QuadAsIs(a, d, c, b, material, r);
  } else {
    QuadAsIs(a, b, c, d, material, uv);
  }
}

void MqoObject::QuadAsIs(int a, int b, int c, int d, int material, const float uv[8]) {
  MqoFace f{};
  f.n = 4;
  f.material = material;
  f.v[0] = a, f.v[1] = b, f.v[2] = c, f.v[3] = d;
  for (int i = 0; i < 8; ++i) f.uv[i] = uv[i];
  faces.push_back(f);
}

size_t MqoObject::TriangleCount() const {
  size_t n = 0;
  // A triangle adds 1 and a quad adds 2.
  for (const MqoFace& f : faces) n += size_t(f.n - 2);
  return n;
}

std::string MqoText(const std::vector<MqoMaterial>& materials, const std::vector<MqoObject>& objects, double scale) {
  std::string out;
  size_t estimate = 256;
  // The capacity guess is rough (about 9 bytes per vertex coordinate, 70 per face, 128 per object
  // header). It only avoids repeated growth and does not cap the output.
  for (const MqoObject& o : objects) estimate += o.vertices.size() * 9 + o.faces.size() * 70 + 128;
  out.reserve(estimate);
  out += "Metasequoia Document\r\nFormat Text Ver 1.0\r\n\r\nScene {\r\n\tambient 0.250 0.250 0.250\r\n}\r\n";
  out += "Material " + std::to_string(materials.size()) + " {\r\n";
  for (const MqoMaterial& m : materials) {
    out += "\t\"" + m.name + "\" col(";
    PutNumber(out, m.r, 3);
    out += ' ';
    PutNumber(out, m.g, 3);
    out += ' ';
    PutNumber(out, m.b, 3);
    out += ' ';
    PutNumber(out, m.a, 3);
    out += ") dif(";
    PutNumber(out, m.dif, 3);
    out += ") amb(";
    PutNumber(out, m.amb, 3);
    out += ") emi(";
    PutNumber(out, m.emi, 3);
    out += ") spc(";
    PutNumber(out, m.spc, 3);
    out += ") power(";
    PutNumber(out, m.power, 2);
    out += ")";
    if (!m.texture.empty()) out += " tex(\"" + m.texture + "\")";
    out += "\r\n";
  }
  out += "}\r\n";
  for (const MqoObject& o : objects) {
    // Visible objects are written with 15 and hidden ones with 0.
    out += "Object \"" + o.name + "\" {\r\n\tvisible " + std::string(o.visible ? "15" : "0") + "\r\n\tfacet ";
    PutNumber(out, o.facet, 1);
    out += "\r\n";
    // An object with no faces gets no vertex or face chunk, even if it holds vertices.
    if (!o.faces.empty()) {
      out += "\tvertex " + std::to_string(o.vertices.size() / 3) + " {\r\n";
      for (size_t i = 0; i < o.vertices.size(); i += 3) {
        out += "\t\t";
        // Coordinates are divided by scale before printing with 4 decimals: x = 30 with scale 30
        // prints "1".
        PutNumber(out, o.vertices[i] / scale, 4);
        out += ' ';
        PutNumber(out, o.vertices[i + 1] / scale, 4);
        out += ' ';
        PutNumber(out, o.vertices[i + 2] / scale, 4);
        out += "\r\n";
      }
      out += "\t}\r\n\tface " + std::to_string(o.faces.size()) + " {\r\n";
      for (const MqoFace& f : o.faces) {
        out += "\t\t";
        // One character is enough because n is 3 or 4.
        out += char('0' + f.n);
        out += " V(";
        for (int k = 0; k < f.n; ++k) {
          if (k) out += ' ';
          out += std::to_string(f.v[k]);
        }
        out += ") M(" + std::to_string(f.material) + ") UV(";
        // Two UV numbers per corner: 6 for a triangle, 8 for a quad.
        for (int k = 0; k < f.n * 2; ++k) {
          if (k) out += ' ';
          PutNumber(out, f.uv[k], 4);
        }
        out += ")\r\n";
      }
      out += "\t}\r\n";
    }
    out += "}\r\n";
  }
  out += "Eof\r\n";
  return out;
}
