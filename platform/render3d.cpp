// The 3D side of the OpenGL renderer: plays model, triangle and billboard
// records into the target the renderer has bound.
//
// The scene (camera, projection, lights, fog, vertex constants) lives in one
// uniform buffer, written when a record brings a scene state or a target
// aspect other than the last one. A draw sends only what differs from what
// its program last received (matrices, flags, tint, material). Models draw
// from their indexed buffers (platform/model_buffers.h); billboards and
// triangles with one state collect into runs drawn from the frame's vertex
// stream.
#include "platform/render3d.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/draw2d.h"
#include "platform/gl_share.h"
#include "platform/gl_state.h"
#include "platform/kit_lifecycle.h"
#include "platform/model_buffers.h"
#include "platform/model_data.h"
#include "platform/renderer.h"
#include "platform/render3d_shaders.h"
#include "platform/shader_data.h"

namespace {

// ---- programs -----------------------------------------------------------------------

// The per-draw uniforms, looked up once when the program is linked.
enum Slot { kWorldSlot, kWvpSlot, kNormalSlot, kMaterialSlot, kFlagsSlot, kTintSlot, kSlotCount };
// Must follow the Slot order, since LinkProgram resolves loc[i] from kSlotNames[i]; a name the
// program lacks gives -1, which GL's glUniform calls ignore.
const char* const kSlotNames[kSlotCount] = {"kWorld", "kWVP", "kNormalMatrix", "kMaterial", "kDrawFlags", "kTint"};

// Five vec4s, filled by FillMaterial as diffuse, ambient, specular and emissive, then power,
// opacity, alpha reference and the use-alpha switch.
constexpr int kMaterialFloats = 20;  // kMaterial[5]

// One linked GL program with its uniform locations and a copy of each per-draw uniform it was last
// sent, so the Send functions can skip values that did not change.
struct Program {
  GLuint id = 0;
  GLint loc[kSlotCount] = {-1, -1, -1, -1, -1, -1};
  // What the program last received.
  bool sent[kSlotCount] = {};
  // These copies mean something only where the matching sent flag is set.
  float world[16] = {}, wvp[16] = {}, normal[9] = {}, material[kMaterialFloats] = {}, tint[4] = {};
  int flags[4] = {};
};

// LinkProgram binds each program's KitScene block here and Init binds the scene buffer here; the
// two must name the same point.
constexpr GLuint kSceneBinding = 0;

GLuint CompileStage(GLenum kind, const char* defines, const std::string& body, std::string* log) {
  std::string text = "#version 330 core\n";
  text += kind == GL_VERTEX_SHADER ? "#define KIT_VERTEX\n" : "#define KIT_PIXEL\n";
  text += defines;
  text += kKitPrelude3D;
  text += "#line 1\n";
  text += body;
  GLuint s = glCreateShader(kind);
  const char* src = text.c_str();
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char buf[2048];
    glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
    *log = buf;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// Links a program and resolves its uniform table; false with the log.
bool LinkProgram(const std::string& vsBody, const std::string& psBody, const char* defines, Program* out,
                 std::string* log) {
  // A failed vertex stage leaves nothing behind; a failed pixel stage must still delete the
  // compiled vertex stage.
  GLuint vs = CompileStage(GL_VERTEX_SHADER, defines, vsBody, log);
  if (!vs) return false;
  GLuint ps = CompileStage(GL_FRAGMENT_SHADER, defines, psBody, log);
  if (!ps) {
    glDeleteShader(vs);
    return false;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, ps);
  glLinkProgram(p);
  // Deleting after the link only flags the shaders; the linked program keeps working without them.
  glDeleteShader(vs);
  glDeleteShader(ps);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char buf[2048];
    glGetProgramInfoLog(p, sizeof buf, nullptr, buf);
    *log = buf;
    glDeleteProgram(p);
    return false;
  }
  *out = Program{};
  out->id = p;
  for (int i = 0; i < kSlotCount; ++i) out->loc[i] = glGetUniformLocation(p, kSlotNames[i]);
  // Points the KitScene block at kSceneBinding, where Init binds the scene buffer; a program
  // without the block is left alone.
  GLuint block = glGetUniformBlockIndex(p, "KitScene");
  if (block != GL_INVALID_INDEX) glUniformBlockBinding(p, block, kSceneBinding);
  // glUniform1i acts on the program in use, hence this bind; it puts the 2D picture on unit 0 and
  // the cube map on unit 1, the units PlayModel and KitRender3DDrawRun fill.
  KitGlUseProgram(p);
  glUniform1i(glGetUniformLocation(p, "kTex0"), 0);
  glUniform1i(glGetUniformLocation(p, "kCubeMap"), 1);
  return true;
}

// ---- the scene block ---------------------------------------------------------------------

// The std140 layout of the KitScene block.
struct SceneBlock {
  float view[16];
  float proj[16];
  // In std140 the vec3 eye and the int lightCount share one 16-byte slot (128 to 143), and
  // fogColor and fogOn share the next.
  float eye[3];
  int32_t lightCount;
  float fogColor[3];
  int32_t fogOn;
  // pad fills out the row that fogStart and fogEnd begin, so the light arrays start on a 16-byte
  // boundary at 176.
  float fogStart, fogEnd, pad[2];
  // std140 pads each array element to 16 bytes, so every light field is a [4] row; lightType uses
  // only its first lane.
  int32_t lightType[kMaxLights3D][4];
  float lightPos[kMaxLights3D][4];
  float lightDir[kMaxLights3D][4];
  float lightDiffuse[kMaxLights3D][4];
  float lightSpecular[kMaxLights3D][4];
  float lightAmbient[kMaxLights3D][4];
  float lightAtt[kMaxLights3D][4];
  float lightCone[kMaxLights3D][4];
  float user[kShaderConstantCount][4];
};
// These asserts hold the struct to the shader's std140 offsets; changing a field, kMaxLights3D or
// kShaderConstantCount moves them and fails the build. Each light array spans 128 bytes (304 minus
// 176).
static_assert(offsetof(SceneBlock, eye) == 128);
static_assert(offsetof(SceneBlock, lightCount) == 140);
static_assert(offsetof(SceneBlock, fogColor) == 144);
static_assert(offsetof(SceneBlock, fogOn) == 156);
static_assert(offsetof(SceneBlock, fogStart) == 160);
static_assert(offsetof(SceneBlock, lightType) == 176);
static_assert(offsetof(SceneBlock, lightPos) == 304);
static_assert(offsetof(SceneBlock, lightDiffuse) == 560);
static_assert(offsetof(SceneBlock, lightCone) == 1072);
static_assert(offsetof(SceneBlock, user) == 1200);
static_assert(sizeof(SceneBlock) == 1712);

// ---- vertex layouts ------------------------------------------------------------------------

// Billboards and triangles: the tint travels with the vertex, so a run may mix
// brightness and blend factors.
struct PrimVertex {
  // Positions are in world space: the Prepare functions write them as given, and
  // KitRender3DDrawRun sends an identity world matrix.
  float p[3], n[3], uv[2];
  // Attributes 3 and 4 read these bytes normalised to 0..1, so 255 means 1.0.
  uint8_t dif[4], spc[4];
  float tint[4];
};
// 12 + 12 + 8 + 4 + 4 + 16 bytes with no padding; Init uses this size as the attribute stride.
static_assert(sizeof(PrimVertex) == 56);

// The state a run of billboards and triangles shares.
struct PrimState {
  // The scene's serial, so records under different cameras or lights never share a run.
  long long scene = -1;
  PixelStore* store = nullptr;  // the picture sampled (null: white); held by the records
  GLuint sampler = 0;
  int blend = -1;  // -1: drawn opaque
  int flags = 0;   // kDrawFlags.z
  bool depthTest = false, depthWrite = false;
  float material[kMaterialFloats] = {};

  // Runs join only on an exact match, and the material is compared byte for byte.
  bool operator==(const PrimState& o) const {
    return scene == o.scene && store == o.store && sampler == o.sampler && blend == o.blend && flags == o.flags &&
           depthTest == o.depthTest && depthWrite == o.depthWrite &&
           std::memcmp(material, o.material, sizeof material) == 0;
  }
};

// A run's vertices are contiguous in the stream from first. Records join only the last run, so
// appending to the stream extends that run.
struct PrimRun {
  PrimState state;
  const Scene3D* scene = nullptr;  // held by the run's records
  uint32_t first = 0, count = 0;   // vertices of the frame's stream
};

// Every GL name here belongs to the context of renderer generation `generation`, and Init rebuilds
// the whole state when that generation changes.
struct State3D {
  bool ready = false;
  // Stays set for the rest of the generation, so a built-in program that fails is not compiled
  // again, and its error is not printed again, on each record.
  bool failed = false;
  int generation = -1;
  Program builtin;  // models
  Program prim;     // billboards and triangles (tint per vertex)
  // Linked on first use by UserProgram; userFailed records pairs that are missing or do not
  // compile.
  std::map<std::pair<int, int>, std::unique_ptr<Program>> user;  // by (vs, ps) handle
  std::map<std::pair<int, int>, bool> userFailed;
  GLuint primVao = 0, primVbo = 0;
  GLuint sceneUbo = 0;
  GLuint white = 0, blackCube = 0;
  GLuint samplerLinearRepeat = 0, samplerNearestRepeat = 0, samplerNearestClamp = 0, samplerLinearClamp = 0;

  // The scene block as last written.
  long long sceneSerial = -1;
  // UseScene skips the upload when both the serial and the aspect match these.
  float sceneAspect = 0.0f;
  // viewProj is view times projection; run draws use it with an identity world.
  Mat4f view{}, proj{}, viewProj{};
  // Set after each run is drawn, so PlayModel sets the constant values of attributes 3 and 4 again
  // before its next model.
  bool genericDirty = true;  // the constant diffuse / specular of model vertices

  // The frame's billboard and triangle vertices, in runs of one state.
  std::vector<PrimVertex> stream;
  std::vector<PrimRun> runs;
  // Cleared at frame start and by KitRender3DBreakRun, so records on either side of a break start
  // separate runs even with equal state.
  bool runOpen = false;  // the next record may join the last run
};
State3D g_3d;

// A 1x1 texture of the given colour, with all six faces for a cube map; a minifying filter without
// mipmaps lets the single level count as complete.
GLuint OnePixelTexture(GLenum bind, const unsigned char rgba[4]) {
  GLuint t = 0;
  glGenTextures(1, &t);
  KitGlBindTexture(0, bind, t);
  int faces = bind == GL_TEXTURE_CUBE_MAP ? 6 : 1;
  for (int f = 0; f < faces; ++f)
    glTexImage2D(bind == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + f : GL_TEXTURE_2D, 0,
                 GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  glTexParameteri(bind, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(bind, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return t;
}

// A sampler bound to a unit overrides the texture's own filter and wrap there, so the same texture
// can be sampled repeated or clamped.
GLuint MakeSampler(GLint filter, GLint wrap) {
  GLuint s = 0;
  glGenSamplers(1, &s);
  glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, filter);
  glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, filter);
  glSamplerParameteri(s, GL_TEXTURE_WRAP_S, wrap);
  glSamplerParameteri(s, GL_TEXTURE_WRAP_T, wrap);
  return s;
}

// True when the state for the current renderer generation is built. A new context rebuilds
// everything, and a failure holds for the rest of that generation.
bool Init() {
  if (g_3d.ready && g_3d.generation == KitRendererGeneration()) return true;
  if (g_3d.failed && g_3d.generation == KitRendererGeneration()) return false;
  // The shutdown hook is registered once per process, not once per generation.
  static bool hooked = false;
  if (!hooked) {
    KitOnShutdown(KitRender3DShutdown);
    hooked = true;
  }
  // Names of an earlier context went with it.
  g_3d = State3D{};
  g_3d.generation = KitRendererGeneration();
  std::string log;
  // Both programs come from the built-in source; prim adds KIT_VERTEX_TINT for its per-vertex
  // tint.
  if (!LinkProgram(kKitBuiltinVs, kKitBuiltinPs, "", &g_3d.builtin, &log) ||
      !LinkProgram(kKitBuiltinVs, kKitBuiltinPs, "#define KIT_VERTEX_TINT\n", &g_3d.prim, &log)) {
    std::fprintf(stderr, "kit: the built-in 3D shading does not compile: %s\n", log.c_str());
    g_3d.failed = true;
    return false;
  }
  glGenBuffers(1, &g_3d.sceneUbo);
  // Binds the buffer both to the scene binding point and to the generic uniform-buffer target,
  // which UseScene's glBufferSubData writes through.
  glBindBufferBase(GL_UNIFORM_BUFFER, kSceneBinding, g_3d.sceneUbo);
  // Only allocates storage; UseScene fills it when the first record brings a scene.
  glBufferData(GL_UNIFORM_BUFFER, sizeof(SceneBlock), nullptr, GL_DYNAMIC_DRAW);

  glGenVertexArrays(1, &g_3d.primVao);
  glGenBuffers(1, &g_3d.primVbo);
  // Attribute setup is recorded in primVao while primVbo is bound, so every attribute reads from
  // that buffer.
  KitGlBindVertexArray(g_3d.primVao);
  KitGlBindArrayBuffer(g_3d.primVbo);
  const GLsizei stride = sizeof(PrimVertex);
  auto attribute = [&](GLuint index, GLint size, GLenum type, GLboolean normalise, size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, type, normalise, stride, reinterpret_cast<void*>(offset));
  };
  // Locations 0 to 5 are position, normal, uv, diffuse, specular and tint, each at its offset in
  // the 56-byte vertex.
  attribute(0, 3, GL_FLOAT, GL_FALSE, offsetof(PrimVertex, p));
  attribute(1, 3, GL_FLOAT, GL_FALSE, offsetof(PrimVertex, n));
  attribute(2, 2, GL_FLOAT, GL_FALSE, offsetof(PrimVertex, uv));
  attribute(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(PrimVertex, dif));
  attribute(4, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(PrimVertex, spc));
  attribute(5, 4, GL_FLOAT, GL_FALSE, offsetof(PrimVertex, tint));

  // White stands in for a missing picture on unit 0, and the black cube (alpha 0) fills unit 1
  // when no cube map is given.
  const unsigned char white[4] = {255, 255, 255, 255}, black[4] = {0, 0, 0, 0};
  g_3d.white = OnePixelTexture(GL_TEXTURE_2D, white);
  g_3d.blackCube = OnePixelTexture(GL_TEXTURE_CUBE_MAP, black);
  // Model draws use the repeating samplers and runs use the clamping ones; in both, a record's
  // filter setting picks linear or nearest.
  g_3d.samplerLinearRepeat = MakeSampler(GL_LINEAR, GL_REPEAT);
  g_3d.samplerNearestRepeat = MakeSampler(GL_NEAREST, GL_REPEAT);
  g_3d.samplerLinearClamp = MakeSampler(GL_LINEAR, GL_CLAMP_TO_EDGE);
  g_3d.samplerNearestClamp = MakeSampler(GL_NEAREST, GL_CLAMP_TO_EDGE);
  g_3d.ready = true;
  return true;
}

// ---- matrices --------------------------------------------------------------------------

Mat4f ViewMatrix(const Camera3D& c) {
  // The camera axes sit in the columns of the upper 3x3 and the last row subtracts the eye, so a
  // row vector maps to camera space; e.g. the point one unit ahead of the eye along forward
  // becomes (0, 0, 1).
  Mat4f v = MakeIdentityMatrix();
  const Vec3f r = c.right, u = c.upOrtho, f = c.forward;
  v.m[0][0] = r.x, v.m[0][1] = u.x, v.m[0][2] = f.x;
  v.m[1][0] = r.y, v.m[1][1] = u.y, v.m[1][2] = f.y;
  v.m[2][0] = r.z, v.m[2][1] = u.z, v.m[2][2] = f.z;
  v.m[3][0] = -DotVectors(r, c.eye);
  v.m[3][1] = -DotVectors(u, c.eye);
  v.m[3][2] = -DotVectors(f, c.eye);
  return v;
}

// Left-handed perspective, near..far to GL's -1..1, y flipped because every
// kit target stores its top row first.
Mat4f ProjectionMatrix(const Camera3D& c, float aspect) {
  Mat4f p{};
  // Worked example: a fov of pi/2 gives ys = 1, and an aspect of 16/9 then gives xs = 0.5625.
  float ys = 1.0f / std::tan(c.fov * 0.5f);
  float xs = ys / aspect;
  float n = c.nearClip, f = c.farClip;
  p.m[0][0] = xs;
  // The negative y scale is the top-row-first flip.
  p.m[1][1] = -ys;
  // w takes z through m[2][3]. With n = 1 and f = 3 the terms are 2 and -3, so z = 1 maps to (2 -
  // 3) / 1 = -1 and z = 3 maps to (6 - 3) / 3 = 1.
  p.m[2][2] = (f + n) / (f - n);
  p.m[2][3] = 1.0f;
  p.m[3][2] = -2.0f * f * n / (f - n);
  return p;
}

// Inverse transpose of the upper 3x3 (row-vector form), for normals.
void NormalMatrix(const Mat4f& w, float out[9]) {
  const float a = w.m[0][0], b = w.m[0][1], c = w.m[0][2];
  const float d = w.m[1][0], e = w.m[1][1], f = w.m[1][2];
  const float g = w.m[2][0], h = w.m[2][1], i = w.m[2][2];
  // A, B and C are the cofactors of the first row, so det expands along that row.
  float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
  float det = a * A + b * B + c * C;
  // A near-singular matrix, such as one with a zero scale on an axis, has no inverse, so the plain
  // 3x3 is sent instead.
  if (std::fabs(det) < 1e-20f) {
    const float m[9] = {a, b, c, d, e, f, g, h, i};
    for (int k = 0; k < 9; ++k) out[k] = m[k];
    return;
  }
  // Cofactor matrix / det = inverse transpose.
  float inv = 1.0f / det;
  // Cofactors in row order. Example: a uniform scale of 2 gives diagonal cofactors of 4 and det 8,
  // so the result has 0.5 on the diagonal.
  const float cof[9] = {A, B, C, -(b * i - c * h), a * i - c * g, -(a * h - b * g),
                        b * f - c * e, -(a * f - c * d), a * e - b * d};
  for (int k = 0; k < 9; ++k) out[k] = cof[k] * inv;
}

// Width over height of the bound target, e.g. 640x480 gives 1.333; it is 1 when the height is 0.
float TargetAspect() {
  int w = 0, h = 0;
  KitRendererCurrentTarget(nullptr, nullptr, &w, &h);
  return h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 1.0f;
}

// Writes the scene block when the scene or the target's aspect changed.
void UseScene(const Scene3D& s, float aspect) {
  // The comparison is exact, so any change of aspect, however small, rewrites the block.
  if (g_3d.sceneSerial == s.serial && g_3d.sceneAspect == aspect) return;
  g_3d.sceneSerial = s.serial;
  g_3d.sceneAspect = aspect;
  g_3d.view = ViewMatrix(s.camera);
  g_3d.proj = ProjectionMatrix(s.camera, aspect);
  // As a draw with the identity world matrix computes it.
  g_3d.viewProj = MultiplyMatrices(MultiplyMatrices(MakeIdentityMatrix(), g_3d.view), g_3d.proj);
  SceneBlock b{};
  std::memcpy(b.view, &g_3d.view.m[0][0], sizeof b.view);
  std::memcpy(b.proj, &g_3d.proj.m[0][0], sizeof b.proj);
  b.eye[0] = s.camera.eye.x, b.eye[1] = s.camera.eye.y, b.eye[2] = s.camera.eye.z;
  // Lights beyond kMaxLights3D are dropped and a negative count writes none; unused slots stay
  // zero from b{}.
  int count = std::clamp(s.lightCount, 0, kMaxLights3D);
  b.lightCount = count;
  for (int i = 0; i < count; ++i) {
    const Light3D& l = s.lights[i];
    b.lightType[i][0] = static_cast<int>(l.type);
    b.lightPos[i][0] = l.position.x, b.lightPos[i][1] = l.position.y, b.lightPos[i][2] = l.position.z;
    b.lightDir[i][0] = l.direction.x, b.lightDir[i][1] = l.direction.y, b.lightDir[i][2] = l.direction.z;
    const ColorF* cs[3] = {&l.diffuse, &l.specular, &l.ambient};
    // Pointers to the three colour arrays, so one loop fills diffuse, specular and ambient for
    // light i.
    float(*ds[3])[4] = {b.lightDiffuse, b.lightSpecular, b.lightAmbient};
    for (int k = 0; k < 3; ++k) {
      ds[k][i][0] = cs[k]->r, ds[k][i][1] = cs[k]->g, ds[k][i][2] = cs[k]->b, ds[k][i][3] = cs[k]->a;
    }
    b.lightAtt[i][0] = l.range, b.lightAtt[i][1] = l.a0, b.lightAtt[i][2] = l.a1, b.lightAtt[i][3] = l.a2;
    // The shader gets cosines of the half angles, e.g. an outer angle of pi/2 gives cos(pi/4),
    // about 0.707.
    b.lightCone[i][0] = std::cos(l.outer * 0.5f);
    b.lightCone[i][1] = std::cos(l.inner * 0.5f);
  }
  b.fogOn = s.fog.on ? 1 : 0;
  // Fog colour channels are 0..255 and are stored as 0..1, e.g. 128 becomes about 0.502.
  b.fogColor[0] = s.fog.r / 255.0f, b.fogColor[1] = s.fog.g / 255.0f, b.fogColor[2] = s.fog.b / 255.0f;
  b.fogStart = s.fog.start;
  b.fogEnd = s.fog.end;
  std::memcpy(b.user, s.constants, sizeof b.user);
  // Rewrites the whole block through the generic uniform-buffer binding set in Init.
  glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof b, &b);
}

// ---- uniforms, sent when they differ ----------------------------------------------------------

void SendMatrices(Program& p, const Mat4f& world, const Mat4f& wvp) {
  // The normal matrix is computed on every call. Each of the three matrices is then sent only if
  // it changed or was never sent.
  float normal[9];
  NormalMatrix(world, normal);
  if (!p.sent[kWorldSlot] || std::memcmp(p.world, &world.m[0][0], sizeof p.world) != 0) {
    std::memcpy(p.world, &world.m[0][0], sizeof p.world);
    glUniformMatrix4fv(p.loc[kWorldSlot], 1, GL_FALSE, p.world);
    p.sent[kWorldSlot] = true;
  }
  if (!p.sent[kWvpSlot] || std::memcmp(p.wvp, &wvp.m[0][0], sizeof p.wvp) != 0) {
    std::memcpy(p.wvp, &wvp.m[0][0], sizeof p.wvp);
    glUniformMatrix4fv(p.loc[kWvpSlot], 1, GL_FALSE, p.wvp);
    p.sent[kWvpSlot] = true;
  }
  if (!p.sent[kNormalSlot] || std::memcmp(p.normal, normal, sizeof p.normal) != 0) {
    std::memcpy(p.normal, normal, sizeof p.normal);
    glUniformMatrix3fv(p.loc[kNormalSlot], 1, GL_FALSE, p.normal);
    p.sent[kNormalSlot] = true;
  }
}

// material must hold kMaterialFloats floats; it goes to the shader as five vec4s.
void SendMaterial(Program& p, const float* material) {
  if (p.sent[kMaterialSlot] && std::memcmp(p.material, material, sizeof p.material) == 0) return;
  std::memcpy(p.material, material, sizeof p.material);
  glUniform4fv(p.loc[kMaterialSlot], 5, p.material);
  p.sent[kMaterialSlot] = true;
}

// x is the alpha-test switch, y its mode, z the FlagBits of the draw, and w is always 0.
void SendFlags(Program& p, int alphaTestOn, int alphaTestMode, int bits) {
  const int flags[4] = {alphaTestOn, alphaTestMode, bits, 0};
  if (p.sent[kFlagsSlot] && std::memcmp(p.flags, flags, sizeof flags) == 0) return;
  std::memcpy(p.flags, flags, sizeof flags);
  glUniform4iv(p.loc[kFlagsSlot], 1, p.flags);
  p.sent[kFlagsSlot] = true;
}

void SendTint(Program& p, const float* tint) {
  if (p.sent[kTintSlot] && std::memcmp(p.tint, tint, sizeof p.tint) == 0) return;
  std::memcpy(p.tint, tint, sizeof p.tint);
  glUniform4fv(p.loc[kTintSlot], 1, p.tint);
  p.sent[kTintSlot] = true;
}

// Bits of kDrawFlags.z: take diffuse or specular from the vertex, skip lighting, write opaque
// output. JoinRun adds kOpaqueOutBit for records that do not blend.
enum FlagBits { kVertexDiffuse = 1, kVertexSpecular = 2, kUnlitBit = 4, kOpaqueOutBit = 8 };

// Writes the 20-float kMaterial layout; useAlpha becomes 1 or 0 in the last slot.
void FillMaterial(float* out, ColorF dif, ColorF amb, ColorF spc, ColorF emi, float power, float opacity,
                  float alphaRef, bool useAlpha) {
  const ColorF cs[4] = {dif, amb, spc, emi};
  for (int k = 0; k < 4; ++k) {
    out[k * 4] = cs[k].r, out[k * 4 + 1] = cs[k].g, out[k * 4 + 2] = cs[k].b, out[k * 4 + 3] = cs[k].a;
  }
  out[16] = power, out[17] = opacity, out[18] = alphaRef, out[19] = useAlpha ? 1.0f : 0.0f;
}

// ---- textures ---------------------------------------------------------------------------

// The GL texture of an image handle (uploading as needed), 0 when none.
GLuint ImageTexture(int image, bool* cube, bool* hasAlpha) {
  *cube = false;
  // hasAlpha reads true unless a store says otherwise, and that includes the case with no image.
  if (hasAlpha) *hasAlpha = true;
  if (image == -1) return 0;
  std::shared_ptr<PixelStore> s = KitImageStore(image);
  if (!s) return 0;
  // KitStoreTexture may upload the pixels. It can return 0, which callers treat as having no
  // texture.
  GLuint t = KitStoreTexture(s.get());
  *cube = s->cube;
  if (hasAlpha) *hasAlpha = s->hasAlpha;
  return t;
}

// Returns the linked program for the pair, or null so the caller falls back to built-in shading;
// the pair must be a vertex shader followed by a pixel shader.
Program* UserProgram(const ShaderPick3D& s) {
  if (!s.useUserShaders) return nullptr;
  auto key = std::make_pair(s.vertexShader, s.pixelShader);
  const ShaderSource* vs = KitShaderSource(s.vertexShader);
  const ShaderSource* ps = KitShaderSource(s.pixelShader);
  if (vs == nullptr || ps == nullptr || vs->pixel || !ps->pixel) {
    // A missing (never loaded, or deleted) shader: said once per pair.
    if (!g_3d.userFailed.count(key))
      std::fprintf(stderr, "kit: user shaders on without a loaded shader pair, built-in shading used\n");
    g_3d.userFailed[key] = true;
    return nullptr;
  }
  // Cached programs are found before the failure check, so a pair that linked once keeps being
  // used.
  auto it = g_3d.user.find(key);
  if (it != g_3d.user.end()) return it->second.get();
  // A pair that failed to link is not tried again until KitRender3DForgetShader clears its mark.
  if (g_3d.userFailed.count(key)) return nullptr;
  auto p = std::make_unique<Program>();
  std::string log;
  if (!LinkProgram(vs->text, ps->text, "", p.get(), &log)) {
    std::fprintf(stderr, "kit: shader pair does not compile, built-in shading used: %s\n", log.c_str());
    g_3d.userFailed[key] = true;
    return nullptr;
  }
  Program* raw = p.get();
  g_3d.user.emplace(key, std::move(p));
  return raw;
}

// ---- models -------------------------------------------------------------------------------

void PlayModel(const Draw3DDetail& d) {
  // Without geometry, a scene or draw data, or if the upload fails, nothing is drawn.
  if (!d.geometry || !d.scene || !d.geometry->drawData) return;
  ModelDrawData* buffers = d.geometry->drawData.get();
  if (!KitUploadModelDrawData(*d.geometry, buffers)) return;
  // Textures first: making a target's texture binds its framebuffer.
  static std::vector<GLuint> textures;
  // Static so the per-mesh arrays keep their capacity from model to model; both are indexed like
  // d.meshes.
  static std::vector<unsigned char> alpha;
  textures.resize(d.meshes.size());
  alpha.resize(d.meshes.size());
  for (size_t i = 0; i < d.meshes.size(); ++i) {
    bool cube = false, hasAlpha = true;
    GLuint t = ImageTexture(d.meshes[i].image, &cube, &hasAlpha);
    // A cube map or a missing picture on unit 0 is replaced by white.
    textures[i] = t && !cube ? t : g_3d.white;
    // Texture alpha is used only when the picture has alpha and the mesh asks for it; an opaque
    // picture on a mesh with textureAlpha still gives 0.
    alpha[i] = hasAlpha && d.meshes[i].textureAlpha;
  }
  bool cube = false;
  GLuint stage1 = ImageTexture(d.shader.textures[1], &cube, nullptr);
  // Rebinds the draw target after the texture lookups, since they may have bound another
  // framebuffer.
  KitRendererBindCurrentTarget();

  Program* user = UserProgram(d.shader);
  Program& p = user ? *user : g_3d.builtin;
  // UseScene runs before the matrices are built, because it may replace g_3d.view and g_3d.proj.
  UseScene(*d.scene, TargetAspect());
  KitGlUseProgram(p.id);
  // world times view times projection, in row-vector order.
  SendMatrices(p, d.world, MultiplyMatrices(MultiplyMatrices(d.world, g_3d.view), g_3d.proj));
  // Models send none of the FlagBits.
  SendFlags(p, d.alphaTestOn, d.alphaTestMode, 0);
  static const float kWhiteTint[4] = {1, 1, 1, 1};
  SendTint(p, kWhiteTint);
  // Models always draw with alpha blending, whether or not a mesh is translucent.
  KitGlBlendMode(BlendAlpha);
  KitGlBindVertexArray(buffers->vao);
  // Current generic attribute values are context state, not part of a vertex array object, so one
  // setting lasts until a run draw marks them dirty.
  if (g_3d.genericDirty) {
    // Model vertices carry no colours: every vertex is white.
    glVertexAttrib4f(3, 1, 1, 1, 1);
    glVertexAttrib4f(4, 1, 1, 1, 1);
    g_3d.genericDirty = false;
  }
  // Unit 1 always holds a cube map: the image of shader texture stage 1 if it is one, else the
  // black cube.
  KitGlBindTexture(1, GL_TEXTURE_CUBE_MAP, stage1 && cube ? stage1 : g_3d.blackCube);
  KitGlBindSampler(1, g_3d.samplerLinearClamp);
  // filter 0 selects nearest; models repeat their texture coordinates.
  KitGlBindSampler(0, d.textureFilter == 0 ? g_3d.samplerNearestRepeat : g_3d.samplerLinearRepeat);
  const GLenum indexType = buffers->shortIndices ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
  // Bytes per index, to turn a mesh's first index into a byte offset; e.g. first = 300 with 16-bit
  // indices starts 600 bytes into the index buffer.
  const size_t indexSize = buffers->shortIndices ? 2 : 4;
  for (size_t i = 0; i < d.meshes.size(); ++i) {
    const DrawnMesh& m = d.meshes[i];
    // A mesh number outside the model's ranges, or an empty range, is skipped, and its texture
    // entry goes unused.
    if (m.mesh < 0 || m.mesh >= static_cast<int>(buffers->meshes.size())) continue;
    const ModelMeshRange& r = buffers->meshes[static_cast<size_t>(m.mesh)];
    if (r.count == 0) continue;
    // Depth testing is always on; translucent meshes test depth but do not write it.
    KitGlDepth(true, !m.translucent);
    // alphaTestRef goes to the shader unchanged, as a float.
    float material[kMaterialFloats];
    FillMaterial(material, m.diffuse, m.ambient, m.specular, m.emissive, m.power, m.opacity,
                 static_cast<float>(d.alphaTestRef), alpha[i] != 0);
    SendMaterial(p, material);
    KitGlBindTexture(0, GL_TEXTURE_2D, textures[i]);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(r.count), indexType,
                   reinterpret_cast<void*>(static_cast<size_t>(r.first) * indexSize));
  }
}

// ---- billboards and triangles ---------------------------------------------------------------

// Joins the record to the last run when the state is the same, else starts a
// run; the run's number.
int JoinRun(const DrawRecord& rec, const Draw3DDetail& d, PixelStore* store, int flags, const float* material) {
  PrimState s;
  s.scene = d.scene->serial;
  s.store = store;
  // Runs sample clamped; filter 0 selects nearest.
  s.sampler = rec.filter == 0 ? g_3d.samplerNearestClamp : g_3d.samplerLinearClamp;
  // A transparent record blends even with BlendNone and keeps that blend mode. Any other record
  // gets blend -1 and the opaque-output bit.
  bool blends = rec.blend != BlendNone || rec.transparent;
  s.blend = blends ? rec.blend : -1;
  s.flags = flags | (blends ? 0 : kOpaqueOutBit);
  s.depthTest = d.depthTest;
  s.depthWrite = d.depthWrite;
  std::memcpy(s.material, material, sizeof s.material);
  // Only the last run can be joined, and only while runOpen is set. Any difference in state starts
  // a new run at the current end of the stream.
  if (!g_3d.runOpen || !(s == g_3d.runs.back().state)) {
    PrimRun run;
    run.state = s;
    run.scene = d.scene.get();
    run.first = static_cast<uint32_t>(g_3d.stream.size());
    g_3d.runs.push_back(run);
    g_3d.runOpen = true;
  }
  // The caller extends this run's count after appending its vertices.
  return static_cast<int>(g_3d.runs.size()) - 1;
}

// Brightness x blend factor, as kitFinish applies it.
void TintOf(const DrawRecord& rec, float* tint) {
  // Example: brightness (255, 128, 0) with factor 128 gives f of about 0.502 and a tint of about
  // (0.502, 0.251, 0, 0.502). BlendNone uses f = 1, so the tint is the brightness with alpha 1.
  float f = rec.blend == BlendNone ? 1.0f : rec.factor / 255.0f;
  tint[0] = rec.brightR / 255.0f * f, tint[1] = rec.brightG / 255.0f * f, tint[2] = rec.brightB / 255.0f * f;
  tint[3] = f;
}

// A draw that blends with factor 0 and writes no depth changes nothing.
bool Invisible(const DrawRecord& rec, const Draw3DDetail& d) {
  // Such a record returns -1 from KitRender3DPrepare and adds no vertices.
  return rec.blend != BlendNone && rec.factor == 0 && !d.depthWrite;
}

int PrepareTriangles(const DrawRecord& rec, const Draw3DDetail& d) {
  if (!d.scene || Invisible(rec, d)) return -1;
  // A handle of -1 means an untextured draw.
  std::shared_ptr<PixelStore> store = rec.handle == -1 ? nullptr : KitImageStore(rec.handle);
  // A cube map or a picture without a texture samples white, but store still sets the material's
  // alpha switch below.
  bool usable = store && !store->cube && KitStoreTexture(store.get()) != 0;
  const DrawMaterial& m = d.material;
  float material[kMaterialFloats];
  // Opacity is 1 and the alpha reference 0; a transparent record uses texture alpha unless its
  // picture has none.
  FillMaterial(material, m.diffuse, m.ambient, m.specular, m.emissive, m.power, 1.0f, 0.0f,
               rec.transparent && (!store || store->hasAlpha));
  int flags = (d.vertexDiffuse ? kVertexDiffuse : 0) | (d.vertexSpecular ? kVertexSpecular : 0);
  int run = JoinRun(rec, d, usable ? store.get() : nullptr, flags, material);
  float tint[4];
  TintOf(rec, tint);
  // Indices are expanded into plain vertices, since runs draw without an index buffer; an index
  // past the end of the vertex list is skipped.
  for (unsigned short i : d.indices) {
    if (i >= d.vertices.size()) continue;
    const Vertex3D& s = d.vertices[i];
    PrimVertex g;
    g.p[0] = s.position.x, g.p[1] = s.position.y, g.p[2] = s.position.z;
    g.n[0] = s.normal.x, g.n[1] = s.normal.y, g.n[2] = s.normal.z;
    g.uv[0] = s.u, g.uv[1] = s.v;
    g.dif[0] = s.diffuse.r, g.dif[1] = s.diffuse.g, g.dif[2] = s.diffuse.b, g.dif[3] = s.diffuse.a;
    g.spc[0] = s.specular.r, g.spc[1] = s.specular.g, g.spc[2] = s.specular.b, g.spc[3] = s.specular.a;
    std::memcpy(g.tint, tint, sizeof tint);
    g_3d.stream.push_back(g);
  }
  // The count covers every vertex from the run's first, including those of earlier records that
  // joined it.
  g_3d.runs[static_cast<size_t>(run)].count = static_cast<uint32_t>(g_3d.stream.size()) - g_3d.runs[static_cast<size_t>(run)].first;
  return run;
}

int PrepareBillboard(const DrawRecord& rec, const Draw3DDetail& d) {
  if (!d.scene || Invisible(rec, d)) return -1;
  std::shared_ptr<PixelStore> store = KitImageStore(rec.handle);
  // Needs a 2D picture with a size, because the quad's height comes from the picture's aspect.
  if (!store || store->cube || store->w <= 0 || store->h <= 0) return -1;
  // A billboard without a texture still draws, in white.
  bool usable = KitStoreTexture(store.get()) != 0;
  float material[kMaterialFloats] = {};
  material[17] = 1.0f;  // opacity
  // The alpha switch is on only for a transparent record whose picture has alpha.
  material[19] = rec.transparent && store->hasAlpha ? 1.0f : 0.0f;
  // Billboards are unlit and take diffuse and specular from their all-white vertex colours.
  int run = JoinRun(rec, d, usable ? store.get() : nullptr, kUnlitBit | kVertexDiffuse | kVertexSpecular, material);
  float tint[4];
  TintOf(rec, tint);

  // The quad in the view plane; the angle turns clockwise on screen.
  const Camera3D& cam = d.scene->camera;
  // The height keeps the picture's aspect: size 2 on a 64x32 picture gives w = 2 and h = 1.
  float w = d.size, h = d.size * static_cast<float>(store->h) / static_cast<float>(store->w);
  float x0 = -d.anchorX * w, x1 = (1.0f - d.anchorX) * w;
  // The anchor places the point inside the quad. With anchor (0.5, 0.5), w = 2 and h = 1, x runs
  // from -1 to 1 and y from 0.5 to -0.5; anchor (0, 0) puts the point at the top-left corner.
  float y0 = d.anchorY * h, y1 = -(1.0f - d.anchorY) * h;  // top, bottom (up positive)
  float c = std::cos(d.angle), s = std::sin(d.angle);
  const Vec3f right = cam.right, up = cam.upOrtho, back = ScaleVector(cam.forward, -1.0f);
  auto corner = [&](float x, float y, float u, float v) {
    // Rotates by minus the angle in the right/up plane, which looks clockwise on screen: with
    // angle pi/2 the offset (1, 0) becomes (0, -1), below the centre.
    float rx = x * c + y * s, ry = -x * s + y * c;
    Vec3f pos = AddVectors(d.point, AddVectors(ScaleVector(right, rx), ScaleVector(up, ry)));
    PrimVertex g;
    g.p[0] = pos.x, g.p[1] = pos.y, g.p[2] = pos.z;
    // Every normal faces the camera.
    g.n[0] = back.x, g.n[1] = back.y, g.n[2] = back.z;
    // flip mirrors the picture left to right.
    g.uv[0] = d.flip ? 1.0f - u : u, g.uv[1] = v;
    for (int k = 0; k < 4; ++k) g.dif[k] = g.spc[k] = 255;
    std::memcpy(g.tint, tint, sizeof tint);
    return g;
  };
  PrimVertex tl = corner(x0, y0, 0, 0), tr = corner(x1, y0, 1, 0), br = corner(x1, y1, 1, 1),
             bl = corner(x0, y1, 0, 1);
  // Two triangles, tl-tr-br and br-bl-tl, so each billboard adds six stream vertices.
  for (const PrimVertex& v : {tl, tr, br, br, bl, tl}) g_3d.stream.push_back(v);
  g_3d.runs[static_cast<size_t>(run)].count = static_cast<uint32_t>(g_3d.stream.size()) - g_3d.runs[static_cast<size_t>(run)].first;
  return run;
}

}  // namespace

// Builds the GL state for the current context, or finds that the build fails.
void KitRender3DStart() { Init(); }

// Called once per frame before records are prepared; run numbers from an earlier frame mean
// nothing after it.
void KitRender3DFrameStart() {
  g_3d.stream.clear();
  g_3d.runs.clear();
  g_3d.runOpen = false;
}

// Only model records draw at once; billboards and triangles go through KitRender3DPrepare,
// KitRender3DUpload and KitRender3DDrawRun.
void KitRender3DRecord(const DrawRecord& rec) {
  const auto* d = static_cast<const Draw3DDetail*>(rec.detail.get());
  if (d == nullptr || rec.op != DrawOp::Model || !Init()) return;
  PlayModel(*d);
}

// Returns the run the record joined or started, or -1 when it adds nothing.
int KitRender3DPrepare(const DrawRecord& rec) {
  const auto* d = static_cast<const Draw3DDetail*>(rec.detail.get());
  if (d == nullptr || !Init()) return -1;
  if (rec.op == DrawOp::Triangles) return PrepareTriangles(rec, *d);
  if (rec.op == DrawOp::Billboard) return PrepareBillboard(rec, *d);
  return -1;
}

// Forces the next prepared record into a new run, even if its state is the same.
void KitRender3DBreakRun() { g_3d.runOpen = false; }

// Sends the whole frame stream in one upload. It must come after every Prepare and before any
// KitRender3DDrawRun, because runs address the buffer by vertex offset.
void KitRender3DUpload() {
  if (!g_3d.ready || g_3d.stream.empty()) return;
  KitGlBindArrayBuffer(g_3d.primVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g_3d.stream.size() * sizeof(PrimVertex)), g_3d.stream.data(),
               GL_STREAM_DRAW);
}

// Draws one run by its number; the caller sets the order of runs.
void KitRender3DDrawRun(int index) {
  if (!g_3d.ready || index < 0 || index >= static_cast<int>(g_3d.runs.size())) return;
  const PrimRun& run = g_3d.runs[static_cast<size_t>(index)];
  if (run.count == 0) return;
  const PrimState& s = run.state;
  KitRendererBindCurrentTarget();
  // This run's scene may differ from the last one written, so the block and viewProj may be
  // replaced here before the matrices are sent.
  UseScene(*run.scene, TargetAspect());
  Program& p = g_3d.prim;
  KitGlUseProgram(p.id);
  // Vertices are already in world space, so the world matrix is identity and wvp is the scene's
  // viewProj.
  SendMatrices(p, MakeIdentityMatrix(), g_3d.viewProj);
  SendFlags(p, 1, 5, s.flags);  // fully transparent texels write nothing
  SendMaterial(p, s.material);
  KitGlBlendMode(s.blend);
  KitGlDepth(s.depthTest, s.depthWrite);
  // The texture by its current name: a filter earlier in the frame may have replaced it.
  KitGlBindTexture(0, GL_TEXTURE_2D, s.store && s.store->texture ? s.store->texture : g_3d.white);
  KitGlBindSampler(0, s.sampler);
  KitGlBindVertexArray(g_3d.primVao);
  glDrawArrays(GL_TRIANGLES, static_cast<GLint>(run.first), static_cast<GLsizei>(run.count));
  // Run draws feed attributes 3 and 4 from the stream, so the next model must set its constant
  // values again.
  g_3d.genericDirty = true;
}

// Tests that a pair compiles and links; the test program is deleted and not cached.
bool KitCompileShaderPair(int vertexShader, int pixelShader, std::string* log) {
  const ShaderSource* vs = KitShaderSource(vertexShader);
  const ShaderSource* ps = KitShaderSource(pixelShader);
  if (vs == nullptr || ps == nullptr || vs->pixel || !ps->pixel) {
    *log = "not a vertex and pixel shader pair";
    return false;
  }
  Program p;
  if (!LinkProgram(vs->text, ps->text, "", &p, log)) return false;
  KitGlDeleteProgram(p.id);
  return true;
}

void KitRender3DForgetShader(int shader) {
  // GL names are deleted only while their context is live; after a context change they went with
  // it.
  const bool live = g_3d.ready && g_3d.generation == KitRendererGeneration();
  for (auto it = g_3d.user.begin(); it != g_3d.user.end();) {
    if (it->first.first != shader && it->first.second != shader) {
      ++it;
      continue;
    }
    if (live && it->second->id) KitGlDeleteProgram(it->second->id);
    it = g_3d.user.erase(it);
  }
  // Dropping the failure marks lets a shader reloaded under the same handle be tried again.
  for (auto it = g_3d.userFailed.begin(); it != g_3d.userFailed.end();)
    it = it->first.first == shader || it->first.second == shader ? g_3d.userFailed.erase(it) : std::next(it);
}

// Drops all state without deleting GL names; the next Init builds it again.
void KitRender3DShutdown() { g_3d = State3D{}; }
