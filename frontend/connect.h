// The network battle's matchmaking (ModeId 3). The player types the other
// PC's IPv4 address; both sides then send one ConnectPacket per frame to each
// other on UDP port 57737 (frontend/connect_packet.h). A roll decides which
// side chooses: the chooser runs the course select in network mode while its
// choices stream in its packets, the other side the handling setting. When
// both are ready each side copies the peer's checked car into OpponentCar,
// the other side takes the chooser's course, direction, time of day and
// track, and the screen reaches state 11 and reports ScreenRaceRequested: the
// outer loop runs ConnectEnd (the socket closes) and starts the race, which
// opens its own socket. State -1 reports ScreenBack.
//
// States: -1 leave; 1 address entry; 2 search; 3 role exchange and the
// player display; 4, 5 the chooser's course select; 6 chooser ready; 7, 8, 9
// the other side's handling setting; 10 wait for the peer's ready; 11 race.
// (0, the choice of a search method, is never entered: the screen starts at
// the address entry.)
//
// Only the typed peer is heard (AcceptConnectDatagram), every waiting
// datagram is read each frame (at most NetDrainLimit) and the newest valid one
// kept. 1200 silent frames in state 3 or 10 show the connection error; the
// states between never time out. Nothing is sent or read while the error
// shows. The frame that reaches 11 still sends this side's packet, and the
// race sends it on (RaceRequest.readyPacket) until it hears the peer's race:
// a peer whose copy of this side's ready was lost does not wait in state 10
// while this side races.
#pragma once

#include "foundation/bar_menu.h"
#include "foundation/screen_outcome.h"
#include "frontend/connect_packet.h"

// -1 leave, 11 start the race; other values are matchmaking steps.
extern int ConnectState;

constexpr int ConnectSilenceFrames = 1200;
constexpr int ConnectFoundFrames = 120;

// The role exchange of one side: each frame StepConnectRole compares the own
// roll with the peer's newest one. While the exchange runs (fetchStep 1) both
// heard flags must be up before a decision; a tie draws a new roll. Once
// decided (fetchStep 2) the side keeps checking against the peer's newest
// roll until the player moves on: a tie sends it back to the exchange with a
// new roll, so two sides never settle on the same role over a lagging link.
struct ConnectRole {
  int fetchStep = 1;  // 1 exchange, 2 display
  int roll = 0;       // 0..100
  int heard = 0;      // the own heard flag
  int chooser = 0;
  int box = 280;      // the text box's opening counter; keys count at 0
};

// One frame; `draw` gives a new roll 0..100; `heardLastFrame` is whether the
// last receive brought a packet from the peer.
void StepConnectRole(ConnectRole& role, int peerRoll, int peerHeard, bool heardLastFrame, int (*draw)());
// True when the player may move on from the display (decided, box open).
bool ConnectRoleSettled(const ConnectRole& role);

// The screen's record.
struct ConnectScreenRecord {
  int width = 960, height = 540;
  int addressStep = 1;  // 1 typing, 2 confirm, 3 done
  int octetStep = 0;    // 0..8: even focuses octet step/2, odd types it
  int yesNo = 0;        // 0 Yes, 1 No
  int searchStep = 0;   // 0 open the socket, 1 searching, -1 closing
  int socket = -1;
  int inputs[4] = {-1, -1, -1, -1};
  char octetText[4][4] = {};
  int octetValue[4] = {};
  Ipv4Address peer{};
  int lastSend = -2, lastReceive = -2;
  int found = 0;    // frames since the peer was first heard, up to 120
  int silence = 0;  // 0..1200
  int error = 0;
  int refused = 0;  // datagrams dropped since Init (sender, size, status)
  ConnectRole role;
  ConnectPacket send{};
  ConnectPacket receive{};  // the peer's newest checked packet (status 0 until one arrived)
  int courseSelectOpen = 0, settingOpen = 0;
  // Drawing.
  int font16 = -1, font56 = -1;
  int yes = -1, no = -1, vs1 = -1, vs2 = -1, flag = -1, flag2 = -1, flag3 = -1, over = -1;
  BarMenuPictures shared = {-1, -1, -1, -1};
  BarMenuAnim anim{};
  int box = 280;          // the text box's opening counter (the exchange's is in role)
  int headerSlide = -700;
};

extern ConnectScreenRecord ConnectScreen;

void ConnectInit();
// One frame; ScreenBack at state -1, ScreenRaceRequested at 11, else
// ScreenRunning.
ScreenOutcome ConnectFrame();
// Releases what Init loaded, the course select and the setting when they were
// opened, and closes the socket; safe to run twice.
void ConnectEnd();
