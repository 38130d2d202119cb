#include "platform/image.h"

#include <png.h>
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <cstdio>
#include <cstring>

#include "platform/async_load.h"
#include "platform/gl_share.h"
#include "platform/handles.h"

namespace {

constexpr int kMaxSide = 16384;
constexpr long long kMaxPixels = 64LL * 1024 * 1024;

bool SizeOk(long long w, long long h) {
  return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && w * h <= kMaxPixels;
}

// ---- PNG ------------------------------------------------------------------

bool DecodePng(const uint8_t* data, size_t size, DecodedPicture& out) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&img, data, size)) return false;
  bool alpha = (img.format & PNG_FORMAT_FLAG_ALPHA) != 0 ||
               (img.format & PNG_FORMAT_FLAG_COLORMAP) != 0;  // palettes may carry tRNS
  if (!SizeOk(img.width, img.height)) {
    png_image_free(&img);
    return false;
  }
  img.format = PNG_FORMAT_RGBA;
  out.w = static_cast<int>(img.width);
  out.h = static_cast<int>(img.height);
  out.rgba.assign(PNG_IMAGE_SIZE(img), 0);
  if (!png_image_finish_read(&img, nullptr, out.rgba.data(), 0, nullptr)) {
    png_image_free(&img);
    return false;
  }
  out.hasAlpha = alpha;
  return true;
}

// ---- JPEG -----------------------------------------------------------------

struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

void JpegFail(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}
void JpegQuiet(j_common_ptr, int) {}

// No C++ objects with destructors live between setjmp and longjmp here.
bool DecodeJpegInto(const uint8_t* data, size_t size, uint8_t** pixels, int* w, int* h) {
  jpeg_decompress_struct cinfo;
  JpegError err;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = JpegFail;
  err.mgr.emit_message = JpegQuiet;
  uint8_t* volatile buffer = nullptr;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    std::free(buffer);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  cinfo.out_color_space = JCS_EXT_RGBA;
  if (!SizeOk(cinfo.image_width, cinfo.image_height)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_start_decompress(&cinfo);
  size_t stride = static_cast<size_t>(cinfo.output_width) * 4;
  buffer = static_cast<uint8_t*>(std::malloc(stride * cinfo.output_height));
  if (!buffer) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = buffer + stride * cinfo.output_scanline;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  *w = static_cast<int>(cinfo.output_width);
  *h = static_cast<int>(cinfo.output_height);
  jpeg_destroy_decompress(&cinfo);
  *pixels = buffer;
  return true;
}

bool DecodeJpeg(const uint8_t* data, size_t size, DecodedPicture& out) {
  uint8_t* pixels = nullptr;
  int w = 0, h = 0;
  if (!DecodeJpegInto(data, size, &pixels, &w, &h)) return false;
  out.w = w;
  out.h = h;
  out.rgba.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
  std::free(pixels);
  out.hasAlpha = false;
  return true;
}

// ---- BMP and TGA (uncompressed 24/32-bit, TGA also run-length) ----------------

uint32_t Le16(const uint8_t* p) { return p[0] | (p[1] << 8); }
uint32_t Le32(const uint8_t* p) { return Le16(p) | (Le16(p + 2) << 16); }

bool DecodeBmp(const uint8_t* data, size_t size, DecodedPicture& out) {
  if (size < 54 || data[0] != 'B' || data[1] != 'M') return false;
  uint32_t offset = Le32(data + 10);
  int32_t w = static_cast<int32_t>(Le32(data + 18));
  int32_t hs = static_cast<int32_t>(Le32(data + 22));
  uint32_t bpp = Le16(data + 28), compression = Le32(data + 30);
  if ((bpp != 24 && bpp != 32) || (compression != 0 && compression != 3)) return false;
  bool bottomUp = hs > 0;
  long long h = hs > 0 ? hs : -static_cast<long long>(hs);
  if (!SizeOk(w, h)) return false;
  size_t stride = ((static_cast<size_t>(w) * bpp / 8) + 3) & ~size_t(3);
  if (offset > size || stride * h > size - offset) return false;
  out.w = w;
  out.h = static_cast<int>(h);
  out.rgba.resize(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < out.h; ++y) {
    const uint8_t* row = data + offset + stride * (bottomUp ? out.h - 1 - y : y);
    uint8_t* o = &out.rgba[static_cast<size_t>(y) * w * 4];
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = row + x * (bpp / 8);
      o[x * 4 + 0] = p[2];
      o[x * 4 + 1] = p[1];
      o[x * 4 + 2] = p[0];
      o[x * 4 + 3] = bpp == 32 ? p[3] : 255;
    }
  }
  out.hasAlpha = bpp == 32;
  return true;
}

bool DecodeTga(const uint8_t* data, size_t size, DecodedPicture& out) {
  if (size < 18) return false;
  uint8_t idLen = data[0], cmapType = data[1], type = data[2];
  if (cmapType != 0 || (type != 2 && type != 10)) return false;
  int w = static_cast<int>(Le16(data + 12)), h = static_cast<int>(Le16(data + 14));
  int bpp = data[16];
  bool topDown = (data[17] & 0x20) != 0;
  if ((bpp != 24 && bpp != 32) || !SizeOk(w, h)) return false;
  size_t pos = 18 + idLen;
  int bytes = bpp / 8;
  size_t count = static_cast<size_t>(w) * h;
  std::vector<uint8_t> px(count * 4);
  auto put = [&](size_t i, const uint8_t* p) {
    px[i * 4 + 0] = p[2];
    px[i * 4 + 1] = p[1];
    px[i * 4 + 2] = p[0];
    px[i * 4 + 3] = bytes == 4 ? p[3] : 255;
  };
  size_t i = 0;
  while (i < count) {
    if (type == 2) {
      if (pos + bytes > size) return false;
      put(i++, data + pos);
      pos += bytes;
      continue;
    }
    if (pos >= size) return false;
    uint8_t head = data[pos++];
    size_t n = (head & 0x7F) + 1u;
    if (n > count - i) return false;
    if (head & 0x80) {
      if (pos + bytes > size) return false;
      for (size_t k = 0; k < n; ++k) put(i++, data + pos);
      pos += bytes;
    } else {
      if (pos + n * bytes > size) return false;
      for (size_t k = 0; k < n; ++k, pos += bytes) put(i++, data + pos);
    }
  }
  out.w = w;
  out.h = h;
  out.rgba.resize(count * 4);
  for (int y = 0; y < h; ++y) {
    int from = topDown ? y : h - 1 - y;
    std::memcpy(&out.rgba[static_cast<size_t>(y) * w * 4], &px[static_cast<size_t>(from) * w * 4],
                static_cast<size_t>(w) * 4);
  }
  out.hasAlpha = bytes == 4;
  return true;
}

// ---- image handles ------------------------------------------------------------------

struct ImageObject {
  int handle = -1;
  KitImageView view;
  bool whole = false;  // the view follows the store's size (a loaded picture or target)
};

bool g_createCube = false;

void DestroyImage(void* p) {
  auto* obj = static_cast<ImageObject*>(p);
  // A handle still loading drops its own load; the picture's other handles
  // (tiles) have loads of their own.
  KitAsyncCancel(obj->handle);
  if (obj->view.store) --obj->view.store->views;
  delete obj;
}

ImageObject* LookupImage(int handle) { return KitLookup<ImageObject>(handle, HandleType::Image); }

int NewImage(std::shared_ptr<PixelStore> store, int x, int y, int w, int h, bool whole, int parent) {
  auto* obj = new ImageObject;
  ++store->views;
  obj->view.store = std::move(store);
  obj->view.x = x;
  obj->view.y = y;
  obj->view.w = w;
  obj->view.h = h;
  obj->view.clipX0 = x;
  obj->view.clipY0 = y;
  obj->view.clipX1 = x + w;
  obj->view.clipY1 = y + h;
  obj->view.parent = parent;
  obj->whole = whole;
  obj->handle = KitNewHandle(HandleType::Image, obj, DestroyImage);
  return obj->handle;
}

void Publish(PixelStore& store, DecodedPicture& pic) {
  if (!pic.boxKnown) KitMeasurePicture(pic);
  store.boxKnown = pic.boxKnown;
  std::copy(pic.box, pic.box + 4, store.box);
  store.translucent = pic.translucent;
  store.w = pic.w;
  store.h = pic.h;
  store.hasAlpha = pic.hasAlpha;
  store.rgba = std::move(pic.rgba);
  store.version++;
  store.state = PixelState::Ready;
}

// One decode shared by the loads of every handle of a picture (its tiles):
// whichever runs first decodes, the first publish fills the store.
struct SharedDecode {
  std::once_flag once;
  DecodedPicture pic;
  bool ok = false;
  bool published = false;
};

// Queues (or, with asynchronous loading off, runs) the decode of `data` into
// `store`, one load per handle so that each handle reports its own loading.
// `check` may refuse the decoded picture. Returns false on a synchronous
// failure; the store is then left as it was.
bool LoadInto(const std::shared_ptr<PixelStore>& store, const std::vector<int>& handles,
              const void* data, int size, std::function<bool(const DecodedPicture&)> check) {
  if (!KitAsyncLoadingOn()) {
    DecodedPicture pic;
    if (!KitDecodePicture(data, size, pic) || (check && !check(pic))) return false;
    Publish(*store, pic);
    return true;
  }
  auto shared = std::make_shared<SharedDecode>();
  store->loadHandle = handles.front();
  if (store->state != PixelState::Ready) store->state = PixelState::Loading;
  for (int handle : handles)
    KitAsyncQueue(
        handle,
        [shared, data, size, check]() {
          std::call_once(shared->once, [&] {
            shared->ok = KitDecodePicture(data, size, shared->pic) && (!check || check(shared->pic));
          });
        },
        [shared, weak = std::weak_ptr<PixelStore>(store)]() {
          if (shared->published) return;
          shared->published = true;
          std::shared_ptr<PixelStore> s = weak.lock();
          if (!s) return;  // every view was deleted meanwhile
          if (shared->ok) {
            Publish(*s, shared->pic);
            // Loaded in the background, uploaded over the next frames.
            KitQueueUpload(s);
          } else if (s->state == PixelState::Loading) {
            s->state = PixelState::Failed;
          }
        });
  return true;
}

}  // namespace

PixelStore::~PixelStore() {
  if (texture || depth || fbo[0]) KitGlGraveyardPush(texture, fbo, 6, depth, glGeneration);
}

void KitPremultiply(std::vector<uint8_t>& rgba) {
  for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
    unsigned a = rgba[i + 3];
    if (a == 255) continue;
    rgba[i + 0] = static_cast<uint8_t>((rgba[i + 0] * a + 127) / 255);
    rgba[i + 1] = static_cast<uint8_t>((rgba[i + 1] * a + 127) / 255);
    rgba[i + 2] = static_cast<uint8_t>((rgba[i + 2] * a + 127) / 255);
  }
}

bool KitDecodePicture(const void* data, int size, DecodedPicture& out) {
  out = DecodedPicture{};
  if (!data || size <= 0) return false;
  auto* p = static_cast<const uint8_t*>(data);
  size_t n = static_cast<size_t>(size);
  bool ok = false;
  if (n >= 8 && std::memcmp(p, "\x89PNG\r\n\x1a\n", 8) == 0)
    ok = DecodePng(p, n, out);
  else if (n >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF)
    ok = DecodeJpeg(p, n, out);
  else if (n >= 2 && p[0] == 'B' && p[1] == 'M')
    ok = DecodeBmp(p, n, out);
  else
    ok = DecodeTga(p, n, out);
  if (!ok) {
    out = DecodedPicture{};
    return false;
  }
  KitPremultiply(out.rgba);
  return true;
}

bool KitImageResolve(int handle, KitImageView* out) {
  ImageObject* obj = LookupImage(handle);
  if (!obj) return false;
  if (obj->view.store && obj->view.store->state == PixelState::Loading) {
    std::shared_ptr<PixelStore> store = obj->view.store;
    KitAsyncFinish(handle);
    if (store->state == PixelState::Loading) KitAsyncFinish(store->loadHandle);
  }
  obj = LookupImage(handle);  // publishing never deletes, but stay safe
  if (!obj || !obj->view.store || obj->view.store->state != PixelState::Ready) return false;
  *out = obj->view;
  const PixelStore& s = *obj->view.store;
  if (obj->whole) {
    out->w = s.w;
    out->h = s.h;
    out->clipX1 = s.w;
    out->clipY1 = s.h;
  }
  // Never sample outside the store.
  out->clipX0 = std::max(out->clipX0, 0);
  out->clipY0 = std::max(out->clipY0, 0);
  out->clipX1 = std::min(out->clipX1, s.w);
  out->clipY1 = std::min(out->clipY1, s.h);
  return true;
}

void KitSetCreateCubeMap(bool on) { g_createCube = on; }

int KitImageCount() { return KitLiveHandleCount(HandleType::Image); }

int CreateImageFromMemory(const void* data, int size, const void*, int, int, int) {
  if (!data || size <= 0) return -1;
  const uint64_t hash = KitPictureHash(data, size);
  if (std::shared_ptr<PixelStore> kept = KitKeptPictureTake(data, size, hash))
    return NewImage(kept, 0, 0, 0, 0, true, -1);
  auto store = std::make_shared<PixelStore>();
  store->source = data;
  store->sourceSize = size;
  int handle = NewImage(store, 0, 0, 0, 0, true, -1);
  if (!LoadInto(store, {handle}, data, size, nullptr)) {
    KitReleaseHandle(handle);
    return -1;
  }
  KitKeptPicturePut(store, data, size, hash);
  return handle;
}

int PrefetchImageFromMemory(const void* data, int size) {
  if (!data || size <= 0) return -1;
  const uint64_t hash = KitPictureHash(data, size);
  if (!KitKeptPictureWanted(data, size, hash)) return 0;
  auto store = std::make_shared<PixelStore>();
  store->source = data;
  store->sourceSize = size;
  auto pic = std::make_shared<DecodedPicture>();
  auto ok = std::make_shared<bool>(false);
  store->loadHandle = KitAsyncQueueBackground(
      [pic, ok, data, size]() {
        *ok = KitDecodePicture(data, size, *pic);
        if (*ok) KitMeasurePicture(*pic);
      },
      [pic, ok, weak = std::weak_ptr<PixelStore>(store)]() {
        std::shared_ptr<PixelStore> s = weak.lock();
        if (!s) return;
        if (!*ok) {
          s->state = PixelState::Failed;
          return;
        }
        Publish(*s, *pic);
        KitQueueUpload(s);
      });
  KitKeptPicturePut(store, data, size, hash);
  return 0;
}

int CreateImageTilesFromMemory(const void* data, int size, int count, int perRow, int rows,
                               int tileW, int tileH, int* handles, int, int, const void*) {
  if (!handles || count <= 0) return -1;
  for (int i = 0; i < count; ++i) handles[i] = -1;
  if (!data || size <= 0 || perRow <= 0 || rows <= 0 || tileW <= 0 || tileH <= 0 ||
      tileW > kMaxSide || tileH > kMaxSide)
    return -1;
  // The cells run row-major over as many rows as `count` needs.
  long long needW = static_cast<long long>(perRow) * tileW;
  long long needH = static_cast<long long>((count + perRow - 1) / perRow) * tileH;
  const uint64_t hash = KitPictureHash(data, size);
  std::shared_ptr<PixelStore> kept = KitKeptPictureTake(data, size, hash);
  if (kept && kept->w >= needW && kept->h >= needH) {
    for (int i = 0; i < count; ++i)
      handles[i] = NewImage(kept, (i % perRow) * tileW, (i / perRow) * tileH, tileW, tileH, false, -1);
    return 0;
  }
  auto store = std::make_shared<PixelStore>();
  store->source = data;
  store->sourceSize = size;
  std::vector<int> made(count, -1);
  for (int i = 0; i < count; ++i)
    made[i] = NewImage(store, (i % perRow) * tileW, (i / perRow) * tileH, tileW, tileH, false, -1);
  auto fits = [needW, needH](const DecodedPicture& p) { return p.w >= needW && p.h >= needH; };
  if (!LoadInto(store, made, data, size, fits)) {
    for (int h : made) KitReleaseHandle(h);
    return -1;
  }
  for (int i = 0; i < count; ++i) handles[i] = made[i];
  KitKeptPicturePut(store, data, size, hash);
  return 0;
}

int ReloadImageFromMemory(const void* data, int size, int handle, const void*, int, int, int) {
  ImageObject* obj = LookupImage(handle);
  if (!obj || !obj->view.store || obj->view.store->renderTarget) return -1;
  if (!data || size <= 0) return -1;
  std::shared_ptr<PixelStore> store = obj->view.store;
  KitAsyncFinish(handle);
  if (store->state == PixelState::Loading) KitAsyncFinish(store->loadHandle);
  store->modified = true;  // no longer the picture it was loaded from
  if (!LoadInto(store, {handle}, data, size, nullptr)) return -1;
  store->source = data;
  store->sourceSize = size;
  return 0;
}

// ---- pieces of 2D drawing that live with the pictures ----------------------------

int KitCreateSubImage(int srcX, int srcY, int w, int h, int parent) {
  ImageObject* p = LookupImage(parent);
  if (!p || w <= 0 || h <= 0 || !p->view.store || p->view.store->cube) return -1;
  int px = p->view.x, py = p->view.y;
  int cx0 = p->view.clipX0, cy0 = p->view.clipY0, cx1 = p->view.clipX1, cy1 = p->view.clipY1;
  if (p->whole) {
    cx0 = cy0 = 0;
    cx1 = cy1 = kMaxSide;  // follows the store's size at draw time
  }
  long long x = static_cast<long long>(px) + srcX, y = static_cast<long long>(py) + srcY;
  if (x < -kMaxSide * 2LL || y < -kMaxSide * 2LL || x > kMaxSide * 2LL || y > kMaxSide * 2LL ||
      w > kMaxSide || h > kMaxSide)
    return -1;
  int handle = NewImage(p->view.store, static_cast<int>(x), static_cast<int>(y), w, h, false, parent);
  ImageObject* obj = LookupImage(handle);
  obj->view.clipX0 = std::max(obj->view.clipX0, cx0);
  obj->view.clipY0 = std::max(obj->view.clipY0, cy0);
  obj->view.clipX1 = std::min(obj->view.clipX1, cx1);
  obj->view.clipY1 = std::min(obj->view.clipY1, cy1);
  return handle;
}

int KitCreateRenderTarget(int w, int h, int alpha) {
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return -1;
  if (KitRendererMaxTextureSize() > 0 && (w > KitRendererMaxTextureSize() || h > KitRendererMaxTextureSize()))
    return -1;
  auto store = std::make_shared<PixelStore>();
  store->w = w;
  store->h = h;
  store->renderTarget = true;
  store->cube = g_createCube;
  store->hasAlpha = alpha != 0 || g_createCube;
  store->state = PixelState::Ready;
  return NewImage(store, 0, 0, w, h, true, -1);
}

bool KitImageIsTarget(int handle, std::shared_ptr<PixelStore>* store) {
  ImageObject* obj = LookupImage(handle);
  if (!obj || !obj->view.store || !obj->view.store->renderTarget) return false;
  if (store) *store = obj->view.store;
  return true;
}

std::shared_ptr<PixelStore> KitImageStore(int handle) {
  ImageObject* obj = LookupImage(handle);
  if (!obj) return nullptr;
  if (obj->view.store && obj->view.store->state == PixelState::Loading) {
    std::shared_ptr<PixelStore> store = obj->view.store;
    KitAsyncFinish(handle);
    if (store->state == PixelState::Loading) KitAsyncFinish(store->loadHandle);
  }
  obj = LookupImage(handle);
  return obj ? obj->view.store : nullptr;
}

void KitDeleteAllImageHandles() { KitReleaseAllOfType(HandleType::Image); }
