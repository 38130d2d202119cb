/*
 * Starts the program by calling WinMain with null arguments and a zero show value, and returns its
 * result as the process exit code.
 */
#include "game/program.h"

int main() { return WinMain(nullptr, nullptr, nullptr, 0); }
