// The race loading screen and the network link wait at the start of a round.
#pragma once

// 0 and 1 while loading, 2 when the loading screen has finished, 3 when a
// network race may start (the peer's start-sync counter is above 0, or the
// link timed out).
extern int RaceLoadState;

constexpr int LinkTimeoutFrames = 1800;

// Loads the loading screen for the race's course, time of day and mode;
// RaceLoadState 0 and the link counters 0.
void RaceLoadInit();
// Clears, draws and presents one unpaced frame; advances RaceLoadState once
// no asynchronous load is pending (0 -> 1, raising the start-sync counter in
// a network race; 1 -> 2 once the closing animation has run); in a network
// race then CountLinkTimeout.
void RaceLoadFrame();
// Releases the loading screen.
void RaceLoadEnd();
// One unpaced frame of the network link wait (see the loading screen's
// rules); the round loop calls it until RaceLoadState is 3 or more.
void LinkWaitFrame();
// After a receive: a datagram accepted this frame clears the silence counter
// and the time-out flag; otherwise the counter rises up to 1800, where the
// time-out flag is set (and RaceLoadState 3 when no load is pending).
void CountLinkTimeout();
