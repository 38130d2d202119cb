// The first frames of a round on the fixture course: the golden trace of the
// start states, the countdown windows, GO after frame 240, the sounds
// requested once each and the car held until GO, the same with and without
// drawing; and whole network sessions against a scripted peer: the countdown
// held in step, released by the link time-out, and a window closed in the
// link wait or the hold.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/rival_catalogue.h"
#include "frontend/arcade.h"
#include "frontend/challenge.h"
#include "game/race_session.h"
#include "platform/draw_log.h"
#include "platform/handles.h"
#include "platform/headless.h"
#include "platform/udp_probe.h"
#include "race/player_car.h"
#include "race/race_datagram.h"
#include "race/race_frame.h"
#include "race/race_settings.h"
#include "race/replay.h"
#include "race/rev_meter.h"
#include "race/start_sequence.h"
#include "race_view/banners.h"
#include "race_view/loading_screen.h"
#include "race_view/result_pages.h"
#include "tests/support/start_finish_env.h"

namespace {

const Ipv4Address kSessionPeer{{10, 20, 30, 40}};

// One race frame as the start sequence and the car left it.
struct TraceFrame {
  int startState, countdownFrames, racePhase;
  float x, z;
  bool operator==(const TraceFrame&) const = default;
};

TraceFrame Now() {
  return TraceFrame{StartSequence.startState, StartSequence.countdownFrames, RacePhase, PlayerCar.position.x,
                    PlayerCar.position.z};
}

class RoundStartTest : public StartFinishTest {
 protected:
  void SetUp() override {
    StartFinishTest::SetUp();
    Profile.analogDeadZone = 0;
    Profile.drawLevel = 2;
    RaceRequest = RaceRequestRecord{};
    RaceRequest.course = 0;
    RaceRequest.handlingSetting = 7;
    ArcadeRun = ArcadeRunState{};
    ArcadeMenu = ArcadeMenuState{};
    Challenge = ChallengeState{};
    OpponentCar = OpponentCarRecord{};
    OpponentCar.genericDriver = 1;
    OpponentCar.characterId = -1;
    AfterRaceAction = 0;
    ExtraRace = 0;
    RaceResult = 0;
    RacePhase = 0;
    RaceTimers = RaceTimersRecord{};
    NetSendRecord = NetReceiveRecord = NetRaceRecord{};
    NetLink = NetLinkState{};
    StartSequence = StartSequenceRecord{};
    RaceLoadState = RaceLoadStateRecord{};
  }
  void TearDown() override {
    KitHeadlessSetFrameHook({});
    StartFinishTest::TearDown();
  }

  void Prepare(int timeAttack) {
    RaceRequest.mode = timeAttack ? 1 : 0;
    PrepareRace();
    StartRound();
  }

  // Frames of the round with the whole race frame (drawing included).
  static std::vector<TraceFrame> WithDrawing(int frames, std::vector<bool>* countShown,
                                             std::vector<bool>* introCamera) {
    std::vector<TraceFrame> trace;
    for (int f = 0; f < frames; ++f) {
      const bool intro = StartSequence.startState <= 2;
      RaceFrame();
      trace.push_back(Now());
      // Which countdown picture the frame drew, and the intro's camera.
      bool shown = false;
      for (const DrawRecord& r : KitDrawLogLastFrame()->records) {
        for (int h : CountLogos.count) shown = shown || (r.op == DrawOp::Image && r.handle == h);
        shown = shown || (r.op == DrawOp::Image && r.handle == CountLogos.go);
      }
      countShown->push_back(shown);
      const Vec3f eye = GetCameraEye();
      introCamera->push_back(intro && StartSequence.startState <= 2 && eye.x == StartSequence.eye.x &&
                             eye.z == StartSequence.eye.z);
    }
    return trace;
  }

  // The same frames without drawing or sound: the logic steps in the race
  // frame's order; the sound requests are counted and cleared as the race
  // sounds would.
  struct Requests {
    std::vector<int> countdownAt, goAt;  // countdownFrames when requested
  };
  static std::vector<TraceFrame> WithoutDrawing(int frames, Requests* requests) {
    std::vector<TraceFrame> trace;
    for (int f = 0; f < frames; ++f) {
      WaitNextFrame();
      UpdateInput();
      StepRaceSimulation();
      StepRaceViewLogic();
      StepMeterNeedles();
      if (StartSequence.countdownSoundRequest) requests->countdownAt.push_back(StartSequence.countdownFrames);
      if (StartSequence.goSoundRequest) requests->goAt.push_back(StartSequence.countdownFrames);
      if (ResultPageState.pageState == 0 && ReplayCursor.replayFrame < ReplayFrameCount) ++ReplayCursor.replayFrame;
      PresentFrame();
      trace.push_back(Now());
    }
    return trace;
  }
};

struct TraceCase {
  const char* what;
  int timeAttack;
  int introFrames;  // the frame (1-based) in which the intro ends
};

void PrintTo(const TraceCase& c, std::ostream* os) { *os << c.what; }

class GoldenTrace : public RoundStartTest, public ::testing::WithParamInterface<TraceCase> {};

TEST_P(GoldenTrace, TheRoundStartsTheSameWithAndWithoutDrawing) {
  const TraceCase& c = GetParam();
  const int frames = c.introFrames + 260;
  KitDrawLogSetKeepFrames(0);
  Prepare(c.timeAttack);
  std::vector<bool> countShown, introCamera;
  const std::vector<TraceFrame> drawn = WithDrawing(frames, &countShown, &introCamera);

  KitHeadlessFullReset();
  ClearImageRegistry();
  OpenPacks();
  CountLogos = CountLogoSlots{};
  RaceTimers = RaceTimersRecord{};
  RaceResult = RacePhase = 0;
  Prepare(c.timeAttack);
  Requests requests;
  const std::vector<TraceFrame> logic = WithoutDrawing(frames, &requests);

  ASSERT_EQ(drawn.size(), logic.size());
  for (size_t f = 0; f < drawn.size(); ++f) ASSERT_EQ(drawn[f], logic[f]) << "frame " << f + 1;

  // The golden trace: the intro, then 240 frames of countdown (state 4 from
  // the frame that ends the intro), GO in the frame the counter passes 240,
  // the start in the next; the car stands until then.
  const TraceFrame grid = logic[0];
  for (int f = 1; f <= frames; ++f) {
    const TraceFrame& t = logic[static_cast<size_t>(f - 1)];
    SCOPED_TRACE(f);
    if (f < c.introFrames) {
      ASSERT_LE(t.startState, 2);
      ASSERT_EQ(t.countdownFrames, 0);
    } else if (f < c.introFrames + 240) {
      ASSERT_EQ(t.startState, StartCountdown);
      ASSERT_EQ(t.countdownFrames, f - c.introFrames + 1);
    } else if (f == c.introFrames + 240) {
      ASSERT_EQ(t.startState, StartGo);
      ASSERT_EQ(t.countdownFrames, 241);
    } else {
      ASSERT_EQ(t.startState, StartRacing);
      ASSERT_EQ(t.racePhase, RacePhaseRacing);
    }
    if (f <= c.introFrames + 240) {
      ASSERT_EQ(t.racePhase, RacePhaseBeforeStart);
      ASSERT_EQ(t.x, grid.x);
      ASSERT_EQ(t.z, grid.z);
    }
    // The countdown pictures show for counters 41..400; the intro is drawn
    // with the intro's camera.
    ASSERT_EQ(countShown[static_cast<size_t>(f - 1)], t.countdownFrames >= 41 && t.countdownFrames <= 400);
    if (t.startState <= 2) {
      ASSERT_TRUE(introCamera[static_cast<size_t>(f - 1)]);
    }
  }
  EXPECT_NE(logic.back().z, grid.z);  // the car has moved off
  // Each sound once: the countdown's at counter 59, GO's at 241.
  EXPECT_EQ(requests.countdownAt, std::vector<int>{CountdownSoundFrame});
  EXPECT_EQ(requests.goAt, std::vector<int>{241});
}

INSTANTIATE_TEST_SUITE_P(Cases, GoldenTrace,
                         ::testing::Values(TraceCase{"time attack", 1, 304}, TraceCase{"against an opponent", 0, 490}));

// A whole network session against a scripted peer on the virtual network.
class NetworkSessionTest : public RoundStartTest {
 protected:
  void SetUp() override {
    RoundStartTest::SetUp();
    RaceRequest.mode = -1;
    RaceRequest.network = 1;
    RaceRequest.peerAddress = kSessionPeer;
    RaceRequest.course = 0;
  }

  // The peer's datagram with its start-sync counter, waiting from now on.
  static void PeerSends(int startSync) {
    NetRaceRecord r{};
    r.position[0] = 12930;
    r.position[2] = -1100;
    r.facing[2] = 1;
    r.startSync = startSync;
    unsigned char bytes[NetRaceRecordBytes];
    EncodeNetRaceRecord(r, bytes);
    KitUdpScript(RacePort, KitHeadlessFrameIndex(), kSessionPeer, RacePort,
                 std::string(reinterpret_cast<const char*>(bytes), sizeof bytes));
  }
};

// The peer reaches its countdown only after this side has held at countdown
// frame 1 for 100 frames: the hold ends with the peer's counter 2, and GO
// follows 240 frames after.
TEST_F(NetworkSessionTest, TheCountdownHoldsUntilThePeerCounts) {
  int held = 0, releasedAt = -1, goAt = -1, linkPasses = 0;
  KitHeadlessSetFrameHook([&](int frame) {
    const int state = RaceLoadState.loadState;
    if (state == RaceLoadDone) ++linkPasses;
    if (linkPasses >= 10) PeerSends(held >= 100 ? 2 : 1);
    if (state != RaceLoadLinked) return;
    if (StartSequence.countdownFrames == 1) ++held;
    if (StartSequence.countdownFrames == 2 && releasedAt < 0) releasedAt = frame;
    if (StartSequence.startState >= StartGo && goAt < 0) {
      goAt = frame;
      KitHeadlessRequestClose();
    }
    if (frame > 10000) KitHeadlessRequestClose();  // a hold that never ends fails, not hangs
  });
  RunRaceSession();
  EXPECT_EQ(linkPasses, 11);  // read in pass 10, left in pass 11
  EXPECT_GE(held, 100);
  ASSERT_GT(releasedAt, 0);
  EXPECT_EQ(goAt - releasedAt, 239);  // counters 2..241
  EXPECT_EQ(NetSendRecord.startSync, 2);
}

// A peer that falls silent after the link wait: this side holds at countdown
// frame 1 until the silence rule times the link out (1,800 race frames and
// the next), then counts down and races on its own.
TEST_F(NetworkSessionTest, ALinkTimeOutReleasesTheHold) {
  int linkPasses = 0, raceFrames = 0, releasedAfter = -1, goAt = -1;
  KitHeadlessSetFrameHook([&](int frame) {
    const int state = RaceLoadState.loadState;
    if (state == RaceLoadDone) {
      ++linkPasses;
      PeerSends(1);  // in the link wait with us, then gone
    }
    if (state != RaceLoadLinked) return;
    ++raceFrames;
    if (StartSequence.countdownFrames == 2 && releasedAfter < 0) releasedAfter = raceFrames;
    if (StartSequence.startState >= StartGo && goAt < 0) {
      goAt = frame;
      KitHeadlessRequestClose();
    }
    if (raceFrames > 10000) KitHeadlessRequestClose();  // a hold that never ends fails, not hangs
  });
  RunRaceSession();
  EXPECT_EQ(linkPasses, 2);
  // The last link-wait pass read the peer's last datagram; 1,800 silent race
  // frames are counted and the next one times the link out.
  ASSERT_GT(releasedAfter, 0);
  EXPECT_EQ(releasedAfter, 1800 + 1);
  EXPECT_EQ(NetLink.linkTimeout, 1);
  EXPECT_GT(goAt, 0);
}

struct CloseCase {
  const char* what;
  bool inLinkWait;  // else in the countdown hold
};

void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.what; }

class WindowClose : public NetworkSessionTest, public ::testing::WithParamInterface<CloseCase> {};

// A silent peer and a window closed while waiting: the session ends at once
// through its releases.
TEST_P(WindowClose, EndsTheWaitAndTheSession) {
  const CloseCase& c = GetParam();
  int linkPasses = 0, heldFrames = 0;
  bool closed = false;
  KitHeadlessSetFrameHook([&](int) {
    if (closed) return;  // the session's closing frame
    if (RaceLoadState.loadState == RaceLoadDone && ++linkPasses == 50 && c.inLinkWait) closed = true;
    if (!c.inLinkWait && linkPasses < 3) {
      if (RaceLoadState.loadState == RaceLoadDone) PeerSends(1);
    }
    if (StartSequence.startPhase == 4 && StartSequence.countdownFrames == 1 && ++heldFrames == 50) closed = true;
    if (closed) KitHeadlessRequestClose();
  });
  RunRaceSession();
  if (c.inLinkWait) {
    EXPECT_EQ(linkPasses, 50);
    EXPECT_EQ(RaceTimers.raceFrameCount, 0);
  } else {
    EXPECT_EQ(heldFrames, 50);
    EXPECT_EQ(StartSequence.countdownFrames, 1);
  }
  EXPECT_EQ(KitLiveHandleCount(HandleType::Model), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowClose,
                         ::testing::Values(CloseCase{"in the link wait", true},
                                           CloseCase{"in the countdown hold", false}));

}  // namespace
