// The network battle's matchmaking.
#pragma once

// -1 leave, 11 start the race; other values are matchmaking steps.
extern int ConnectState;

void ConnectInit();
void ConnectFrame();
// Closes the socket.
void ConnectEnd();
