/*
 * Turns 2D drawing calls into DrawRecords appended to the draw log instead of drawing at once.
 * Setters such as SetDrawBlend only change the file-wide g_state, and KitStampDrawState copies
 * that state into each record when it is made, so a setter affects later records only. Image calls
 * resolve their handle through StartImageRecord and give placement as four corner points, then
 * Commit hands the record and its pooled detail to the log. Image filters either run at once on
 * CPU pixels through KitFilterCpu or are left in the record for the renderer.
 */
#include "platform/draw2d.h"
#include "platform/window_internal.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/draw_log.h"
#include "platform/draw_pool.h"
#include "platform/gl_share.h"
#include "platform/handles.h"

// Declared ahead because KitStampDrawState calls it before its definition further down.
int KitSetDrawTargetFace(int target, int face);

namespace {

// Current target, blend, brightness, filter and circular clip; read only through KitStampDrawState
// and KitDrawState.
KitDrawStateValues g_state;

int Clamp255(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

// Each detail comes from the pool and holds the current target's store, so the record keeps that
// picture referenced.
std::shared_ptr<Kit2DDetail> NewDetail() {
  std::shared_ptr<Kit2DDetail> d = KitPool<Kit2DDetail>::Take();
  d->target = g_state.targetStore;
  return d;
}

// Fills the image part of a picture record; false for a bad handle.
bool StartImageRecord(DrawRecord& r, const char* name, int image, int transparent,
                      KitImageView& view, std::shared_ptr<Kit2DDetail>& detail) {
  // Cube images are refused like a bad handle; on failure r and detail are left as they were
  // passed in.
  if (!KitImageResolve(image, &view) || view.store->cube) return false;
  r.op = DrawOp::Image;
  r.name = name;
  KitStampDrawState(r);
  r.handle = image;
  r.srcX = view.x;
  r.srcY = view.y;
  r.srcW = view.w;
  r.srcH = view.h;
  r.imageW = view.store->w;
  r.imageH = view.store->h;
  r.parent = view.parent;
  r.source = view.store->source;
  r.sourceSize = view.store->sourceSize;
  r.transparent = transparent != 0;
  detail = NewDetail();
  detail->store = view.store;
  detail->clip[0] = static_cast<float>(view.clipX0);
  detail->clip[1] = static_cast<float>(view.clipY0);
  detail->clip[2] = static_cast<float>(view.clipX1);
  detail->clip[3] = static_cast<float>(view.clipY1);
  detail->hasAlpha = view.store->hasAlpha;
  return true;
}

// Corners of a w x h picture placed by a pivot: local (lx, ly) relative to the
// pivot is scaled, turned and moved to (x, y).
void PlaceCorners(DrawRecord& r, double x, double y, double left, double top, double w, double h,
                  double sx, double sy, double angle, bool mirror) {
  // Local corners in the order top-left, top-right, bottom-right, bottom-left, the order the
  // stretched and box calls also use. Example: w 10, h 6 centred (left -5, top -3), scale 2, angle
  // 0, at (100, 50) gives (90,44), (110,44), (110,56), (90,56).
  const double lx[4] = {left, left + w, left + w, left};
  const double ly[4] = {top, top, top + h, top + h};
  double c = std::cos(angle), s = std::sin(angle);
  for (int i = 0; i < 4; ++i) {
    // Mirroring negates local x before scaling and turning, so the picture flips about the pivot's
    // vertical line.
    double px = (mirror ? -lx[i] : lx[i]) * sx;
    double py = ly[i] * sy;
    r.x[i] = static_cast<float>(x + px * c - py * s);
    r.y[i] = static_cast<float>(y + px * s + py * c);
  }
}

// Moves the record into the log, leaving r moved-from; the result is always 0.
int Commit(DrawRecord& r, std::shared_ptr<Kit2DDetail> detail) {
  r.detail = std::move(detail);
  KitDrawLogAppend(std::move(r));
  return 0;
}

}  // namespace

const KitDrawStateValues& KitDrawState() { return g_state; }

void KitDrawStateResetHeadless() { g_state = KitDrawStateValues{}; }

void KitStampDrawState(DrawRecord& r) {
  // A target deleted on its own gives way to the back buffer.
  if (g_state.target != DrawTargetBackBuffer && KitHandleType(g_state.target) != HandleType::Image) {
    // The target is reset before the call below, which stamps its own SetTarget record through
    // this function; that inner stamp sees the back buffer and does not recurse. The SetTarget
    // record reaches the log before the record being stamped now.
    g_state.target = DrawTargetBackBuffer;
    g_state.targetStore.reset();
    KitSetDrawTargetFace(DrawTargetBackBuffer, 0);  // the renderer follows
  }
  r.target = g_state.target;
  r.blend = g_state.blend;
  r.factor = g_state.factor;
  r.brightR = g_state.brightR;
  r.brightG = g_state.brightG;
  r.brightB = g_state.brightB;
  r.filter = g_state.filter;
  r.clipX = g_state.clipX;
  r.clipY = g_state.clipY;
  r.clipRadius = g_state.clipRadius;
}

int KitSetDrawTargetFace(int target, int face) {
  std::shared_ptr<PixelStore> store;
  if (target != DrawTargetBackBuffer) {
    if (!KitImageIsTarget(target, &store)) return -1;
    // Faces 1 to 5 are only allowed on cube stores; the back buffer always uses face 0.
    if (face < 0 || face > 5 || (face != 0 && !store->cube)) return -1;
  } else {
    face = 0;
  }
  // The state changes before stamping, so the SetTarget record carries the new target; for the
  // back buffer the store pointer becomes empty.
  g_state.target = target;
  g_state.targetStore = store;
  DrawRecord r;
  r.op = DrawOp::SetTarget;
  r.name = "SetDrawTarget";
  KitStampDrawState(r);
  r.handle = target;
  auto d = NewDetail();
  d->targetFace = face;
  return Commit(r, d);
}

int SetDrawTarget(int target) { return KitSetDrawTargetFace(target, 0); }

int ClearDrawTarget() {
  DrawRecord r;
  r.op = DrawOp::Clear;
  r.name = "ClearDrawTarget";
  KitStampDrawState(r);
  return Commit(r, NewDetail());
}

// Out-of-range modes leave the state unchanged; the factor is clamped, so 300 becomes 255 and -4
// becomes 0.
int SetDrawBlend(int mode, int factor) {
  if (mode < BlendNone || mode > BlendSubtract) return -1;
  g_state.blend = mode;
  g_state.factor = Clamp255(factor);
  return 0;
}

int SetDrawClipCircle(int cx, int cy, int radius) {
  // Radius 0 is the cleared state ClearDrawClip sets, so an active clip needs a positive radius.
  if (radius <= 0) return -1;
  g_state.clipX = cx;
  g_state.clipY = cy;
  g_state.clipRadius = radius;
  return 0;
}

int ClearDrawClip() {
  g_state.clipX = g_state.clipY = g_state.clipRadius = 0;
  return 0;
}

int SetDrawBrightness(int r, int g, int b) {
  g_state.brightR = Clamp255(r);
  g_state.brightG = Clamp255(g);
  g_state.brightB = Clamp255(b);
  return 0;
}

int SetDrawFilter(int filter) {
  g_state.filter = filter != 0 ? 1 : 0;
  return 0;
}

int MakeScreenColor(int r, int g, int b) {
  // Packs 0xRRGGBB after clamping each channel: (300, 128, -5) gives 0xFF8000.
  return (Clamp255(r) << 16) | (Clamp255(g) << 8) | Clamp255(b);
}

int DrawImageRotated(int x, int y, double scale, double angle, int image, int transparent,
                     int mirror) {
  DrawRecord r;
  KitImageView v;
  std::shared_ptr<Kit2DDetail> d;
  if (!StartImageRecord(r, "DrawImageRotated", image, transparent, v, d)) return -1;
  r.mirror = mirror != 0;
  // The pivot is the picture's centre: local corners start at (-w/2, -h/2).
  PlaceCorners(r, x, y, -v.w / 2.0, -v.h / 2.0, v.w, v.h, scale, scale, angle, r.mirror);
  return Commit(r, d);
}

int DrawImageRotatedAboutPoint(int x, int y, int px, int py, double scale, double angle, int image,
                               int transparent) {
  DrawRecord r;
  KitImageView v;
  std::shared_ptr<Kit2DDetail> d;
  if (!StartImageRecord(r, "DrawImageRotatedAboutPoint", image, transparent, v, d)) return -1;
  // (px, py) is the pivot measured from the picture's top-left, and the picture turns about it.
  PlaceCorners(r, x, y, -px, -py, v.w, v.h, scale, scale, angle, false);
  return Commit(r, d);
}

int DrawImageRotatedAboutPointScaledXY(int x, int y, int px, int py, double sx, double sy,
                                       double angle, int image, int transparent, int turn) {
  DrawRecord r;
  KitImageView v;
  std::shared_ptr<Kit2DDetail> d;
  if (!StartImageRecord(r, "DrawImageRotatedAboutPointScaledXY", image, transparent, v, d))
    return -1;
  r.mirror = turn != 0;
  PlaceCorners(r, x, y, -px, -py, v.w, v.h, sx, sy, angle, r.mirror);
  return Commit(r, d);
}

int DrawImageStretched(int x1, int y1, int x2, int y2, int image, int transparent) {
  DrawRecord r;
  KitImageView v;
  std::shared_ptr<Kit2DDetail> d;
  if (!StartImageRecord(r, "DrawImageStretched", image, transparent, v, d)) return -1;
  // The handle is checked first, so a bad handle still gives -1, while a zero-width or zero-height
  // rectangle returns 0 without logging anything.
  if (x1 == x2 || y1 == y2) return 0;
  r.x[0] = static_cast<float>(x1), r.y[0] = static_cast<float>(y1);
  r.x[1] = static_cast<float>(x2), r.y[1] = static_cast<float>(y1);
  r.x[2] = static_cast<float>(x2), r.y[2] = static_cast<float>(y2);
  r.x[3] = static_cast<float>(x1), r.y[3] = static_cast<float>(y2);
  return Commit(r, d);
}

int DrawImageCircularGauge(int cx, int cy, double percent, int image, double startPercent,
                           double scale) {
  DrawRecord r;
  KitImageView v;
  std::shared_ptr<Kit2DDetail> d;
  // Always transparent; the op set by StartImageRecord is replaced by the gauge op.
  if (!StartImageRecord(r, "DrawImageCircularGauge", image, 1, v, d)) return -1;
  r.op = DrawOp::CircularGauge;
  PlaceCorners(r, cx, cy, -v.w / 2.0, -v.h / 2.0, v.w, v.h, scale, scale, 0.0, false);
  // NaN becomes 0 and values are kept within 0 to 100, so 150 becomes 100.
  auto clampPct = [](double p) { return std::isnan(p) ? 0.0 : std::clamp(p, 0.0, 100.0); };
  d->cx = static_cast<float>(cx);
  d->cy = static_cast<float>(cy);
  d->scale = static_cast<float>(scale);
  d->startPercent = static_cast<float>(clampPct(startPercent));
  d->endPercent = static_cast<float>(clampPct(percent));
  return Commit(r, d);
}

int DrawBoxArea(int x1, int y1, int x2, int y2, int colour, int fill) {
  DrawRecord r;
  r.op = DrawOp::Box;
  r.name = "DrawBoxArea";
  KitStampDrawState(r);
  // Ordered so corner 0 is the top-left; the colour keeps only its low 24 bits, the
  // MakeScreenColor layout.
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  r.x[0] = static_cast<float>(x1), r.y[0] = static_cast<float>(y1);
  r.x[1] = static_cast<float>(x2), r.y[1] = static_cast<float>(y1);
  r.x[2] = static_cast<float>(x2), r.y[2] = static_cast<float>(y2);
  r.x[3] = static_cast<float>(x1), r.y[3] = static_cast<float>(y2);
  r.colour = static_cast<unsigned>(colour) & 0xFFFFFFu;
  r.fill = fill != 0;
  r.transparent = true;
  return Commit(r, NewDetail());
}

int CreateSubImage(int srcX, int srcY, int w, int h, int parent) {
  return KitCreateSubImage(srcX, srcY, w, h, parent);
}

int CreateRenderTargetImage(int w, int h, int alpha) { return KitCreateRenderTarget(w, h, alpha); }

// ---- image filters -------------------------------------------------------------------

namespace {

uint8_t ToByte(double v) {
  // Rounds half up and clamps: 127.5 gives 128, 300 gives 255, -3 gives 0.
  v = std::floor(v + 0.5);
  return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

void Unpremultiply(const uint8_t* p, double* rgb) {
  double a = p[3];
  // Pixels are premultiplied; dividing by alpha recovers the straight colour, e.g. (64,0,0,128)
  // gives red 127.5, and alpha 0 gives black.
  for (int k = 0; k < 3; ++k) rgb[k] = a > 0 ? std::min(255.0, p[k] * 255.0 / a) : 0.0;
}

std::vector<double> GaussianKernel(int width) {
  // Width 5 gives radius 2 and sigma 1.25, five taps; width 1 still gives radius 1 and sigma 0.5.
  // The taps are normalised to sum to 1.
  int radius = std::max(1, width / 2);
  double sigma = std::max(0.5, width / 4.0);
  std::vector<double> k(radius * 2 + 1);
  double sum = 0;
  for (int i = -radius; i <= radius; ++i) sum += k[i + radius] = std::exp(-(i * i) / (2 * sigma * sigma));
  for (double& w : k) w /= sum;
  return k;
}

}  // namespace

std::vector<float> KitGaussianWeights(int width) {
  std::vector<double> k = GaussianKernel(width);
  return std::vector<float>(k.begin(), k.end());
}

bool KitFilterCpu(int kind, int p1, int p2, int, const uint8_t* src, int sw, int sh, uint8_t* dst,
                  int dw, int dh) {
  if (!src || !dst || sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return false;
  // Results go to a separate buffer and are copied into dst only at the end, so every read of src
  // comes first; an unknown kind returns false and leaves dst unchanged.
  std::vector<uint8_t> out(static_cast<size_t>(dw) * dh * 4);
  auto at = [&](int x, int y) {
    // Reads outside the source repeat the edge pixel.
    x = std::clamp(x, 0, sw - 1);
    y = std::clamp(y, 0, sh - 1);
    return src + (static_cast<size_t>(y) * sw + x) * 4;
  };
  switch (kind) {
    case ImageFilterMonochrome:
    case ImageFilterInvert:
      for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x) {
          // Nearest-pixel resampling to the destination size: sw 8, dw 4 maps x 3 to source x 6.
          const uint8_t* p = at(x * sw / dw, y * sh / dh);
          uint8_t* o = &out[(static_cast<size_t>(y) * dw + x) * 4];
          double c[3], a = p[3] / 255.0, res[3];
          Unpremultiply(p, c);
          if (kind == ImageFilterInvert) {
            for (int k = 0; k < 3; ++k) res[k] = 255.0 - c[k];
          } else {
            // p1 and p2 act as Cb and Cr offsets added to the pixel's luma, so 0 and 0 give plain
            // grey.
            double cb = std::clamp(p1, -255, 255), cr = std::clamp(p2, -255, 255);
            double yv = 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2];
            res[0] = yv + 1.402 * cr;
            res[1] = yv - 0.344 * cb - 0.714 * cr;
            res[2] = yv + 1.772 * cb;
          }
          // The result is premultiplied again by the source alpha, and the alpha itself is kept.
          for (int k = 0; k < 3; ++k) o[k] = ToByte(std::clamp(res[k], 0.0, 255.0) * a);
          o[3] = p[3];
        }
      break;
    case ImageFilterDownScale: {
      // Each output pixel averages a div by div block of premultiplied source values: with div 2,
      // output (1,0) averages source x 2..3, y 0..1.
      int div = std::clamp(p1, 1, 64);
      for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x) {
          double sum[4] = {0, 0, 0, 0};
          for (int j = 0; j < div; ++j)
            for (int i = 0; i < div; ++i) {
              const uint8_t* p = at(x * div + i, y * div + j);
              for (int k = 0; k < 4; ++k) sum[k] += p[k];
            }
          uint8_t* o = &out[(static_cast<size_t>(y) * dw + x) * 4];
          for (int k = 0; k < 4; ++k) o[k] = ToByte(sum[k] / (div * div));
        }
      break;
    }
    case ImageFilterGaussian: {
      std::vector<double> k = GaussianKernel(std::clamp(p1, 1, 64));
      int radius = static_cast<int>(k.size() / 2);
      // The blurred value is mixed with the resampled source: 0 keeps the source, 100 gives the
      // full blur, 50 halfway.
      double strength = std::clamp(p2, 0, 100) / 100.0;
      std::vector<double> tmp(static_cast<size_t>(dw) * dh * 4);
      // Horizontal then vertical pass on the source resampled to dst size.
      for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x)
          for (int c = 0; c < 4; ++c) {
            double s = 0;
            for (int i = -radius; i <= radius; ++i)
              s += k[i + radius] * at((std::clamp(x + i, 0, dw - 1)) * sw / dw, y * sh / dh)[c];
            tmp[(static_cast<size_t>(y) * dw + x) * 4 + c] = s;
          }
      for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x)
          for (int c = 0; c < 4; ++c) {
            double s = 0;
            for (int i = -radius; i <= radius; ++i)
              s += k[i + radius] * tmp[(static_cast<size_t>(std::clamp(y + i, 0, dh - 1)) * dw + x) * 4 + c];
            double orig = at(x * sw / dw, y * sh / dh)[c];
            out[(static_cast<size_t>(y) * dw + x) * 4 + c] = ToByte(orig + (s - orig) * strength);
          }
      break;
    }
    default:
      return false;
  }
  std::copy(out.begin(), out.end(), dst);
  return true;
}

int ApplyImageFilterTo(int src, int dst, int filter, int p1, int p2, int p3) {
  if (filter != ImageFilterMonochrome && filter != ImageFilterGaussian &&
      filter != ImageFilterDownScale && filter != ImageFilterInvert)
    return -1;
  std::shared_ptr<PixelStore> s = KitImageStore(src), t = KitImageStore(dst);
  // Both pictures must be Ready and not cube maps.
  if (!s || !t || s->state != PixelState::Ready || t->state != PixelState::Ready || s->cube || t->cube)
    return -1;
  // The filtered picture may cover texels that were transparent.
  t->boxKnown = false;
  t->modified = true;
  DrawRecord r;
  r.op = DrawOp::Filter;
  r.name = src == dst ? "ApplyImageFilter" : "ApplyImageFilterTo";
  KitStampDrawState(r);
  r.handle = src;
  // parent carries the destination handle for filter records.
  r.parent = dst;
  r.imageW = t->w;
  r.imageH = t->h;
  r.srcW = s->w;
  r.srcH = s->h;
  auto d = NewDetail();
  d->store = s;
  d->dst = t;
  d->filterKind = filter;
  d->p1 = p1;
  d->p2 = p2;
  d->p3 = p3;
  // Without a GPU upload yet (headless, or a picture not drawn so far) the CPU
  // pixels are filtered at once; the renderer filters textures on the GPU.
  if (!s->renderTarget && !t->renderTarget && s->uploadedVersion != s->version &&
      t->uploadedVersion != t->version && !s->rgba.empty() && !t->rgba.empty()) {
    std::vector<uint8_t> out(t->rgba.size());
    if (KitFilterCpu(filter, p1, p2, p3, s->rgba.data(), s->w, s->h, out.data(), t->w, t->h)) {
      t->rgba = std::move(out);
      t->version++;
    }
    d->filterKind = -1;  // done
  }
  return Commit(r, d);
}

int ApplyImageFilter(int image, int filter, int p1, int p2, int p3) {
  return ApplyImageFilterTo(image, image, filter, p1, p2, p3);
}

// Do nothing and report success.
int ReleaseMaskScreen() { return 0; }
int DeleteAllMasks() { return 0; }

int DeleteAllImages() {
  KitDeleteAllImageHandles();
  // Leaves a deleted target at once, logging the switch back to the back buffer.
  if (g_state.target != DrawTargetBackBuffer) SetDrawTarget(DrawTargetBackBuffer);
  return 0;
}
