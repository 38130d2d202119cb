/*
 * Builds a sky dome mesh. Colour parses the three hex settings, and one material is made for each
 * zenith-to-horizon band plus one for the skirt. The geometry then walks the same bands around
 * kSides segments, tagging each face with its band's material index, and the model is written out
 * as text.
 */
#include "tools/datagen/skies.h"

#include <cmath>
#include <cstdlib>

#include "tools/datagen/mqo_writer.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kRadius = 150;
constexpr int kSides = 24;
constexpr int kBands = 6;         // zenith to horizon
constexpr float kSkirt = -0.35f;  // the skirt's lower edge, radians below the horizon

bool Colour(const ManifestEntry& e, const char* key, float rgb[3]) {
  auto it = e.settings.find(key);
  // The value must be exactly six characters; for example, FF8000 gives 1, 0.502, 0.
  if (it == e.settings.end() || it->second.size() != 6) return false;
  const unsigned long v = std::strtoul(it->second.c_str(), nullptr, 16);
  rgb[0] = float((v >> 16) & 255) / 255.f;
  rgb[1] = float((v >> 8) & 255) / 255.f;
  rgb[2] = float(v & 255) / 255.f;
  return true;
}

MqoVec OnSphere(float elevation, float azimuth) {
  const float c = std::cos(elevation);
  return {kRadius * c * std::cos(azimuth), kRadius * std::sin(elevation), kRadius * c * std::sin(azimuth)};
}

}  // namespace

bool IsSkyKind(const std::string& kind) { return kind == "sky"; }

bool MakeSky(const ManifestEntry& e, std::string& mqo, std::string& error) {
  float top[3], horizon[3], below[3];
  if (!Colour(e, "top", top) || !Colour(e, "horizon", horizon) || !Colour(e, "below", below)) {
    error = "sky needs top=, horizon= and below= as RRGGBB";
    return false;
  }
  MqoModel m;
  // One unlit material per band: the colour of its middle, the horizon's
  // colour rising faster than the elevation.
  for (int band = 0; band <= kBands; ++band) {
    MqoMaterial mat;
    mat.name = "sky" + std::to_string(band);
    // The blend weight toward `top` is 0.949 for band 0 and 0.225 for band 5; the skirt gets 0,
    // which is the pure `below` colour.
    const float t = band == kBands ? 0.f : std::pow(1.f - (float(band) + 0.5f) / kBands, 0.6f);
    const float* low = band == kBands ? below : horizon;
    mat.r = low[0] + (top[0] - low[0]) * t;
    mat.g = low[1] + (top[1] - low[1]) * t;
    mat.b = low[2] + (top[2] - low[2]) * t;
    mat.dif = 0, mat.amb = 0, mat.emi = 1;
    m.materials.push_back(mat);
  }
  MqoObject o;
  o.name = "sky";
  const MqoVec centre{0, 0, 0};
  for (int band = 0; band <= kBands; ++band) {
    // Each band spans π/12 of elevation, and the skirt runs from the horizon down to kSkirt.
    const float e0 = band == kBands ? 0.f : kPi / 2 * (1.f - float(band) / kBands);
    const float e1 = band == kBands ? kSkirt : kPi / 2 * (1.f - float(band + 1) / kBands);
    for (int s = 0; s < kSides; ++s) {
      const float a0 = 2 * kPi * float(s) / kSides, a1 = 2 * kPi * float(s + 1) / kSides;
      const MqoVec p00 = OnSphere(e0, a0), p01 = OnSphere(e0, a1), p10 = OnSphere(e1, a0), p11 = OnSphere(e1, a1);
      // Faces point inwards: the camera is inside the dome.
      const MqoVec mid = (p00 + p11) * 0.5f;
      // Band 0's upper edge is the pole, where p00 and p01 coincide, so it is drawn as a triangle.
      if (band == 0) {
        o.Tri(p00, p10, p11, band, centre - mid);
      } else {
        o.Quad(p00, p01, p11, p10, band, centre - mid);
      }
    }
  }
  m.objects.push_back(o);
  mqo = m.Write();
  return true;
}
