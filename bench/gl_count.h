// Benchmark-only: counts the GL calls the kit makes and the heap allocations
// of the process.
//
// The kit calls GL through libepoxy's dispatch pointers (glDrawArrays is the
// pointer epoxy_glDrawArrays). InstallGlCounters, called with a current
// context, points every listed dispatch pointer at a wrapper that counts the
// call and forwards it to the driver's entry point. Every GL function the kit
// uses must be in the list below; a missing one is simply not counted.
//
// The allocation counter replaces the global operator new, so it counts the
// allocations of every thread (a steady frame starts no loads).
#pragma once

#include <SDL.h>
#include <epoxy/gl.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

struct GlCounts {
  long long calls = 0;     // every GL call
  long long objects = 0;   // glGen*, glCreate*, glDelete* (GL objects made or removed)
  long long draws = 0;     // glDraw*
  long long gets = 0;      // glGet* (state read back)
  long long uniforms = 0;  // glUniform*
};

inline GlCounts g_glCounts;
inline std::atomic<long long> g_allocations{0};

namespace gl_count_detail {

enum Kind { kOther, kDraw, kGet, kUniform, kObject };

inline void Count(Kind kind) {
  ++g_glCounts.calls;
  if (kind == kObject) ++g_glCounts.objects;
  if (kind == kDraw) ++g_glCounts.draws;
  if (kind == kGet) ++g_glCounts.gets;
  if (kind == kUniform) ++g_glCounts.uniforms;
}

template <auto* Pointer, class F>
struct Hook;

template <auto* Pointer, class R, class... A>
struct Hook<Pointer, R (*)(A...)> {
  static inline R (*real)(A...) = nullptr;
  static inline Kind kind = kOther;
  static R Call(A... args) {
    Count(kind);
    return real(args...);
  }
};

template <auto* Pointer>
bool Install(const char* name) {
  using F = std::remove_reference_t<decltype(*Pointer)>;
  using H = Hook<Pointer, F>;
  if (H::real) return true;  // already installed
  void* address = SDL_GL_GetProcAddress(name);
  if (!address) return false;
  H::real = reinterpret_cast<F>(address);
  H::kind = std::strncmp(name, "glDraw", 6) == 0      ? kDraw
            : std::strncmp(name, "glGet", 5) == 0     ? kGet
            : std::strncmp(name, "glUniform", 9) == 0 ? kUniform
            : std::strncmp(name, "glGen", 5) == 0 || std::strncmp(name, "glCreate", 8) == 0 ||
                    std::strncmp(name, "glDelete", 8) == 0
                ? kObject
                : kOther;
  *Pointer = &H::Call;
  return true;
}

}  // namespace gl_count_detail

// The GL functions of the kit (platform/*.cpp), and a few more it may use.
#define KIT_GL_FUNCTIONS(X)                                                                        \
  X(glActiveTexture) X(glAttachShader) X(glBindBuffer) X(glBindBufferBase) X(glBindBufferRange)     \
  X(glBindFramebuffer) X(glBindRenderbuffer) X(glBindSampler) X(glBindTexture) X(glBindVertexArray) \
  X(glBlendEquation) X(glBlendEquationSeparate) X(glBlendFunc) X(glBlendFuncSeparate)               \
  X(glBlitFramebuffer) X(glBufferData) X(glBufferSubData) X(glCheckFramebufferStatus) X(glClear)    \
  X(glClearColor) X(glClearDepth) X(glColorMask) X(glCompileShader) X(glCreateProgram)              \
  X(glCreateShader) X(glCullFace) X(glDeleteBuffers) X(glDeleteFramebuffers) X(glDeleteProgram)     \
  X(glDeleteRenderbuffers) X(glDeleteSamplers) X(glDeleteShader) X(glDeleteTextures)                \
  X(glDeleteVertexArrays) X(glDepthFunc) X(glDepthMask) X(glDisable) X(glDisableVertexAttribArray)  \
  X(glDrawArrays) X(glDrawElements) X(glDrawElementsBaseVertex) X(glDrawRangeElements) X(glEnable)  \
  X(glEnableVertexAttribArray) X(glFlush) X(glFramebufferRenderbuffer) X(glFramebufferTexture2D)    \
  X(glGenBuffers) X(glGenFramebuffers) X(glGenRenderbuffers) X(glGenSamplers) X(glGenTextures)      \
  X(glGenVertexArrays) X(glGetBooleanv) X(glGetError) X(glGetFloatv) X(glGetIntegerv)               \
  X(glGetProgramInfoLog) X(glGetProgramiv) X(glGetShaderInfoLog) X(glGetShaderiv)                   \
  X(glGetUniformBlockIndex) X(glGetUniformLocation) X(glGetActiveUniformsiv)                        \
  X(glGetUniformIndices) X(glLinkProgram) X(glMapBufferRange) X(glPixelStorei) X(glReadPixels)      \
  X(glRenderbufferStorage) X(glSamplerParameteri) X(glScissor) X(glShaderSource) X(glTexImage2D)    \
  X(glTexParameteri) X(glTexSubImage2D) X(glUniform1f) X(glUniform1fv) X(glUniform1i)               \
  X(glUniform1iv) X(glUniform2f) X(glUniform2fv) X(glUniform2i) X(glUniform3f) X(glUniform3fv)      \
  X(glUniform4f) X(glUniform4fv) X(glUniform4i) X(glUniform4iv) X(glUniformBlockBinding)            \
  X(glUniformMatrix3fv) X(glUniformMatrix4fv) X(glUnmapBuffer) X(glUseProgram) X(glVertexAttrib4f)  \
  X(glVertexAttribIPointer) X(glVertexAttribPointer) X(glViewport)

// Points the dispatch pointers at the counters. Call with the context current.
inline void InstallGlCounters() {
#define KIT_GL_INSTALL(name)                                                       \
  if (!gl_count_detail::Install<&name>(#name)) std::fprintf(stderr, "no %s\n", #name);
  KIT_GL_FUNCTIONS(KIT_GL_INSTALL)
#undef KIT_GL_INSTALL
}

// ---- allocations ----------------------------------------------------------------------

// The replacements pair malloc with free; GCC cannot see that once they are inlined.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"


void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t align) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  std::size_t a = static_cast<std::size_t>(align);
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) { return operator new(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
