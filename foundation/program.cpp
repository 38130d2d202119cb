#include "foundation/program.h"

// Start-up is filled in as the foundation lands.
int WinMain(void*, void*, char*, int) { return 0; }
