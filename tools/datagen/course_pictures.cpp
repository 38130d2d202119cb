/*
 * Generates pictures and one model procedurally. Named course and sky styles fill an Image pixel
 * by pixel through Fill, from tileable value noise so the textures repeat without seams.
 * SkyModelText builds an inward-facing textured sphere. The two map drawers trace the road of a
 * built course: one over shaded terrain in the course's map pixel space, the other fitted and
 * centred in the image. Each style maker replaces the image first and returns false for an unknown
 * style name.
 */
#include "tools/datagen/course_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "tools/datagen/course_frame.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

uint32_t Hash(int32_t x, int32_t y, uint32_t seed) {
  // Integer mix of a lattice point and a seed using multiplies, xors and shifts. Equal inputs
  // always give equal outputs, which is what makes the noise repeatable.
  uint32_t h = uint32_t(x) * 0x8da6b343u ^ uint32_t(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return h;
}

// Value noise that repeats every `period` lattice cells, 0..1.
float TileNoise(float x, float y, int period, uint32_t seed) {
  // Lattice coordinates are wrapped by `period`, so the noise at x = period equals that at x = 0.
  // The double modulo keeps negatives in range: a = -1 with period 4 gives 3.
  int ix = int(std::floor(x)), iy = int(std::floor(y));
  float tx = x - float(ix), ty = y - float(iy);
  auto v = [&](int a, int b) {
    a = ((a % period) + period) % period;
    b = ((b % period) + period) % period;
    // Uses the low 16 bits of the hash, so each lattice value lies in 0..1.
    return float(Hash(a, b, seed) & 0xffff) / 65535.f;
  };
  // Smoothstep weights 3t^2 - 2t^3 give a gradient of zero at cell edges, hiding the lattice.
  float sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
  float a = v(ix, iy) + (v(ix + 1, iy) - v(ix, iy)) * sx;
  float b = v(ix, iy + 1) + (v(ix + 1, iy + 1) - v(ix, iy + 1)) * sx;
  return a + (b - a) * sy;
}

// Fractal tileable noise over a picture of size w x h (u, v in 0..1).
float TileFbm(float u, float v, int base, uint32_t seed, int octaves) {
  float sum = 0, amp = 1, norm = 0;
  int p = base;
  for (int o = 0; o < octaves; ++o) {
    // Frequency and period double together, so u from 0 to 1 always spans exactly p whole cells
    // and every octave still tiles. Each octave gets its own seed offset.
    sum += amp * TileNoise(u * float(p), v * float(p), p, seed + uint32_t(o) * 131u);
    norm += amp;
    amp *= 0.5f;
    p *= 2;
  }
  // The sum is divided by the total weight to stay in 0..1. With 4 octaves that weight is 1 + 0.5
  // + 0.25 + 0.125 = 1.875.
  return sum / norm;
}

Rgba Grey(float v, float a = 1) { return Rgba{v, v, v, a}; }
Rgba Col(float r, float g, float b, float a = 1) { return Rgba{r, g, b, a}; }

// Passes pixel-centre coordinates: for w = 4, x = 0 gives u = 0.125 and x = 3 gives 0.875, so u
// never reaches 0 or 1.
void Fill(Image& img, const std::function<Rgba(float u, float v, int x, int y)>& f) {
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x) img.at(x, y) = f((x + 0.5f) / img.w, (y + 0.5f) / img.h, x, y);
}

// Returns 1 within `half` of c, then falls linearly to 0 over `soft`. With c 0.5, half 0.1 and
// soft 0.05, x = 0.62 gives d = 0.02 and a weight of 0.6.
float Band(float x, float c, float half, float soft) {
  float d = std::fabs(x - c) - half;
  return std::clamp(1 - d / soft, 0.f, 1.f);
}

}  // namespace

bool MakeCourseTexture(const std::string& style, int w, int h, Image& img) {
  // The image is replaced before the style is checked, so an unknown style still leaves a fresh w
  // x h image.
  img = Image(w, h);
  if (style == "asphalty" || style == "asphaltw") {
    bool yellow = style == "asphalty";
    Fill(img, [&](float u, float v, int, int) {
      float n = TileFbm(u, v * 2, 32, 11, 4);
      float grain = TileNoise(u * 256, v * 512, 256, 12);
      float wear = 0.04f * (Band(u, 0.3f, 0.06f, 0.05f) + Band(u, 0.7f, 0.06f, 0.05f));
      float g = 0.36f + 0.12f * n + 0.08f * grain + wear;
      Rgba c = Grey(g);
      // Edge lines are placed at 37/504 and 467/504 of the width, each 6/504 half wide with soft
      // sides.
      float edge = std::max(Band(u, 37.f / 504, 6.f / 504, 1.5f / 504), Band(u, 467.f / 504, 6.f / 504, 1.5f / 504));
      // The centre dash covers most of the upper half of v and is absent in the lower half.
      // Repeating the texture along v therefore gives a dashed line.
      float dashOn = (v < 0.5f) ? Band(v, 0.25f, 0.25f - 2.f / 512, 2.f / 512) : 0.f;
      float centre = Band(u, 0.5f, 5.f / 504, 1.5f / 504) * dashOn;
      float paintWear = 0.82f + 0.18f * TileNoise(u * 64, v * 128, 64, 13);
      c = Mix(c, Grey(0.93f), edge * paintWear);
      // The centre line is yellow only for "asphalty". Edge lines are white for both asphalt
      // styles.
      c = Mix(c, yellow ? Col(0.95f, 0.76f, 0.18f) : Grey(0.93f), centre * paintWear);
      return c;
    });
  } else if (style == "gravel") {
    Fill(img, [&](float u, float v, int, int) {
      float n = TileFbm(u, v, 16, 21, 5), g = TileNoise(u * 128, v * 128, 128, 22);
      float k = 0.62f + 0.22f * n + 0.16f * g;
      return Col(k, k * 0.97f, k * 0.92f);
    });
  } else if (style == "grass") {
    Fill(img, [&](float u, float v, int, int) {
      float n = TileFbm(u, v, 8, 31, 6), blade = TileNoise(u * 128, v * 128, 128, 32);
      float k = 0.62f + 0.28f * n + 0.12f * blade;
      return Col(k * 0.95f, k, k * 0.9f);
    });
  } else if (style == "rock") {
    Fill(img, [&](float u, float v, int, int) {
      float n = TileFbm(u, v, 8, 41, 6);
      float strata = 0.5f + 0.5f * std::sin((v * 6 + n * 2.5f) * 2 * float(kPi));
      float k = 0.55f + 0.25f * n + 0.1f * strata + 0.08f * TileNoise(u * 128, v * 128, 128, 42);
      return Col(k, k * 0.98f, k * 0.95f);
    });
  } else if (style == "forest") {
    Fill(img, [&](float u, float v, int, int) {
      float n = TileFbm(u, v, 16, 51, 5);
      float crowns = TileNoise(u * 48, v * 48, 48, 52);
      float k = 0.45f + 0.35f * crowns * crowns + 0.25f * n;
      return Col(k * 0.9f, k, k * 0.9f);
    });
  } else if (style == "snow") {
    Fill(img, [&](float u, float v, int, int) {
      float n = TileFbm(u, v, 8, 61, 5);
      float k = 0.86f + 0.14f * n;
      return Col(k * 0.97f, k * 0.98f, k);
    });
  } else if (style == "rail") {
    Fill(img, [&](float u, float v, int, int) {
      float groove = Band(v, 0.5f, 0.08f, 0.06f);
      float lip = std::max(Band(v, 0.06f, 0.06f, 0.03f), Band(v, 0.94f, 0.06f, 0.03f));
      float k = 0.78f - 0.3f * groove + 0.12f * lip + 0.05f * TileNoise(u * 64, v * 8, 64, 71);
      float bolt = (std::fabs(u - 0.5f) < 0.02f && std::fabs(v - 0.5f) < 0.12f) ? 1.f : 0.f;
      return Mix(Grey(k), Grey(0.3f), bolt);
    });
  } else if (style == "concrete") {
    Fill(img, [&](float u, float v, int, int) {
      float n = TileFbm(u, v, 8, 81, 5);
      // Dark joints sit at both u edges, so neighbouring repeats share one seam.
      float joint = Band(u, 0.0f, 0.004f, 0.004f) + Band(u, 1.0f, 0.004f, 0.004f);
      // Stains appear only where low-frequency noise exceeds 0.55, and they strengthen down the
      // picture: the factor rises from 0.3 at v = 0 to 1 at v = 1.
      float stain = std::clamp((TileFbm(u, v * 0.5f, 4, 82, 3) - 0.55f) * 2.f, 0.f, 1.f) * (0.3f + 0.7f * v);
      float k = 0.74f + 0.12f * n - 0.18f * stain - 0.3f * joint;
      return Grey(k);
    });
  } else if (style == "shade") {
    Fill(img, [&](float u, float v, int, int) {
      float dx = u - 0.5f, dy = v - 0.5f;
      float r = std::sqrt(dx * dx + dy * dy) * 2;
      float leaves = TileFbm(u, v, 4, 91, 4);
      // Black with alpha only: a radial falloff times a leafy noise mask, capped at 0.6 opacity.
      float a = std::clamp((1 - r) * 1.6f, 0.f, 1.f) * std::clamp(leaves * 1.6f - 0.3f, 0.f, 1.f);
      return Rgba{0, 0, 0, a * 0.6f};
    });
  } else if (style == "needle") {
    Fill(img, [&](float u, float v, int, int) {
      float n = TileFbm(u, v, 8, 101, 5), streak = TileNoise(u * 64, v * 16, 64, 102);
      float k = 0.45f + 0.35f * n + 0.2f * streak;
      return Col(k * 0.9f, k, k * 0.88f);
    });
  } else if (style == "sign") {
    Fill(img, [&](float u, float v, int, int) {
      // Black chevrons pointing right on yellow, with a black border.
      float border = (u < 0.04f || u > 0.96f || v < 0.08f || v > 0.92f) ? 1.f : 0.f;
      // Adding 3 keeps the fmod argument positive, since u * 3 minus up to 0.6 can drop below zero
      // and fmod would return a negative phase.
      float phase = std::fmod(u * 3 - std::fabs(v - 0.5f) * 1.2f + 3, 1.f);
      float chev = (phase > 0.35f && phase < 0.7f) ? 1.f : 0.f;
      if (border > 0 || chev > 0) return Grey(0.08f);
      return Col(0.98f, 0.8f, 0.1f);
    });
  } else if (style == "gutter") {
    Fill(img, [&](float u, float v, int, int) {
      // 24 slots run along v, each a quarter of its period long and spanning the middle 60% of u.
      float slot = (std::fmod(v * 24, 1.f) < 0.25f && u > 0.2f && u < 0.8f) ? 1.f : 0.f;
      float n = TileFbm(u, v, 8, 111, 4);
      return Mix(Grey(0.66f + 0.12f * n), Grey(0.12f), slot);
    });
  } else if (style == "strip") {
    Fill(img, [&](float u, float v, int, int) {
      float stripe = std::fmod(u * 4 + v * 4, 1.f) < 0.5f ? 1.f : 0.f;
      return stripe > 0 ? Col(0.85f, 0.12f, 0.1f) : Grey(0.92f);
    });
  } else if (style == "checker") {
    Fill(img, [&](float u, float v, int, int) {
      // Squares of a 16 by 2 grid alternate by the parity of their column plus row.
      int cx = int(u * 16), cy = int(v * 2);
      return ((cx + cy) & 1) ? Grey(0.08f) : Grey(0.95f);
    });
  } else if (style == "house" || style == "housenight") {
    bool night = style == "housenight";
    Fill(img, [&](float u, float v, int, int) {
      float n = TileFbm(u, v, 8, 121, 4);
      int col = int(u * 4), row = int(v * 3);
      float wu = std::fmod(u * 4, 1.f), wv = std::fmod(v * 3, 1.f);
      bool window = wu > 0.25f && wu < 0.75f && wv > 0.3f && wv < 0.75f;
      // Each cell of the 4 by 3 window grid is lit when the low two hash bits are not both zero,
      // about three cells in four. The result depends only on the cell, so a window is uniformly
      // lit or dark.
      bool lit = (Hash(col, row, 7) & 3) != 0;
      if (night) {
        if (window && lit) return Col(1.f, 0.82f, 0.45f);
        return Grey(0.04f + 0.03f * n);
      }
      if (window) return Col(0.25f + 0.1f * n, 0.3f + 0.1f * n, 0.36f + 0.1f * n);
      return Col(0.85f + 0.08f * n, 0.8f + 0.08f * n, 0.7f + 0.08f * n);
    });
  } else if (style == "lamp") {
    Fill(img, [&](float u, float v, int, int) {
      float r = std::sqrt((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f)) * 2;
      float a = r < 0.8f ? 1.f : 0.f;
      float k = std::clamp(1.2f - r, 0.f, 1.f);
      return Rgba{1, 0.85f + 0.15f * k, 0.55f + 0.45f * k, a};
    });
  } else if (style == "treecard") {
    Fill(img, [&](float u, float v, int, int) {
      // A conifer: layered tiers narrowing to the top, on a short trunk.
      float y = 1 - v;  // 0 at the bottom
      float half = 0;
      if (y > 0.1f) {
        // Height above 0.1 is split into tiers of 0.2. Each tier is widest at its base (factor
        // 0.48 at tier 0), and all widths shrink linearly to zero at the top.
        float tier = std::fmod((y - 0.1f) * 5, 1.f);
        half = (1 - (y - 0.1f) / 0.9f) * (0.36f + 0.12f * (1 - tier));
      }
      float jag = (TileNoise(u * 32, v * 32, 32, 131) - 0.5f) * 0.05f;
      bool needle = std::fabs(u - 0.5f) < half + jag;
      bool trunk = y <= 0.12f && std::fabs(u - 0.5f) < 0.04f;
      // The trunk test comes first, so in its lower part the trunk wins over the needle
      // silhouette.
      if (trunk) return Col(0.35f, 0.25f, 0.18f, 1);
      // Pixels outside the tree get alpha 0.
      if (!needle) return Rgba{0.3f, 0.4f, 0.3f, 0};
      // Needle brightness drops from the centre line toward the silhouette edge. The max with 0.01
      // avoids dividing by a zero half-width.
      float k = 0.55f + 0.35f * TileFbm(u, v, 8, 132, 3) - 0.15f * std::fabs(u - 0.5f) / std::max(half, 0.01f);
      return Col(k * 0.85f, k, k * 0.85f, 1);
    });
  } else {
    return false;
  }
  return true;
}

bool MakeSkyTexture(const std::string& style, int w, int h, Image& img) {
  img = Image(w, h);
  struct Look {
    Rgba zenith, horizon, ground;
    float clouds;  // 0..1 cover
    Rgba cloud;
    float stars;
    bool sun;
    Rgba glow;
  };
  Look l;
  // The values follow the member order of Look: zenith, horizon, ground, cloud cover, cloud
  // colour, star strength, sun flag and glow colour.
  if (style == "day") l = {Col(0.16f, 0.36f, 0.78f), Col(0.62f, 0.78f, 0.95f), Col(0.55f, 0.64f, 0.72f), 0.25f, Col(1, 1, 1), 0, true, Col(1, 0.98f, 0.9f)};
  else if (style == "day1") l = {Col(0.2f, 0.42f, 0.82f), Col(0.7f, 0.82f, 0.95f), Col(0.58f, 0.66f, 0.74f), 0.45f, Col(1, 1, 1), 0, true, Col(1, 0.98f, 0.9f)};
  else if (style == "day2") l = {Col(0.28f, 0.5f, 0.85f), Col(0.8f, 0.86f, 0.92f), Col(0.66f, 0.7f, 0.74f), 0.3f, Col(0.98f, 0.98f, 1), 0, true, Col(1, 0.95f, 0.85f)};
  else if (style == "cloudy") l = {Col(0.5f, 0.54f, 0.6f), Col(0.74f, 0.76f, 0.78f), Col(0.56f, 0.58f, 0.6f), 0.85f, Col(0.82f, 0.83f, 0.85f), 0, false, Col(0, 0, 0)};
  else if (style == "dusk") l = {Col(0.12f, 0.12f, 0.32f), Col(0.98f, 0.55f, 0.25f), Col(0.35f, 0.25f, 0.25f), 0.35f, Col(0.9f, 0.5f, 0.4f), 0.2f, true, Col(1, 0.6f, 0.3f)};
  else if (style == "night") l = {Col(0.01f, 0.015f, 0.05f), Col(0.06f, 0.08f, 0.16f), Col(0.03f, 0.035f, 0.06f), 0.1f, Col(0.12f, 0.13f, 0.2f), 1.f, false, Col(0, 0, 0)};
  else if (style == "rednight") l = {Col(0.06f, 0.0f, 0.01f), Col(0.45f, 0.06f, 0.04f), Col(0.12f, 0.02f, 0.02f), 0.3f, Col(0.3f, 0.04f, 0.03f), 0.5f, false, Col(0, 0, 0)};
  else return false;
  float sunU = 0.3f;
  Fill(img, [&](float u, float v, int, int) {
    // v: 0 at the zenith, 0.5 at the horizon, 1 at the nadir.
    float elev = (0.5f - v) * float(kPi);  // radians above the horizon
    Rgba c;
    if (elev >= 0) {
      // t reaches 1 at 1.35 rad, below the zenith's 1.571, so the top of the sky is flat zenith
      // colour. The 0.55 power moves the blend quickly away from the horizon.
      float t = std::pow(std::clamp(elev / 1.35f, 0.f, 1.f), 0.55f);
      c = Mix(l.horizon, l.zenith, t);
      float cl = TileFbm(u, v * 2.5f, 6, 141, 5);
      // Higher cover lowers the threshold the noise must pass: clouds 0.25 gives 0.5625 + 0.2 =
      // 0.7625, then a ramp of width 1/3. The last factor fades clouds out within about 1/6 rad of
      // the horizon.
      float cover = std::clamp((cl - (1 - l.clouds) * 0.75f - 0.2f) * 3.f, 0.f, 1.f) * std::clamp(elev * 6, 0.f, 1.f);
      c = Mix(c, Mix(l.cloud, l.horizon, 0.25f * (1 - t)), cover * 0.85f);
      if (l.stars > 0) {
        // Stars fill about 3 of every 1024 cells of a 2048 by 1024 grid, with brightness from the
        // next 8 hash bits. They are suppressed within 0.08 rad of the horizon.
        uint32_t hh = Hash(int(u * 2048), int(v * 1024), 151);
        if ((hh & 1023) < 3 && elev > 0.08f) c = Mix(c, Col(1, 1, 0.95f), l.stars * float((hh >> 10) & 255) / 255.f);
      }
      if (l.sun) {
        float du = std::fabs(u - sunU);
        // Azimuth distance wraps across the u seam: u 0.95 against sunU 0.3 gives 0.65, then min
        // 0.35, times 2 pi in radians.
        du = std::min(du, 1 - du) * 2 * float(kPi);
        float sunElev = style == "dusk" ? 0.08f : 0.9f;
        // Azimuth is shortened by cos(elev), so the angle shrinks near the zenith as on a sphere.
        float ang = std::sqrt(du * du * std::cos(elev) * std::cos(elev) + (elev - sunElev) * (elev - sunElev));
        // A soft glow of up to 0.35 fades to nothing at 0.7 rad, plus a solid 0.6 disc within 0.05
        // rad of the sun.
        c = Mix(c, l.glow, std::clamp(0.35f - ang * 0.5f, 0.f, 0.35f) + (ang < 0.05f ? 0.6f : 0.f));
      }
    } else {
      // Below the horizon the colour blends from horizon to ground over 0.6 rad. Clouds, stars and
      // sun are not drawn there.
      float t = std::clamp(-elev / 0.6f, 0.f, 1.f);
      c = Mix(l.horizon, l.ground, t);
    }
    c.a = 1;
    return c;
  });
  return true;
}

std::string SkyModelText(const std::string& tex) {
  MqoMaterial m;
  m.name = "sky";
  m.dif = 0, m.amb = 0, m.emi = 1;
  m.tex = tex;
  CourseFrame o("sky", 1.0);
  // The sphere has 17 rings of 33 vertices. The column at i = seg repeats i = 0 so the seam can
  // carry u = 1, and each pole is repeated once per column.
  const int seg = 32, rings = 16;
  const double r = 370;
  std::vector<int> idx;
  for (int j = 0; j <= rings; ++j) {
    // j = 0 is the top pole (elevation pi/2) and j = rings is the bottom pole, matching v running
    // from 0 at the top to 1 at the bottom in the sky texture.
    double elev = kPi / 2 - kPi * j / rings;
    for (int i = 0; i <= seg; ++i) {
      double az = 2 * kPi * i / seg;
      idx.push_back(o.Vertex(std::sin(az) * std::cos(elev) * r, std::sin(elev) * r, std::cos(az) * std::cos(elev) * r));
    }
  }
  // Maps column i and ring j to the index that Vertex returned for that grid point.
  auto at = [&](int i, int j) { return idx[size_t(j * (seg + 1) + i)]; };
  for (int j = 0; j < rings; ++j)
    for (int i = 0; i < seg; ++i) {
      float u0 = float(i) / seg, u1 = float(i + 1) / seg, v0 = float(j) / rings, v1 = float(j + 1) / rings;
      double az = 2 * kPi * (i + 0.5) / seg, elev = kPi / 2 - kPi * (j + 0.5) / rings;
      // The wanted normal is the negated direction of the cell's centre, so every face is wound
      // toward the inside of the sphere.
      double nx = -std::sin(az) * std::cos(elev), ny = -std::sin(elev), nz = -std::cos(az) * std::cos(elev);
      // All vertices of the top ring share the pole position, so the top ring uses triangles with
      // their UV apex at the middle of the column. The bottom ring does the same at the other
      // pole.
      if (j == 0) {
        const float uv[6] = {(u0 + u1) / 2, v0, u0, v1, u1, v1};
        o.Tri(at(i, 0), at(i, 1), at(i + 1, 1), 0, uv, nx, ny, nz);
      } else if (j == rings - 1) {
        const float uv[6] = {u0, v0, (u0 + u1) / 2, v1, u1, v0};
        o.Tri(at(i, j), at(i, j + 1), at(i + 1, j), 0, uv, nx, ny, nz);
      } else {
        const float uv[8] = {u0, v0, u0, v1, u1, v1, u1, v0};
        o.Quad(at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j), 0, uv, nx, ny, nz);
      }
    }
  std::vector<CourseFrame> frames;
  frames.push_back(std::move(o));
  return CourseModelText({m}, frames);
}

namespace {

// Points of the road every `step` units in the direction-0 order.
std::vector<RoadPoint> RoadTrace(const CourseGeometry& g, double step) {
  std::vector<RoadPoint> out;
  // The distance s accumulates by step, so samples fall at 0, step, 2 * step and so on while
  // within the length. Length 10 with step 4 samples 0, 4 and 8.
  for (double s = 0; s <= g.length; s += step) out.push_back(g.At(s));
  // A closed road repeats its start to close the loop. An open road ends exactly at its length,
  // which may land close to the previous sample.
  if (g.closed) out.push_back(g.At(0));
  else out.push_back(g.At(g.length));
  return out;
}

void Polyline(Image& img, const std::vector<std::pair<float, float>>& pts, float width, Rgba c) {
  // Draws consecutive segments, so fewer than two points draws nothing.
  for (size_t i = 0; i + 1 < pts.size(); ++i)
    StrokeLine(img, pts[i].first, pts[i].second, pts[i + 1].first, pts[i + 1].second, width, c);
}

}  // namespace

void DrawRaceMap(const CourseBuild& b, Image& img) {
  const CourseGeometry& g = b.geometry;
  const CourseInfo& info = *g.info;
  const TerrainField& t = *b.terrain;
  // The land, shaded, under a dark veil.
  const int grid = 128;
  std::vector<float> hs(size_t(grid + 1) * (grid + 1));
  // The span is the world distance covered by one grid cell, because the pixel-to-world mappings
  // below change by mapSx or mapSz per map pixel.
  double spanX = 1024 * info.mapSx / grid, spanZ = 1024 * info.mapSz / grid;
  auto worldX = [&](double px) { return info.mapKx - (info.mapA - px) * info.mapSx; };
  auto worldZ = [&](double py) { return (info.mapB - py) * info.mapSz - info.mapKz; };
  // Heights are sampled at 129 by 129 points spread over 1024 map pixels. The whole image
  // therefore shows that 1024-pixel span whatever its own size.
  for (int j = 0; j <= grid; ++j)
    for (int i = 0; i <= grid; ++i)
      hs[size_t(j) * (grid + 1) + size_t(i)] = float(t.Height(worldX(i * 1024.0 / grid), worldZ(j * 1024.0 / grid)));
  float lo = 1e30f, hi = -1e30f;
  for (float h : hs) lo = std::min(lo, h), hi = std::max(hi, h);
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x) {
      float fx = (x + 0.5f) * grid / img.w, fy = (y + 0.5f) * grid / img.h;
      int i = std::min(grid - 1, int(fx)), j = std::min(grid - 1, int(fy));
      float tx = fx - i, ty = fy - j;
      auto H = [&](int a, int c) { return hs[size_t(c) * (grid + 1) + size_t(a)]; };
      // Bilinear height within the cell, for colour.
      float h = (H(i, j) * (1 - tx) + H(i + 1, j) * tx) * (1 - ty) + (H(i, j + 1) * (1 - tx) + H(i + 1, j + 1) * tx) * ty;
      // Forward differences across the cell divided by its world span give slopes in height per
      // world unit.
      float gx = (H(i + 1, j) - H(i, j)) / float(spanX), gy = (H(i, j + 1) - H(i, j)) / float(spanZ);
      // The light comes from one fixed side, and the shade is kept within 0.2..1.
      float shade = std::clamp(0.55f + (gx * -0.6f + gy * 0.6f) * 2.f, 0.2f, 1.f);
      // The max with 1 keeps nearly flat land from being stretched over the full colour range:
      // when all heights are equal, k is 0 and the land takes the low colour.
      float k = (h - lo) / std::max(hi - lo, 1.f);
      Rgba c = Mix(Col(0.1f, 0.22f, 0.12f), Col(0.45f, 0.42f, 0.32f), k);
      // Alpha 0.62 for every land pixel forms the dark veil.
      img.at(x, y) = Rgba{c.r * shade, c.g * shade, c.b * shade, 0.62f};
    }
  // The road.
  std::vector<std::pair<float, float>> pts;
  // The sample step is 0.7 of the smaller world distance per map pixel, so consecutive road points
  // fall less than a pixel apart.
  for (const RoadPoint& p : RoadTrace(g, std::min(info.mapSx, info.mapSz) * 0.7)) {
    double px, py;
    CourseMapPixel(info, p.x, p.z, &px, &py);
    pts.push_back({float(px), float(py)});
  }
  // A wide dark stroke first, then a narrower light one on top, leaves a dark outline around the
  // road.
  Polyline(img, pts, 10, Rgba{0, 0, 0, 0.9f});
  Polyline(img, pts, 5.5f, Rgba{1, 0.96f, 0.78f, 1});
  for (int d = 0; d < 2; ++d) {
    double px, py;
    CourseMapPixel(info, info.start[d].x, info.start[d].z, &px, &py);
    Rgba c = d == 0 ? Rgba{0.25f, 1, 0.35f, 1} : Rgba{1, 0.3f, 0.25f, 1};
    // Lap courses draw both start markers in white. Other courses draw direction 0 green and
    // direction 1 red.
    if (info.lap) c = Rgba{1, 1, 1, 1};
    FillDisc(img, float(px), float(py), 7, Rgba{0, 0, 0, 1});
    FillDisc(img, float(px), float(py), 5, c);
  }
}

void DrawCourseMap(const CourseBuild& b, Image& img) {
  const CourseGeometry& g = b.geometry;
  // 1500 steps along the road, whatever its length.
  std::vector<RoadPoint> trace = RoadTrace(g, g.length / 1500);
  double minX = 1e30, maxX = -1e30, minZ = 1e30, maxZ = -1e30;
  for (const RoadPoint& p : trace) {
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
  }
  float W = float(img.w), H = float(img.h);
  // Fits the road's bounding box into 84% of the image on both axes. The max with 1 avoids
  // dividing by zero for a straight road along one axis.
  double k = std::min((W * 0.84) / std::max(1.0, maxX - minX), (H * 0.84) / std::max(1.0, maxZ - minZ));
  // The screens turn and scale the map about its centre (the loading screen
  // up to scale 1 with its centre 180 pixels below the top): the road and its
  // marks keep inside the disc of 0.68 of the half side, at any turn.
  double far = 1.0;
  for (const RoadPoint& p : trace)
    far = std::max(far, std::hypot(p.x - (minX + maxX) / 2, p.z - (minZ + maxZ) / 2));
  // Caps the scale so the farthest road point lies within 0.68 of half the smaller side, less a
  // marker radius of W / 30. With W = H = 256 and far = 1000, k = (87.04 - 8.53) / 1000, about
  // 0.0785 pixels per unit.
  k = std::min(k, (std::min(W, H) * 0.5 * 0.68 - W / 30) / far);
  auto px = [&](double x) { return float(W / 2 + (x - (minX + maxX) / 2) * k); };
  // Z grows upward on the picture because y is flipped.
  auto py = [&](double z) { return float(H / 2 - (z - (minZ + maxZ) / 2) * k); };
  std::vector<std::pair<float, float>> pts;
  for (const RoadPoint& p : trace) pts.push_back({px(p.x), py(p.z)});
  Polyline(img, pts, W / 28, Rgba{0, 0, 0, 0.85f});
  Polyline(img, pts, W / 60, Rgba{1, 0.878f, 0.376f, 1});
  const CourseInfo& info = *g.info;
  for (int d = 0; d < 2; ++d) {
    Rgba c = d == 0 ? Rgba{0.2f, 1, 0.3f, 1} : Rgba{1, 0.25f, 0.2f, 1};
    // On lap courses only the direction-0 marker is drawn.
    if (info.lap && d == 1) continue;
    FillDisc(img, px(info.start[d].x), py(info.start[d].z), W / 30, Rgba{0, 0, 0, 0.9f});
    FillDisc(img, px(info.start[d].x), py(info.start[d].z), W / 42, c);
  }
}
