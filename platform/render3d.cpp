#include "platform/renderer.h"

// Placeholder until the 3D renderer lands: 3D records draw nothing.
void KitRender3DRecord(const DrawRecord&) {}
