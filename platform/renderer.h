// Kit-internal: the OpenGL renderer that plays a frame's draw list.
//
// The window side (platform/window.cpp) creates the SDL window and the GL 3.3
// core context, then calls KitRendererInit with the back-buffer size; every
// PresentFrame closes the draw log and calls KitRendererPresent, which plays
// the frame's records in order into the kit-owned back buffer, scales it into
// the window (aspect kept) and leaves the swap to the window side. A frame is
// played in two passes (platform/renderer.cpp): the first turns the records
// into vertices and commands, one vertex upload per frame and stream, the
// second carries the commands out. Every GL bind goes through the state cache
// (platform/gl_state.h); a steady frame reads nothing back and allocates
// nothing.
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
// A frame starts with KitRender3DFrameStart. In the renderer's first pass,
// KitRender3DPrepare turns a billboard or triangle record into vertices and
// returns the run it joined (-1: nothing to draw); a record joins the run
// before it when nothing broke the run (KitRender3DBreakRun) and the state is
// the same. KitRender3DUpload sends the frame's vertices; in the second pass
// KitRender3DDrawRun draws a run and KitRender3DRecord plays a model record.
void KitRender3DFrameStart();
int KitRender3DPrepare(const DrawRecord& record);
void KitRender3DBreakRun();
void KitRender3DUpload();
void KitRender3DDrawRun(int run);
void KitRender3DRecord(const DrawRecord& record);
// Links the built-in 3D programs and makes the 3D side's buffers, as the
// first 3D record would: KitRendererInit calls it, so that the first screen
// that draws a model does not pay for the link in its first frame.
void KitRender3DStart();
