#include "platform/renderer.h"

// Placeholder until the OpenGL renderer lands: nothing is drawn.
int KitRendererInit(int, int) { return 0; }
void KitRendererPresent(const DrawFrame&, int, int) {}
bool KitRendererReadBackBuffer(int*, int*, unsigned char*, int) { return false; }
void KitRendererShutdown() {}
