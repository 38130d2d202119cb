// Pad and keyboard input.
#pragma once
