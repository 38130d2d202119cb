// One side of the two-process network battle: the whole program on the
// headless kit with real sockets, paced by the real clock, and a scripted
// player who opens Network battle, types the peer's address, rolls the given
// roll, chooses course 0 forward by day (as the chooser) or waits (as the
// other side), drives the race along the course's line, and either closes the
// window a number of frames after its GO or, once the peer has fallen silent,
// retires, goes through the result pages to the main menu and closes there.
//
//   mvkr-connect-side OUT PEER-ADDRESS ROLL CLOSE-AFTER-GO-FRAMES PACE-HZ
//
// The race frames are counted from the race session's first frame (the
// loading screen's) and the GO is reported as one of them (goFrame): the
// close counts from the GO, as the GO waits for both sides, so that both race
// together for that long however long either took to load.
//
// Run in a folder holding the three packs and the profile; the socket binds
// to MVKR_BIND_ADDRESS. OUT receives key=value lines of what happened.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "foundation/input_pacing.h"
#include "foundation/profile.h"
#include "foundation/rival_catalogue.h"
#include "frontend/connect.h"
#include "frontend/course_select.h"
#include "frontend/main_menu.h"
#include "frontend/title.h"
#include "game/program.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "platform/udp_probe.h"
#include "race/race_datagram.h"
#include "race/player_car.h"
#include "race/race_settings.h"
#include "race/start_sequence.h"
#include "race_view/after_race_menu.h"
#include "race_view/result_pages.h"
#include "tools/race/race_runner.h"

namespace {

struct Side {
  Ipv4Address peer{};
  int roll = 50;
  int closeAfter = 0;  // frames after the GO, 0: play on
  int lastBits = 0;
  int typed = 0;
  bool inRace = false;
  int raceFrames = 0;
  bool beforeGo = false;    // the race has been seen waiting for its GO
  int goFrame = -1;         // the race frame in which the cars were let go
  LineDriver driver;
  float lastPeerX = 0, lastPeerZ = 0;
  int peerMoves = 0;        // race frames in which the peer's datagram moved its car
  int timeoutFrame = -1;    // the race frame the link timed out
  int retirePresses = 0;
  bool menuAgain = false;
  bool leaving = false;
  bool raceSocket = false;  // the race held a socket
  std::ostringstream out;
};
Side G;

int Bit(int action) { return 1 << ActiveKeyBindings[action]; }

void Record() {
  const RaceRequestRecord& r = RaceRequest;
  const OpponentCarRecord& o = OpponentCar;
  G.out << "chooser=" << ConnectScreen.role.chooser << "\n"
        << "course=" << r.course << "\ndirection=" << r.direction << "\ntime=" << r.timeOfDay << "\n"
        << "track=" << r.bgmTrack << "\nswap=" << r.startSideSwap << "\nnetwork=" << r.network << "\n"
        << "opponentName=" << o.name << "\nopponentCar=" << o.carId << "\nopponentColour=" << o.colorSlot
        << "\nopponentPlate=" << o.plate.serial << "\nownName=" << Profile.playerName
        << "\nownCar=" << Profile.selectedCar << "\nownColour=" << Profile.garage[Profile.selectedCar].colorSlot
        << "\nownPlate=" << Profile.garage[Profile.selectedCar].plate.serial
        << "\nrefused=" << ConnectScreen.refused << "\n";
}

void CountedRace() {
  Record();
  G.inRace = true;
  G.beforeGo = false;
  G.goFrame = -1;
  G.driver = LineDriver{};
  DefaultOuterLoop.runRaceSession();
  G.inRace = false;
  G.out << "raceSocket=" << (G.raceSocket ? 1 : 0) << "\n";
}

int CourseSelectInput() {
  if (CourseSelect.step <= 2 && CourseSelectScreen.anim.slide < 0) return 0;
  return CourseSelect.step <= 2 ? Bit(ActionAccel) : 0;
}

int ConnectInput(int frame) {
  const ConnectScreenRecord& s = ConnectScreen;
  if (ConnectState == 1 && s.addressStep == 1 && G.raceFrames > 0) {
    // Back in the matchmaking after the race (its menu's Next): Esc leaves for the main menu.
    if (s.box <= 0 && s.octetStep == 1 && !G.leaving) {
      KitHeadlessScriptText(frame, KitTextEventKind::Escape);
      G.leaving = true;
    }
    return 0;
  }
  if (ConnectState == 1 && s.addressStep == 1) {
    if (s.box > 0 || s.octetStep % 2 == 0 || s.octetStep / 2 != G.typed) return 0;
    KitHeadlessScriptText(frame, KitTextEventKind::Commit, std::to_string(G.peer.octet[G.typed]));
    KitHeadlessScriptText(frame, KitTextEventKind::Enter);
    ++G.typed;
    return 0;
  }
  if (ConnectState == 1 && s.addressStep == 2) return s.anim.slide == 0 ? Bit(ActionAccel) : 0;
  if (ConnectState == 3) return ConnectRoleSettled(s.role) ? Bit(ActionAccel) : 0;
  if (ConnectState == 5) return CourseSelectInput();
  return 0;
}

// The after-race menu's bar that leads to the main menu (action 3), or else
// the one that leads back into the mode (Next, action 2: the matchmaking opens
// again and is left from there).
int MainMenuBar() {
  const ResultMenuStateRecord saved = ResultMenu;
  int bar = -1, next = 0;
  for (int c = 0; c <= saved.lastIndex; ++c) {
    ResultMenu = saved;
    ResultMenu.cursor = c;
    ResultMenuAction();
    if (ResultMenu.action == 3) bar = c;
    if (ResultMenu.action == 2) next = c;
  }
  if (bar < 0) bar = next;
  ResultMenu = saved;
  return bar;
}

int ResultInput() {
  const int page = ResultPageState.pageState;
  if (page >= ResultPageRun && page <= ResultPageRecord) return Bit(ActionAccel);
  if (page != ResultPageMenu) return 0;
  if (ResultPageState.countdown > 0 || ResultMenu.decided || ResultMenu.slide < 0) return 0;
  const int bar = MainMenuBar();
  if (ResultMenu.cursor < bar) return Bit(ActionRight);
  if (ResultMenu.cursor > bar) return Bit(ActionLeft);
  return Bit(ActionAccel);
}

void RaceFrameScript(int frame) {
  ++G.raceFrames;
  if (RaceSettings.socket != -1) G.raceSocket = true;
  // The loading screen's first frames may still see the last race's start
  // state: the GO counts only once this race has been seen before it.
  if (StartSequence.startState < StartGo) {
    G.beforeGo = true;
  } else if (G.beforeGo && G.goFrame < 0) {
    G.goFrame = G.raceFrames;
  }
  if (G.driver.points < 2) G.driver.Begin();
  RaceScriptEntry in = G.driver.Inputs(frame);
  const float x = NetReceiveRecord.position[0], z = NetReceiveRecord.position[2];
  if (x != G.lastPeerX || z != G.lastPeerZ) ++G.peerMoves;
  G.lastPeerX = x;
  G.lastPeerZ = z;
  if (G.closeAfter > 0 && G.goFrame >= 0 && G.raceFrames - G.goFrame >= G.closeAfter) {
    KitHeadlessRequestClose();
    return;
  }
  // Once the peer has gone quiet for good the car stops and waits for the time-out.
  if (G.closeAfter == 0 && NetLink.silenceFrames > 300) in = RaceScriptEntry{frame, 0, 0};
  if (NetLink.linkTimeout == 1) {
    if (G.timeoutFrame < 0) G.timeoutFrame = G.raceFrames;
    // The Retire key, pressed anew every other frame until the race ends.
    if (frame % 2 == 0) {
      in.bits |= 1 << ActiveKeyBindings[ActionRetire];
      ++G.retirePresses;
    }
  }
  KitHeadlessScriptPad(frame, in.bits, in.stickX, 0);
}

int Decide(int frame) {
  if (ConnectScreen.font16 != -1) return ConnectInput(frame);
  if (G.inRace) return ResultInput();
  if (G.raceFrames > 0) {
    if (MainMenu.initialised && MainMenu.decision == 0 && MainMenu.anim.slide >= 0) {
      G.menuAgain = true;
      KitHeadlessRequestClose();
    }
    return 0;
  }
  if (Caution.phase < 5 || Title.phase == 0) return Bit(ActionAccel);
  if (Title.phase == 1) return Title.boxOpening == 0 && Title.cursor == 0 ? Bit(ActionAccel) : 0;
  if (!MainMenu.initialised || MainMenu.decision != 0 || MainMenu.anim.slide < 0) return 0;
  return MainMenu.mode != ModeConnect ? Bit(ActionRight) : Bit(ActionAccel);
}

bool ParseAddress(const char* text, Ipv4Address* out) {
  unsigned a, b, c, d;
  if (std::sscanf(text, "%u.%u.%u.%u", &a, &b, &c, &d) != 4 || a > 255 || b > 255 || c > 255 || d > 255) return false;
  *out = Ipv4Address{{(unsigned char)a, (unsigned char)b, (unsigned char)c, (unsigned char)d}};
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6 || !ParseAddress(argv[2], &G.peer)) {
    std::fprintf(stderr, "usage: mvkr-connect-side OUT PEER-ADDRESS ROLL CLOSE-AFTER-GO-FRAMES PACE-HZ\n");
    return 2;
  }
  G.roll = std::atoi(argv[3]);
  G.closeAfter = std::atoi(argv[4]);
  KitSetHeadless(true);
  KitHeadlessFullReset();
  KitUdpUseRealSockets(true);
  KitHeadlessPaceRealTime(std::atoi(argv[5]));
  OuterLoop = DefaultOuterLoop;
  OuterLoop.runRaceSession = CountedRace;
  KitHeadlessSetFrameHook([](int frame) {
    if (frame > 60 * 600) {  // ten paced minutes: give up
      KitHeadlessRequestClose();
      return;
    }
    if (frame % 240 == 0) {
      std::fprintf(stderr,
                   "frame %d menu %d/%d connect %d/%d race %d go %d page %d socket %d silence %d timeout %d refused %d\n",
                   frame, MainMenu.initialised, MainMenu.mode, ConnectState, ConnectScreen.addressStep, G.raceFrames,
                   G.goFrame, ResultPageState.pageState, RaceSettings.socket, NetLink.silenceFrames, NetLink.linkTimeout,
                   NetLink.refused);
    }
    if (ConnectState == 2 && !ConnectScreen.courseSelectOpen && KitHeadlessScriptedRandomLeftFor(100) == 0)
      KitHeadlessScriptRandomFor(100, {G.roll});
    if (G.inRace && ResultPageState.pageState == ResultPageRacing) {
      RaceFrameScript(frame);
      return;
    }
    const int bits = G.lastBits == 0 ? Decide(frame) : 0;
    G.lastBits = bits;
    KitHeadlessScriptPad(frame, bits, 0, 0);
  });
  const int result = WinMain(nullptr, nullptr, nullptr, 0);
  KitHeadlessSetFrameHook({});
  G.out << "raceFrames=" << G.raceFrames << "\ngoFrame=" << G.goFrame << "\npeerMoves=" << G.peerMoves
        << "\ntimeoutFrame=" << G.timeoutFrame
        << "\nretired=" << (PlayerCar.retireState > 0 ? 1 : 0) << "\nmenuAgain=" << (G.menuAgain ? 1 : 0)
        << "\nexit=" << result << "\n";
  std::ofstream(argv[1]) << G.out.str();
  return result;
}
