// The race scene: one drawn race frame (mirror, 3D scene, post effects, HUD).
#pragma once

// Draws one race frame; the HUD inside it runs the result pages.
void DrawRaceFrame();
