#include "platform/headless.h"

namespace {
bool g_headless = false;
}

void KitSetHeadless(bool on) { g_headless = on; }
bool KitIsHeadless() { return g_headless; }
