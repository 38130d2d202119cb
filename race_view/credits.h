// The small layers over a race: the credits roll of the extra round (timed
// by the race frame counter), the demo overlay of a playback (logo, blinking
// PRESSENTER, version line), the FPS line and the network disconnect
// message. All texts use the HUD's font and screen values (hud.h). The
// "Now Loading..." frame that closes a session is race_graphics.h's.
#pragma once

// One frame of the credits roll (extra round only, from the scene drawing).
void CreditsRoll();
// The demo overlay while a playback runs (steps the HUD slide and pulse).
void VersionPanel();
// "FPS %.1f" of the pacer's average frame duration: cyan from 59.0, yellow
// from 50.0, else red; nothing before a first average exists (0 or less).
void FpsDisplay(float frameMs);
// The colour of an FPS value (MakeScreenColor).
int FpsColour(float fps);
// "ライバルとの接続が切断されました。" in red above the bottom edge.
void DisconnectMessage();

// The credits timeline: which groups show at race frame `t` (several may).
struct CreditsShown {
  bool logo, sound, illustration, other, staffHeading;
  int staffRun;  // 0 none, 1..4
  bool presented, thanks;
};
CreditsShown CreditsAt(int t);
