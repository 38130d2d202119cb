/*
 * Drives the camera before a race starts, and then the countdown. ResetStartSequence picks the
 * start offsets for the intro: course 13's two fixed-shot intros, the time-attack drift, or one of
 * two normal choreographies. It also drops any cut scene, so ChooseCutSceneIntro has to be called
 * after it. Each frame, UpdateStartSequence either steps the chosen cut-scene camera or the
 * matching choreography, and each of these raises startState until it reaches StartIntroOver.
 * UpdateCountdown then counts frames, raises one-frame sound requests and moves the state to
 * StartGo. All of this state lives in the single StartSequence record.
 */
#include "race/start_sequence.h"

#include "platform/kit.h"
#include "race/race_camera.h"
#include "race/race_datagram.h"
#include "race_view/banners.h"
#include "race/intro_camera.h"

StartSequenceRecord StartSequence;

namespace {

constexpr int kRollingStartCourse = 13;
// A zero up vector, stored as q.up by every shot placed through PlaceIntroCamera and by the reset.
const Vec3f kNoUp{0.0f, 0.0f, 0.0f};

// The car-relative point a + x s + z h + (0, y, 0).
Vec3f CarPoint(Vec3f a, Vec3f s, Vec3f h, float x, float z, float y) {
  // Example: a=(0,0,0), s=(1,0,0), h=(0,0,1), x=2, z=3, y=1 gives (2,1,3). x runs along the side
  // axis, z along the heading and y is world height.
  const Vec3f p = AddVectors(AddVectors(a, ScaleVector(s, x)), ScaleVector(h, z));
  return AddVectors(p, Vec3f{0.0f, y, 0.0f});
}

// The frame's intro camera: stored, then set with the listener.
void PlaceIntroCamera(Vec3f eye, Vec3f target) {
  // Keeping eye and target lets SetStartCamera apply the last shot again later.
  StartSequenceRecord& q = StartSequence;
  q.eye = eye;
  q.target = target;
  q.up = kNoUp;
  SetCameraAndListener(eye, target, kNoUp);
}

// The end of a normal intro: the banner pictures are loaded afresh.
void ReloadBanners() {
  CountLogoRelease();
  CountLogoLoad();
}

void StepEase(float& e) {
  // The step can overshoot once: 0, 0.005, 0.010, 0.015, and on the next call it is pinned at
  // 0.014.
  if (e < 0.014f) {
    e = static_cast<float>(e + 0.005);
  } else {
    e = 0.014f;
  }
}

// Course 13 downhill: a fixed shot of the start area, then a chase past the car.
void Course13Down(Vec3f a, Vec3f s, Vec3f h, double front, double rear, double radius) {
  StartSequenceRecord& q = StartSequence;
  // First shot: k rises 0.05 per frame from its reset value 0, so it reaches 10 after about 200
  // frames. The world-fixed camera sinks by k meanwhile.
  if (q.startState < 2) {
    float& k = q.eyeDrift[0];
    if (k < 10) k = static_cast<float>(k + 0.05);
    if (k >= 10) {
      q.startState = 2;
      // The chase starts 6 car fronts ahead and 50 up, scaled by the car's size.
      q.eyeOffset[0] = static_cast<float>(-1.8 * radius);
      q.eyeOffset[1] = static_cast<float>(6 * front);
      q.eyeOffset[2] = 50;
      q.targetOffset[0] = static_cast<float>(0.2 * radius);
      q.targetOffset[1] = static_cast<float>(0.8 * rear);
      q.targetOffset[2] = 20;
      for (int i = 0; i < 3; ++i) q.eyeDrift[i] = q.targetDrift[i] = 0;
      q.easeStep = 0;
    }
    PlaceIntroCamera(Vec3f{-213352.0f, 11443 - k, -169144 - k}, Vec3f{-213334.0f, 11443 - k, -169137 - k});
    return;
  }
  float& r = q.targetDrift[0];
  float& f = q.eyeDrift[1];
  float& g = q.eyeDrift[2];
  float& e = q.easeStep;
  if (r < 0.4f) r = static_cast<float>(r + 0.002);
  // f pulls the eye back along the heading, 3 per frame up to 490, then slower down to
  // 3-20·0.014=2.72 per frame. Reaching 750 ends the intro.
  if (f < 490) {
    f = static_cast<float>(f + 3.0);
  } else if (f < 750) {
    f = static_cast<float>(f + (3 - 20.0 * e));
  }
  // g lowers the eye by 0.2 per frame, then by 0.2-e up to 44.
  if (g < 38) {
    g = static_cast<float>(g + 0.2);
  } else if (g < 44) {
    g = static_cast<float>(g + (0.2 - e));
  }
  StepEase(e);
  if (f >= 750) q.startState = 3;
  q.eye = CarPoint(a, s, h, q.eyeOffset[0], q.eyeOffset[1] - f, q.eyeOffset[2] - g);
  q.target = CarPoint(a, s, h, q.targetOffset[0], q.targetOffset[1], q.targetOffset[2]);
  q.up = Vec3f{0.0f, 1.0f, r};  // rolled in world axes; the listener stays where it was
  SetCameraEyeLookAtUp(q.eye, q.target, q.up);
}

// Course 13 uphill: two fixed shots of the start area.
void Course13Up() {
  StartSequenceRecord& q = StartSequence;
  float& k = q.eyeDrift[0];
  if (q.startState < 2) {
    if (k < 10) k = static_cast<float>(k + 0.05);
    if (k >= 10) {
      q.startState = 2;
      // k is reused for the second shot. This frame still draws the first shot at k=0.
      k = 0;
      q.easeStep = 0;
    }
    PlaceIntroCamera(Vec3f{215591 + k, -18375 - k, 155680.0f}, Vec3f{215585 + k, -18375 - k, 155685.0f});
    return;
  }
  if (k < 38) {
    k = static_cast<float>(k + 0.2);
  } else if (k < 44) {
    k = static_cast<float>(k + (0.2 - q.easeStep));
  }
  StepEase(q.easeStep);
  if (k >= 44) q.startState = 3;
  // The second shot sinks by half of k while sliding along x.
  const float y = static_cast<float>(-18385 - 0.5 * k);
  PlaceIntroCamera(Vec3f{215141 + k, y, 156090.0f}, Vec3f{215134 + k, y, 156086.0f});
}

// The normal start, first choreography: camera point P = (x, z, height l),
// look-at point Q = (q, 0, height l - 10), car-relative.
void NormalStart0(Vec3f a, Vec3f s, Vec3f h) {
  StartSequenceRecord& st = StartSequence;
  float& x = st.eyeOffset[0];
  float& z = st.eyeOffset[1];
  float& q = st.eyeOffset[2];
  float& l = st.eyeLift;
  // These ifs are not else-ifs, so a shot's first step runs in the same frame its offsets are set.
  // The reset's z=150 climbs 0.2 per frame to 170, which takes 100 frames.
  if (st.startState < 1) {
    if (z < 170) z = static_cast<float>(z + 0.2);
    if (z >= 170) {
      st.startState = 1;
      x = -210, z = -170, q = -90, l = 20;
    }
  }
  if (st.startState == 1) {
    // x goes from -210 to -220 at 0.1 per frame, which takes 100 frames.
    if (x > -220) x = static_cast<float>(x - 0.1);
    if (x <= -220) {
      st.startState = 2;
      x = -80, z = 10, q = -80, l = 15;
    }
  }
  if (st.startState == 2) {
    // z speeds from 10 to 210 at 5 per frame (40 frames), then creeps 0.08 and 0.04 per frame to
    // 225, which takes about 250 more frames.
    if (z < 210) {
      z = static_cast<float>(z + 5.0);
    } else if (z < 220) {
      z = static_cast<float>(z + 0.08);
    } else if (z < 225) {
      z = static_cast<float>(z + 0.04);
    }
    if (z >= 225) {
      st.startState = 3;
      ReloadBanners();
    }
  }
  // P is the camera point and so the stored eye (the sky and the race
  // camera's eye follow it), Q the look-at point.
  PlaceIntroCamera(CarPoint(a, s, h, x, z, l), CarPoint(a, s, h, q, 0.0f, l - 10));
}

// The six steps of states -2 and 0 of the second choreography.
void SwingOut(float* eye, float* tgt) {
  // Below 110, both eye[1] steps apply, so eye[1] gains 7.6 per call. tgt[1] behaves the same way
  // in the negative direction.
  if (eye[1] < 110) eye[1] = static_cast<float>(eye[1] + 7.0);
  if (eye[2] > 10) eye[2] = static_cast<float>(eye[2] - 2.0);
  if (tgt[1] > -110) tgt[1] = static_cast<float>(tgt[1] - 7.0);
  if (tgt[2] < 30) tgt[2] = static_cast<float>(tgt[2] + 2.0);
  if (eye[1] < 140) eye[1] = static_cast<float>(eye[1] + 0.6);
  if (tgt[1] > -140) tgt[1] = static_cast<float>(tgt[1] - 0.6);
}

// The normal start, second choreography: the camera at eyeOffset looking at
// targetOffset (side, forward, height, car-relative).
void NormalStart1(Vec3f a, Vec3f s, Vec3f h) {
  StartSequenceRecord& st = StartSequence;
  float* eye = st.eyeOffset;
  float* tgt = st.targetOffset;
  int& state = st.startState;
  // The states run -2, -1, 0, 1, 2 and then 3. Each block can fall through into the next in the
  // same frame.
  if (state == -2) {
    SwingOut(eye, tgt);
    if (eye[1] >= 140) state = -1;
  }
  if (state == -1) {
    if (eye[1] > -160) eye[1] = static_cast<float>(eye[1] - 10.0);
    if (eye[2] < 40) eye[2] = static_cast<float>(eye[2] + 4.0);
    if (tgt[1] < 160) tgt[1] = static_cast<float>(tgt[1] + 10.0);
    if (tgt[2] > 10) tgt[2] = static_cast<float>(tgt[2] - 4.0);
    if (eye[0] > -110) eye[0] = static_cast<float>(eye[0] - 5.0);
    if (tgt[0] > -250) tgt[0] = static_cast<float>(tgt[0] - 10.0);
    // tgt[0] falls from the reset value 70 by 10 per frame, so state -1 lasts 32 frames.
    if (tgt[0] <= -250) state = 0;
  }
  if (state == 0) {
    SwingOut(eye, tgt);
    if (eye[1] >= 140) state = 1;
  }
  if (state == 1) {
    if (eye[1] > -160) eye[1] = static_cast<float>(eye[1] - 11.0);
    if (eye[2] < 20) eye[2] = static_cast<float>(eye[2] + 1.0);
    if (tgt[1] > -180) tgt[1] = static_cast<float>(tgt[1] - 2.5);
    if (tgt[2] > 20) tgt[2] = static_cast<float>(tgt[2] - 1.0);
    if (eye[0] < -90) eye[0] = static_cast<float>(eye[0] + 0.6);
    if (tgt[0] < -90) tgt[0] = static_cast<float>(tgt[0] + 6.0);
    if (eye[1] <= -160) state = 2;
  }
  if (state == 2) {
    // Once eye[1] passes 210 it creeps 0.05 per frame to 230, which takes 400 frames.
    if (eye[1] < 210) eye[1] = static_cast<float>(eye[1] + 12.0);
    if (eye[1] >= 210 && eye[1] < 230) eye[1] = static_cast<float>(eye[1] + 0.05);
    if (eye[1] >= 230) {
      state = 3;
      ReloadBanners();
    }
  }
  PlaceIntroCamera(CarPoint(a, s, h, eye[0], eye[1], eye[2]), CarPoint(a, s, h, tgt[0], tgt[1], tgt[2]));
}

// The time-attack start: one eased drift of both points, about five seconds.
void TimeAttackStart(Vec3f a, Vec3f s, Vec3f h) {
  StartSequenceRecord& q = StartSequence;
  // d shrinks from 0.6 to 0.02 as easeStep rises 0.005 per frame. The first frame moves the target
  // 0.6 and the eye 0.3.
  const double d = 0.6 - q.easeStep;
  if (q.targetDrift[0] > -40) q.targetDrift[0] = static_cast<float>(q.targetDrift[0] - d);
  if (q.eyeDrift[0] > -20) q.eyeDrift[0] = static_cast<float>(q.eyeDrift[0] - d / 2);
  if (q.targetDrift[1] > -40) q.targetDrift[1] = static_cast<float>(q.targetDrift[1] - d);
  if (q.targetDrift[2] > -20) q.targetDrift[2] = static_cast<float>(q.targetDrift[2] - d / 2);
  if (q.eyeDrift[2] > -30) q.eyeDrift[2] = static_cast<float>(q.eyeDrift[2] - d);
  if (q.easeStep < 0.58f) {
    q.easeStep = static_cast<float>(q.easeStep + 0.005);
  } else {
    q.easeStep = 0.58f;
  }
  // The target's side drift sums 0.6n-0.0025n² over n frames, so it reaches -20 at about frame 40.
  // It reaches -40 at about frame 300, after the step has settled at 0.02.
  if (q.targetDrift[0] <= -20) q.startState = 2;
  if (q.targetDrift[0] <= -40) q.startState = 3;
  const Vec3f eye = CarPoint(a, s, h, q.eyeOffset[0] + q.eyeDrift[0], q.eyeOffset[1], q.eyeOffset[2] + q.eyeDrift[2]);
  const Vec3f target = CarPoint(a, s, h, q.targetOffset[0] + q.targetDrift[0], q.targetOffset[1] + q.targetDrift[1],
                                q.targetOffset[2] + q.targetDrift[2]);
  PlaceIntroCamera(eye, target);
}

// Requires a type in 1..CutSceneTypeCount, a path and a point index inside the line that holds
// data.
bool CutSceneUsable(int type, const DrivingLine* path, int point) {
  return type >= 1 && type <= CutSceneTypeCount && path != nullptr && point >= 0 &&
         point < DrivingLinePointCount && !IsNoDataPoint(*path, point);
}

}  // namespace

void ResetStartSequence(int course, double front, double radius, int timeAttack) {
  StartSequenceRecord& q = StartSequence;
  // 1.
  q.target = q.eye = q.up = kNoUp;
  q.startState = StartIntroFirst;
  q.startPhase = 4;
  q.countdownSoundRequest = 0;
  q.goSoundRequest = 0;
  // Course 13 keeps the stored introVariant. Only variant 1 has its offsets zeroed.
  if (course == kRollingStartCourse) {
    // 2. Course 13's shots set their own offsets.
    if (q.introVariant == 1) {
      for (int i = 0; i < 3; ++i) q.eyeOffset[i] = q.targetOffset[i] = 0;
      q.eyeLift = 0;
    }
  } else if (timeAttack) {
    // 3.
    q.introVariant = 0;
    q.eyeOffset[0] = static_cast<float>(-1.2 * radius);
    q.eyeOffset[1] = static_cast<float>(2.4 * front);
    q.eyeOffset[2] = 50;
    q.targetOffset[0] = static_cast<float>(0.7 * radius);
    q.targetOffset[1] = static_cast<float>(1.3 * front);
    q.targetOffset[2] = 30;
  } else if (q.introVariant == 1) {
    // 4.
    q.eyeOffset[0] = -70, q.eyeOffset[1] = -160, q.eyeOffset[2] = 40;
    q.targetOffset[0] = 70, q.targetOffset[1] = 160, q.targetOffset[2] = 10;
  } else {
    // For variant 0, the three eyeOffset slots are NormalStart0's x, z and q, so -90 is the
    // look-at point's side offset, not a height.
    q.eyeOffset[0] = 40, q.eyeOffset[1] = 150, q.eyeOffset[2] = -90;
    q.eyeLift = 20;
    q.targetOffset[0] = 70, q.targetOffset[1] = 160, q.targetOffset[2] = 10;
  }
  // 5.
  for (int i = 0; i < 3; ++i) q.eyeDrift[i] = q.targetDrift[i] = 0;
  q.easeStep = 0;
  q.cutSceneType = 0;
  q.cutScenePath = nullptr;
  q.cutScenePoint = 0;
  // Any cut scene chosen before the reset is dropped here.
  ResetCutSceneCamera(0);
}

int ChooseCutSceneIntro(int type, const DrivingLine* path, int point) {
  // On failure it returns -1 and leaves the record untouched, so the normal intro runs.
  if (!CutSceneUsable(type, path, point)) return -1;
  StartSequenceRecord& q = StartSequence;
  q.cutSceneType = type;
  q.cutScenePath = path;
  q.cutScenePoint = point;
  ResetCutSceneCamera(type);
  return 0;
}

void UpdateStartSequence(int timeAttack, Vec3f anchor, Vec3f side, Vec3f heading, int course, int direction,
                         double front, double rear, double radius) {
  StartSequenceRecord& q = StartSequence;
  if (q.cutSceneType != 0) {
    if (CutSceneUsable(q.cutSceneType, q.cutScenePath, q.cutScenePoint)) {
      // The cut-scene camera advances startState through the pointer, so it decides when the intro
      // is over.
      StepCutSceneCamera(q.cutSceneType, q.cutScenePath, q.cutScenePoint, &q.startState, &q.eye, &q.target, &q.up);
      SetCameraEyeLookAtUp(q.eye, q.target, q.up);
      return;
    }
    // A type or path that cannot carry the intro would hold the race at
    // its start for ever: the normal intro runs instead.
    q.cutSceneType = 0;
    q.cutScenePath = nullptr;
  }
  // After the intro, the camera is no longer moved here.
  if (q.startState >= StartIntroOver) return;
  if (course == kRollingStartCourse) {
    if (direction == 0) {
      Course13Down(anchor, side, heading, front, rear, radius);
    } else {
      Course13Up();
    }
  } else if (!timeAttack) {
    if (q.introVariant == 1) {
      NormalStart1(anchor, side, heading);
    } else {
      NormalStart0(anchor, side, heading);
    }
  } else {
    TimeAttackStart(anchor, side, heading);
  }
}

void UpdateCountdown(int network, int peerCounter) {
  StartSequenceRecord& q = StartSequence;
  // The last frame's sounds have played its requests.
  q.countdownSoundRequest = 0;
  q.goSoundRequest = 0;
  // 1.
  if (q.startState < StartIntroOver) {
    q.countdownFrames = 0;
    return;
  }
  // 2. A network race holds at frame 1 until the peer is in its countdown;
  // a link that has timed out releases the hold (the peer is gone).
  bool counted = false;
  if (q.countdownFrames < CountdownFrameMax) {
    // The first count, from 0 to 1, is never held. Later frames of a network race wait for
    // peerCounter>=2 or a timed-out link.
    if (!network || q.countdownFrames == 0 || peerCounter >= 2 || NetLink.linkTimeout == 1) {
      ++q.countdownFrames;
      counted = true;
    }
    // startSync moves from 1 to 2 only, and only after this side has counted at least once.
    if (network && q.countdownFrames >= 1 && NetSendRecord.startSync == 1) NetSendRecord.startSync = 2;
  }
  // 3.
  if (q.startState == StartIntroOver) q.startState = StartCountdown;
  if (q.startState != StartCountdown) return;
  // 4. Once, in the frame the counter reaches 59.
  if (counted && q.countdownFrames == CountdownSoundFrame) q.countdownSoundRequest = 1;
  // 5.
  if (q.countdownFrames > CountdownGoFrame) {
    q.startState = StartGo;
    q.goSoundRequest = 1;
  }
}

void SetStartCamera() {
  const StartSequenceRecord& q = StartSequence;
  // This sets the listener along with the camera, which the chase and cut-scene frames do not do.
  SetCameraAndListener(q.eye, q.target, q.up);
}
