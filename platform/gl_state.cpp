/*
 * Keeps a CPU copy of the GL bindings and switches the kit's renderer sets, so each setter
 * compares the wanted value with g_gl and only calls GL when it differs. Every slot starts as
 * kUnknown (or -1/-2 for ints), so the first set after KitGlStateReset always reaches GL. The
 * delete functions clear any slot naming a deleted object before deleting it, because GL may reuse
 * the name and a stale match would skip a needed bind. KitGlStateReset must run on each new
 * context before the other calls.
 */
#include "platform/gl_state.h"

#include "platform/draw2d.h"
#include "platform/gl_share.h"

namespace {

constexpr int kUnits = 8;
// A slot holding this matches no name the renderer binds, forcing the next bind through.
constexpr GLuint kUnknown = ~0u;

struct GlState {
  GLuint program = kUnknown, vao = kUnknown, arrayBuffer = kUnknown;
  GLuint readFbo = kUnknown, drawFbo = kUnknown;
  int viewport[4] = {-1, -1, -1, -1};
  int activeUnit = -1;
  GLuint tex2d[kUnits], texCube[kUnits], sampler[kUnits];
  int blend = -2;  // -2 unknown, -1 off, else the GL blend of a kit mode
  int depthTest = -1, depthWrite = -1;
  GlState() {
    for (int i = 0; i < kUnits; ++i) tex2d[i] = texCube[i] = sampler[i] = kUnknown;
  }
};
GlState g_gl;

void ActiveUnit(int unit) {
  if (g_gl.activeUnit == unit) return;
  glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
  g_gl.activeUnit = unit;
}

// A deleted name no longer binds anything; GL may hand it out again.
void Forget(GLuint& slot, GLuint name) {
  if (slot == name) slot = kUnknown;
}

}  // namespace

void KitGlStateReset() {
  // Resetting g_gl puts every cached slot back to unknown; the fixed defaults below are then
  // issued directly. KitGlDepth relies on the depth function set here.
  g_gl = GlState{};
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_CULL_FACE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthFunc(GL_LEQUAL);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
}

void KitGlUseProgram(GLuint program) {
  if (g_gl.program == program) return;
  glUseProgram(program);
  g_gl.program = program;
}

void KitGlBindVertexArray(GLuint vao) {
  if (g_gl.vao == vao) return;
  glBindVertexArray(vao);
  g_gl.vao = vao;
}

void KitGlBindArrayBuffer(GLuint buffer) {
  if (g_gl.arrayBuffer == buffer) return;
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  g_gl.arrayBuffer = buffer;
}

void KitGlBindFramebuffer(GLuint fbo) {
  // Skips only when both read and draw match: after a read-only bind elsewhere, a combined bind
  // still reaches GL.
  if (g_gl.readFbo == fbo && g_gl.drawFbo == fbo) return;
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  g_gl.readFbo = g_gl.drawFbo = fbo;
}

void KitGlBindReadFramebuffer(GLuint fbo) {
  if (g_gl.readFbo == fbo) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
  g_gl.readFbo = fbo;
}

void KitGlBindDrawFramebuffer(GLuint fbo) {
  if (g_gl.drawFbo == fbo) return;
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
  g_gl.drawFbo = fbo;
}

void KitGlViewport(int x, int y, int w, int h) {
  int* v = g_gl.viewport;
  if (v[0] == x && v[1] == y && v[2] == w && v[3] == h) return;
  glViewport(x, y, w, h);
  v[0] = x, v[1] = y, v[2] = w, v[3] = h;
}

void KitGlBindTexture(int unit, GLenum target, GLuint texture) {
  if (unit < 0 || unit >= kUnits) return;
  // A unit holds a 2D and a cube texture at once, so each target has its own slot.
  GLuint& slot = target == GL_TEXTURE_CUBE_MAP ? g_gl.texCube[unit] : g_gl.tex2d[unit];
  // Activated before the early return so the active unit is always left on `unit`, even when the
  // texture is already bound.
  ActiveUnit(unit);
  if (slot == texture) return;
  glBindTexture(target, texture);
  slot = texture;
}

void KitGlBindSampler(int unit, GLuint sampler) {
  if (unit < 0 || unit >= kUnits || g_gl.sampler[unit] == sampler) return;
  glBindSampler(static_cast<GLuint>(unit), sampler);
  g_gl.sampler[unit] = sampler;
}

void KitGlBlendMode(int blend) {
  if (blend == BlendNone) blend = BlendAlpha;  // the factor travels in the colour
  if (g_gl.blend == blend) return;
  if (blend < 0) {
    glDisable(GL_BLEND);
    g_gl.blend = -1;
    return;
  }
  // From -2 (unknown) or -1 (off) this enables blending; switching between modes leaves it on.
  if (g_gl.blend < 0) glEnable(GL_BLEND);
  switch (blend) {
    case BlendAdd:
      glBlendEquation(GL_FUNC_ADD);
      // Colour adds source to target; alpha factors (zero, one) keep the target's alpha unchanged.
      glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
      break;
    case BlendSubtract:
      // Colour becomes target minus source; target alpha again stays as it is.
      glBlendEquationSeparate(GL_FUNC_REVERSE_SUBTRACT, GL_FUNC_ADD);
      glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
      break;
    default:
      // BlendAlpha and any other non-negative mode: premultiplied "over", with alpha accumulating
      // coverage.
      glBlendEquation(GL_FUNC_ADD);
      glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
  }
  g_gl.blend = blend;
}

void KitGlDepth(bool test, bool write) {
  // The bool is compared as 0 or 1, so the unknown -1 always forces the first set.
  if (g_gl.depthTest != static_cast<int>(test)) {
    if (test) glEnable(GL_DEPTH_TEST);
    else glDisable(GL_DEPTH_TEST);
    g_gl.depthTest = test;
  }
  if (g_gl.depthWrite != static_cast<int>(write)) {
    glDepthMask(write ? GL_TRUE : GL_FALSE);
    g_gl.depthWrite = write;
  }
}

void KitGlDeleteTextures(int count, const GLuint* textures) {
  if (count <= 0) return;
  // Each deleted name is cleared from all 8 units, both targets, before GL deletes it.
  for (int i = 0; i < count; ++i)
    for (int u = 0; u < kUnits; ++u) {
      Forget(g_gl.tex2d[u], textures[i]);
      Forget(g_gl.texCube[u], textures[i]);
    }
  glDeleteTextures(count, textures);
}

void KitGlDeleteFramebuffers(int count, const GLuint* fbos) {
  if (count <= 0) return;
  for (int i = 0; i < count; ++i) {
    Forget(g_gl.readFbo, fbos[i]);
    Forget(g_gl.drawFbo, fbos[i]);
  }
  glDeleteFramebuffers(count, fbos);
}

void KitGlDeleteBuffers(int count, const GLuint* buffers) {
  if (count <= 0) return;
  for (int i = 0; i < count; ++i) Forget(g_gl.arrayBuffer, buffers[i]);
  glDeleteBuffers(count, buffers);
}

void KitGlDeleteVertexArrays(int count, const GLuint* vaos) {
  if (count <= 0) return;
  for (int i = 0; i < count; ++i) Forget(g_gl.vao, vaos[i]);
  glDeleteVertexArrays(count, vaos);
}

void KitGlDeleteProgram(GLuint program) {
  Forget(g_gl.program, program);
  glDeleteProgram(program);
}

// The blend of a kit mode, for both renderers.
void KitGlSetBlend(int blend) { KitGlBlendMode(blend < 0 ? BlendAlpha : blend); }
