// PLACEHOLDER for the network battle's matchmaking: goes when the real screen
// lands. It reports "back" at once and opens no socket.
#include "frontend/connect.h"
#include "frontend/placeholder_frame.h"

int ConnectState = 0;

void ConnectInit() { ConnectState = 0; }

void ConnectFrame() {
  PlaceholderMenuFrame();
  ConnectState = -1;
}

void ConnectEnd() {}
