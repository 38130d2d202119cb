// Kit-internal: the GL state the renderer sets, kept on the CPU side.
//
// Every bind and every fixed-function switch of the kit's renderer goes
// through these functions: a call that would change nothing makes no GL call,
// and the renderer never reads state back from GL. KitGlStateReset forgets
// everything (a new context); the delete functions delete GL objects and
// forget the bindings that named them, since GL may hand the names out again.
// GL thread only.
#pragma once

#include <epoxy/gl.h>

// Forgets the cached state and sets the kit's fixed defaults (no scissor, no
// culling, all colour channels written, byte-aligned pixel rows).
void KitGlStateReset();

void KitGlUseProgram(GLuint program);
void KitGlBindVertexArray(GLuint vao);
void KitGlBindArrayBuffer(GLuint buffer);
// GL_FRAMEBUFFER (read and draw); the read and draw targets alone.
void KitGlBindFramebuffer(GLuint fbo);
void KitGlBindReadFramebuffer(GLuint fbo);
void KitGlBindDrawFramebuffer(GLuint fbo);
void KitGlViewport(int x, int y, int w, int h);
// Binds `texture` on `unit` (0..7) for `target` (GL_TEXTURE_2D or
// GL_TEXTURE_CUBE_MAP). The active unit is left on `unit`.
void KitGlBindTexture(int unit, GLenum target, GLuint texture);
void KitGlBindSampler(int unit, GLuint sampler);
// Blending on with a kit blend mode (BlendNone draws like BlendAlpha), or off
// for -1.
void KitGlBlendMode(int blend);
// Depth test (GL_LEQUAL) and depth writes.
void KitGlDepth(bool test, bool write);

void KitGlDeleteTextures(int count, const GLuint* textures);
void KitGlDeleteFramebuffers(int count, const GLuint* fbos);
void KitGlDeleteBuffers(int count, const GLuint* buffers);
void KitGlDeleteVertexArrays(int count, const GLuint* vaos);
void KitGlDeleteProgram(GLuint program);
