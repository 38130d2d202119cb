// The start sequence: the intro shots of every start kind, the countdown with
// GO after frame 240, its sounds requested once each, the network hold and
// its release, the cut-scene choice and its fallback, and the start camera.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "platform/kit.h"
#include "race/driving_line.h"
#include "race/race_datagram.h"
#include "race/start_sequence.h"
#include "race_view/banners.h"
#include "tests/support/start_finish_env.h"

namespace {

const Vec3f kAnchor{12930.0f, -47.0f, -1200.0f};
const Vec3f kHeading{0.0f, 0.0f, 1.0f};
const Vec3f kSide{-1.0f, 0.0f, 0.0f};  // the heading turned to the left

struct StartKind {
  const char* what;
  int course, direction, timeAttack, variant;
  int frames;                 // about, intro frames to state 3
  std::vector<int> states;    // the intro states in the order they are passed
  bool reloadsBanners;
};

void PrintTo(const StartKind& k, std::ostream* os) { *os << k.what; }

struct IntroRun {
  int frames = 0;
  std::vector<int> states;
  bool bannersReloaded = false;
};

class StartSequenceTest : public StartFinishTest {
 protected:
  void SetUp() override {
    StartFinishTest::SetUp();
    StartSequence = StartSequenceRecord{};
    NetSendRecord = NetReceiveRecord = NetRaceRecord{};
    NetLink = NetLinkState{};
    CountLogos = CountLogoSlots{};
    CountLogoLoad();
  }

  // Resets the round and steps the intro until it is over (at most `limit`
  // frames), with a car of front extent F, rear extent R and radius W.
  static IntroRun RunIntro(const StartKind& k, double front = 120, double rear = -110, double radius = 45,
                           int limit = 3000) {
    StartSequence.introVariant = k.variant;
    ResetStartSequence(k.course, front, radius, k.timeAttack);
    const int goPicture = CountLogos.go;
    IntroRun run;
    while (StartSequence.startState < StartIntroOver && run.frames < limit) {
      if (run.states.empty() || run.states.back() != StartSequence.startState)
        run.states.push_back(StartSequence.startState);
      UpdateStartSequence(k.timeAttack, kAnchor, kSide, kHeading, k.course, k.direction, front, rear, radius);
      ++run.frames;
    }
    run.bannersReloaded = CountLogos.go != goPicture && CountLogos.go != -1;
    return run;
  }
};

class StartKinds : public StartSequenceTest, public ::testing::WithParamInterface<StartKind> {};

TEST_P(StartKinds, EveryIntroEndsInStateThree) {
  const StartKind& k = GetParam();
  const IntroRun run = RunIntro(k);
  EXPECT_EQ(StartSequence.startState, StartIntroOver);
  EXPECT_NEAR(run.frames, k.frames, 4);
  EXPECT_EQ(run.states, k.states);
  EXPECT_EQ(run.bannersReloaded, k.reloadsBanners);
  // The intro requests no sound.
  EXPECT_EQ(StartSequence.countdownSoundRequest, 0);
  EXPECT_EQ(StartSequence.goSoundRequest, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, StartKinds,
    ::testing::Values(
        // 100 frames in -2, about 100 in 1, about 290 in 2.
        StartKind{"normal start", 0, 0, 0, 0, 490, {-2, 1, 2}, true},
        // 80 frames swinging out, 32 back, 80 out again, 28 back, 32 of 12 and
        // 280 of 0.05 from 216 to 230.
        StartKind{"second choreography", 0, 0, 0, 1, 531, {-2, -1, 0, 1, 2}, true},
        // The step shrinks from 0.6 to 0.02 over 116 frames.
        StartKind{"time attack", 0, 0, 1, 0, 304, {-2, 2}, false},
        // In time attack the second choreography is not used.
        StartKind{"time attack asked for the second choreography", 0, 1, 1, 1, 304, {-2, 2}, false},
        // 200 frames of the fixed shot, then the chase: 164 frames of 3, then 2.72.
        StartKind{"course 13 downhill", 13, 0, 0, 0, 459, {-2, 2}, false},
        // 200 frames, then 190 of 0.2 and 33 of 0.186.
        StartKind{"course 13 uphill", 13, 1, 0, 0, 423, {-2, 2}, false},
        StartKind{"course 13 uphill in time attack", 13, 1, 1, 0, 423, {-2, 2}, false}));

// Every shot ends for any car the catalogue holds, never by a frame limit.
TEST_F(StartSequenceTest, EveryShotEndsForEveryCarSize) {
  const StartKind kinds[] = {{"", 0, 0, 0, 0, 0, {}, false},  {"", 0, 0, 0, 1, 0, {}, false},
                             {"", 0, 0, 1, 0, 0, {}, false},  {"", 13, 0, 0, 0, 0, {}, false},
                             {"", 13, 1, 0, 0, 0, {}, false}, {"", 13, 0, 0, 1, 0, {}, false}};
  for (const StartKind& k : kinds)
    for (double front : {60.0, 130.0, 260.0})
      for (double rear : {-60.0, -130.0, -260.0})
        for (double radius : {20.0, 50.0, 120.0}) {
          const IntroRun run = RunIntro(k, front, rear, radius, 1000);
          EXPECT_EQ(StartSequence.startState, StartIntroOver)
              << k.course << "/" << k.direction << " v" << k.variant << " F" << front << " R" << rear;
          EXPECT_TRUE(std::isfinite(StartSequence.eye.x) && std::isfinite(StartSequence.target.z));
        }
}

TEST_F(StartSequenceTest, ResetValuesByCourseAndMode) {
  StartSequence.introVariant = 1;
  ResetStartSequence(0, 100, 40, 1);
  EXPECT_EQ(StartSequence.introVariant, 0);
  EXPECT_FLOAT_EQ(StartSequence.eyeOffset[0], -48);  // -1.2 W
  EXPECT_FLOAT_EQ(StartSequence.eyeOffset[1], 240);  // 2.4 F
  EXPECT_FLOAT_EQ(StartSequence.eyeOffset[2], 50);
  EXPECT_FLOAT_EQ(StartSequence.targetOffset[0], 28);   // 0.7 W
  EXPECT_FLOAT_EQ(StartSequence.targetOffset[1], 130);  // 1.3 F
  EXPECT_FLOAT_EQ(StartSequence.targetOffset[2], 30);
  EXPECT_EQ(StartSequence.startState, -2);
  EXPECT_EQ(StartSequence.startPhase, 4);

  StartSequence.introVariant = 1;
  ResetStartSequence(13, 100, 40, 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(StartSequence.eyeOffset[i] + StartSequence.targetOffset[i], 0);
  StartSequence.introVariant = 0;
  StartSequence.eyeOffset[1] = 77;
  ResetStartSequence(13, 100, 40, 0);
  EXPECT_FLOAT_EQ(StartSequence.eyeOffset[1], 77);  // course 13 sets its own

  ResetStartSequence(3, 100, 40, 0);
  EXPECT_FLOAT_EQ(StartSequence.eyeOffset[1], 150);
  EXPECT_FLOAT_EQ(StartSequence.eyeOffset[2], -90);
  EXPECT_FLOAT_EQ(StartSequence.eyeLift, 20);
}

// The normal start keeps its camera point in `eye` and its look-at point in
// `target`, the camera that SetStartCamera places again for the drawing.
TEST_F(StartSequenceTest, TheStoredEyeIsTheCameraPoint) {
  ResetStartSequence(0, 120, 45, 0);
  for (int f = 0; f < 300; ++f) {
    UpdateStartSequence(0, kAnchor, kSide, kHeading, 0, 0, 120, -110, 45);
    const Vec3f eye = GetCameraEye();
    ASSERT_FLOAT_EQ(eye.x, StartSequence.eye.x) << f;
    ASSERT_FLOAT_EQ(eye.z, StartSequence.eye.z) << f;
    ASSERT_FLOAT_EQ(GetCameraLookAt().z, StartSequence.target.z) << f;
  }
  // State 2's camera: 80 units to the left, 10 back from z; the look-at 80 to the left.
  EXPECT_EQ(StartSequence.startState, 2);
  SetCameraEyeLookAt(Vec3f{0, 0, 0}, Vec3f{1, 0, 0});
  SetStartCamera();
  EXPECT_FLOAT_EQ(GetCameraEye().x, StartSequence.eye.x);
  EXPECT_FLOAT_EQ(GetCameraEye().y, kAnchor.y + 15);
  EXPECT_FLOAT_EQ(GetCameraLookAt().y, kAnchor.y + 5);
  EXPECT_FLOAT_EQ(GetCameraLookAt().x, kAnchor.x + 80);
}

// Course 13's downhill chase rolls the camera; SetStartCamera keeps the roll.
TEST_F(StartSequenceTest, TheDownhillChaseRollsTheCamera) {
  ResetStartSequence(13, 120, 45, 0);
  for (int f = 0; f < 200; ++f) UpdateStartSequence(0, kAnchor, kSide, kHeading, 13, 0, 120, -110, 45);
  EXPECT_EQ(StartSequence.startState, 2);
  // The frame that turns to the chase shows the fixed shot with k = 0.
  EXPECT_FLOAT_EQ(StartSequence.eye.y, 11443);
  EXPECT_FLOAT_EQ(StartSequence.eyeOffset[0], -81);   // -1.8 W
  EXPECT_FLOAT_EQ(StartSequence.targetOffset[1], -88);  // 0.8 R
  for (int f = 0; f < 100; ++f) UpdateStartSequence(0, kAnchor, kSide, kHeading, 13, 0, 120, -110, 45);
  EXPECT_NEAR(StartSequence.up.z, 0.2, 1e-4);
  SetCameraEyeLookAt(Vec3f{0, 0, 0}, Vec3f{1, 0, 0});
  SetStartCamera();
  EXPECT_GT(GetCameraUp().z, 0.1f);
}

// Without network: GO (state 5) in the frame in which the counter passes
// 240; each sound requested once.
TEST_F(StartSequenceTest, CountdownWithoutNetwork) {
  ResetStartSequence(0, 120, 45, 1);
  int countdownRequests = 0, goRequests = 0, goFrame = -1, soundFrame = -1;
  for (int f = 0; f < 1200; ++f) {
    if (StartSequence.startPhase == 4 && StartSequence.startState <= 2)
      UpdateStartSequence(1, kAnchor, kSide, kHeading, 0, 0, 120, -110, 45);
    UpdateCountdown(0, 0);
    if (StartSequence.startState < StartIntroOver) {
      ASSERT_EQ(StartSequence.countdownFrames, 0);
    }
    if (StartSequence.countdownSoundRequest == 1) {
      ++countdownRequests;
      soundFrame = StartSequence.countdownFrames;
    }
    if (StartSequence.goSoundRequest == 1) ++goRequests;
    if (StartSequence.startState == StartGo && goFrame < 0) {
      goFrame = StartSequence.countdownFrames;
      StartSequence.startState = StartRacing;  // the car takes the start
    }
  }
  EXPECT_EQ(goFrame, 241);
  EXPECT_EQ(countdownRequests, 1);
  EXPECT_EQ(soundFrame, CountdownSoundFrame);
  EXPECT_EQ(goRequests, 1);
  EXPECT_EQ(StartSequence.countdownFrames, CountdownFrameMax);
  EXPECT_EQ(StartSequence.startState, StartRacing);
}

// The countdown's first frame turns state 3 into 4.
TEST_F(StartSequenceTest, TheIntroEndTurnsIntoTheCountdownAtOnce) {
  StartSequence.startState = StartIntroOver;
  StartSequence.countdownFrames = 0;
  UpdateCountdown(0, 0);
  EXPECT_EQ(StartSequence.startState, StartCountdown);
  EXPECT_EQ(StartSequence.countdownFrames, 1);
}

struct HoldCase {
  const char* what;
  int peerCounterAt;   // frame from which the peer's counter is 2 (-1 never)
  int timeoutAt;       // frame from which the link has timed out (-1 never)
  int wantReleasedAt;  // the frame in which the counter first passes 1 (-1 never)
};

void PrintTo(const HoldCase& c, std::ostream* os) { *os << c.what; }

class NetworkHold : public StartSequenceTest, public ::testing::WithParamInterface<HoldCase> {};

TEST_P(NetworkHold, HoldsAtFrameOneUntilThePeerCountsOrTheLinkTimesOut) {
  const HoldCase& c = GetParam();
  StartSequence.startPhase = 4;
  StartSequence.startState = StartIntroOver;
  NetSendRecord.startSync = 1;  // raised when this side's loads were done
  int released = -1, requests = 0;
  for (int f = 0; f < 600; ++f) {
    NetLink.linkTimeout = c.timeoutAt >= 0 && f >= c.timeoutAt ? 1 : 0;
    const int peer = c.peerCounterAt >= 0 && f >= c.peerCounterAt ? 2 : 1;
    UpdateCountdown(1, peer);
    EXPECT_EQ(NetSendRecord.startSync, 2) << f;  // this side shows it is in its countdown
    if (StartSequence.countdownFrames > 1 && released < 0) released = f;
    requests += StartSequence.countdownSoundRequest;  // a request lasts its frame
  }
  EXPECT_EQ(released, c.wantReleasedAt);
  // Never requested while held; once after the release.
  EXPECT_EQ(requests, c.wantReleasedAt < 0 ? 0 : 1);
  if (c.wantReleasedAt < 0) {
    EXPECT_EQ(StartSequence.countdownFrames, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NetworkHold,
    ::testing::Values(HoldCase{"the peer is already counting", 0, -1, 1},
                      HoldCase{"the peer arrives later", 100, -1, 100},
                      HoldCase{"the peer never arrives", -1, -1, -1},
                      HoldCase{"the link times out", -1, 250, 250}));

TEST_F(StartSequenceTest, ACutSceneIsChosenOnlyWithAUsableTypeAndPath) {
  static DrivingLine line;
  for (int i = 0; i < DrivingLinePointCount; ++i) {
    line.pointPosition[i] = Vec3f{static_cast<float>(i * 10), 0, 0};
    line.pointFacing[i] = Vec3f{1, 0, 0};
  }
  line.pointPosition[500] = Vec3f{DrivingLineNoData, DrivingLineNoData, DrivingLineNoData};
  ResetStartSequence(0, 120, 45, 0);
  EXPECT_EQ(ChooseCutSceneIntro(0, &line, 100), -1);
  EXPECT_EQ(ChooseCutSceneIntro(9, &line, 100), -1);
  EXPECT_EQ(ChooseCutSceneIntro(3, nullptr, 100), -1);
  EXPECT_EQ(ChooseCutSceneIntro(3, &line, -1), -1);
  EXPECT_EQ(ChooseCutSceneIntro(3, &line, DrivingLinePointCount), -1);
  EXPECT_EQ(ChooseCutSceneIntro(3, &line, 500), -1);
  EXPECT_EQ(StartSequence.cutSceneType, 0);
  ASSERT_EQ(ChooseCutSceneIntro(3, &line, 100), 0);
  int frames = 0;
  while (StartSequence.startState < StartIntroOver && frames < 2000) {
    UpdateStartSequence(0, kAnchor, kSide, kHeading, 0, 0, 120, -110, 45);
    ++frames;
  }
  EXPECT_EQ(StartSequence.startState, StartIntroOver);
  EXPECT_NEAR(frames, 140 + 225 + 75, 4);
  // The next round's reset ends the cut-scene intro.
  ResetStartSequence(0, 120, 45, 0);
  EXPECT_EQ(StartSequence.cutSceneType, 0);
}

// A cut-scene type that no shot knows would hold the start for ever: the
// normal intro runs instead.
TEST_F(StartSequenceTest, AnUnknownCutSceneFallsBackToTheNormalStart) {
  ResetStartSequence(0, 120, 45, 0);
  StartSequence.cutSceneType = 9;
  int frames = 0;
  while (StartSequence.startState < StartIntroOver && frames < 2000) {
    UpdateStartSequence(0, kAnchor, kSide, kHeading, 0, 0, 120, -110, 45);
    ++frames;
  }
  EXPECT_EQ(StartSequence.startState, StartIntroOver);
  EXPECT_EQ(StartSequence.cutSceneType, 0);
  EXPECT_NEAR(frames, 490, 4);
}

}  // namespace
