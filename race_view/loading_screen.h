// The race loading screen and the start handshake of a network race (the
// link wait).
//
// Loading: PrepareRace calls RaceLoadInit (before it switches asynchronous
// loading on, so the screen's own pictures are ready for the first pass),
// then RaceLoadFrame and UpdateInput per pass while loadState is at most 1,
// then RaceLoadEnd. A pass is paced only by presenting its frame, and every
// count here (slides, pulses, the tyre, the 1,800 silent checks) is per pass.
// loadState: 0 loads pending; 1 all loads in, the closing slide running; 2
// the screen is finished; 3 the start link is made (or lost).
//
// A load that failed (a course or car model missing from its pack or
// unreadable) is not raced on: the screen shows why for LoadFailurePasses
// passes (Accel ends it early), then finishes with AfterRaceAction 3, so the
// session runs no round and hands back to the main menu.
//
// Network: the start-sync counter (NetSendRecord, byte 60) becomes 1 in the
// pass that finds the loads complete. Until the peer's race has been heard,
// every loading and link-wait pass also sends the matchmaking's ready packet
// again (NetSendReadyPacket), so a peer whose copy of it was lost does not
// wait in its matchmaking while this side races. Every round then runs LinkWaitFrame
// until loadState is 3: each pass sends one record and reads the newest
// accepted one (only 64-byte datagrams of the configured peer count); the
// peer's counter at 1 or more, from a peer whose round is undecided, ends the
// wait. The silence rule (CountLinkTimeout) ends it too: when no datagram has
// been accepted for more than 1,800 checks the link times out. A socket that
// failed counts as silence, so the wait always ends. Later rounds of a
// session (BeginStartLinkRound) start the handshake again.
//
// The link words (silence counter, time-out flag, last poll) are the race
// datagram's NetLink, shared with the race frame.
//
// Lifetime: RaceLoadState lives from RaceLoadInit (per race) to the next;
// its pictures and font from RaceLoadInit to RaceLoadEnd.
#pragma once

#include "race_view/result_pages.h"

// loadState values.
enum RaceLoadStep : int {
  RaceLoadPending = 0,
  RaceLoadClosing = 1,
  RaceLoadDone = 2,
  RaceLoadLinked = 3,
};

constexpr int LoadFailurePasses = 180;

struct RaceLoadStateRecord {
  int screenWidth = 0, screenHeight = 0;  // from the Profile
  int course = 0, direction = 0, timeOfDay = 0;
  int routeKind = 0;                       // GetRouteKind(course)
  int bgmAlbum = 0, bgmTrack = 0;          // from the race settings
  // Picture slots (-1 when the pack has none) and the font.
  int background = -1, modeLogo = -1, band = -1;
  int loadText1 = -1, loadText2 = -1;      // "NowLoadFont1.png", "NowLoadFont2.png"
  int tyre = -1, redTyre = -1;
  int font = -1;
  int slideIn = 0;       // 400 at init, -25 per pass down to 0
  int textAlpha = 0;     // the now-loading pulse, 0..255
  int textRising = 0;    // 0 falling, 1 rising
  double tireAngle = 0;  // radians, 0..180
  int redTireAlpha = 0;  // 0..255
  int closingStep = 0;   // 0 loading, 1 closing slide running, 2 done
  int closingSlide = 0;  // 0..400
  int loadState = 0;     // RaceLoadStep
  SkillCutInRecord skillCutIn;
  int roundsStarted = 0;  // network rounds begun since RaceLoadInit
  int loadFailed = 0;     // 1: a model the race needs did not load
  int failurePasses = 0;  // passes the failure message has shown
};

extern RaceLoadStateRecord RaceLoadState;


// Loads the screen for the race's course, time of day and mode and sets
// every counter to its start value (loadState 0, the link words 0).
void RaceLoadInit();
// One pass: clear, draw, present; then the load state (and in a network
// race the start-sync counter) and, in a network race, the silence rule.
void RaceLoadFrame();
// Draws the screen (called by RaceLoadFrame).
void RaceLoadDraw();
// The bands, the mode logo and the per-pass counters (called by RaceLoadDraw).
void RaceLoadDrawBands();
// Releases everything RaceLoadInit created.
void RaceLoadEnd();

// One pass of the link wait before a round of a network race: "通信待機中"
// on a black screen, then the handshake step, one record sent, the newest
// accepted record read, the silence rule.
void LinkWaitFrame();
// The silence rule, after a receive: a pass that accepted a datagram clears
// the silence counter and the time-out flag; otherwise the counter rises to
// 1,800, and the check after that sets the time-out flag (and loadState 3
// when no load is pending).
void CountLinkTimeout();
// At every round start of a network race: from the second round on, the
// handshake starts again (this side's counter 1, the peer's record
// forgotten, the silence rule afresh, loadState 2), so a retried round
// starts in step with the peer.
void BeginStartLinkRound();
