// The 3D side of the OpenGL renderer: plays model, triangle and billboard
// records into the target the renderer has bound.
#include "platform/render3d.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/draw2d.h"
#include "platform/gl_share.h"
#include "platform/kit_lifecycle.h"
#include "platform/model_data.h"
#include "platform/renderer.h"
#include "platform/render3d_shaders.h"
#include "platform/shader_data.h"

namespace {

// ---- programs -----------------------------------------------------------------------

struct Program {
  GLuint id = 0;
  std::map<std::string, GLint> locations;
  GLint Loc(const char* name) {
    auto it = locations.find(name);
    if (it != locations.end()) return it->second;
    GLint l = glGetUniformLocation(id, name);
    locations.emplace(name, l);
    return l;
  }
};

GLuint CompileStage(GLenum kind, const std::string& body, std::string* log) {
  std::string text = "#version 330 core\n";
  text += kind == GL_VERTEX_SHADER ? "#define KIT_VERTEX\n" : "#define KIT_PIXEL\n";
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

GLuint LinkProgram(const std::string& vsBody, const std::string& psBody, std::string* log) {
  GLuint vs = CompileStage(GL_VERTEX_SHADER, vsBody, log);
  if (!vs) return 0;
  GLuint ps = CompileStage(GL_FRAGMENT_SHADER, psBody, log);
  if (!ps) {
    glDeleteShader(vs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, ps);
  glLinkProgram(p);
  glDeleteShader(vs);
  glDeleteShader(ps);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char buf[2048];
    glGetProgramInfoLog(p, sizeof buf, nullptr, buf);
    *log = buf;
    glDeleteProgram(p);
    return 0;
  }
  glUseProgram(p);
  glUniform1i(glGetUniformLocation(p, "kTex0"), 0);
  glUniform1i(glGetUniformLocation(p, "kCubeMap"), 1);
  return p;
}

// ---- model buffers ------------------------------------------------------------------

struct MeshRange {
  GLint first = 0;
  GLsizei count = 0;
};

struct ModelBuffers {
  std::weak_ptr<const ModelGeometry> owner;
  GLuint vao = 0, vbo = 0;
  std::vector<MeshRange> meshes;
};

struct State3D {
  bool ready = false;
  bool failed = false;
  Program builtin;
  std::map<std::pair<int, int>, std::unique_ptr<Program>> user;  // by (vs, ps) handle
  std::map<std::pair<int, int>, bool> userFailed;
  std::map<const ModelGeometry*, ModelBuffers> models;
  GLuint dynVao = 0, dynVbo = 0;
  GLuint white = 0, blackCube = 0;
  GLuint samplerLinearRepeat = 0, samplerNearestRepeat = 0, samplerNearestClamp = 0, samplerLinearClamp = 0;
};
State3D g_3d;

GLuint OnePixelTexture(GLenum bind, const unsigned char rgba[4]) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(bind, t);
  int faces = bind == GL_TEXTURE_CUBE_MAP ? 6 : 1;
  for (int f = 0; f < faces; ++f)
    glTexImage2D(bind == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + f : GL_TEXTURE_2D, 0,
                 GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  glTexParameteri(bind, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(bind, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return t;
}

GLuint MakeSampler(GLint filter, GLint wrap) {
  GLuint s = 0;
  glGenSamplers(1, &s);
  glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, filter);
  glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, filter);
  glSamplerParameteri(s, GL_TEXTURE_WRAP_S, wrap);
  glSamplerParameteri(s, GL_TEXTURE_WRAP_T, wrap);
  return s;
}

// Vertex layout of every 3D draw: position, normal, uv, diffuse, specular.
struct GpuVertex {
  float p[3], n[3], uv[2], dif[4], spc[4];
};

void SetupLayout(GLuint vao, GLuint vbo) {
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  const GLsizei stride = sizeof(GpuVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, p)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, n)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, uv)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, dif)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, spc)));
}

bool Init() {
  if (g_3d.ready) return true;
  if (g_3d.failed) return false;
  static bool hooked = false;
  if (!hooked) {
    KitOnShutdown(KitRender3DShutdown);
    hooked = true;
  }
  std::string log;
  g_3d.builtin.id = LinkProgram(kKitBuiltinVs, kKitBuiltinPs, &log);
  if (!g_3d.builtin.id) {
    std::fprintf(stderr, "kit: the built-in 3D shading does not compile: %s\n", log.c_str());
    g_3d.failed = true;
    return false;
  }
  glGenVertexArrays(1, &g_3d.dynVao);
  glGenBuffers(1, &g_3d.dynVbo);
  SetupLayout(g_3d.dynVao, g_3d.dynVbo);
  const unsigned char white[4] = {255, 255, 255, 255}, black[4] = {0, 0, 0, 0};
  g_3d.white = OnePixelTexture(GL_TEXTURE_2D, white);
  g_3d.blackCube = OnePixelTexture(GL_TEXTURE_CUBE_MAP, black);
  g_3d.samplerLinearRepeat = MakeSampler(GL_LINEAR, GL_REPEAT);
  g_3d.samplerNearestRepeat = MakeSampler(GL_NEAREST, GL_REPEAT);
  g_3d.samplerLinearClamp = MakeSampler(GL_LINEAR, GL_CLAMP_TO_EDGE);
  g_3d.samplerNearestClamp = MakeSampler(GL_NEAREST, GL_CLAMP_TO_EDGE);
  g_3d.ready = true;
  return true;
}

// Corner normals smoothed across faces of the frame within its facet angle.
void BuildModelBuffers(const ModelGeometry& g, ModelBuffers* out) {
  std::vector<GpuVertex> verts;
  std::vector<std::vector<Vec3f>> cornerNormals(g.frames.size());
  for (size_t fi = 0; fi < g.frames.size(); ++fi) {
    const ModelFrame& f = g.frames[fi];
    std::vector<Vec3f> faceN(f.triangles.size());
    std::vector<std::vector<int>> byVertex(f.vertices.size());
    for (size_t t = 0; t < f.triangles.size(); ++t) {
      const ModelTriangle& tri = f.triangles[t];
      Vec3f a = f.vertices[static_cast<size_t>(tri.v[0])], b = f.vertices[static_cast<size_t>(tri.v[1])],
            c = f.vertices[static_cast<size_t>(tri.v[2])];
      faceN[t] = NormalizeVector(CrossVectors(SubtractVectors(b, a), SubtractVectors(c, a)));
      for (int k = 0; k < 3; ++k) byVertex[static_cast<size_t>(tri.v[k])].push_back(static_cast<int>(t));
    }
    float cosFacet = std::cos(f.facet * 3.14159265f / 180.0f);
    auto& cn = cornerNormals[fi];
    cn.resize(f.triangles.size() * 3);
    for (size_t t = 0; t < f.triangles.size(); ++t) {
      for (int k = 0; k < 3; ++k) {
        Vec3f sum{0, 0, 0};
        for (int other : byVertex[static_cast<size_t>(f.triangles[t].v[k])]) {
          Vec3f on = faceN[static_cast<size_t>(other)];
          if (DotVectors(on, faceN[t]) >= cosFacet) sum = AddVectors(sum, on);
        }
        Vec3f n = NormalizeVector(sum);
        cn[t * 3 + static_cast<size_t>(k)] = VectorLength(n) > 0.0f ? n : faceN[t];
      }
    }
  }
  out->meshes.resize(g.meshes.size());
  for (size_t mi = 0; mi < g.meshes.size(); ++mi) {
    const ModelMesh& m = g.meshes[mi];
    const ModelFrame& f = g.frames[static_cast<size_t>(m.frame)];
    out->meshes[mi].first = static_cast<GLint>(verts.size());
    for (int t : m.triangles) {
      const ModelTriangle& tri = f.triangles[static_cast<size_t>(t)];
      for (int k = 0; k < 3; ++k) {
        GpuVertex v{};
        Vec3f p = f.vertices[static_cast<size_t>(tri.v[k])];
        Vec3f n = cornerNormals[static_cast<size_t>(m.frame)][static_cast<size_t>(t) * 3 + static_cast<size_t>(k)];
        v.p[0] = p.x, v.p[1] = p.y, v.p[2] = p.z;
        v.n[0] = n.x, v.n[1] = n.y, v.n[2] = n.z;
        v.uv[0] = tri.uv[k][0], v.uv[1] = tri.uv[k][1];
        for (int c = 0; c < 4; ++c) v.dif[c] = v.spc[c] = 1.0f;
        verts.push_back(v);
      }
    }
    out->meshes[mi].count = static_cast<GLsizei>(verts.size()) - out->meshes[mi].first;
  }
  glGenVertexArrays(1, &out->vao);
  glGenBuffers(1, &out->vbo);
  SetupLayout(out->vao, out->vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(GpuVertex)), verts.data(),
               GL_STATIC_DRAW);
}

ModelBuffers* Buffers(const std::shared_ptr<const ModelGeometry>& g) {
  // Drop the buffers of geometry that is gone.
  for (auto it = g_3d.models.begin(); it != g_3d.models.end();) {
    if (it->second.owner.expired()) {
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteVertexArrays(1, &it->second.vao);
      it = g_3d.models.erase(it);
    } else {
      ++it;
    }
  }
  auto it = g_3d.models.find(g.get());
  if (it != g_3d.models.end()) return &it->second;
  ModelBuffers& b = g_3d.models[g.get()];
  b.owner = g;
  BuildModelBuffers(*g, &b);
  return &b;
}

// ---- matrices --------------------------------------------------------------------------

Mat4f ViewMatrix(const Camera3D& c) {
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
  float ys = 1.0f / std::tan(c.fov * 0.5f);
  float xs = ys / aspect;
  float n = c.nearClip, f = c.farClip;
  p.m[0][0] = xs;
  p.m[1][1] = -ys;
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
  float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
  float det = a * A + b * B + c * C;
  if (std::fabs(det) < 1e-20f) {
    const float m[9] = {a, b, c, d, e, f, g, h, i};
    for (int k = 0; k < 9; ++k) out[k] = m[k];
    return;
  }
  // Cofactor matrix / det = inverse transpose.
  float inv = 1.0f / det;
  const float cof[9] = {A, B, C, -(b * i - c * h), a * i - c * g, -(a * h - b * g),
                        b * f - c * e, -(a * f - c * d), a * e - b * d};
  for (int k = 0; k < 9; ++k) out[k] = cof[k] * inv;
}

// ---- uniforms ---------------------------------------------------------------------------

void Mat(Program& p, const char* name, const Mat4f& m) {
  glUniformMatrix4fv(p.Loc(name), 1, GL_FALSE, &m.m[0][0]);
}
void Col(Program& p, const char* name, ColorF c) { glUniform4f(p.Loc(name), c.r, c.g, c.b, c.a); }

void SceneUniforms(Program& p, const Draw3DDetail& d, const Mat4f& world, float aspect) {
  Mat4f view = ViewMatrix(d.camera), proj = ProjectionMatrix(d.camera, aspect);
  Mat(p, "kWorld", world);
  Mat(p, "kView", view);
  Mat(p, "kProj", proj);
  Mat(p, "kWVP", MultiplyMatrices(MultiplyMatrices(world, view), proj));
  float nm[9];
  NormalMatrix(world, nm);
  glUniformMatrix3fv(p.Loc("kNormalMatrix"), 1, GL_FALSE, nm);
  glUniform3f(p.Loc("kEye"), d.camera.eye.x, d.camera.eye.y, d.camera.eye.z);

  int count = static_cast<int>(std::min<size_t>(d.lights.size(), kMaxLights3D));
  GLint type[kMaxLights3D] = {};
  float pos[kMaxLights3D * 3] = {}, dir[kMaxLights3D * 3] = {}, dif[kMaxLights3D * 4] = {},
        spc[kMaxLights3D * 4] = {}, amb[kMaxLights3D * 4] = {}, att[kMaxLights3D * 4] = {},
        cone[kMaxLights3D * 2] = {};
  for (int i = 0; i < count; ++i) {
    const Light3D& l = d.lights[static_cast<size_t>(i)];
    type[i] = static_cast<int>(l.type);
    pos[i * 3] = l.position.x, pos[i * 3 + 1] = l.position.y, pos[i * 3 + 2] = l.position.z;
    dir[i * 3] = l.direction.x, dir[i * 3 + 1] = l.direction.y, dir[i * 3 + 2] = l.direction.z;
    const ColorF* cs[3] = {&l.diffuse, &l.specular, &l.ambient};
    float* ds[3] = {dif, spc, amb};
    for (int k = 0; k < 3; ++k) {
      ds[k][i * 4] = cs[k]->r, ds[k][i * 4 + 1] = cs[k]->g, ds[k][i * 4 + 2] = cs[k]->b;
      ds[k][i * 4 + 3] = cs[k]->a;
    }
    att[i * 4] = l.range, att[i * 4 + 1] = l.a0, att[i * 4 + 2] = l.a1, att[i * 4 + 3] = l.a2;
    cone[i * 2] = std::cos(l.outer * 0.5f);
    cone[i * 2 + 1] = std::cos(l.inner * 0.5f);
  }
  glUniform1i(p.Loc("kLightCount"), count);
  glUniform1iv(p.Loc("kLightType"), kMaxLights3D, type);
  glUniform3fv(p.Loc("kLightPos"), kMaxLights3D, pos);
  glUniform3fv(p.Loc("kLightDir"), kMaxLights3D, dir);
  glUniform4fv(p.Loc("kLightDiffuse"), kMaxLights3D, dif);
  glUniform4fv(p.Loc("kLightSpecular"), kMaxLights3D, spc);
  glUniform4fv(p.Loc("kLightAmbient"), kMaxLights3D, amb);
  glUniform4fv(p.Loc("kLightAtt"), kMaxLights3D, att);
  glUniform2fv(p.Loc("kLightCone"), kMaxLights3D, cone);

  glUniform1i(p.Loc("kFogOn"), d.fog.on ? 1 : 0);
  glUniform3f(p.Loc("kFogColor"), d.fog.r / 255.0f, d.fog.g / 255.0f, d.fog.b / 255.0f);
  glUniform1f(p.Loc("kFogStart"), d.fog.start);
  glUniform1f(p.Loc("kFogEnd"), d.fog.end);
  glUniform4fv(p.Loc("kVSUser"), kShaderConstantCount, &d.shader.constants[0][0]);
}

// The GL texture of an image handle (uploading as needed), 0 when none.
GLuint ImageTexture(int image, bool* cube, bool* hasAlpha) {
  *cube = false;
  if (hasAlpha) *hasAlpha = true;
  if (image == -1) return 0;
  std::shared_ptr<PixelStore> s = KitImageStore(image);
  if (!s) return 0;
  GLuint t = KitStoreTexture(s.get());
  *cube = s->cube;
  if (hasAlpha) *hasAlpha = s->hasAlpha;
  return t;
}

Program* UserProgram(const ShaderState3D& s) {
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
  auto it = g_3d.user.find(key);
  if (it != g_3d.user.end()) return it->second.get();
  if (g_3d.userFailed.count(key)) return nullptr;
  std::string log;
  GLuint id = LinkProgram(vs->text, ps->text, &log);
  if (!id) {
    std::fprintf(stderr, "kit: shader pair does not compile, built-in shading used: %s\n", log.c_str());
    g_3d.userFailed[key] = true;
    return nullptr;
  }
  auto p = std::make_unique<Program>();
  p->id = id;
  Program* raw = p.get();
  g_3d.user.emplace(key, std::move(p));
  return raw;
}

void BindStage1(const ShaderState3D& s) {
  glActiveTexture(GL_TEXTURE1);
  bool cube = false;
  GLuint t = ImageTexture(s.textures[1], &cube, nullptr);
  glBindTexture(GL_TEXTURE_CUBE_MAP, t && cube ? t : g_3d.blackCube);
  glBindSampler(1, g_3d.samplerLinearClamp);
  glActiveTexture(GL_TEXTURE0);
}


void Material(Program& p, ColorF dif, ColorF amb, ColorF spc, ColorF emi, float power) {
  Col(p, "kMatDiffuse", dif);
  Col(p, "kMatAmbient", amb);
  Col(p, "kMatSpecular", spc);
  Col(p, "kMatEmissive", emi);
  glUniform1f(p.Loc("kMatPower"), power);
}

// ---- playing records -----------------------------------------------------------------------

void PlayModel(const Draw3DDetail& d, float aspect) {
  if (!d.geometry) return;
  ModelBuffers* b = Buffers(d.geometry);
  // Resolve textures first: making a target's texture may rebind framebuffers.
  GLint viewport[4];
  GLint fbo = 0;
  glGetIntegerv(GL_VIEWPORT, viewport);
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
  std::vector<GLuint> textures(d.meshes.size());
  std::vector<bool> alpha(d.meshes.size());
  for (size_t i = 0; i < d.meshes.size(); ++i) {
    bool cube = false, hasAlpha = true;
    GLuint t = ImageTexture(d.meshes[i].image, &cube, &hasAlpha);
    textures[i] = t && !cube ? t : g_3d.white;
    alpha[i] = hasAlpha && d.meshes[i].textureAlpha;
  }
  BindStage1(d.shader);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(fbo));
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);

  Program* user = UserProgram(d.shader);
  Program& p = user ? *user : g_3d.builtin;
  glUseProgram(p.id);
  SceneUniforms(p, d, d.world, aspect);
  glUniform1i(p.Loc("kAlphaTestOn"), d.alphaTestOn);
  glUniform1i(p.Loc("kAlphaTestMode"), d.alphaTestMode);
  glUniform1f(p.Loc("kAlphaTestRef"), static_cast<float>(d.alphaTestRef));
  glUniform1i(p.Loc("kUseVertexDiffuse"), 0);
  glUniform1i(p.Loc("kUseVertexSpecular"), 0);
  glUniform1i(p.Loc("kUnlit"), 0);
  glUniform4f(p.Loc("kTint"), 1, 1, 1, 1);
  glUniform1i(p.Loc("kOpaqueOut"), 0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_BLEND);  // whatever the draw before left: see-through meshes blend
  KitGlSetBlend(BlendAlpha);
  glBindVertexArray(b->vao);
  glBindSampler(0, d.textureFilter == 0 ? g_3d.samplerNearestRepeat : g_3d.samplerLinearRepeat);
  glActiveTexture(GL_TEXTURE0);
  for (size_t i = 0; i < d.meshes.size(); ++i) {
    const DrawnMesh& m = d.meshes[i];
    if (m.mesh < 0 || m.mesh >= static_cast<int>(b->meshes.size())) continue;
    glDepthMask(m.translucent ? GL_FALSE : GL_TRUE);
    Material(p, m.diffuse, m.ambient, m.specular, m.emissive, m.power);
    glUniform1f(p.Loc("kOpacity"), m.opacity);
    glUniform1i(p.Loc("kTex0UseAlpha"), alpha[i] ? 1 : 0);
    glBindTexture(GL_TEXTURE_2D, textures[i]);
    const MeshRange& r = b->meshes[static_cast<size_t>(m.mesh)];
    glDrawArrays(GL_TRIANGLES, r.first, r.count);
  }
}

// Blend, brightness, filter and the depth flags of billboards and triangles.
void PrimitiveState(Program& p, const DrawRecord& rec, const Draw3DDetail& d) {
  float f = rec.blend == BlendNone ? 1.0f : rec.factor / 255.0f;
  glUniform4f(p.Loc("kTint"), rec.brightR / 255.0f * f, rec.brightG / 255.0f * f, rec.brightB / 255.0f * f, f);
  bool blends = rec.blend != BlendNone || rec.transparent;
  glUniform1i(p.Loc("kOpaqueOut"), blends ? 0 : 1);
  if (blends) {
    KitGlSetBlend(rec.blend);
  } else {
    glDisable(GL_BLEND);
  }
  if (d.depthTest) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  glDepthMask(d.depthWrite ? GL_TRUE : GL_FALSE);
  glUniform1i(p.Loc("kAlphaTestOn"), 1);
  glUniform1i(p.Loc("kAlphaTestMode"), 5);  // fully transparent texels write nothing
  glUniform1f(p.Loc("kAlphaTestRef"), 0.0f);
  glUniform1f(p.Loc("kOpacity"), 1.0f);
  glBindSampler(0, rec.filter == 0 ? g_3d.samplerNearestClamp : g_3d.samplerLinearClamp);
}

void DrawDynamic(const std::vector<GpuVertex>& v) {
  glBindVertexArray(g_3d.dynVao);
  glBindBuffer(GL_ARRAY_BUFFER, g_3d.dynVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(GpuVertex)), v.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(v.size()));
}

void PlayTriangles(const DrawRecord& rec, const Draw3DDetail& d, float aspect) {
  GLint viewport[4];
  GLint fbo = 0;
  glGetIntegerv(GL_VIEWPORT, viewport);
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
  bool cube = false, hasAlpha = true;
  GLuint t = ImageTexture(rec.handle, &cube, &hasAlpha);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(fbo));
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  Program& p = g_3d.builtin;
  glUseProgram(p.id);
  SceneUniforms(p, d, MakeIdentityMatrix(), aspect);
  const DrawMaterial& m = d.material;
  Material(p, m.diffuse, m.ambient, m.specular, m.emissive, m.power);
  glUniform1i(p.Loc("kUseVertexDiffuse"), d.vertexDiffuse ? 1 : 0);
  glUniform1i(p.Loc("kUseVertexSpecular"), d.vertexSpecular ? 1 : 0);
  glUniform1i(p.Loc("kUnlit"), 0);
  glUniform1i(p.Loc("kTex0UseAlpha"), rec.transparent && hasAlpha ? 1 : 0);
  PrimitiveState(p, rec, d);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, t && !cube ? t : g_3d.white);
  std::vector<GpuVertex> v;
  v.reserve(d.indices.size());
  for (unsigned short i : d.indices) {
    if (i >= d.vertices.size()) continue;
    const Vertex3D& s = d.vertices[i];
    GpuVertex g{};
    g.p[0] = s.position.x, g.p[1] = s.position.y, g.p[2] = s.position.z;
    g.n[0] = s.normal.x, g.n[1] = s.normal.y, g.n[2] = s.normal.z;
    g.uv[0] = s.u, g.uv[1] = s.v;
    const ColorU8 dc = s.diffuse, sc = s.specular;
    g.dif[0] = dc.r / 255.0f, g.dif[1] = dc.g / 255.0f, g.dif[2] = dc.b / 255.0f, g.dif[3] = dc.a / 255.0f;
    g.spc[0] = sc.r / 255.0f, g.spc[1] = sc.g / 255.0f, g.spc[2] = sc.b / 255.0f, g.spc[3] = sc.a / 255.0f;
    v.push_back(g);
  }
  DrawDynamic(v);
}

void PlayBillboard(const DrawRecord& rec, const Draw3DDetail& d, float aspect) {
  GLint viewport[4];
  GLint fbo = 0;
  glGetIntegerv(GL_VIEWPORT, viewport);
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
  std::shared_ptr<PixelStore> store = KitImageStore(rec.handle);
  if (!store || store->cube || store->w <= 0 || store->h <= 0) return;
  GLuint t = KitStoreTexture(store.get());
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(fbo));
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  Program& p = g_3d.builtin;
  glUseProgram(p.id);
  SceneUniforms(p, d, MakeIdentityMatrix(), aspect);
  glUniform1i(p.Loc("kUnlit"), 1);
  glUniform1i(p.Loc("kUseVertexDiffuse"), 1);
  glUniform1i(p.Loc("kUseVertexSpecular"), 1);
  glUniform1i(p.Loc("kTex0UseAlpha"), rec.transparent && store->hasAlpha ? 1 : 0);
  PrimitiveState(p, rec, d);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, t ? t : g_3d.white);

  // The quad in the view plane; the angle turns clockwise on screen.
  float w = d.size, h = d.size * static_cast<float>(store->h) / static_cast<float>(store->w);
  float x0 = -d.anchorX * w, x1 = (1.0f - d.anchorX) * w;
  float y0 = d.anchorY * h, y1 = -(1.0f - d.anchorY) * h;  // top, bottom (up positive)
  float c = std::cos(d.angle), s = std::sin(d.angle);
  const Vec3f right = d.camera.right, up = d.camera.upOrtho, back = ScaleVector(d.camera.forward, -1.0f);
  auto corner = [&](float x, float y, float u, float v) {
    float rx = x * c + y * s, ry = -x * s + y * c;
    Vec3f pos = AddVectors(d.point, AddVectors(ScaleVector(right, rx), ScaleVector(up, ry)));
    GpuVertex g{};
    g.p[0] = pos.x, g.p[1] = pos.y, g.p[2] = pos.z;
    g.n[0] = back.x, g.n[1] = back.y, g.n[2] = back.z;
    g.uv[0] = d.flip ? 1.0f - u : u, g.uv[1] = v;
    for (int k = 0; k < 4; ++k) g.dif[k] = g.spc[k] = 1.0f;
    return g;
  };
  GpuVertex tl = corner(x0, y0, 0, 0), tr = corner(x1, y0, 1, 0), br = corner(x1, y1, 1, 1),
            bl = corner(x0, y1, 0, 1);
  DrawDynamic({tl, tr, br, br, bl, tl});
}

}  // namespace

void KitRender3DRecord(const DrawRecord& rec) {
  const auto* d = static_cast<const Draw3DDetail*>(rec.detail.get());
  if (d == nullptr || !Init()) return;
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  float aspect = viewport[3] > 0 ? static_cast<float>(viewport[2]) / static_cast<float>(viewport[3]) : 1.0f;
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  switch (rec.op) {
    case DrawOp::Model:
      PlayModel(*d, aspect);
      break;
    case DrawOp::Triangles:
      PlayTriangles(rec, *d, aspect);
      break;
    case DrawOp::Billboard:
      PlayBillboard(rec, *d, aspect);
      break;
    default:
      break;
  }
  // Leave the state the 2D side expects to set up again.
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glBlendEquation(GL_FUNC_ADD);
  glBindVertexArray(0);
  glBindSampler(1, 0);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindSampler(0, 0);
}

bool KitCompileShaderPair(int vertexShader, int pixelShader, std::string* log) {
  const ShaderSource* vs = KitShaderSource(vertexShader);
  const ShaderSource* ps = KitShaderSource(pixelShader);
  if (vs == nullptr || ps == nullptr || vs->pixel || !ps->pixel) {
    *log = "not a vertex and pixel shader pair";
    return false;
  }
  GLuint id = LinkProgram(vs->text, ps->text, log);
  if (!id) return false;
  glDeleteProgram(id);
  return true;
}

void KitRender3DShutdown() { g_3d = State3D{}; }
