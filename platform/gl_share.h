// Kit-internal: what pictures, 2D drawing, fonts, the renderer and the 3D side
// share. Game code never includes this header.
//
// Pixel orientation: every picture and every render target (the back buffer
// included) stores its top row first, and texture coordinate (0, 0) is the
// top-left texel. The 2D projection maps target y = 0 to the first row, so a
// 3D projection must flip y when drawing into any target.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct DrawRecord;
struct KitFontFace;

// ---- pictures ---------------------------------------------------------------

enum class PixelState : int { Loading, Ready, Failed };

// The pixels of one decoded picture or render target. Shared (reference
// counted) by the picture, its tiles and sub-images, and by the draw records
// that drew it, so a picture deleted during a frame still plays.
struct PixelStore {
  PixelState state = PixelState::Loading;
  int w = 0, h = 0;
  bool hasAlpha = true;            // false: JPEG, opaque formats, "no alpha" targets
  std::vector<uint8_t> rgba;       // premultiplied RGBA, top row first; emptied after upload
  int version = 0;                 // bumped whenever `rgba` is replaced
  const void* source = nullptr;    // the encoded bytes (never modified)
  int sourceSize = 0;
  std::shared_ptr<const void> sourceOwner;  // keeps `source` alive (null: the caller does)
  int loadHandle = -1;             // handle the asynchronous load was queued under
  // The box of the texels whose alpha is not 0 (x0, y0, x1, y1 exclusive;
  // empty when x1 <= x0), known for decoded pictures: a draw that uses the
  // picture's alpha draws only that part. `translucent`: some texel's alpha is
  // below 255.
  bool boxKnown = false;
  int box[4] = {0, 0, 0, 0};
  bool translucent = false;
  int views = 0;          // live image handles showing this store
  bool modified = false;  // changed after its load (filtered, reloaded)

  bool renderTarget = false;
  bool cube = false;               // six faces (3D cube-map target)

  // GL objects, made lazily on the GL thread.
  unsigned texture = 0;
  unsigned fbo[6] = {0, 0, 0, 0, 0, 0};
  unsigned depth = 0;
  int uploadedVersion = -1;
  int glGeneration = 0;  // the renderer start the GL names belong to

  ~PixelStore();
};

// A picture handle's view: a rectangle of a pixel store.
struct KitImageView {
  std::shared_ptr<PixelStore> store;
  int x = 0, y = 0, w = 0, h = 0;  // rectangle in the store (may leave it for sub-images)
  int clipX0 = 0, clipY0 = 0, clipX1 = 0, clipY1 = 0;  // the part that may be sampled
  int parent = -1;
};

// The view of a live image handle (after waiting for a pending load); false for
// a bad, failed or still-empty handle.
bool KitImageResolve(int handle, KitImageView* out);

// GL texture of a store, uploading pending pixels and making render-target
// objects as needed. GL thread only; 0 without GL.
unsigned KitStoreTexture(PixelStore* store);

// Uploads `store` at the end of a coming present, a few megabytes per frame,
// unless a draw uploads it first (a picture loaded in the background reaches
// the GPU while the loading screen runs). Program's thread.
void KitQueueUpload(const std::shared_ptr<PixelStore>& store);

// Binds the framebuffer of a target store (null = the back buffer) and sets the
// viewport to its size; `face` selects a cube face. Returns false without GL.
bool KitBindTargetStore(PixelStore* store, int face, int* width, int* height);

// A decoded picture: straight RGBA, top row first (premultiplied by KitDecodePicture).
struct DecodedPicture {
  int w = 0, h = 0;
  bool hasAlpha = true;
  std::vector<uint8_t> rgba;
  // Filled by KitMeasurePicture after decoding (see PixelStore).
  bool boxKnown = false;
  int box[4] = {0, 0, 0, 0};
  bool translucent = false;
};
// PNG, JPEG, BMP or TGA; the result is premultiplied. False for anything else.
bool KitDecodePicture(const void* data, int size, DecodedPicture& out);
// The same with the alpha taken from a second picture when `alphaData` is set
// (one that does not decode is left out). Safe on any thread.
bool KitDecodePictureWithAlpha(const void* data, int size, const void* alphaData, int alphaSize,
                               DecodedPicture& out);
// True when a decoded picture has a texel whose alpha is below 255.
bool KitPictureHasSeeThroughTexels(const DecodedPicture& picture);
// A ready picture from decoded pixels (taken over), under a handle of `type`
// (HandleType::Image or HandleType::ModelTexture). The handle, or -1.
int KitCreateDecodedImage(DecodedPicture&& picture, int type);
void KitPremultiply(std::vector<uint8_t>& rgba);
// Finds the box of the texels whose alpha is not 0 and whether any texel is
// see-through; a picture without alpha is opaque everywhere.
void KitMeasurePicture(DecodedPicture& picture);

// Decoded pictures kept after their last handle went (platform/picture_cache.cpp):
// a load of the same bytes (address, size, KitPictureHash) takes the kept
// store when no handle shows it and it was not changed since its load. Only
// while a renderer runs, or after KitKeptPicturesForTests(true).
uint64_t KitPictureHash(const void* data, int size);
std::shared_ptr<PixelStore> KitKeptPictureTake(const void* data, int size, uint64_t hash);
void KitKeptPicturePut(const std::shared_ptr<PixelStore>& store, const void* data, int size, uint64_t hash);
// True when a prefetch of these bytes would keep something: the pictures are
// kept now and none of them is kept (or being prefetched) yet.
bool KitKeptPictureWanted(const void* data, int size, uint64_t hash);
void KitKeptPicturesClear();
void KitKeptPicturesForTests(bool on);

// The pixel store of an image handle (after waiting for its load), or null.
std::shared_ptr<PixelStore> KitImageStore(int handle);
bool KitImageIsTarget(int handle, std::shared_ptr<PixelStore>* store);
int KitCreateSubImage(int srcX, int srcY, int w, int h, int parent);
int KitCreateRenderTarget(int w, int h, int alpha);
void KitDeleteAllImageHandles();
int KitImageCount();

// The GL maximum texture size, 0 before the renderer starts (or headless).
int KitRendererMaxTextureSize();
// True while the renderer runs (a GL context is current on this thread).
bool KitRendererReady();

// While the renderer plays a frame: the target the next draw goes to (null
// store = the back buffer). KitRender3DRecord is called with it bound.
void KitRendererCurrentTarget(PixelStore** store, int* face, int* width, int* height);
// Binds the current target's framebuffer and viewport again (after making a
// texture or a render target bound another one).
void KitRendererBindCurrentTarget();

// Turns blending on with the GL blend equation and factors of a blend mode
// (premultiplied colours; the target's alpha accumulates coverage), through
// the GL state cache (platform/gl_state.h). GL thread only.
void KitGlSetBlend(int blend);

// The next CreateRenderTargetImage makes a six-face cube target.
void KitSetCreateCubeMap(bool on);

// GL names of deleted stores wait here until the renderer can delete them;
// names of an earlier renderer start (another GL context) are dropped.
void KitGlGraveyardPush(unsigned texture, const unsigned* fbos, int fboCount, unsigned depth,
                        int generation);
// Vertex arrays and buffers (model buffers) wait the same way.
void KitGlGraveyardPushBuffers(unsigned vao, const unsigned* buffers, int count, int generation);
// Counts renderer starts; GL names made under another value are stale.
int KitRendererGeneration();
void KitGlGraveyardFlush();

// ---- the draw state -----------------------------------------------------------

struct KitDrawStateValues {
  int blend = 0;    // 0 none, 1 alpha, 2 add, 3 subtract
  int factor = 255;
  int brightR = 255, brightG = 255, brightB = 255;
  int filter = 0;   // 0 nearest, 1 bilinear
  int target = -2;  // image handle or -2 (back buffer)
  std::shared_ptr<PixelStore> targetStore;  // null for the back buffer
  int clipX = 0, clipY = 0, clipRadius = 0;  // clip circle, radius 0 none
};
const KitDrawStateValues& KitDrawState();

// SetDrawTarget with a cube face (0..5; only 0 for a plain target). 0, or -1.
int KitSetDrawTargetFace(int target, int face);

// CPU reference of the image filters on premultiplied RGBA (headless pictures
// and tests); the GPU path uses the same maths. False for an unknown kind.
bool KitFilterCpu(int kind, int p1, int p2, int p3, const uint8_t* src, int sw, int sh,
                  uint8_t* dst, int dw, int dh);
std::vector<float> KitGaussianWeights(int width);

// Copies the draw state into a record (target, blend, factor, brightness, filter, clip).
void KitStampDrawState(DrawRecord& record);

// Payload of 2D records (DrawRecord::detail) for the renderer, from a pool
// (platform/draw_pool.h).
struct Kit2DDetail {
  std::shared_ptr<PixelStore> target;   // draw target (null: back buffer)
  std::shared_ptr<PixelStore> store;    // picture drawn / filter source
  std::shared_ptr<PixelStore> dst;      // filter destination
  int targetFace = 0;
  float clip[4] = {0, 0, 0, 0};         // sampled rectangle of the store (x0, y0, x1, y1)
  // gauge
  float cx = 0, cy = 0, scale = 1, startPercent = 0, endPercent = 0;
  // filter
  int filterKind = 0, p1 = 0, p2 = 0, p3 = 0;
  // text
  std::shared_ptr<KitFontFace> font;
  std::u32string codepoints;
  std::string text;  // the CP932 bytes DrawRecord::text shows
  bool hasAlpha = true;

  // Back to a fresh detail; the strings keep their capacity.
  void Recycle() {
    std::u32string keepCodepoints = std::move(codepoints);
    std::string keepText = std::move(text);
    *this = Kit2DDetail{};
    keepCodepoints.clear();
    keepText.clear();
    codepoints = std::move(keepCodepoints);
    text = std::move(keepText);
  }
};

// ---- fonts, for the renderer ------------------------------------------------------

struct KitGlyphQuad {
  int page = 0;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // relative to the text's top-left
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  bool outline = false;                   // part of the black edge
};
// Lays out `text` (rasterising glyphs into the shared atlas as needed).
void KitFontLayout(KitFontFace* font, const std::u32string& text, std::vector<KitGlyphQuad>& out);

struct KitAtlasPage {
  int w = 0, h = 0;
  std::vector<uint8_t> coverage;  // one byte per texel
  bool dirty = true;
  unsigned texture = 0;
};
std::vector<KitAtlasPage>& KitFontAtlas();

// The byte length a text call works on: `length`, or up to the terminator when
// it is negative; 0 for a null text.
int KitTextLength(const char* bytes, int length);
// Draws `length` CP932 bytes as they are (no formatting) with a font handle,
// or with the kit's default font for -1 (a negative length: up to the
// terminator); the record is a text record named `name` (e.g.
// "DrawTextInput"). 0, or -1 for a bad font.
int KitDrawTextBytes(int x, int y, int colour, int font, const char* bytes, int length, const char* name);
// Width of CP932 bytes (the widest line) and the line height of a font (-1: the default font).
int KitMeasureTextBytes(const char* bytes, int length, int font);
int KitFontLineHeight(int font);

// CP932 bytes to code points: a trailing lone lead byte is dropped, an invalid
// byte becomes U+FFFD, decoding stops at the first NUL.
std::u32string KitCp932ToCodepoints(const char* bytes, int length);
// The same into `out` (its capacity is reused).
void KitCp932ToCodepointsInto(const char* bytes, int length, std::u32string& out);
std::string KitCodepointsToUtf8(const std::u32string& text);
