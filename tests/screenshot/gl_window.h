// A real window with an OpenGL 3.3 core context and the kit's renderer, for
// the screenshot tests that play a frame and read its pixels back.
#pragma once

#include <SDL.h>

#include "platform/draw_log.h"
#include "platform/render3d.h"
#include "platform/renderer.h"
#include "tests/screenshot/shot.h"

struct GlWindow {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool ok = false;
  GlWindow(int w, int h) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    window = SDL_CreateWindow("render3d", 0, 0, w, h, SDL_WINDOW_OPENGL);
    if (!window) return;
    context = SDL_GL_CreateContext(window);
    if (!context) return;
    ok = KitRendererInit(w, h) == 0;
  }
  ~GlWindow() {
    KitDrawLogClear();  // the records hold pictures that must go while the renderer lives
    KitRender3DShutdown();
    if (ok) KitRendererShutdown();
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;
};

// Closes the frame, plays it into the back buffer of size w x h and reads it
// back.
inline Shot PresentAndReadBack(int w, int h) {
  KitDrawLogClose(0, 0);
  KitRendererPresent(*KitDrawLogLastFrame(), w, h);
  return ReadBackBuffer(w, h);
}
