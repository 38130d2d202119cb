// Program start and the outer loop.
#pragma once

// The program's start-up function. Returns the process exit code.
int WinMain(void* instance, void* previous, char* commandLine, int showCommand);
