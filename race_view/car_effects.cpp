#include "race_view/car_effects.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "foundation/car_paint.h"
#include "foundation/image_registry.h"
#include "foundation/resource_pack.h"
#include "platform/kit.h"
#include "race/opponent.h"
#include "race/player_car.h"

CarEffectsRecord CarEffects[2];
PostEffectRecord PostEffects[2];

namespace {

constexpr float kPi = 3.14159265358979f;

const char* const kSmokePicture = "GameData\\Graph\\Race\\Graph_Effect_Aura2.png";
const char* const kSkidPicture = "GameData\\Graph\\Race\\Graph_Effect_Squeal.png";

// ---- Turbo fire -------------------------------------------------------------------------

constexpr int kCarCount = 69;

// Flame file codes by car id (null: no flame), and the complete-aero codes.
const char* const kFlameCodes[kCarCount] = {
    "FD3S",   "86",     "S13",   "AE86T3", "R34",   "CT9A",     "EF6",   "RPS13", "EA11R",     "Actor",
    "GC8",    "JZA80",  "NA1",   "S14",    "FC3S",  "S15",      "CZ9A",  "AP1",   "R32",       "GDBC",
    "Z33",    "NA2",    "AW11",  "AE86L3", "AE86L2", "AE86T2",  "RPS13-2", nullptr, "EG6",     "FD3S",
    "CT9A9",  "AHIRU",  "R35",   "SE3P",   "ZF1",   "GRB",      "EP91",  "FD2",   "NA6CE",     "ZZW30",
    "SXE10",  "FT86",   "TSS11", "Z30",    "JB",    "DC2",      "CP9A5", "GDBF",  "AE85L",     "FD3STuned",
    "SW20",   "EK9",    "N14",   "AE111",  "AE92",  "S15Tuned", nullptr, "CXD",   "JCESE1",    "AX9",
    "BRZ",    "LA400K", "CP9A6", "GDBA",   "R33",   "EP82",     "S12",   "A175",  "ST205",
};

struct AeroFlame {
  int carId;
  const char* code;
};
const AeroFlame kAeroFlames[] = {{0, "FD3SGenki"}, {14, "FC3STuned"}, {15, "S15Tuned"},
                                 {29, "FD3STuned"}, {64, "R33Tuned"},  {65, "EP82Tuned"}};

constexpr int kSpecialTuneCar = 58;
constexpr float kFlameScale = 0.5f;

// ---- Smoke and skid marks ----------------------------------------------------------------

constexpr int kPuffAlpha = 255;
constexpr int kPuffFade = 5;
constexpr double kPuffStartSize = 1.0;
constexpr float kPuffNearEye = 300.0f;    // nearer puffs stay small
constexpr float kBillboardMinEye = 50.0f;  // no billboard this near the eye
constexpr float kPuffBillboardSize = 20.0f;
constexpr int kSkidSampleFrames = 2;       // skidTick counts 0..2
constexpr double kSkidMinSpeed = 40.0;     // km/h
constexpr double kSkidSteerShare = 0.9;
constexpr float kSkidMaxEye = 2500.0f;
constexpr float kSkidDrop = 15.0f;         // marks lie this far below the wheel centres
constexpr float kSkidHalfWidth = 5.0f;
constexpr float kSkidOverlap = 0.5f;
constexpr float kSkidMinLength = 1e-3f;    // shorter segments have no direction: skipped

bool IsSet(Vec3f p) { return p.x != 0.0f || p.y != 0.0f || p.z != 0.0f; }

// The length of (x, y, z) as VectorLength gives it, here where the frame's
// thousands of mark points can have it without a call.
inline float Length(float x, float y, float z) { return std::sqrt(x * x + y * y + z * z); }

inline float Distance(Vec3f a, Vec3f b) { return Length(a.x - b.x, a.y - b.y, a.z - b.z); }

// The squared distance from a to b: a mark point is near enough when it is
// no more than the square of the reach (no root per point).
inline float DistanceSquared(Vec3f a, Vec3f b) {
  const float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
  return x * x + y * y + z * z;
}
constexpr float kSkidMaxEyeSquared = kSkidMaxEye * kSkidMaxEye;

// TransformDirection, inline.
inline Vec3f Turn(Vec3f v, const Mat4f& m) {
  return Vec3f{v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0],
               v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1],
               v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2]};
}

int Ring(int i) { return ((i % SkidSampleCount) + SkidSampleCount) % SkidSampleCount; }

// Side of a wheel line: wheels 1 and 3 (indices 0, 2) side A, 2 and 4 side B.
int SideOf(int wheel) { return wheel & 1; }

bool OverGutter(int gutterSide, int side) {
  return side == 0 ? gutterSide == 1 || gutterSide == 3 : gutterSide == 2 || gutterSide == 3;
}

void FreePuff(CarEffectsRecord* fx, int i) {
  for (Vec3f& p : fx->puffPoints[i]) p = Vec3f{0, 0, 0};
  fx->puffAge[i] = 0;
  fx->puffSize[i] = kPuffStartSize;
  fx->puffAlpha[i] = kPuffAlpha;
  fx->puffAngle[i] = 0;
  fx->puffSpeed[i] = 0;
}

// The size a puff grows to, by the shown speed at its emission.
double PuffTargetSize(double v) {
  if (v < 70) return 3;
  if (v <= 150) {
    const double s = (v - 70) / 80 * 45;
    return s < 3 ? 3 : s;
  }
  return 45;
}

// Quads of one batch of skid-mark segments, drawn in one call. The most a
// frame needs is 298 steps of four wheel lines (the ends go in a batch of
// their own).
constexpr int kMaxSkidQuads = 4 * (SkidSampleCount - 2);

struct SkidBatch {
  Vertex3D vertices[4 * kMaxSkidQuads];
  unsigned short indices[6 * kMaxSkidQuads];
  int quads = 0;
};

// Every vertex of a mark is alike but for its position, and the indices of the
// n-th quad never change: both are written once.
SkidBatch& Batch() {
  static SkidBatch* const batch = [] {
    auto* b = new SkidBatch;
    for (Vertex3D& v : b->vertices) {
      v.normal = Vec3f{0, 1, 0};
      v.diffuse = ColorU8{255, 255, 255, 255};
      v.specular = ColorU8{255, 255, 255, 255};
      v.u = v.v = v.su = v.sv = 0.0f;
    }
    static const unsigned short kQuad[6] = {0, 1, 2, 2, 3, 0};
    for (int q = 0; q < kMaxSkidQuads; ++q)
      for (int k = 0; k < 6; ++k) b->indices[q * 6 + k] = static_cast<unsigned short>(q * 4 + kQuad[k]);
    return b;
  }();
  return *batch;
}

// The corners of one mark segment, from its two points. A laid segment keeps
// its points frame after frame, so its corners are worked out once: a frame
// only compares the points it finds with the ones the corners came from.
struct SkidSegment {
  Vec3f n{}, o{};  // as AddSkidQuad received them
  bool known = false;
  bool drawn = false;  // false: too short to have a direction
  Vec3f corners[4]{};
};

bool SamePoints(const SkidSegment& s, const Vec3f& n, const Vec3f& o) {
  return std::memcmp(&s.n, &n, sizeof n) == 0 && std::memcmp(&s.o, &o, sizeof o) == 0;
}

void WorkOutSegment(SkidSegment* s, Vec3f n, Vec3f o) {
  s->n = n;
  s->o = o;
  s->known = true;
  s->drawn = false;
  n.y -= kSkidDrop;
  o.y -= kSkidDrop;
  const float ax = o.x - n.x, ay = o.y - n.y, az = o.z - n.z;
  const float length = Length(ax, ay, az);
  if (length < kSkidMinLength) return;
  const Vec3f d{ax / length, ay / length, az / length};
  // The quarter turns either way, made once.
  static const Mat4f kToLeft = MakeRotationMatrixY(-kPi / 2);
  static const Mat4f kToRight = MakeRotationMatrixY(kPi / 2);
  const Vec3f l = Turn(d, kToLeft), r = Turn(d, kToRight);
  const Vec3f left{l.x * kSkidHalfWidth, l.y * kSkidHalfWidth, l.z * kSkidHalfWidth};
  const Vec3f right{r.x * kSkidHalfWidth, r.y * kSkidHalfWidth, r.z * kSkidHalfWidth};
  o = Vec3f{o.x + d.x * kSkidOverlap, o.y + d.y * kSkidOverlap, o.z + d.z * kSkidOverlap};
  s->corners[0] = Vec3f{n.x + left.x, n.y + left.y, n.z + left.z};
  s->corners[1] = Vec3f{n.x + right.x, n.y + right.y, n.z + right.z};
  s->corners[2] = Vec3f{o.x + right.x, o.y + right.y, o.z + right.z};
  s->corners[3] = Vec3f{o.x + left.x, o.y + left.y, o.z + left.z};
  s->drawn = true;
}

// The segments of the two cars' rings (by ring slot and wheel), and one for
// whatever else draws marks.
struct SkidSegments {
  const CarEffectsRecord* owner = nullptr;
  SkidSegment segments[SkidSampleCount][4];
};

SkidSegments* SegmentsOf(const CarEffectsRecord* fx) {
  static auto* const rings = new SkidSegments[2];
  for (int k = 0; k < 2; ++k) {
    if (rings[k].owner == fx) return &rings[k];
  }
  for (int k = 0; k < 2; ++k) {
    if (rings[k].owner == nullptr) {
      rings[k].owner = fx;
      return &rings[k];
    }
  }
  return nullptr;
}

// One mark segment from the newer point n to the older point o; `segment`
// (or null) keeps its corners between frames. The points come by reference:
// a 12-byte point passed by value is split over two registers and read back
// whole from the stack, which stalls on every quad.
void AddSkidQuad(SkidBatch* batch, const Vec3f& n, const Vec3f& o, SkidSegment* segment = nullptr) {
  if (batch->quads >= kMaxSkidQuads) return;
  SkidSegment scratch;
  SkidSegment* s = segment ? segment : &scratch;
  if (!s->known || !SamePoints(*s, n, o)) WorkOutSegment(s, n, o);
  if (!s->drawn) return;
  Vertex3D* v = &batch->vertices[batch->quads * 4];
  for (int k = 0; k < 4; ++k) v[k].position = s->corners[k];
  ++batch->quads;
}

void FlushSkidBatch(SkidBatch* batch, int image) {
  if (batch->quads > 0) DrawIndexedTriangles3D(batch->vertices, batch->quads * 4, batch->indices, batch->quads * 2, image, 1);
  batch->quads = 0;
}

// The marks are lit black: their alpha is the material's times the texel's.
void SetSkidMaterial() {
  DrawMaterial m{};
  m.diffuse = ColorF{0, 0, 0, 1};
  m.ambient = m.specular = m.emissive = ColorF{0, 0, 0, 0};
  m.power = 20;
  SetDrawMaterial(m);
}

// ---- Lamp glow --------------------------------------------------------------------------

constexpr int kGlowDivisor = 8;
constexpr int kGlowBlurWidth = 16;
constexpr int kGlowBlurStrength = 90;
constexpr float kLitLampRed = 0.5f;
constexpr float kOpaqueOpponent = 0.9f;

// The meshes of the lit lamp materials of one car.
void DrawLitLamps(int model) {
  const bool tailLit = GetModelMaterialEmissive(model, BodyMaterialTailLamp).r >= kLitLampRed;
  const bool headLit = GetModelMaterialEmissive(model, BodyMaterialHeadlamp).r >= kLitLampRed;
  const int meshes = GetModelMeshCount(model);
  for (int mesh = 0; mesh < meshes; ++mesh) {
    const int material = GetModelMeshMaterialIndex(model, mesh);
    if ((material == BodyMaterialTailLamp && tailLit) || (material == BodyMaterialHeadlamp && headLit))
      DrawModelMesh(model, mesh);
  }
}

void DeleteTarget(int* target) {
  if (*target != -1) DeleteHandle(*target);
  *target = -1;
}

}  // namespace

// ---- Turbo fire -------------------------------------------------------------------------

const char* TurboFireCode(int carId, int completeAero, int specialTuneKind) {
  if (carId < 0 || carId >= kCarCount) return nullptr;
  if (carId == kSpecialTuneCar) return specialTuneKind <= 1 ? "JCESE1" : "JCESE2";
  if (completeAero != 0) {
    for (const AeroFlame& a : kAeroFlames)
      if (a.carId == carId) return a.code;
  }
  return kFlameCodes[carId];
}

void LoadTurboFire(CarEffectsRecord* effects, int carId, int completeAero, int specialTuneKind) {
  if (effects->flameModel != -1) DeleteModel(effects->flameModel);
  effects->flameModel = -1;
  // The pictures of an earlier call go first, so repeated rounds hold the same
  // number of pictures (a slot no longer registered is skipped).
  for (int* picture : {&effects->smokeImage, &effects->skidImage}) {
    if (*picture != -1) ReleaseImage(picture);
    *picture = -1;
  }
  if (const char* code = TurboFireCode(carId, completeAero, specialTuneKind)) {
    char path[96];
    std::snprintf(path, sizeof path, "GameData\\Model\\Cars\\TurboFire\\Fire_%s.mqo", code);
    effects->flameModel = LoadPackModel(path);
  }
  effects->smokeImage = LoadPackImage(kSmokePicture, &effects->smokeImage);
  effects->skidImage = LoadPackImage(kSkidPicture, &effects->skidImage);
}

void ResetCarEffects(CarEffectsRecord* effects) {
  CarEffectsRecord& fx = *effects;
  if (fx.flameModel != -1) SetModelScale(fx.flameModel, Vec3f{kFlameScale, kFlameScale, kFlameScale});
  fx.smokeTick = fx.smokeNext = 0;
  for (int i = 0; i < SmokePuffCount; ++i) FreePuff(&fx, i);
  fx.skidNext = 0;
  fx.skidWrapped = fx.skidLive = 0;
  fx.skidTick = 0;
  for (int i = 0; i < SkidSampleCount; ++i) {
    for (Vec3f& p : fx.skidPoints[i]) p = Vec3f{0, 0, 0};
    fx.skidJoined[i][0] = fx.skidJoined[i][1] = 0;
  }
  for (Vec3f& e : fx.skidEnds) e = Vec3f{0, 0, 0};
}

void PoseTurboFire(const CarEffectsRecord* effects, const AfterfireRecord* fire) {
  if (effects->flameModel == -1) return;
  SetModelPosition(effects->flameModel,
                   AddVectors(fire->flamePosition, ScaleVector(fire->flameForward, fire->flameOffset)));
  SetModelRotationXYZ(effects->flameModel, Vec3f{fire->flameTurnX, fire->flameTurnY, 0.0f});
}

void DrawTurboFire(const CarEffectsRecord* effects, const AfterfireRecord* fire) {
  if (effects->flameModel != -1 && fire->flameOffset < FlameRestOffset) DrawWholeModel(effects->flameModel);
}

// ---- Smoke and skid marks ----------------------------------------------------------------

void UpdateCarTrails(CarEffectsRecord* effects, int driftLeft, int driftRight, int gutterSide, Vec3f eye,
                     const Vec3f wheels[4], double steerLeft, double steerRight, double steerLimit,
                     double shownSpeed) {
  CarEffectsRecord& fx = *effects;
  // 1. A puff every second frame of a drift.
  int emitted = -1;
  if (driftLeft == 0 && driftRight == 0) {
    fx.smokeNext = 0;
    fx.smokeTick = 0;
  } else {
    if (fx.smokeTick % 2 == 0) {
      const int i = fx.smokeNext;
      for (int k = 0; k < 4; ++k) fx.puffPoints[i][k] = wheels[k];
      fx.puffAge[i] = 0;
      fx.puffSize[i] = kPuffStartSize;
      fx.puffAlpha[i] = kPuffAlpha;
      fx.puffAngle[i] = GetRandomUpTo(360);
      fx.puffSpeed[i] = shownSpeed;
      emitted = i;
      if (++fx.smokeNext >= SmokePuffCount) fx.smokeNext = 0;
    }
    if (++fx.smokeTick >= SmokePuffCount) fx.smokeTick = 0;
  }
  // 2. Puffs grow and fade. A slot holds a puff when it has aged or was just
  // written (its points may have a coordinate of exactly 0).
  for (int i = 0; i < SmokePuffCount; ++i) {
    if (fx.puffAge[i] > 0 || i == emitted) {
      ++fx.puffAge[i];
      const double v = fx.puffSpeed[i];
      double s = PuffTargetSize(v);
      if (Distance(eye, fx.puffPoints[i][2]) < kPuffNearEye) s = 3;
      if (fx.puffSize[i] >= s) {
        fx.puffSize[i] = s;
      } else if (v < 150) {
        fx.puffSize[i] += 0.2;
      } else if (v < 230) {
        fx.puffSize[i] += 0.4;
      } else if (v > 230) {
        fx.puffSize[i] += 0.6;
      } else {
        fx.puffSize[i] = s;
      }
    }
    if (fx.puffAlpha[i] <= 0 || (fx.puffAlpha[i] -= kPuffFade) <= 0 || fx.puffAge[i] == 0) FreePuff(&fx, i);
  }
  // 3. Marks while drifting, or steering hard above 40 km/h.
  const double hard = kSkidSteerShare * steerLimit;
  if ((shownSpeed <= kSkidMinSpeed || (steerLeft <= hard && steerRight <= hard)) && driftLeft < 1 &&
      driftRight < 1) {
    fx.skidLive = 0;
    return;
  }
  // 4. Between samples the live ends follow the wheels.
  if (fx.skidTick < kSkidSampleFrames) {
    ++fx.skidTick;
    if (fx.skidLive == 1) {
      for (int w = 0; w < 4; ++w) fx.skidEnds[w] = OverGutter(gutterSide, SideOf(w)) ? Vec3f{0, 0, 0} : wheels[w];
    }
    return;
  }
  // 5. A sample every third frame.
  fx.skidTick = 0;
  const int n = fx.skidNext;
  for (int w = 0; w < 4; ++w) fx.skidPoints[n][w] = OverGutter(gutterSide, SideOf(w)) ? Vec3f{0, 0, 0} : wheels[w];
  for (int side = 0; side < 2; ++side)
    fx.skidJoined[n][side] = fx.skidLive == 1 && !OverGutter(gutterSide, side) ? 1 : 0;
  ++fx.skidNext;
  fx.skidLive = 1;
  if (fx.skidNext >= SkidSampleCount) {
    fx.skidNext = 0;
    fx.skidWrapped = 1;
  }
  for (Vec3f& e : fx.skidEnds) e = Vec3f{0, 0, 0};
}

void DrawSkidMarkEnds(const CarEffectsRecord* effects, Vec3f eye) {
  const CarEffectsRecord& fx = *effects;
  SetSkidMaterial();
  if (fx.skidNext <= 1 && fx.skidWrapped != 1) return;
  const int newest = Ring(fx.skidNext - 1);
  SkidBatch& batch = Batch();
  batch.quads = 0;
  for (int w = 0; w < 4; ++w) {
    const Vec3f end = fx.skidEnds[w];
    const Vec3f sample = fx.skidPoints[newest][w];
    if (fx.skidJoined[newest][SideOf(w)] == 1 && IsSet(end) && IsSet(sample) &&
        DistanceSquared(eye, end) <= kSkidMaxEyeSquared)
      AddSkidQuad(&batch, end, sample);
  }
  FlushSkidBatch(&batch, fx.skidImage);
}

void DrawSkidMarks(const CarEffectsRecord* effects, Vec3f eye) {
  const CarEffectsRecord& fx = *effects;
  // 1, 2.
  SetDepthTest3D(1);
  SetUseVertexDiffuseAsMaterial(0);
  SetUseVertexSpecularAsMaterial(0);
  SetSkidMaterial();
  DrawSkidMarkEnds(effects, eye);
  // 3. 298 segments back from the newest pair.
  SkidBatch& batch = Batch();
  batch.quads = 0;
  SkidSegments* kept = SegmentsOf(effects);
  for (int step = 0, newer = Ring(fx.skidNext - 1); step < SkidSampleCount - 2; ++step) {
    const int older = newer == 0 ? SkidSampleCount - 1 : newer - 1;
    for (int w = 0; w < 4; ++w) {
      const int side = SideOf(w);
      const Vec3f& n = fx.skidPoints[newer][w];
      const Vec3f& o = fx.skidPoints[older][w];
      if (fx.skidJoined[older][side] == 1 && fx.skidJoined[newer][side] == 1 && IsSet(n) && IsSet(o) &&
          DistanceSquared(eye, n) <= kSkidMaxEyeSquared)
        AddSkidQuad(&batch, n, o, kept ? &kept->segments[newer][w] : nullptr);
    }
    newer = older;
  }
  FlushSkidBatch(&batch, fx.skidImage);
  // 4.
  SetUseVertexDiffuseAsMaterial(1);
  SetUseVertexSpecularAsMaterial(1);
  SetDepthTest3D(0);
}

void DrawCarSmoke(const CarEffectsRecord* effects, Vec3f eye) {
  const CarEffectsRecord& fx = *effects;
  SetDepthTest3D(1);
  for (int i = 0; i < SmokePuffCount; ++i) {
    if (fx.puffAge[i] <= 0) continue;
    SetDrawBlend(BlendAlpha, fx.puffAlpha[i]);
    const float size = static_cast<float>(fx.puffSize[i] * kPuffBillboardSize);
    for (int k = 0; k < 4; ++k) {
      const Vec3f p = fx.puffPoints[i][k];
      if (Distance(eye, p) <= kBillboardMinEye) continue;
      const int degrees = k == 0 ? fx.puffAngle[i] : (fx.puffAngle[i] + 45 * k) % 180;
      const float angle = static_cast<float>(degrees * 3.14159265358979 / 180);
      DrawImageBillboard(p, 0.5f, 0.5f, size, angle, fx.smokeImage, 1, 0);
    }
  }
  SetDrawBlend(BlendNone, 255);
  SetDepthTest3D(0);
}

// ---- Lamp glow --------------------------------------------------------------------------

void CreatePostEffectScreens(PostEffectRecord* effect, float width, float height, int quality) {
  ReleasePostEffectScreens(effect);
  effect->width = static_cast<int>(width);
  effect->height = static_cast<int>(height);
  if (quality != 2) return;
  effect->glowTarget = CreateRenderTargetImage(effect->width, effect->height, 0);
  effect->glowSmall = CreateRenderTargetImage(effect->width / kGlowDivisor, effect->height / kGlowDivisor, 0);
  effect->glowBlur = CreateRenderTargetImage(effect->width / kGlowDivisor, effect->height / kGlowDivisor, 0);
}

void ReleasePostEffectScreens(PostEffectRecord* effect) {
  DeleteTarget(&effect->glowTarget);
  DeleteTarget(&effect->glowSmall);
  DeleteTarget(&effect->glowBlur);
}

void DrawLampGlow(const PostEffectRecord* effect, Vec3f eye, Vec3f lookAt, Vec3f up, float nearClip,
                  float farClip, float fieldOfView, int leaveOutOpponent, int returnTarget) {
  const PostEffectRecord& e = *effect;
  if (e.glowTarget == -1 || e.glowSmall == -1 || e.glowBlur == -1) return;
  // 1, 2.
  SetDrawTarget(e.glowTarget);
  ClearDrawTarget();
  SetCameraEyeLookAtUp(eye, lookAt, up);
  SetCameraPerspectiveFov(fieldOfView);
  SetCameraClipRange(nearClip, farClip);
  // 3, 4.
  DrawLitLamps(PlayerModels.bodyModel);
  if (leaveOutOpponent == 0 && OpponentDriver.opponentOpacity >= kOpaqueOpponent)
    DrawLitLamps(OpponentDriver.bodyModel);
  // 5.
  ApplyImageFilterTo(e.glowTarget, e.glowSmall, ImageFilterDownScale, kGlowDivisor);
  ApplyImageFilterTo(e.glowSmall, e.glowBlur, ImageFilterGaussian, kGlowBlurWidth, kGlowBlurStrength);
  // 6..8.
  SetDrawTarget(returnTarget);
  SetDrawFilter(1);
  SetDrawBlend(BlendAdd, 255);
  for (int pass = 0; pass < 2; ++pass)
    DrawImageRotated(e.width / 2, e.height / 2, static_cast<double>(kGlowDivisor), 0.0, e.glowBlur, 1);
  SetDrawBlend(BlendNone, 255);
  SetDrawFilter(0);
}
