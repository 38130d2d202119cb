// Kit-internal: the OpenGL renderer that plays a frame's draw list.
//
// The window side (platform/window.cpp) creates the SDL window and the GL 3.3
// core context, then calls KitRendererInit with the back-buffer size; every
// PresentFrame closes the draw log and calls KitRendererPresent, which plays
// the frame's records in order into the kit-owned back buffer, scales it into
// the window (aspect kept) and leaves the swap to the window side.
#pragma once

struct DrawFrame;
struct DrawRecord;

// Creates the back-buffer framebuffer and the 2D pipeline. 0, or -1.
int KitRendererInit(int backBufferWidth, int backBufferHeight);

// Plays `frame` into the back buffer, then draws the back buffer scaled into
// a window drawable of windowWidth x windowHeight (letterboxed).
void KitRendererPresent(const DrawFrame& frame, int windowWidth, int windowHeight);

// Reads the back buffer (RGBA, top row first) for tests; false without GL.
bool KitRendererReadBackBuffer(int* width, int* height, unsigned char* rgbaOut, int capacity);

void KitRendererShutdown();

// 3D records are played by the 3D side of the renderer (platform/render3d.cpp).
void KitRender3DRecord(const DrawRecord& record);
