/*
 * Turns each frame's draw records into OpenGL draws on an offscreen back buffer, then blits that
 * buffer, aspect kept, into the window. KitRendererPresent runs Prepare, which converts the 2D
 * records into one vertex array plus an ordered command list. It then uploads the array and runs
 * Play, which draws the vertex runs and carries out the target, clear, filter and 3D records in
 * record order. Picture stores get their GL textures lazily through KitStoreTexture, tagged with a
 * context generation so that names from an earlier KitRendererInit are dropped. GL names freed
 * elsewhere wait in a mutex-guarded graveyard until the next frame start, and background-loaded
 * pictures upload under a per-frame byte budget.
 */
#include "platform/renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <vector>

#include "platform/draw2d.h"
#include "platform/draw_log.h"
#include "platform/gl_share.h"
#include "platform/gl_state.h"

namespace {

// ---- shaders ------------------------------------------------------------------------

const char* kSpriteVs = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aCol;
layout(location = 3) in vec4 aClamp;
layout(location = 4) in float aKind;
layout(location = 5) in vec3 aCircle;
uniform vec2 uTarget;
out vec2 vUv;
out vec4 vCol;
out vec2 vPos;
flat out vec4 vClamp;
flat out float vKind;
flat out vec3 vCircle;
void main() {
  gl_Position = vec4(aPos.x / uTarget.x * 2.0 - 1.0, aPos.y / uTarget.y * 2.0 - 1.0, 0.0, 1.0);
  vUv = aUv;
  vCol = aCol;
  vPos = aPos;
  vClamp = aClamp;
  vKind = aKind;
  vCircle = aCircle;
}
)";

// kind 0 solid colour, 1 picture with alpha, 2 picture drawn opaque, 3 glyph coverage.
// Pictures are premultiplied; the output is premultiplied. A clip circle
// (centre, radius in target pixels; radius 0 none) keeps the pixels whose
// centre lies inside it, the rim pixel by its coverage.
const char* kSpriteFs = R"(#version 330 core
in vec2 vUv;
in vec4 vCol;
in vec2 vPos;
flat in vec4 vClamp;
flat in float vKind;
flat in vec3 vCircle;
uniform sampler2D uTex;
out vec4 oColor;
void main() {
  float keep = 1.0;
  if (vCircle.z > 0.0) {
    keep = clamp(vCircle.z - length(vPos - vCircle.xy) + 0.5, 0.0, 1.0);
    if (keep <= 0.0) discard;
  }
  vec4 t = vec4(1.0);
  if (vKind > 0.5) {
    t = texture(uTex, clamp(vUv, vClamp.xy, vClamp.zw));
    if (vKind > 2.5) t = vec4(t.r);
    else if (vKind > 1.5) t.a = 1.0;
  }
  oColor = vec4(t.rgb * vCol.rgb, t.a) * vCol.a * keep;
}
)";

// Draws one triangle with corners (-1,-1), (3,-1) and (-1,3), set up in KitRendererInit, which
// covers the whole clip square. Every target pixel therefore runs the filter fragment shader once,
// and gl_FragCoord gives the destination pixel directly.
const char* kFilterVs = R"(#version 330 core
layout(location = 0) in vec2 aPos;
void main() { gl_Position = vec4(aPos, 0.0, 1.0); }
)";

// Same maths as the CPU reference (KitFilterCpu).
const char* kFilterFs = R"(#version 330 core
uniform sampler2D uSrc;
uniform sampler2D uOrig;
uniform int uMode;      // 0 mono, 6 invert, 2 down-scale, 10 blur x, 11 blur y
uniform ivec2 uSrcSize;
uniform ivec2 uDstSize;
uniform float uCb;
uniform float uCr;
uniform int uDiv;
uniform int uRadius;
uniform float uWeights[65];
uniform float uStrength;
out vec4 oColor;
vec4 srcAt(ivec2 p) { return texelFetch(uSrc, clamp(p, ivec2(0), uSrcSize - 1), 0); }
void main() {
  ivec2 p = ivec2(gl_FragCoord.xy);
  ivec2 sp = p * uSrcSize / uDstSize;
  if (uMode == 0 || uMode == 6) {
    vec4 c = srcAt(sp);
    vec3 rgb = c.a > 0.0 ? min(c.rgb / c.a, vec3(1.0)) * 255.0 : vec3(0.0);
    vec3 res;
    if (uMode == 6) {
      res = vec3(255.0) - rgb;
    } else {
      float y = 0.299 * rgb.r + 0.587 * rgb.g + 0.114 * rgb.b;
      res = vec3(y + 1.402 * uCr, y - 0.344 * uCb - 0.714 * uCr, y + 1.772 * uCb);
    }
    oColor = vec4(clamp(res, 0.0, 255.0) / 255.0 * c.a, c.a);
  } else if (uMode == 2) {
    vec4 sum = vec4(0.0);
    for (int j = 0; j < uDiv; ++j)
      for (int i = 0; i < uDiv; ++i) sum += srcAt(p * uDiv + ivec2(i, j));
    oColor = sum / float(uDiv * uDiv);
  } else if (uMode == 10) {
    vec4 sum = vec4(0.0);
    for (int i = -uRadius; i <= uRadius; ++i) {
      int x = clamp(p.x + i, 0, uDstSize.x - 1);
      sum += uWeights[i + uRadius] * srcAt(ivec2(x, p.y) * uSrcSize / uDstSize);
    }
    oColor = sum;
  } else {
    vec4 sum = vec4(0.0);
    for (int i = -uRadius; i <= uRadius; ++i) {
      int y = clamp(p.y + i, 0, uDstSize.y - 1);
      sum += uWeights[i + uRadius] * texelFetch(uSrc, ivec2(p.x, y), 0);
    }
    vec4 orig = texelFetch(uOrig, clamp(sp, ivec2(0), uSrcSize - 1), 0);
    oColor = mix(orig, sum, uStrength);
  }
}
)";

// Compiles one shader stage. A compile failure is written to stderr with the driver's log and the
// name is returned anyway, so linking then fails and Link prints the program log as well.
GLuint Compile(GLenum kind, const char* text) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    std::fprintf(stderr, "kit renderer: shader: %s\n", log);
  }
  return s;
}

// Builds a program from vertex and fragment source. The shader objects are deleted right after
// linking; GL only flags attached shaders for deletion, so they live on with the program until it
// is deleted.
GLuint Link(const char* vs, const char* fs) {
  GLuint p = glCreateProgram();
  GLuint v = Compile(GL_VERTEX_SHADER, vs), f = Compile(GL_FRAGMENT_SHADER, fs);
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    std::fprintf(stderr, "kit renderer: program: %s\n", log);
  }
  return p;
}

// ---- renderer state ------------------------------------------------------------------

struct Vertex {
  // Positions are in target pixels, and the sprite vertex shader maps them to clip space as x /
  // uTarget.x * 2 - 1, so on a 640-wide target x = 320 lands at 0. No flip is applied, so pixel
  // row 0 is GL row 0, and KitRendererPresent flips when it blits.
  float x, y, u, v;
  float r, g, b, a;
  // The UV rectangle (u0, v0, u1, v1) that the fragment shader clamps its texture coordinate into,
  // taken from ClampRectOf or from a glyph's own UVs.
  float c0, c1, c2, c3;
  // The values are 0 solid, 1 picture with alpha, 2 opaque picture and 3 glyph coverage. Because
  // this is a float attribute, the shader compares it against half-way thresholds.
  float kind;
  float clipX, clipY, clipR;  // the record's clip circle (radius 0: none)
};

// Locations of the filter program's uniforms, filled once in KitRendererInit. A location of -1
// makes glUniform calls do nothing, so a uniform the compiler drops causes no error.
struct FilterUniforms {
  GLint src = -1, orig = -1, mode = -1, srcSize = -1, dstSize = -1, cb = -1, cr = -1, div = -1,
        radius = -1, weights = -1, strength = -1;
};

// A frame is played in two passes. The first turns the 2D records into
// vertices, in one array for the whole frame, and into a list of commands:
// runs of vertices that share a state, and the records that are not 2D
// drawing. The array goes to the GPU in one upload; the second pass carries
// the commands out in order.
struct SpriteState {
  PixelStore* store = nullptr;  // the picture sampled (held by the records)
  int page = -1;                // or the glyph atlas page
  // blend is never BlendNone here, because Use maps it to BlendAlpha. A filter value of 1 selects
  // the linear sampler in DrawSprites, and any other value selects the nearest one.
  int blend = 0, filter = 0;
};

struct Command {
  enum Kind : unsigned char { Sprites, Primitives, Record } kind = Record;
  uint32_t first = 0, count = 0;  // Sprites: vertices; Primitives: first = the run
  SpriteState state;
  // Points into the DrawFrame given to KitRendererPresent, so a command is only valid during that
  // call; Prepare clears the list at the next frame.
  const DrawRecord* record = nullptr;
};

// A framebuffer the filters keep between frames.
struct FilterScratch {
  // The texture and framebuffer are made together by BlurScratch and deleted together on eviction
  // or in KitRendererShutdown; w and h identify the size slot.
  GLuint texture = 0, fbo = 0;
  int w = 0, h = 0;
};

// Holds all GL state of one initialised context. KitRendererInit overwrites the whole struct with
// a fresh one, so every field's default is its state right after a context change.
struct Renderer {
  bool ready = false;
  std::vector<FilterScratch> scratch;  // the blur's first pass, by size
  int bbW = 0, bbH = 0;
  // The offscreen back buffer. Every frame with no target store draws here, KitRendererPresent
  // blits it to window framebuffer 0, and KitRendererReadBackBuffer reads from it.
  GLuint bbTex = 0, bbFbo = 0, bbDepth = 0;
  GLuint sprite = 0, filter = 0;
  GLint uTarget = -1;
  FilterUniforms f;
  GLuint vao = 0, vbo = 0, filterVao = 0, filterVbo = 0;
  // Index 0 filters nearest and index 1 linear, and both clamp to the edge; a bound sampler
  // overrides the texture's own filtering parameters.
  GLuint samplers[2] = {0, 0};
  int maxTexture = 0;

  // The frame's 2D vertices and its commands.
  std::vector<Vertex> verts;
  std::vector<Command> commands;
  int targetSentW = -1, targetSentH = -1;  // uTarget as last sent

  // The current target (kept between frames, like the draw state).
  std::shared_ptr<PixelStore> target;
  int targetFace = 0;
  // The size of the framebuffer that BindCurrentTarget bound last, written through
  // KitBindTargetStore; DrawSprites sends it as uTarget.
  int targetW = 0, targetH = 0;
};
// The single renderer instance shared by every function here.
Renderer g_r;

// Pictures loaded in the background wait here for their upload.
std::vector<std::weak_ptr<PixelStore>> g_uploads;
// 4u << 20 is 4 MiB. A 1024 x 1024 RGBA picture (1024 * 1024 * 4 bytes) fills the whole budget, so
// UploadQueued stops after it.
constexpr size_t kUploadBytesPerFrame = 4u << 20;

std::mutex g_graveMutex;
// Names handed over by KitGlGraveyardPush and KitGlGraveyardPushBuffers wait here until
// KitGlGraveyardFlush deletes them. The mutex guards all five lists, so pushes need not come from
// the thread that flushes.
std::vector<GLuint> g_graveTex, g_graveFbo, g_graveRb, g_graveBuffers, g_graveVaos;

}  // namespace

namespace {

// Sends every dirty atlas page to its texture, the whole page each time: the first upload defines
// an R8 texture from the coverage bytes, and later ones overwrite it in place. It runs after
// Prepare because PlayText may create empty page textures during Prepare and mark them dirty for
// this step.
void UploadAtlas() {
  for (KitAtlasPage& p : KitFontAtlas()) {
    if (!p.dirty) continue;
    if (!p.texture) {
      glGenTextures(1, &p.texture);
      KitGlBindTexture(0, GL_TEXTURE_2D, p.texture);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, p.w, p.h, 0, GL_RED, GL_UNSIGNED_BYTE, p.coverage.data());
    } else {
      KitGlBindTexture(0, GL_TEXTURE_2D, p.texture);
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, p.w, p.h, GL_RED, GL_UNSIGNED_BYTE, p.coverage.data());
    }
    p.dirty = false;
  }
}

// Binds the current target's framebuffer and viewport and refreshes targetW and targetH from it;
// with no target store this is the back buffer.
void BindCurrentTarget() {
  KitBindTargetStore(g_r.target.get(), g_r.targetFace, &g_r.targetW, &g_r.targetH);
}

// Draws a run of the frame's 2D vertices.
void DrawSprites(const Command& c) {
  // The target is rebound for each run because a filter record played between runs binds its own
  // framebuffer.
  BindCurrentTarget();
  KitGlUseProgram(g_r.sprite);
  KitGlBindVertexArray(g_r.vao);
  KitGlDepth(false, false);
  // The program keeps its uniform values, so uTarget is resent only when the target size changes;
  // the -1 starting values in Renderer force the first send.
  if (g_r.targetSentW != g_r.targetW || g_r.targetSentH != g_r.targetH) {
    glUniform2f(g_r.uTarget, static_cast<float>(g_r.targetW), static_cast<float>(g_r.targetH));
    g_r.targetSentW = g_r.targetW;
    g_r.targetSentH = g_r.targetH;
  }
  // The texture by its current name: a filter earlier in the frame may have replaced it.
  GLuint texture = 0;
  if (c.state.store) texture = c.state.store->texture;
  else if (c.state.page >= 0) texture = KitFontAtlas()[static_cast<size_t>(c.state.page)].texture;
  if (texture) KitGlBindTexture(0, GL_TEXTURE_2D, texture);
  // The sampler overrides the texture's own filtering, so the same picture can be drawn nearest in
  // one run and linear in the next.
  KitGlBindSampler(0, g_r.samplers[c.state.filter == 1 ? 1 : 0]);
  KitGlBlendMode(c.state.blend);
  // c.first and c.count index the frame's single vertex buffer, which is uploaded before Play.
  glDrawArrays(GL_TRIANGLES, static_cast<GLint>(c.first), static_cast<GLsizei>(c.count));
}

// Continues the run of 2D vertices being built, or starts one with this
// state. A box (no picture) continues any run of its blend and filter.
void Use(PixelStore* store, int page, int blend, int filter) {
  // None and alpha share one GL blend; the factor travels in the vertices.
  if (blend == BlendNone) blend = BlendAlpha;
  // A run can only be continued while it is still the last command; any record or primitive
  // command in between forces a new run, which keeps record order. Example: image A, then a box,
  // then image A again with the same blend and filter become one run and one draw call. The box
  // matches any run, and A matches the run's store.
  if (!g_r.commands.empty()) {
    Command& last = g_r.commands.back();
    if (last.kind == Command::Sprites && last.state.blend == blend && last.state.filter == filter &&
        ((!store && page < 0) || (last.state.store == store && last.state.page == page))) {
      return;
    }
  }
  Command c;
  c.kind = Command::Sprites;
  // The run starts at the next vertex to be pushed; EndUse sets its count.
  c.first = static_cast<uint32_t>(g_r.verts.size());
  c.state = SpriteState{store, page, blend, filter};
  g_r.commands.push_back(c);
}

// The vertices pushed since Use belong to its run.
void EndUse() { g_r.commands.back().count = static_cast<uint32_t>(g_r.verts.size()) - g_r.commands.back().first; }

// How a record paints: its colour and factor, and the circle it is clipped to.
struct Paint {
  float r, g, b, a;
  // Copied into every vertex of the record. In the sprite fragment shader a pixel keeps
  // clamp(clipR - distance + 0.5, 0, 1) of its colour: with radius 10, a pixel centre 9.5 away
  // keeps all of it, one 10 away keeps half, and one 10.5 or more away is discarded.
  float clipX, clipY, clipR;
};

// Colour channels come in as 0..1 and are scaled by the record's brightness out of 255. Alpha is
// the blend factor out of 255 (factor 128 gives about 0.502), or 1 for BlendNone, which Use then
// draws with alpha blending. The shader multiplies all four output channels by this alpha, so the
// output stays premultiplied.
Paint PaintOf(const DrawRecord& rec, float cr, float cg, float cb) {
  float f = rec.blend == BlendNone ? 1.0f : rec.factor / 255.0f;
  return {cr * rec.brightR / 255.0f, cg * rec.brightG / 255.0f, cb * rec.brightB / 255.0f, f,
          static_cast<float>(rec.clipX), static_cast<float>(rec.clipY), static_cast<float>(rec.clipRadius)};
}

// A draw whose blend factor is 0 leaves the target as it was.
bool Invisible(const DrawRecord& rec) { return rec.blend != BlendNone && rec.factor == 0; }

void PushTri(const Vertex& a, const Vertex& b, const Vertex& c) {
  g_r.verts.push_back(a);
  g_r.verts.push_back(b);
  g_r.verts.push_back(c);
}

Vertex MakeVertex(float x, float y, float u, float v, const Paint& p, const float* clampRect, float kind) {
  return Vertex{x, y, u, v, p.r, p.g, p.b, p.a,
                clampRect[0], clampRect[1], clampRect[2], clampRect[3], kind, p.clipX, p.clipY, p.clipR};
}

// Corners are given in order around the quad, and the two triangles 0-1-2 and 2-3-0 share the 0-2
// diagonal, so each quad adds six vertices to the frame array.
void PushQuad(const float* qx, const float* qy, const float* qu, const float* qv, const Paint& p,
              const float* clampRect, float kind) {
  Vertex v[4];
  for (int i = 0; i < 4; ++i) v[i] = MakeVertex(qx[i], qy[i], qu[i], qv[i], p, clampRect, kind);
  PushTri(v[0], v[1], v[2]);
  PushTri(v[2], v[3], v[0]);
}

// Returns, as normalised UVs, the texel view x0..x1, y0..y1 shrunk by half a texel on each side. A
// bilinear sample clamped into this rectangle never mixes in texels outside the view. Example: on
// a store 100 texels wide, x 10..20 gives 10.5/100..19.5/100. A view less than one texel wide
// collapses to its middle on that axis.
void ClampRectOf(const PixelStore& s, float x0, float y0, float x1, float y1, float* out) {
  float w = static_cast<float>(s.w), h = static_cast<float>(s.h);
  float cx0 = x0 + 0.5f, cx1 = x1 - 0.5f, cy0 = y0 + 0.5f, cy1 = y1 - 0.5f;
  if (cx1 < cx0) cx0 = cx1 = (x0 + x1) * 0.5f;
  if (cy1 < cy0) cy0 = cy1 = (y0 + y1) * 0.5f;
  out[0] = cx0 / w, out[1] = cy0 / h, out[2] = cx1 / w, out[3] = cy1 / h;
}

// Only a transparent draw of a store that has alpha samples that alpha (kind 1). Every other
// picture is drawn opaque (kind 2), with its alpha forced to 1 in the shader.
float KindOf(const DrawRecord& rec, const Kit2DDetail& d) {
  return rec.transparent && d.hasAlpha ? 1.0f : 2.0f;
}

void PlayImage(const DrawRecord& rec, const Kit2DDetail& d) {
  // Nothing is drawn for a missing store, a store with no pixels, or a zero factor.
  if (!d.store || d.store->w <= 0 || d.store->h <= 0 || Invisible(rec)) return;
  const PixelStore& s = *d.store;
  // The visible part of the view: never outside the store or the parent.
  float vx = static_cast<float>(rec.srcX), vy = static_cast<float>(rec.srcY);
  float vw = static_cast<float>(rec.srcW), vh = static_cast<float>(rec.srcH);
  // x0..x1 and y0..y1 are the drawn texel range: the view cut to d.clip, to the store's size and
  // to zero.
  float x0 = std::max(vx, d.clip[0]), y0 = std::max(vy, d.clip[1]);
  float x1 = std::min(vx + vw, std::min(d.clip[2], static_cast<float>(s.w)));
  float y1 = std::min(vy + vh, std::min(d.clip[3], static_cast<float>(s.h)));
  x0 = std::max(x0, 0.0f), y0 = std::max(y0, 0.0f);
  if (x1 <= x0 || y1 <= y0 || vw <= 0 || vh <= 0) return;
  float kind = KindOf(rec, d);
  // Drawn with its alpha, a picture shows nothing outside the box of its
  // non-transparent texels: only the box, grown by the one texel a bilinear
  // sample reaches, is drawn. The texels sampled stay those of the view.
  float gx0 = x0, gy0 = y0, gx1 = x1, gy1 = y1;
  // s.box is read as left, top, right, bottom. A box with right <= left or bottom <= top is taken
  // to mean no visible texel, so nothing is drawn.
  if (kind == 1.0f && s.boxKnown) {
    gx0 = std::max(x0, static_cast<float>(s.box[0] - 1));
    gy0 = std::max(y0, static_cast<float>(s.box[1] - 1));
    gx1 = std::min(x1, static_cast<float>(s.box[2] + 1));
    gy1 = std::min(y1, static_cast<float>(s.box[3] + 1));
    if (gx1 <= gx0 || gy1 <= gy0 || s.box[2] <= s.box[0] || s.box[3] <= s.box[1]) return;
  }
  // The texture is made or uploaded on first use; a store that cannot get one yet (not Ready, or
  // pixels missing) is skipped this frame.
  GLuint tex = KitStoreTexture(d.store.get());
  if (!tex) return;
  // These are the drawn range as fractions of the view, used to place the quad's corners along the
  // record's edges. Example: a view with srcX 0 and srcW 100, cut to x 20..100, gives a0 = 0.2, so
  // the left edge moves a fifth of the way from corner 0 towards corner 1.
  float a0 = (gx0 - vx) / vw, a1 = (gx1 - vx) / vw, b0 = (gy0 - vy) / vh, b1 = (gy1 - vy) / vh;
  // Maps view fractions onto the parallelogram spanned from corner 0 along edges 0-1 and 0-3;
  // corner 2 of the record is not read here.
  auto at = [&](float a, float b, float* px, float* py) {
    *px = rec.x[0] + (rec.x[1] - rec.x[0]) * a + (rec.x[3] - rec.x[0]) * b;
    *py = rec.y[0] + (rec.y[1] - rec.y[0]) * a + (rec.y[3] - rec.y[0]) * b;
  };
  float qx[4], qy[4];
  at(a0, b0, &qx[0], &qy[0]);
  at(a1, b0, &qx[1], &qy[1]);
  at(a1, b1, &qx[2], &qy[2]);
  at(a0, b1, &qx[3], &qy[3]);
  float W = static_cast<float>(s.w), H = static_cast<float>(s.h);
  // The UVs cover the grown range, while ClampRectOf below still uses x0..x1, so growing adds no
  // texels from outside the view.
  float qu[4] = {gx0 / W, gx1 / W, gx1 / W, gx0 / W}, qv[4] = {gy0 / H, gy0 / H, gy1 / H, gy1 / H};
  float clampRect[4];
  ClampRectOf(s, x0, y0, x1, y1, clampRect);
  Use(d.store.get(), -1, rec.blend, rec.filter);
  PushQuad(qx, qy, qu, qv, PaintOf(rec, 1, 1, 1), clampRect, kind);
  EndUse();
}

// Fills a pie slice of the record's rectangle as a triangle fan from its centre, clockwise from
// the top. Angle 0 points up (dx = sin 0 = 0, dy = -cos 0 = -1, with row 0 at the top), and 100
// percent is a full turn.
void PlayGauge(const DrawRecord& rec, const Kit2DDetail& d) {
  if (!d.store || d.endPercent <= d.startPercent || Invisible(rec)) return;
  const PixelStore& s = *d.store;
  GLuint tex = KitStoreTexture(d.store.get());
  if (!tex) return;
  const double kTwoPi = 6.283185307179586;
  float left = std::min(rec.x[0], rec.x[2]), right = std::max(rec.x[0], rec.x[2]);
  float top = std::min(rec.y[0], rec.y[2]), bottom = std::max(rec.y[0], rec.y[2]);
  double hw = (right - left) * 0.5, hh = (bottom - top) * 0.5;
  if (hw <= 0 || hh <= 0) return;
  double cx = (left + right) * 0.5, cy = (top + bottom) * 0.5;
  double a0 = d.startPercent / 100.0 * kTwoPi, a1 = d.endPercent / 100.0 * kTwoPi;
  // Room for the start angle, up to four corners and the end angle.
  double angles[6];
  int count = 0;
  angles[count++] = a0;
  // corner is the angle from straight up to the top-right corner. The four corner angles are
  // inserted where they fall inside the slice, so the fan's outer edge follows the rectangle's
  // sides. Example: a square with hw = hh = 50 and a 0..25 percent gauge gets angles 0, pi/4 and
  // pi/2. These give the points (cx, cy - 50), (cx + 50, cy - 50) and (cx + 50, cy), which make
  // two triangles.
  double corner = std::atan2(hw, hh);
  for (double c : {corner, kTwoPi / 2 - corner, kTwoPi / 2 + corner, kTwoPi - corner})
    if (c > a0 && c < a1) angles[count++] = c;
  angles[count++] = a1;
  float vx = static_cast<float>(rec.srcX), vy = static_cast<float>(rec.srcY);
  float vw = static_cast<float>(rec.srcW), vh = static_cast<float>(rec.srcH);
  float clampRect[4];
  ClampRectOf(s, std::max(vx, d.clip[0]), std::max(vy, d.clip[1]), std::min(vx + vw, d.clip[2]),
              std::min(vy + vh, d.clip[3]), clampRect);
  Paint paint = PaintOf(rec, 1, 1, 1);
  float kind = KindOf(rec, d);
  // UVs map the rectangle linearly onto the view, so each fan point samples the texel under it, as
  // a plain image draw would.
  auto vertexAt = [&](double px, double py) {
    float u = static_cast<float>((vx + (px - left) / (right - left) * vw) / s.w);
    float v = static_cast<float>((vy + (py - top) / (bottom - top) * vh) / s.h);
    return MakeVertex(static_cast<float>(px), static_cast<float>(py), u, v, paint, clampRect, kind);
  };
  Use(d.store.get(), -1, rec.blend, rec.filter);
  Vertex centre = vertexAt(cx, cy);
  Vertex prev{};
  for (int i = 0; i < count; ++i) {
    double dx = std::sin(angles[i]), dy = -std::cos(angles[i]);
    // t is the distance along the ray to the rectangle's edge, the smaller of the distances at
    // which the ray meets a vertical or a horizontal side. An axis the ray runs parallel to gets
    // 1e30, so it never wins.
    double t = std::min(std::abs(dx) > 1e-9 ? hw / std::abs(dx) : 1e30,
                        std::abs(dy) > 1e-9 ? hh / std::abs(dy) : 1e30);
    Vertex cur = vertexAt(cx + dx * t, cy + dy * t);
    if (i > 0) PushTri(centre, prev, cur);
    prev = cur;
  }
  EndUse();
}

// Draws a solid rectangle or, when unfilled, a one-pixel outline made of four strips. The top and
// bottom rows span the full width and the side columns fit between them, so no pixel is covered
// twice under blending. Example: 0..10 by 0..5 gives top 0..10 x 0..1, bottom 0..10 x 4..5, left
// 0..1 x 1..4 and right 9..10 x 1..4.
void PlayBox(const DrawRecord& rec) {
  float x1 = rec.x[0], y1 = rec.y[0], x2 = rec.x[2], y2 = rec.y[2];
  if (x2 <= x1 || y2 <= y1 || Invisible(rec)) return;
  // colour is read as 0xRRGGBB: bits 16..23 are red, 8..15 green and 0..7 blue.
  Paint p = PaintOf(rec, ((rec.colour >> 16) & 255) / 255.0f, ((rec.colour >> 8) & 255) / 255.0f,
                    (rec.colour & 255) / 255.0f);
  // Kind 0 never samples a texture, so the UVs and the clamp rectangle only fill out the vertex.
  static const float kNoClamp[4] = {0, 0, 1, 1};
  static const float kZero[4] = {0, 0, 0, 0};
  Use(nullptr, -1, rec.blend, rec.filter);
  auto box = [&](float a, float b, float c, float d) {
    // Empty strips are skipped. A box one pixel high gets only its top row, because the side
    // columns from y1 + 1 to y2 - 1 are then empty.
    if (c <= a || d <= b) return;
    float qx[4] = {a, c, c, a}, qy[4] = {b, b, d, d};
    PushQuad(qx, qy, kZero, kZero, p, kNoClamp, 0.0f);
  };
  if (rec.fill) {
    box(x1, y1, x2, y2);
  } else {
    box(x1, y1, x2, std::min(y1 + 1, y2));
    if (y2 - 1 > y1) box(x1, y2 - 1, x2, y2);
    box(x1, y1 + 1, std::min(x1 + 1, x2), y2 - 1);
    if (x2 - 1 > x1) box(x2 - 1, y1 + 1, x2, y2 - 1);
  }
  EndUse();
}

void PlayText(const DrawRecord& rec, const Kit2DDetail& d) {
  if (!d.font || Invisible(rec)) return;
  // Kept between calls so its capacity is reused; it is cleared before each layout.
  static std::vector<KitGlyphQuad> quads;
  quads.clear();
  KitFontLayout(d.font.get(), d.codepoints, quads);
  if (quads.empty()) return;
  Paint ink = PaintOf(rec, ((rec.colour >> 16) & 255) / 255.0f, ((rec.colour >> 8) & 255) / 255.0f,
                      (rec.colour & 255) / 255.0f);
  // Outline glyph quads use black with the same factor, brightness and clip as the ink.
  Paint black = PaintOf(rec, 0, 0, 0);
  std::vector<KitAtlasPage>& atlas = KitFontAtlas();
  float ox = rec.x[0], oy = rec.y[0];
  for (const KitGlyphQuad& q : quads) {
    KitAtlasPage& page = atlas[q.page];
    // A page used for the first time gets an empty R8 texture now and is marked dirty, so
    // UploadAtlas fills it before Play draws.
    if (!page.texture) {
      glGenTextures(1, &page.texture);
      KitGlBindTexture(0, GL_TEXTURE_2D, page.texture);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, page.w, page.h, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
      page.dirty = true;
    }
    // Each glyph calls Use, so consecutive glyphs on one page extend one run and a page change
    // starts a new one.
    Use(nullptr, q.page, rec.blend, rec.filter);
    float qx[4] = {ox + q.x0, ox + q.x1, ox + q.x1, ox + q.x0};
    float qy[4] = {oy + q.y0, oy + q.y0, oy + q.y1, oy + q.y1};
    float qu[4] = {q.u0, q.u1, q.u1, q.u0}, qv[4] = {q.v0, q.v0, q.v1, q.v1};
    float clampRect[4] = {q.u0, q.v0, q.u1, q.v1};
    PushQuad(qx, qy, qu, qv, q.outline ? black : ink, clampRect, 3.0f);
    EndUse();
  }
}

// Makes a 2D texture with nearest filtering and edge clamping and leaves it bound to unit 0.
// pixels may be null, which leaves the contents undefined until rendered into.
GLuint NewTexture(GLenum internal, int w, int h, GLenum format, GLenum type, const void* pixels) {
  GLuint t = 0;
  glGenTextures(1, &t);
  KitGlBindTexture(0, GL_TEXTURE_2D, t);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), w, h, 0, format, type, pixels);
  return t;
}

// Runs one filter pass from `src` into the framebuffer `fbo` of w x h.
void FilterPassInto(GLuint fbo, GLuint src, int sw, int sh, int w, int h, int mode, const Kit2DDetail& d,
                    GLuint orig, const std::vector<float>& weights) {
  // Mode 0 unpremultiplies the source, takes its luma and adds uCb and uCr as chroma, which tints
  // the picture. Mode 6 inverts the unpremultiplied colour, and mode 2 averages a uDiv by uDiv
  // block of source texels per output pixel. Mode 10 blurs horizontally, sampling the source
  // scaled to the destination size. Any other mode blurs vertically within uSrc and mixes the
  // result with uOrig by uStrength.
  KitGlBindFramebuffer(fbo);
  KitGlViewport(0, 0, w, h);
  KitGlUseProgram(g_r.filter);
  const FilterUniforms& u = g_r.f;
  glUniform1i(u.mode, mode);
  glUniform2i(u.srcSize, sw, sh);
  glUniform2i(u.dstSize, w, h);
  // p1 and p2 serve every mode. p1 is the Cb offset for mode 0 and the block size for mode 2. p2
  // is the Cr offset for mode 0 and, for the vertical pass, the blur strength in percent (50 gives
  // a half mix).
  glUniform1f(u.cb, static_cast<float>(std::clamp(d.p1, -255, 255)));
  glUniform1f(u.cr, static_cast<float>(std::clamp(d.p2, -255, 255)));
  glUniform1i(u.div, std::clamp(d.p1, 1, 64));
  // radius is half the weight count rounded down: 5 weights give radius 2, and the shader then
  // reads taps -2..2 at indices 0..4.
  glUniform1i(u.radius, static_cast<int>(weights.size() / 2));
  if (!weights.empty()) glUniform1fv(u.weights, static_cast<GLsizei>(weights.size()), weights.data());
  glUniform1f(u.strength, std::clamp(d.p2, 0, 100) / 100.0f);
  // uOrig uses unit 1 and uSrc unit 0, matching the units set once in KitRendererInit. With no
  // original, the source stands in; only the final branch of the shader reads it.
  KitGlBindTexture(1, GL_TEXTURE_2D, orig ? orig : src);
  KitGlBindSampler(1, 0);
  KitGlBindTexture(0, GL_TEXTURE_2D, src);
  KitGlBindSampler(0, 0);
  KitGlBlendMode(-1);
  KitGlDepth(false, false);
  KitGlBindVertexArray(g_r.filterVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
}

// Runs one filter pass from `src` into a new texture of w x h.
GLuint FilterPass(GLuint src, int sw, int sh, int w, int h, GLenum internal, int mode, const Kit2DDetail& d,
                  GLuint orig, const std::vector<float>& weights) {
  // The result texture is made at the destination size and attached to a framebuffer that exists
  // only for this pass; the caller owns the returned texture.
  GLuint out = NewTexture(internal, w, h, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  GLuint fbo = 0;
  glGenFramebuffers(1, &fbo);
  KitGlBindFramebuffer(fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, out, 0);
  FilterPassInto(fbo, src, sw, sh, w, h, mode, d, orig, weights);
  KitGlDeleteFramebuffers(1, &fbo);
  return out;
}

// The framebuffer of the blur's first pass (half-float, w x h), one per size
// (a race blurs its main view's and its mirror's glow), made once; the
// oldest size goes when a fifth comes.
FilterScratch& BlurScratch(int w, int h) {
  // A size already cached is reused as it is. Otherwise, with four sizes cached, the oldest one
  // made is deleted before the new one is added. The returned reference points into the vector, so
  // it is valid only until the next BlurScratch call changes the list.
  std::vector<FilterScratch>& list = g_r.scratch;
  for (FilterScratch& f : list)
    if (f.w == w && f.h == h) return f;
  constexpr size_t kSizes = 4;
  if (list.size() >= kSizes) {
    KitGlDeleteFramebuffers(1, &list.front().fbo);
    KitGlDeleteTextures(1, &list.front().texture);
    list.erase(list.begin());
  }
  FilterScratch f;
  f.texture = NewTexture(GL_RGBA16F, w, h, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glGenFramebuffers(1, &f.fbo);
  KitGlBindFramebuffer(f.fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, f.texture, 0);
  f.w = w;
  f.h = h;
  list.push_back(f);
  return list.back();
}

// Filters d.store into d.dst in one pass or, for the Gaussian blur, in a horizontal pass into a
// half-float intermediate followed by a vertical pass that mixes with the source. Cube maps are
// not filtered.
void PlayFilter(const Kit2DDetail& d) {
  if (d.filterKind < 0 || !d.store || !d.dst) return;
  PixelStore& s = *d.store;
  PixelStore& t = *d.dst;
  GLuint src = KitStoreTexture(&s);
  // Gives the destination a texture if it has none yet; a render target gets its framebuffers here
  // too.
  KitStoreTexture(&t);
  if (!src || !t.texture || t.cube || s.cube) return;
  const bool gaussian = d.filterKind == ImageFilterGaussian;
  static const std::vector<float> none;
  const std::vector<float> weights = gaussian ? KitGaussianWeights(std::clamp(d.p1, 1, 64)) : none;
  // The Gaussian blur ends on mode 11, the vertical pass, and down-scale runs mode 2; any other
  // kind passes its own value as the mode.
  const int mode = gaussian ? 11 : d.filterKind == ImageFilterDownScale ? 2 : d.filterKind;
  // Writing in place needs a framebuffer and a source other than the destination, because one
  // texture cannot be both sampled and rendered into in the same pass.
  if (t.renderTarget && t.fbo[0] && &s != &t) {
    // Into the target's own texture through its framebuffer: nothing is made
    // per pass (a steady frame's glow creates no GL object).
    if (gaussian) {
      const FilterScratch& scratch = BlurScratch(t.w, t.h);
      FilterPassInto(scratch.fbo, src, s.w, s.h, t.w, t.h, 10, d, 0, weights);
      // The vertical pass reads the scratch at target size (t.w, t.h on both sides) and takes the
      // unblurred source as uOrig.
      FilterPassInto(t.fbo[0], scratch.texture, t.w, t.h, t.w, t.h, 11, d, src, weights);
    } else {
      FilterPassInto(t.fbo[0], src, s.w, s.h, t.w, t.h, mode, d, 0, weights);
    }
    return;
  }
  GLuint result = 0;
  if (gaussian) {
    GLuint tmp = FilterPass(src, s.w, s.h, t.w, t.h, GL_RGBA16F, 10, d, 0, weights);
    // The last pass reads the original picture at its own size.
    result = FilterPass(tmp, t.w, t.h, t.w, t.h, GL_RGBA8, 11, d, src, weights);
    KitGlDeleteTextures(1, &tmp);
  } else {
    result = FilterPass(src, s.w, s.h, t.w, t.h, GL_RGBA8, mode, d, 0, weights);
  }
  // The new texture replaces the destination's old one, which is deleted here, and the
  // destination's framebuffer is pointed at it. Later draws pick it up because DrawSprites reads
  // store->texture at play time.
  KitGlDeleteTextures(1, &t.texture);
  t.texture = result;
  if (t.fbo[0]) {
    KitGlBindFramebuffer(t.fbo[0]);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, result, 0);
  }
}

void Clear() {
  // Binds the current target first, because a filter may have left another framebuffer bound.
  BindCurrentTarget();
  KitGlDepth(false, true);
  glClearColor(0, 0, 0, g_r.target ? 0.0f : 1.0f);  // the back buffer stays opaque
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// The first pass over a frame.
void Prepare(const DrawFrame& frame) {
  // Both arrays keep their capacity from the last frame.
  g_r.verts.clear();
  g_r.commands.clear();
  for (const DrawRecord& rec : frame.records) {
    // Image, gauge, text and filter records without a detail are skipped. A box needs none, and a
    // SetTarget without one returns to the back buffer in Play.
    const auto* d = static_cast<const Kit2DDetail*>(rec.detail.get());
    bool primitive = rec.op == DrawOp::Triangles || rec.op == DrawOp::Billboard;
    // A run of billboards and triangles ends at any other record.
    if (!primitive) KitRender3DBreakRun();
    switch (rec.op) {
      case DrawOp::Image:
        if (d) PlayImage(rec, *d);
        break;
      case DrawOp::CircularGauge:
        if (d) PlayGauge(rec, *d);
        break;
      case DrawOp::Box:
        PlayBox(rec);
        break;
      case DrawOp::Text:
        if (d) PlayText(rec, *d);
        break;
      case DrawOp::Triangles:
      case DrawOp::Billboard: {
        // KitRender3DPrepare returns a run index, or a negative value when no command is wanted. A
        // record whose run is already named by the last command adds no command, so that run is
        // drawn once, at its first position.
        int run = KitRender3DPrepare(rec);
        if (run < 0) break;
        if (!g_r.commands.empty() && g_r.commands.back().kind == Command::Primitives &&
            g_r.commands.back().first == static_cast<uint32_t>(run))
          break;
        Command c;
        c.kind = Command::Primitives;
        c.first = static_cast<uint32_t>(run);
        g_r.commands.push_back(c);
        break;
      }
      case DrawOp::SetTarget:
      case DrawOp::Clear:
      case DrawOp::Filter:
      case DrawOp::Model: {
        Command c;
        c.kind = Command::Record;
        // Kept by pointer and carried out in Play, in order with the sprite runs around it.
        c.record = &rec;
        g_r.commands.push_back(c);
        break;
      }
      default:
        break;
    }
  }
}

// The second pass.
void Play() {
  for (const Command& c : g_r.commands) {
    if (c.kind == Command::Sprites) {
      // A run with no vertices, where every record in it drew nothing, issues no draw.
      if (c.count > 0) DrawSprites(c);
      continue;
    }
    if (c.kind == Command::Primitives) {
      KitRender3DDrawRun(static_cast<int>(c.first));
      continue;
    }
    const DrawRecord& rec = *c.record;
    const auto* d = static_cast<const Kit2DDetail*>(rec.detail.get());
    switch (rec.op) {
      case DrawOp::SetTarget:
        // The target changes only here, at play time, so each sprite run draws into the target in
        // force at its position. Vertices need no target size because DrawSprites sends it with
        // each run.
        g_r.target = d ? d->target : nullptr;
        g_r.targetFace = d ? d->targetFace : 0;
        break;
      case DrawOp::Clear:
        Clear();
        break;
      case DrawOp::Filter:
        if (d) PlayFilter(*d);
        break;
      case DrawOp::Model:
        KitRender3DRecord(rec);
        break;
      default:
        break;
    }
  }
}

}  // namespace

// ---- GL objects of the pixel stores --------------------------------------------------------

int g_generation = 0;

// Raised by every KitRendererInit. Stores and graveyard pushes compare against it to tell names of
// the current context from older ones.
int KitRendererGeneration() { return g_generation; }

bool KitRendererReady() { return g_r.ready; }

// Names tagged with another generation, or pushed while the renderer is not ready, belong to a
// context that is already gone, so they are dropped instead of deleted. Zero names and a null fbos
// array are skipped.
void KitGlGraveyardPush(unsigned texture, const unsigned* fbos, int fboCount, unsigned depth,
                        int generation) {
  std::lock_guard<std::mutex> lock(g_graveMutex);
  if (generation != g_generation || !g_r.ready) return;
  if (texture) g_graveTex.push_back(texture);
  for (int i = 0; fbos && i < fboCount; ++i)
    if (fbos[i]) g_graveFbo.push_back(fbos[i]);
  if (depth) g_graveRb.push_back(depth);
}

void KitGlGraveyardPushBuffers(unsigned vao, const unsigned* buffers, int count, int generation) {
  std::lock_guard<std::mutex> lock(g_graveMutex);
  if (generation != g_generation || !g_r.ready) return;
  if (vao) g_graveVaos.push_back(vao);
  for (int i = 0; buffers && i < count; ++i)
    if (buffers[i]) g_graveBuffers.push_back(buffers[i]);
}

// Deletes every queued name with one call per kind, holding the mutex so no push lands mid-flush;
// when the renderer is not ready the names are only forgotten. KitRendererPresent calls this at
// frame start, and KitRendererShutdown calls it before tearing down.
void KitGlGraveyardFlush() {
  std::lock_guard<std::mutex> lock(g_graveMutex);
  if (g_r.ready) {
    KitGlDeleteTextures(static_cast<int>(g_graveTex.size()), g_graveTex.data());
    KitGlDeleteFramebuffers(static_cast<int>(g_graveFbo.size()), g_graveFbo.data());
    if (!g_graveRb.empty()) glDeleteRenderbuffers(static_cast<GLsizei>(g_graveRb.size()), g_graveRb.data());
    KitGlDeleteVertexArrays(static_cast<int>(g_graveVaos.size()), g_graveVaos.data());
    KitGlDeleteBuffers(static_cast<int>(g_graveBuffers.size()), g_graveBuffers.data());
  }
  g_graveTex.clear();
  g_graveFbo.clear();
  g_graveRb.clear();
  g_graveVaos.clear();
  g_graveBuffers.clear();
}

int KitRendererMaxTextureSize() { return g_r.ready ? g_r.maxTexture : 0; }

// Returns the store's GL texture, making or updating it as needed, or 0 when the renderer is not
// ready or the store has no Ready pixels. A render target gets a texture, a depth renderbuffer and
// one framebuffer per face. A picture is uploaded from rgba whenever version differs from
// uploadedVersion.
unsigned KitStoreTexture(PixelStore* s) {
  if (!g_r.ready || !s || s->state != PixelState::Ready || s->w <= 0 || s->h <= 0) return 0;
  if (s->glGeneration != g_generation) {
    // Names of an earlier GL context: forget them (uploaded pixels are gone).
    s->texture = s->depth = 0;
    for (unsigned& f : s->fbo) f = 0;
    s->uploadedVersion = -1;
    s->glGeneration = g_generation;
  }
  if (s->renderTarget) {
    if (s->texture) return s->texture;
    glGenTextures(1, &s->texture);
    GLenum bind = s->cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    KitGlBindTexture(0, bind, s->texture);
    glTexParameteri(bind, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(bind, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(bind, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(bind, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(bind, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    int faces = s->cube ? 6 : 1;
    for (int f = 0; f < faces; ++f)
      glTexImage2D(s->cube ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + f : GL_TEXTURE_2D, 0, GL_RGBA8, s->w, s->h, 0,
                   GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenRenderbuffers(1, &s->depth);
    glBindRenderbuffer(GL_RENDERBUFFER, s->depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, s->w, s->h);
    KitGlDepth(false, true);
    glClearColor(0, 0, 0, 0);
    // Each face's framebuffer is cleared to transparent black along with its depth, so a fresh
    // target starts empty.
    for (int f = 0; f < faces; ++f) {
      glGenFramebuffers(1, &s->fbo[f]);
      KitGlBindFramebuffer(s->fbo[f]);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                             s->cube ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + f : GL_TEXTURE_2D, s->texture, 0);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, s->depth);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    s->uploadedVersion = s->version;
    return s->texture;
  }
  // An unchanged picture returns at once. A changed version whose pixels are not all present keeps
  // the current texture, which is 0 if none was made.
  if (s->uploadedVersion == s->version && s->texture) return s->texture;
  if (s->rgba.size() < static_cast<size_t>(s->w) * s->h * 4) return s->texture;
  if (!s->texture) {
    s->texture = NewTexture(GL_RGBA8, s->w, s->h, GL_RGBA, GL_UNSIGNED_BYTE, s->rgba.data());
  } else {
    KitGlBindTexture(0, GL_TEXTURE_2D, s->texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, s->w, s->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, s->rgba.data());
  }
  s->uploadedVersion = s->version;
  // The GPU copy is the picture from now on.
  std::vector<uint8_t>().swap(s->rgba);
  return s->texture;
}

void KitQueueUpload(const std::shared_ptr<PixelStore>& store) {
  // Stores are queued only while the renderer is ready. The queue holds weak references, so a
  // store dropped before its turn is skipped.
  if (g_r.ready && store) g_uploads.push_back(store);
}

namespace {

// Uploads queued pictures, oldest first, up to the frame's budget.
void UploadQueued() {
  size_t bytes = 0, done = 0;
  // The budget is checked before each picture, so the last upload can overshoot it: with 3 MiB
  // already done, a 4 MiB picture still uploads. Entries that are skipped (expired, not Ready or
  // already current) count as done and leave the queue too.
  for (; done < g_uploads.size() && bytes < kUploadBytesPerFrame; ++done) {
    std::shared_ptr<PixelStore> s = g_uploads[done].lock();
    if (!s || s->state != PixelState::Ready || (s->uploadedVersion == s->version && s->texture)) continue;
    KitStoreTexture(s.get());
    bytes += static_cast<size_t>(s->w) * s->h * 4;
  }
  g_uploads.erase(g_uploads.begin(), g_uploads.begin() + static_cast<long>(done));
}

}  // namespace

// A null store binds the back buffer. A store that cannot get a texture returns false and binds
// nothing. A face outside 0..5, or any face but 0 on a plain 2D store, falls back to face 0.
bool KitBindTargetStore(PixelStore* s, int face, int* width, int* height) {
  if (!g_r.ready) return false;
  int w = g_r.bbW, h = g_r.bbH;
  GLuint fbo = g_r.bbFbo;
  if (s) {
    if (!KitStoreTexture(s)) return false;
    if (face < 0 || face > 5 || (!s->cube && face != 0)) face = 0;
    fbo = s->fbo[face];
    w = s->w;
    h = s->h;
  }
  KitGlBindFramebuffer(fbo);
  KitGlViewport(0, 0, w, h);
  if (width) *width = w;
  if (height) *height = h;
  return true;
}

// Reports the target set by the last SetTarget played; sizes come from that store or, when there
// is none, from the back buffer.
void KitRendererCurrentTarget(PixelStore** store, int* face, int* width, int* height) {
  if (store) *store = g_r.target.get();
  if (face) *face = g_r.targetFace;
  if (width) *width = g_r.target ? g_r.target->w : g_r.bbW;
  if (height) *height = g_r.target ? g_r.target->h : g_r.bbH;
}

void KitRendererBindCurrentTarget() {
  if (g_r.ready) BindCurrentTarget();
}

// ---- the renderer ------------------------------------------------------------------------

int KitRendererInit(int w, int h) {
  // Re-initialising tears the old renderer down first, and the new generation makes every store
  // forget its names from before.
  if (w <= 0 || h <= 0) return -1;
  if (g_r.ready) KitRendererShutdown();
  g_r = Renderer{};
  ++g_generation;
  KitGlStateReset();
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &g_r.maxTexture);
  g_r.bbW = w;
  g_r.bbH = h;
  g_r.sprite = Link(kSpriteVs, kSpriteFs);
  g_r.filter = Link(kFilterVs, kFilterFs);
  // Uniform locations are looked up once; samplers name their units once.
  g_r.uTarget = glGetUniformLocation(g_r.sprite, "uTarget");
  KitGlUseProgram(g_r.sprite);
  glUniform1i(glGetUniformLocation(g_r.sprite, "uTex"), 0);
  GLuint p = g_r.filter;
  FilterUniforms& f = g_r.f;
  f.src = glGetUniformLocation(p, "uSrc");
  f.orig = glGetUniformLocation(p, "uOrig");
  f.mode = glGetUniformLocation(p, "uMode");
  f.srcSize = glGetUniformLocation(p, "uSrcSize");
  f.dstSize = glGetUniformLocation(p, "uDstSize");
  f.cb = glGetUniformLocation(p, "uCb");
  f.cr = glGetUniformLocation(p, "uCr");
  f.div = glGetUniformLocation(p, "uDiv");
  f.radius = glGetUniformLocation(p, "uRadius");
  f.weights = glGetUniformLocation(p, "uWeights");
  f.strength = glGetUniformLocation(p, "uStrength");
  KitGlUseProgram(p);
  // The filter's source reads unit 0 and the original reads unit 1, as FilterPassInto binds them.
  glUniform1i(f.src, 0);
  glUniform1i(f.orig, 1);

  glGenVertexArrays(1, &g_r.vao);
  glGenBuffers(1, &g_r.vbo);
  KitGlBindVertexArray(g_r.vao);
  KitGlBindArrayBuffer(g_r.vbo);
  // The attribute layout must match Vertex field for field and the location numbers in kSpriteVs.
  // The buffer bound here is refilled each frame in KitRendererPresent.
  const GLsizei stride = sizeof(Vertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, r)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, c0)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, kind)));
  glEnableVertexAttribArray(5);
  glVertexAttribPointer(5, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, clipX)));

  glGenVertexArrays(1, &g_r.filterVao);
  glGenBuffers(1, &g_r.filterVbo);
  KitGlBindVertexArray(g_r.filterVao);
  KitGlBindArrayBuffer(g_r.filterVbo);
  // One oversized triangle covers the clip square, so filter passes need no quad and leave no
  // diagonal seam.
  const float tri[6] = {-1, -1, 3, -1, -1, 3};
  glBufferData(GL_ARRAY_BUFFER, sizeof tri, tri, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);

  glGenSamplers(2, g_r.samplers);
  for (int i = 0; i < 2; ++i) {
    GLint filter = i ? GL_LINEAR : GL_NEAREST;
    glSamplerParameteri(g_r.samplers[i], GL_TEXTURE_MIN_FILTER, filter);
    glSamplerParameteri(g_r.samplers[i], GL_TEXTURE_MAG_FILTER, filter);
    glSamplerParameteri(g_r.samplers[i], GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(g_r.samplers[i], GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }

  // Frames render into this offscreen buffer at the fixed w x h; the window only ever receives a
  // scaled blit of it.
  g_r.bbTex = NewTexture(GL_RGBA8, w, h, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glGenRenderbuffers(1, &g_r.bbDepth);
  glBindRenderbuffer(GL_RENDERBUFFER, g_r.bbDepth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
  glGenFramebuffers(1, &g_r.bbFbo);
  KitGlBindFramebuffer(g_r.bbFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g_r.bbTex, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, g_r.bbDepth);
  bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // ready becomes true only when the back buffer is complete, and every public entry point checks
  // it.
  g_r.ready = complete;
  if (!complete) {
    std::fprintf(stderr, "kit renderer: the back buffer is incomplete\n");
    return -1;
  }
  KitGlViewport(0, 0, w, h);
  KitGlDepth(false, true);
  glClearColor(0, 0, 0, 1);
  glClearDepth(1.0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  KitRender3DStart();
  return 0;
}

// The order of steps matters. Graveyard names are deleted first. Prepare builds the vertices and
// may create atlas textures, UploadAtlas fills them, and the vertex array is uploaded once before
// Play draws. Queued picture uploads run last, after the frame's blit.
void KitRendererPresent(const DrawFrame& frame, int windowWidth, int windowHeight) {
  if (!g_r.ready) return;
  KitGlGraveyardFlush();
  KitRender3DFrameStart();
  // A target deleted since the last frame leaves its store to this renderer
  // until the next SetTarget record; the draw state already moved on.
  Prepare(frame);
  UploadAtlas();
  if (!g_r.verts.empty()) {
    KitGlBindArrayBuffer(g_r.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g_r.verts.size() * sizeof(Vertex)), g_r.verts.data(),
                 GL_STREAM_DRAW);
  }
  KitRender3DUpload();
  Play();

  // Show the back buffer scaled into the window, aspect kept (row 0 is the top).
  KitGlBindReadFramebuffer(g_r.bbFbo);
  KitGlBindDrawFramebuffer(0);
  int ww = std::max(windowWidth, 1), wh = std::max(windowHeight, 1);
  // Example: a 640 x 480 back buffer in a 1920 x 1080 window scales by min(3, 2.25) = 2.25 to 1440
  // x 1080 at x0 = 240, y0 = 0, leaving bars on the left and right.
  double scale = std::min(static_cast<double>(ww) / g_r.bbW, static_cast<double>(wh) / g_r.bbH);
  int vw = static_cast<int>(std::lround(g_r.bbW * scale));
  int vh = static_cast<int>(std::lround(g_r.bbH * scale));
  int x0 = (ww - vw) / 2, y0 = (wh - vh) / 2;
  // Only the bars beside a letterboxed picture need clearing.
  if (windowWidth <= 0 || windowHeight <= 0 || x0 > 0 || y0 > 0 || vw < ww || vh < wh) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  // Destination rows are given top to bottom (y0 + vh to y0), which flips the image because
  // back-buffer row 0 holds the picture's top row. Nearest filtering is used only at exactly 1:1.
  if (windowWidth > 0 && windowHeight > 0)
    glBlitFramebuffer(0, 0, g_r.bbW, g_r.bbH, x0, y0 + vh, x0 + vw, y0, GL_COLOR_BUFFER_BIT,
                      vw == g_r.bbW && vh == g_r.bbH ? GL_NEAREST : GL_LINEAR);
  UploadQueued();
}

// With rgbaOut null, only the size is reported. Rows come out top row first, because the sprite
// shader puts pixel row 0 at GL row 0.
bool KitRendererReadBackBuffer(int* width, int* height, unsigned char* rgbaOut, int capacity) {
  if (!g_r.ready) return false;
  if (width) *width = g_r.bbW;
  if (height) *height = g_r.bbH;
  if (!rgbaOut) return true;
  if (capacity < g_r.bbW * g_r.bbH * 4) return false;
  KitGlBindReadFramebuffer(g_r.bbFbo);
  glReadPixels(0, 0, g_r.bbW, g_r.bbH, GL_RGBA, GL_UNSIGNED_BYTE, rgbaOut);
  return true;
}

// Atlas pages are marked dirty so that a later KitRendererInit re-uploads them whole. g_generation
// is left alone here, and the next init raises it.
void KitRendererShutdown() {
  if (!g_r.ready) return;
  KitGlGraveyardFlush();
  KitGlDeleteProgram(g_r.sprite);
  KitGlDeleteProgram(g_r.filter);
  KitGlDeleteVertexArrays(1, &g_r.vao);
  KitGlDeleteVertexArrays(1, &g_r.filterVao);
  KitGlDeleteBuffers(1, &g_r.vbo);
  KitGlDeleteBuffers(1, &g_r.filterVbo);
  glDeleteSamplers(2, g_r.samplers);
  KitGlDeleteTextures(1, &g_r.bbTex);
  KitGlDeleteFramebuffers(1, &g_r.bbFbo);
  glDeleteRenderbuffers(1, &g_r.bbDepth);
  for (FilterScratch& f : g_r.scratch) {
    KitGlDeleteFramebuffers(1, &f.fbo);
    KitGlDeleteTextures(1, &f.texture);
  }
  g_r.scratch.clear();
  for (KitAtlasPage& p : KitFontAtlas()) {
    if (p.texture) KitGlDeleteTextures(1, &p.texture);
    p.texture = 0;
    p.dirty = true;
  }
  g_r.ready = false;
  // Releases the renderer's hold on the current target store.
  g_r.target.reset();
  g_uploads.clear();
}
